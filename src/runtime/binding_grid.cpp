/*
 * Connects the data grid and the navigator to the form's data source named in their settings,
 * through one template binder made for each component class.
 */
#include "runtime/binding_grid.h"

#include "components/data_aware/db_grid.h"
#include "components/data_aware/db_navigator.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"

namespace ovaro {

namespace {

// C needs Settings.DataSetName and SetDataSource; a failed lookup passes nullptr.
template <class C>
void BindToStoredDataSet(TKivoForm& form, TKvObject& object) {
  auto* component = dynamic_cast<C*>(object.ObjectControl.get());
  if (!component) return;
  component->SetDataSource(form.GetDataSourceFromName(component->Settings.DataSetName));
}

}  // namespace

void RegisterGridBinders() {
  RegisterObjectBinder(otDBGrid, &BindToStoredDataSet<TKvDBGrid>);
  RegisterObjectBinder(otDBNavigator, &BindToStoredDataSet<TKvDBNavigator>);
}

}  // namespace ovaro
