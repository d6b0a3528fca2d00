#include "runtime/load_save_action.h"

#include "runtime/kivo_form.h"

namespace ovaro {

void DoLoadSaveFileAction(TKivoForm& form, TKvAction& action) {
  (void)form;
  (void)action;
}

}  // namespace ovaro
