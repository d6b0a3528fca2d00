#pragma once
// Process-wide state fixed at start-up and read everywhere else.

#include <QString>
#include <atomic>

namespace ovaro {

struct TProcessState {
  // Runtime/desktop until start-up decides otherwise.
  std::atomic<bool> designerMode{false};
  std::atomic<bool> testRun{false};
  std::atomic<bool> exitRequested{false};
  // Mirrors the open project's application type so that platform code can decide
  // whether load and save failures may show boxes (web applications never show them).
  std::atomic<bool> webProject{false};
  // The designer is showing a preview: components draw as at run time.
  std::atomic<bool> previewRunning{false};

  // Written during start-up on the main thread, read-only afterwards.
  QString sourceFilePath;   // runtime: the running executable; designer: the project file
  QString programFolder;    // no trailing separator
  QString programFileName;  // no leading separator
  QString settingsPath;     // designer only
  QString personalFolder;   // designer only, no trailing separator
};

TProcessState& ProcessState();
// Back to the start-up defaults: runtime mode, flags cleared, paths empty.
void ResetProcessState();

}  // namespace ovaro
