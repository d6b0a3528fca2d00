#pragma once
// Start-up and shutdown of the one executable: decides designer or runtime mode, prepares
// the process-wide state, runs the chosen branch and ends in a fixed order.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "model/records.h"

class QObject;

namespace ovaro {

inline constexpr const char* kLoadFailedText = "Failed to load data. The application terminated.";
// The original platform refused old systems with this; Linux has no such check, the
// text is kept for the message catalogue.
inline constexpr const char* kPlatformTooOldText = "Can not run on Windows 9X or earlier.";

// The settings file of the designer: <XDG config>/Tessaly/Ovaro/Ovaro.ini, made on
// demand; the program folder's Ovaro.ini when that folder cannot be made.
QString DesignerSettingsPath(const QString& programFolder);

// The local socket name a built application reports back to when it ends, so the
// designer that started it can come back to the front.
QString DesignerReturnServerName(const QString& token);

// Hooks later layers fill. Each is optional; without it the branch does the least that
// still ends the process correctly.
struct TStartupHooks {
  // Creates the designer's main window; returns the object that keeps it alive.
  std::function<QObject*(bool freshProject)> CreateDesigner;
  // Creates the runtime form for form 0 of a desktop project and shows it; without it,
  // the runtime form (OpenMainRuntimeForm) is opened.
  std::function<QObject*()> CreateRuntimeForm;
  // Creates and starts the web server of a web project; nullptr when it could not start
  // (it has said why on stderr), which ends the process with status 1.
  std::function<QObject*()> CreateWebServer;
  // Runs a build the designer was asked for on its command line ("--build ...") instead
  // of opening its window; gets the arguments, returns the exit status.
  std::function<int(const QStringList& args)> CommandLineBuild;
};
TStartupHooks& StartupHooks();

// The designer's --version/-v and --help/-h as the first argument: prints and returns
// true. False, printing nothing, for anything else or a program that is not the designer.
bool PrintCommandLineInfo(const QString& exePath, int argc, char** argv);

// The whole life of the process: returns the exit status.
int RunApplication(int argc, char** argv);

}  // namespace ovaro
