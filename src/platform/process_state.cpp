/*
 * Holds the one process-wide state, built on first call to ProcessState(), and resets its atomic
 * flags and start-up paths to their defaults.
 */
#include "process_state.h"

namespace ovaro {

TProcessState& ProcessState() {
  static TProcessState state;
  return state;
}

void ResetProcessState() {
  TProcessState& st = ProcessState();
  st.designerMode = false;
  st.testRun = false;
  st.exitRequested = false;
  st.webProject = false;
  st.previewRunning = false;
  st.sourceFilePath.clear();
  st.programFolder.clear();
  st.programFileName.clear();
  st.settingsPath.clear();
  st.personalFolder.clear();
}

}  // namespace ovaro
