/*
 * Builds and runs a query's statement from objects on the form. For each parameter whose word
 * appears in the designed SQL, SQLParamValueText finds the named object and reads a value text
 * from it. That text is either a field of an open table or query, or the state of an input
 * control. DoSQL substitutes the values and hands the statement and bound values to the data set.
 * DoActive then opens it, or DoExecuteSQL executes it. The errorMessage level decides whether
 * failures show messages, raise exceptions, or only return false.
 */
#include "db_query.h"

#include "components/inputs/check_box.h"
#include "components/inputs/combo_box.h"
#include "components/inputs/date_time_picker.h"
#include "components/data_sets/db_table.h"
#include "components/inputs/edit.h"
#include "components/inputs/list_box.h"
#include "components/inputs/mask_edit.h"
#include "components/inputs/memo.h"
#include "components/inputs/radio_button.h"
#include "components/inputs/spin_edit.h"
#include "data/display_format.h"
#include "data/sql_params.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

void ShowParamError(int errorMessage, const QString& text) {
  // The message appears only when the level asks for messages. The caller gets false either way.
  if (DataSetMessagesShown(errorMessage)) ShowMessage(text, QStringLiteral("SQLParameter Error"), TMsgIcon::Error, mbOk);
}

QString ToggleValue(bool checked, const QString& checkedValue, const QString& uncheckedValue) {
  // An empty configured value falls back to "true" or "false". For example, a checked box with
  // CheckedValue "Y" gives "Y", and an unchecked one with no UncheckedValue gives "false".
  if (checked) return checkedValue.isEmpty() ? QStringLiteral("true") : checkedValue;
  return uncheckedValue.isEmpty() ? QStringLiteral("false") : uncheckedValue;
}

// The value line of the selected item when there is one, else the item's own text.
QString ChoiceValue(int index, int count, const QStringList& values, const std::function<QString(int)>& itemText) {
  // No selection (index -1) or an empty list gives an empty string.
  if (index < 0 || count <= 0 || index >= count) return {};
  // Items beyond the value lines use their own text. For example, with 2 value lines and 3 combo
  // items, index 2 gives the third item's text.
  return index < values.size() ? values[index] : itemText(index);
}

QString PickerValue(const TKvDateTimePicker& picker) {
  const TFormatSettings& fs = DefaultFormatSettings();
  const TDateTime value = picker.Value();
  const QString& format = picker.Settings.ValueFormat;
  // With no format, time pickers use the long time format and all other kinds use the short date
  // format.
  if (format.isEmpty())
    return FormatDateTimePattern(picker.Settings.Kind == dtkTime ? fs.LongTimeFormat : fs.ShortDateFormat, value, fs);
  if (format.compare(QLatin1String("float"), Qt::CaseInsensitive) == 0) {
    // "float" gives the picker's raw numeric value to 15 significant digits with the locale's
    // separator. For example, 45000.5 becomes "45000,5" when the separator is a comma.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), fs.DecimalSeparator);
    return text;
  }
  return FormatDateTimePattern(format, value, fs);
}

