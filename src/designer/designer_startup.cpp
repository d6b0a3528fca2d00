/*
 * Installs a start-up hook that builds the designer window, shows it and returns it.
 */
#include "designer_startup.h"

#include "main_form.h"
#include "runtime/startup.h"

namespace ovaro {

void RegisterDesigner() {
  StartupHooks().CreateDesigner = [](bool freshProject) -> QObject* {
    auto* window = new TMainForm(freshProject);
    window->show();
    return window;
  };
}

}  // namespace ovaro
