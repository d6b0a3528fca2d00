#pragma once
// Installs a ScriptedUiServices for the life of a test and restores the previous one.

#include "platform/process_state.h"
#include "platform/ui_services.h"

namespace ovaro::test {

class ScopedScriptedUi {
 public:
  ScopedScriptedUi();
  ~ScopedScriptedUi();
  ScriptedUiServices& ui() { return *ui_; }
  std::vector<TMessageRequest> requests() const { return ui_->Requests(); }

 private:
  ScriptedUiServices* ui_;
  std::unique_ptr<UiServices> previous_;
};

// Sets the process to designer, desktop or web runtime for the life of a test.
class ScopedMode {
 public:
  enum Mode { Designer, Desktop, Web };
  explicit ScopedMode(Mode m);
  ~ScopedMode();

 private:
  bool designer_, web_;
};

}  // namespace ovaro::test
