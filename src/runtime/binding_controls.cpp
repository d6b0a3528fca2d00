/*
 * Binds each data-aware control to the data sources its two stored names give on the form, for the
 * eleven control kinds registered below.
 */
#include "runtime/binding_controls.h"

#include "components/data_aware/db_control.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "runtime/load_save_db_controls.h"

namespace ovaro {

namespace {

void BindDataAwareControl(TKivoForm& form, TKvObject& object) {
  auto* control = dynamic_cast<TDataAwareControl*>(object.ObjectControl.get());
  if (!control) return;
  // An empty list name gives a null list source without a lookup. A data-set name that matches
  // nothing passes nullptr to BindData as well.
  const QString list = control->ListDataSetName();
  control->BindData(form.GetDataSourceFromName(control->DataSetName()),
                    list.isEmpty() ? nullptr : form.GetDataSourceFromName(list));
}

}  // namespace

void RegisterDataControlBinders() {
  // The same kinds take part in the file actions; they join both together.
  RegisterDataControlFileRows();
  for (TObjectType kind : {otDBText, otDBEdit, otDBMemo, otDBListBox, otDBComboBox, otDBRadioGroup, otDBCheckBox,
                           otDBLookupListBox, otDBLookupComboBox, otDBRichText, otDBImage})
    RegisterObjectBinder(kind, &BindDataAwareControl);
}

}  // namespace ovaro
