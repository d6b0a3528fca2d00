#include "db_table.h"

#include "components/data_sets/db_query.h"

namespace ovaro {

TKvDBTable::TKvDBTable(TObjectType type) : TKvDBDataSetComponent(type, kDBTableCodes) { Apply(); }

TKvDBTable::~TKvDBTable() = default;

bool TKvDBTable::DoActive(bool act, int errorMessage) {
  link_.Attach(Settings.DatabaseName);
  if (!act) return false;
  if (!link_.ConnectionReady(Settings.DatabaseName, errorMessage)) return false;
  const QString name = ObjectName();
  return link_.Open(
      errorMessage, [&] { return QStringLiteral("Failed to open DBTable \"%1\".").arg(name); }, Settings.FieldFormats,
      FieldGetText);
}

void TKvDBTable::LinkMasterSource() {
  TDataSet* master = nullptr;
  if (Form && !Settings.MasterSource.isEmpty()) master = DataSetOfObject(Form(Settings.MasterSource));
  Table()->SetMasterSource(master != Table() ? master : nullptr);
}

void TKvDBTable::Apply() {
  // Only what differs is handed on, so applying the settings again (a property changed
  // at run time) leaves an open table open.
  TDataSet* t = Table();
  t->SetLockType(Settings.LockType);
  if (t->TableName() != Settings.TableName) t->SetTableName(Settings.TableName);
  if (t->Filter() != Settings.Filter || !filterAccepted_) {
    try {
      t->SetFilter(Settings.Filter);
      filterAccepted_ = true;
    } catch (const EDatabaseError&) {
      filterAccepted_ = false;
    }
  }
  if (t->Filtered() != Settings.Filtered) t->SetFiltered(Settings.Filtered);
  if (!Settings.IndexFieldNames.isEmpty() && t->IndexFieldNames() != Settings.IndexFieldNames)
    t->SetIndexFieldNames(Settings.IndexFieldNames);
  if (!Settings.IndexName.isEmpty()) t->SetIndexName(Settings.IndexName);
  if (t->MasterFields() != Settings.MasterFields) t->SetMasterFields(Settings.MasterFields);
  if (Form) LinkMasterSource();
}

void TKvDBTable::Refresh() {
  const TDataSet* t = Table();
  Settings.LockType = t->LockType();
  Settings.Active = t->Active();
  if (filterAccepted_) Settings.Filter = t->Filter();
  Settings.Filtered = t->Filtered();
  Settings.IndexFieldNames = t->IndexFieldNames();
  Settings.IndexName = t->IndexName();
  Settings.MasterFields = t->MasterFields();
  Settings.TableName = t->TableName();
}

}  // namespace ovaro
