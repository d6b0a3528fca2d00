/*
 * Opens and runs the page's tables and queries against the session's connections, without any
 * message. DoSQL builds a query's statement from the page: each parameter that occurs in the SQL
 * takes its value from the page object it names. DoActive and DoExecuteSQL go on only when the
 * connection is ready and every such value was found. Applied copies the stored settings into the
 * data set after each successful payload read.
 */
#include "web/controls/web_data_sets.h"

#include "data/sql_params.h"
#include "web/page/web_form.h"

namespace ovaro {

namespace {

// The text a parameter takes from the page object it names: a data set's field (the
// data set open, the field named and found) or a control's value.
bool PageParamValue(const TWebForm* page, const TSQLParam& param, QString* value) {
  // An unset page or a parameter naming no control has no value, which stops the whole statement.
  TWebControl* control = page ? page->ControlNamed(param.ObjectName) : nullptr;
  if (!control) return false;
  if (TWebDataSetControl* dataSet = control->AsDataSet()) {
    const TDataSet* d = dataSet->DataSet();
    // A data set parameter needs an open data set and a field name that is found; its value is
    // that field's AsString.
    if (!d || !d->Active() || param.FieldName.isEmpty()) return false;
    const TField* field = d->FindField(param.FieldName);
    if (!field) return false;
    *value = field->AsString();
    return true;
  }
  return control->ParamValue(value);
}

}  // namespace

bool TWebDBQuery::DoSQL() {
  std::vector<TSqlParamValue> values;
  for (const TSQLParam& param : Settings.Params) {
    // Parameters absent from the SQL are skipped, so a missing value matters only for those the
    // statement uses.
    if (!SqlParamOccurs(Settings.SQL, param.Name)) continue;
    QString value;
    // Returning here leaves the previous command text in place.
    if (!PageParamValue(Page, param, &value)) return false;
    values.push_back({param.Name, value});
  }
  const TSqlSubstitution sql = SubstituteSqlParams(Settings.SQL, values);
  Query()->SetCommandText(sql.Sql, sql.Bound);
  return true;
}

bool TWebDBQuery::DoActive(bool act) {
  // Attach runs even when act is false, so the data set follows the stored database name; with act
  // false the result is always false.
  link_.Attach(Settings.DatabaseName);
  if (!act) return false;
  // Level 0: no message, no offer to open the connection, a failed open trapped.
  if (!link_.ConnectionReady(Settings.DatabaseName, 0)) return false;
  // A statement that cannot be built leaves the query closed.
  if (!DoSQL()) return false;
  return link_.Open(0, [] { return QString(); }, Settings.FieldFormats, FieldGetText);
}

bool TWebDBQuery::DoExecuteSQL() {
  link_.Attach(Settings.DatabaseName);
  if (!link_.ConnectionReady(Settings.DatabaseName, 0)) return false;
  if (!DoSQL()) return false;
  try {
    Query()->ExecSQL(Query()->CommandText(), Query()->BoundValues());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TWebDBQuery::Applied() { Query()->SetLockType(Settings.LockType); }

bool TWebDBTable::DoActive(bool act) {
  link_.Attach(Settings.DatabaseName);
  if (!act) return false;
  if (!link_.ConnectionReady(Settings.DatabaseName, 0)) return false;
  return link_.Open(0, [] { return QString(); }, Settings.FieldFormats, FieldGetText);
}

void TWebDBTable::LinkMasterSource() {
  TDataSource* master = Page && !Settings.MasterSource.isEmpty() ? Page->GetDataSourceFromName(Settings.MasterSource)
                                                                  : nullptr;
  // A table whose master source names its own data source gets no master, so it never follows
  // itself.
  if (master == DataSource()) master = nullptr;
  Table()->SetMasterSource(master);
}

void TWebDBTable::Applied() {
  TDataSet* t = Table();
  t->SetLockType(Settings.LockType);
  t->SetTableName(Settings.TableName);
  try {
    t->SetFilter(Settings.Filter);
  } catch (const EDatabaseError&) {
    // A filter that cannot be parsed filters nothing, as on the desktop.
  }
  t->SetFiltered(Settings.Filtered);
  // Empty index settings are not applied, leaving the data set's index as it was.
  if (!Settings.IndexFieldNames.isEmpty()) t->SetIndexFieldNames(Settings.IndexFieldNames);
  if (!Settings.IndexName.isEmpty()) t->SetIndexName(Settings.IndexName);
  t->SetMasterFields(Settings.MasterFields);
}

}  // namespace ovaro
