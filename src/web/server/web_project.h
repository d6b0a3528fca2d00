#pragma once
// What a web server reads of its project, fixed when it starts: the web settings, the
// form list and where the forms and connections lie in the source file. Sessions share
// it read-only across their threads; the project record itself is never touched by a
// session, so a designer that goes on editing its project (the hidden Debug command)
// cannot change what running sessions see.

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/records.h"

class QTemporaryDir;

namespace ovaro {

// The parts of a form record a page reads.
struct TWebFormInfo {
  QString FormName;
  int32_t Position = 0;
  int32_t Length = 0;
  QString WebFormCaption;
  TColor WebFormColor = clBtnFace;
  int32_t WebFormObjectsPosition = 0;
  int32_t WebFormActionsPosition = 0;
};

struct TWebProject {
  QString AppTitle;
  uint32_t WebPort = 8888;
  int32_t WebSessionTimeout = 10;  // minutes
  QString TerminateMessage;
  std::vector<TWebFormInfo> Forms;

  // The file forms and connections are read from, and where the connection count lies.
  QString SourcePath;
  int64_t ConnectionSectionOffset = 0;
  // A built application's own file is opened for shared reading and waited for while
  // another process holds it; the designer's copy of its project is opened once.
  bool OpenOnce = false;
  // Keeps a private copy of the source alive as long as a session may read it.
  std::shared_ptr<QTemporaryDir> PrivateCopy;

  // Opens the source for one read (each session start and page load opens it anew), as
  // described above; nullptr when it cannot be opened.
  std::unique_ptr<QFile> OpenSource() const;
  // The first form of that name (exact comparison); -1 when none.
  int FormIndex(const QString& name) const;

  // The running application's project: the record and the connection offset its reader
  // recorded, the program's own file as the source.
  static std::shared_ptr<TWebProject> FromProject(const TKivoProject& project, const QString& sourcePath,
                                                  int64_t connectionSectionOffset, bool openOnce);
};

// The designer's open project, saved to projectFile, as a web server started inside the
// designer sees it: the record's settings and forms over a private copy of the file, so
// saving again while sessions run changes nothing for them. nullptr with the reason
// when the project has unsaved changes or the file cannot be read as its saved form.
std::shared_ptr<const TWebProject> SnapshotSavedProject(const TKivoProject& project, const QString& projectFile,
                                                        QString* error);

}  // namespace ovaro
