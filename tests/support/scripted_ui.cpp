/*
 * Scoped swaps of process-wide state: each constructor saves the current value before installing
 * its own, and its destructor puts the saved value back.
 */
#include "support/scripted_ui.h"

namespace ovaro::test {

ScopedScriptedUi::ScopedScriptedUi() {
  auto ui = std::make_unique<ScriptedUiServices>();
  // ui_ is taken before the move, because ui is empty afterwards.
  ui_ = ui.get();
  previous_ = SetUiServices(std::move(ui));
}

ScopedScriptedUi::~ScopedScriptedUi() { SetUiServices(std::move(previous_)); }

ScopedMode::ScopedMode(Mode m)
    : designer_(ProcessState().designerMode.load()), web_(ProcessState().webProject.load()) {
  ProcessState().designerMode = (m == Designer);
  ProcessState().webProject = (m == Web);
}

ScopedMode::~ScopedMode() {
  ProcessState().designerMode = designer_;
  ProcessState().webProject = web_;
}

}  // namespace ovaro::test