// The value text of a control kind; false when the object gives none this way.
bool ControlValue(const TKvObject& object, QString* value) {
  TKvComponent* c = object.ObjectControl.get();
  switch (object.ObjectType) {
    case otEdit:
      // The comma expression assigns the text and then returns true. A failed cast falls through
      // to break, which gives false.
      if (auto* e = dynamic_cast<TKvEdit*>(c)) return *value = e->Edit()->text(), true;
      break;
    case otMaskEdit:
      if (auto* e = dynamic_cast<TKvMaskEdit*>(c)) return *value = e->Edit()->text(), true;
      break;
    case otCheckBox:
      if (auto* b = dynamic_cast<TKvCheckBox*>(c))
        return *value = ToggleValue(b->Box()->checkState() == Qt::Checked, b->Settings.CheckedValue,
                                    b->Settings.UncheckedValue),
               true;
      break;
    case otRadioButton:
      if (auto* b = dynamic_cast<TKvRadioButton*>(c))
        return *value = ToggleValue(b->Button()->isChecked(), b->Settings.CheckedValue, b->Settings.UncheckedValue),
               true;
      break;
    case otListBox:
      if (auto* l = dynamic_cast<TKvListBox*>(c)) {
        QListWidget* list = l->List();
        *value = ChoiceValue(list->currentRow(), list->count(), l->Settings.Lists.Values,
                             [list](int i) { return list->item(i)->text(); });
        return true;
      }
      break;
    case otComboBox:
      if (auto* b = dynamic_cast<TKvComboBox*>(c)) {
        QComboBox* combo = b->Combo();
        *value = ChoiceValue(combo->currentIndex(), combo->count(), b->Settings.Lists.Values,
                             [combo](int i) { return combo->itemText(i); });
        return true;
      }
      break;
    case otMemo:
      if (auto* m = dynamic_cast<TKvMemo*>(c))
        return *value = m->Memo()->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")), true;
      break;
    case otSpinEdit:
      // A spin edit gives its integer value in plain decimal.
      if (auto* s = dynamic_cast<TKvSpinEdit*>(c)) return *value = QString::number(s->Spin()->value()), true;
      break;
    case otDateTimePicker:
      if (auto* p = dynamic_cast<TKvDateTimePicker*>(c)) return *value = PickerValue(*p), true;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

TDataSet* DataSetOfObject(const TKvObject* object) {
  if (!object) return nullptr;
  // Only query and table components have a data set. Any other control gives nullptr.
  if (auto* q = dynamic_cast<TKvDBQuery*>(object->ObjectControl.get())) return q->Query();
  if (auto* t = dynamic_cast<TKvDBTable*>(object->ObjectControl.get())) return t->Table();
  return nullptr;
}

bool SQLParamValueText(const TObjectFinder& form, const TSQLParam& param, int errorMessage, QString* value) {
  // Without a form finder, every object counts as not found.
  const TKvObject* object = form ? form(param.ObjectName) : nullptr;
  if (!object) {
    ShowParamError(errorMessage, QStringLiteral("SQLParameter\"%1\": Object can not be found. \"%2\"")
                                     .arg(param.Name, param.ObjectName));
    return false;
  }
  // Table and query objects give a field's value as a string. Every other kind goes to
  // ControlValue.
  if (object->ObjectType == otDBQuery || object->ObjectType == otDBTable) {
    const TDataSet* dataSet = DataSetOfObject(object);
    if (!dataSet || !dataSet->Active()) {
      ShowParamError(errorMessage, QStringLiteral("SQLParameter \"%1\": The DataSet is not active. \"%2\"")
                                       .arg(param.Name, param.ObjectName));
      return false;
    }
    if (param.FieldName.isEmpty()) {
      ShowParamError(errorMessage, QStringLiteral("SQLParameter \"%1\": The Field Name is missing. \"%2\"")
                                       .arg(param.Name, param.ObjectName));
      return false;
    }
    const TField* field = dataSet->FindField(param.FieldName);
    if (!field) {
      // This message names the missing field, not the object.
      ShowParamError(errorMessage, QStringLiteral("SQLParameter \"%1\": The Field Name can not be found. \"%2\"")
                                       .arg(param.Name, param.FieldName));
      return false;
    }
    *value = field->AsString();
    return true;
  }
  if (ControlValue(*object, value)) return true;
  ShowParamError(errorMessage, QStringLiteral("SQLParameter \"%1\": The object can not work as a SQLParameter. \"%2\"")
                                   .arg(param.Name, param.ObjectName));
  return false;
}

TKvDBQuery::TKvDBQuery(TObjectType type) : TKvDBDataSetComponent(type, kDBQueryCodes) { Apply(); }

TKvDBQuery::~TKvDBQuery() = default;

bool TKvDBQuery::DoSQL(const TObjectFinder& form, int errorMessage) {
  std::vector<TSqlParamValue> values;
  // The first parameter that fails returns false before SetCommandText. The previously built
  // statement stays in place.
  for (const TSQLParam& param : Settings.Params) {
    // Only parameters whose word is in the designed text are looked at at all.
    if (!SqlParamOccurs(Settings.SQL, param.Name)) continue;
    QString value;
    if (!SQLParamValueText(form, param, errorMessage, &value)) return false;
    values.push_back({param.Name, value});
  }
  const TSqlSubstitution sql = SubstituteSqlParams(Settings.SQL, values);
  // The substituted text and its bound values are stored on the data set. SentSql and SentValues
  // read them back from there.
  Query()->SetCommandText(sql.Sql, sql.Bound);
  return true;
}

bool TKvDBQuery::DoActive(const TObjectFinder& form, bool act, int errorMessage) {
  // Attach runs even when act is false. In that case the result is false and nothing is opened.
  link_.Attach(Settings.DatabaseName);
  if (!act) return false;
  // The connection is checked before any parameter is read, so a missing database gives no
  // parameter messages.
  if (!link_.ConnectionReady(Settings.DatabaseName, errorMessage)) return false;
  if (!DoSQL(form, errorMessage)) return false;
  const QString name = ObjectName();
  // The failure text is built only when needed. It includes the statement DoSQL just set.
  return link_.Open(
      errorMessage, [&] { return QStringLiteral("Failed to open DBQuery \"%1\". SQL: ").arg(name) + SentSql(); },
      Settings.FieldFormats, FieldGetText);
}

bool TKvDBQuery::DoExecuteSQL(const TObjectFinder& form, int errorMessage) {
  link_.Attach(Settings.DatabaseName);
  if (!link_.ConnectionReady(Settings.DatabaseName, errorMessage)) return false;
  if (!DoSQL(form, errorMessage)) return false;
  // At this level, an exception from ExecSQL reaches the caller unchanged.
  if (DataSetErrorsRaised(errorMessage)) {
    Query()->ExecSQL(SentSql(), SentValues());
    return true;
  }
  try {
    Query()->ExecSQL(SentSql(), SentValues());
  } catch (const std::exception&) {
    // Only level 1 shows the failure. Other levels just return false.
    if (errorMessage == 1)
      ShowDataSetInformation(
          errorMessage, QStringLiteral("Failed to ExecuteSQL \"%1\". SQL: ").arg(ObjectName()) + SentSql(),
          true);
    return false;
  }
  return true;
}

void TKvDBQuery::Apply() {
  // Reading never opens the query; the statement is only built when it is opened.
  Query()->SetLockType(Settings.LockType);
}

void TKvDBQuery::Refresh() {
  // Refresh copies the lock type and open state back into the settings. The SQL is not read back.
  Settings.LockType = Query()->LockType();
  Settings.Active = Query()->Active();
}

}  // namespace ovaro
