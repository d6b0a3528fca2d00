#pragma once
// Building the open project into a stand-alone application: a copy of the running
// program whose version block is rewritten with the project's texts and numbers, whose
// OriginalFilename is blanked (so it starts as the application), and to whose end the
// project is appended. Beside it go <name>.png (the project's icon) and <name>.desktop.
// A bundle build makes a folder that also holds the libraries and Qt plugins the
// program needs, and an archive of that folder.
//
// Thread: the GUI thread (the progress window and the busy cursor); the designer's
// windows do not respond until the build ends.
//
// Nothing is written at the output path until every file of the build is complete
// (TBuildFiles): a failed build leaves no file there and an earlier build untouched.
// Whatever the result, the project in memory is as before: form positions and the
// changed flag are put back.
//
// Reports, each once, through the UI services seam:
//   the output cannot be written           "Build Application" box (kApplicationRunningText)
//   the bundle's libraries or tools fail   "Build Application" box with what failed
//   OriginalFilename cannot be blanked     "Build Application" box with the update error
//   the picture or desktop entry fail      ReportSystemError, code 0
//   the payload cannot be written          ReportFileError, code 100 (the payload writer)
//   the files cannot be put in place       ReportFileError, code 100
// Other resource updates that fail (an invalid icon, a version block without room)
// leave the program's own texts or no picture, and the build goes on.

#include <QString>

namespace ovaro {

class TBuildHost;

inline constexpr const char* kBuildProgressCaption = "Build";
inline constexpr int kBuildProgressMax = 5;
inline constexpr const char* kBuildApplicationTitle = "Build Application";
inline constexpr const char* kApplicationRunningText = "The application is running. You need close it first. ";
// What the copy's OriginalFilename becomes: blanks, cut to the template's room.
inline constexpr int kBlankOriginalFilenameLength = 16;

struct TBuildOptions {
  // A folder with the libraries and plugins the program needs, and its .tar.gz.
  bool bundle = false;
  // The program copied; empty: the running program.
  QString programPath;
};

// Builds the project to outputPath (the executable; the folder of a bundle). The project
// file (the host's) supplies the forms not held in memory.
bool BuildExecutable(const QString& outputPath, TBuildHost& host, const TBuildOptions& options);

}  // namespace ovaro
