#pragma once
// The Build command of the designer (File > Build and its tool button) and the parts of
// it the command line shares. The builder takes what it needs from the designer through
// TBuildHost, so it never includes the designer's window classes; the designer (and the
// command line) implement it.

#include <QString>

#include "build/executable_builder.h"
#include "model/records.h"

namespace ovaro {

inline constexpr const char* kSaveProjectQuestion = "Save project?";
inline constexpr const char* kSaveProjectCaption = "Save Project";

// What a build needs from the designer window.
class TBuildHost {
 public:
  virtual ~TBuildHost() = default;
  // Commits the property grid's pending edit; false when the grid rejects the value.
  virtual bool CommitPendingEdit() = 0;
  // The open project's file, absolute; empty while the project was never saved.
  virtual QString ProjectFileName() const = 0;
  // The designer's "Save As"; true when the project was saved (ProjectFileName then
  // names the new file).
  virtual bool SaveProjectAs() = 0;
  // Stores the form open in the designer into its form record (SaveToFormData) when it
  // has unsaved changes and belongs to a record; true when stored or nothing to store.
  virtual bool StoreOpenForm() = 0;
  // The build has put the project's changed flag and form positions back; the window
  // refreshes what shows them.
  virtual void ProjectRestored() {}
};

// The output path: the folder (AppOutputDir, a relative one taken from the project's
// folder; else the project file's folder) without one trailing "/", then "/" and the
// name (AppFileName; else the project file's name without its extension). No extension
// is added.
QString GetOutputFileName(const TKivoProject& project, const QString& projectFileName);

// Builds the open project to GetOutputFileName.
bool Compile(TBuildHost& host, const TBuildOptions& options = {});

// The command: commits the grid's pending edit (stops when rejected); asks "Save
// project?" (Yes/No) for a project that was never saved and runs "Save As" on Yes
// (stops on No or when nothing was saved); then builds. A saved project is not saved
// first: its unsaved forms are taken from memory. True when a build ran and succeeded.
bool Compile1Click(TBuildHost& host, const TBuildOptions& options = {});

}  // namespace ovaro
