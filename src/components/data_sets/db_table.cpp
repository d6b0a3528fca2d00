/*
 * The table component. Apply pushes the settings into the data set, changing only what differs,
 * and links a master source found by name on the form. DoActive opens the table, then reports a
 * filter error once for each distinct error text. Refresh copies the data set's state back into
 * the settings.
 */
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
  const bool open = link_.Open(
      errorMessage, [&] { return QStringLiteral("Failed to open DBTable \"%1\".").arg(name); }, Settings.FieldFormats,
      FieldGetText);
  // The filter error can only be reported after opening, so it is checked here.
  if (open) ReportFilterError(errorMessage);
  return open;
}

void TKvDBTable::ReportFilterError(int errorMessage) {
  const TDataSet* t = Table();
  // An error counts only while filtering is on.
  const QString error = t->Filtered() ? t->FilterError() : QString();
  if (error.isEmpty()) {
    // The remembered error is cleared only when the data set has no filter error at all. So
    // turning the same bad filter off and on again does not repeat the message.
    if (t->FilterError().isEmpty()) reportedFilterError_.clear();
    return;
  }
  // A repeated error is not shown again. When messages are off, nothing is remembered, so the
  // error is reported once messages are on.
  if (error == reportedFilterError_ || !DataSetMessagesShown(errorMessage)) return;
  reportedFilterError_ = error;
  ShowDataSetInformation(errorMessage, QStringLiteral("Failed to filter DBTable \"%1\". %2").arg(ObjectName(), error),
                         true);
}

void TKvDBTable::LinkMasterSource() {
  TDataSet* master = nullptr;
  if (Form && !Settings.MasterSource.isEmpty()) master = DataSetOfObject(Form(Settings.MasterSource));
  // A name that finds no table or query unlinks the master, and so does the table's own name.
  Table()->SetMasterSource(master != Table() ? master : nullptr);
}

void TKvDBTable::Apply() {
  // Only what differs is handed on, so applying the settings again (a property changed
  // at run time) leaves an open table open.
  TDataSet* t = Table();
  t->SetLockType(Settings.LockType);
  if (t->TableName() != Settings.TableName) t->SetTableName(Settings.TableName);
  if (t->Filter() != Settings.Filter) {
    try {
      t->SetFilter(Settings.Filter);
    } catch (const EDatabaseError&) {
      // Kept all the same: a filtered table then shows no row, and opening says why.
    }
  }
  if (t->Filtered() != Settings.Filtered) t->SetFiltered(Settings.Filtered);
  if (!Settings.IndexFieldNames.isEmpty() && t->IndexFieldNames() != Settings.IndexFieldNames)
    t->SetIndexFieldNames(Settings.IndexFieldNames);
  // An empty index setting never clears the data set's index.
  if (!Settings.IndexName.isEmpty()) t->SetIndexName(Settings.IndexName);
  if (t->MasterFields() != Settings.MasterFields) t->SetMasterFields(Settings.MasterFields);
  if (Form) LinkMasterSource();
}

void TKvDBTable::Refresh() {
  const TDataSet* t = Table();
  Settings.LockType = t->LockType();
  Settings.Active = t->Active();
  Settings.Filter = t->Filter();
  Settings.Filtered = t->Filtered();
  Settings.IndexFieldNames = t->IndexFieldNames();
  Settings.IndexName = t->IndexName();
  Settings.MasterFields = t->MasterFields();
  Settings.TableName = t->TableName();
}

}  // namespace ovaro
