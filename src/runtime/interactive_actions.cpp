#include "runtime/interactive_actions.h"

#include "runtime/kivo_form.h"

namespace ovaro {

void DoMessageAction(TKivoForm& form, TKvAction& action) {
  (void)form;
  (void)action;
}

void DoShellExecuteAction(TKivoForm& form, TKvAction& action) {
  (void)form;
  (void)action;
}

void DoDialogAction(TKivoForm& form, TKvAction& action) {
  (void)form;
  (void)action;
}

}  // namespace ovaro
