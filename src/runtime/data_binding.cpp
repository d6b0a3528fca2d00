/*
 * Turns a loaded form's table and query objects into working data sets. Each component gets the
 * form's object finder and display handler, and its data set's calculate, open, scroll and insert
 * events are routed back to the form through guarded pointers. The root's direct children are then
 * closed, given their lookup and calculated fields, reopened to their stored state and linked to
 * their masters. Finally every object of the tree is handed to the binder registered for its kind.
 * Tables and queries are read through one struct of pointers, so the rest of the code need not
 * care which of the two it holds.
 */
#include "runtime/data_binding.h"

#include <map>

#include <QPointer>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>

#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "data/data_set.h"
#include "data/data_source.h"
#include "data/display_format.h"
#include "data/field.h"
#include "platform/process_state.h"
#include "runtime/action_hooks.h"
#include "runtime/binding_controls.h"
#include "runtime/binding_charts.h"
#include "runtime/binding_grid.h"
#include "runtime/binding_reports.h"
#include "runtime/kivo_form.h"

namespace ovaro {
namespace {

// Set on a data set once its events are routed, so a second binding pass does not install the
// handlers and signal connections again.
const char* const kAttachedProperty = "ovaroFormAttached";

void RestoreFieldDefinitions(TKivoForm& form, TDataSet& dataSet);

// What table and query share that the binding needs, read off whichever the object is.
struct TDataSetParts {
  // At most one of table and query is set. The Settings pointers below point into that component
  // and stay valid only while it lives.
  TKvDBTable* table = nullptr;
  TKvDBQuery* query = nullptr;
  TDataSet* dataSet = nullptr;
  const std::vector<TFieldFormat>* formats = nullptr;
  const std::vector<TTableCalField>* calFields = nullptr;
  const std::vector<TTableField>* lookups = nullptr;
  bool storedActive = false;
  // Validity rests on dataSet alone. A table or query whose data set accessor returns nullptr
  // counts as no data set, even though table or query is set.
  explicit operator bool() const { return dataSet != nullptr; }
};

template <class C>
void FillParts(TDataSetParts& parts, const C& component, TDataSet* dataSet) {
  parts.dataSet = dataSet;
  parts.formats = &component.Settings.FieldFormats;
  parts.calFields = &component.Settings.CalFields;
  parts.lookups = &component.Settings.Fields;
  parts.storedActive = component.Settings.Active;
}

// A table is tried first, then a query. Any other component, or a null object, gives empty parts.
TDataSetParts PartsOf(const TKvObject* object) {
  TDataSetParts parts;
  if (!object) return parts;
  if (auto* t = dynamic_cast<TKvDBTable*>(object->ObjectControl.get())) {
    parts.table = t;
    FillParts(parts, *t, t->Table());
  } else if (auto* q = dynamic_cast<TKvDBQuery*>(object->ObjectControl.get())) {
    parts.query = q;
    FillParts(parts, *q, q->Query());
  }
  return parts;
}

// The finder holds the form through a QPointer, so a component that outlives its form resolves
// every name to nullptr.
TObjectFinder FinderOf(TKivoForm& form) {
  QPointer<TKivoForm> guard(&form);
  return [guard](const QString& name) -> TKvObject* { return guard ? guard->GetKvObjectFromName(name) : nullptr; };
}

// Tables and queries have different activation calls, and only the query's takes the form's
// finder. Empty parts give false.
bool SetActive(TKivoForm& form, const TDataSetParts& parts, bool active, int errorMessage) {
  if (parts.table) return parts.table->DoActive(active, errorMessage);
  if (parts.query) return parts.query->DoActive(FinderOf(form), active, errorMessage);
  return false;
}

// Actions run in a normal process; in the designer they run only during a test run.
bool ActionsMayRun(const TKivoForm& form) { return !ProcessState().designerMode.load() || form.IsTestRun(); }

// Only the root's direct children are examined, in the order of the root's Objects list.
std::vector<TKvObject*> RootDataSets(TKivoForm& form) {
  std::vector<TKvObject*> result;
  if (TKvObject* root = form.RootObject())
    for (const auto& child : root->Objects)
      if (PartsOf(child.get())) result.push_back(child.get());
  return result;
}

// Depth-first, parent before children. Unlike the other steps, display formatting uses this
// search, so it also finds data sets nested deeper than the root's children.
TKvObject* FindOwner(TKvObject* object, const TDataSet* dataSet) {
  if (!object) return nullptr;
  if (PartsOf(object).dataSet == dataSet) return object;
  for (const auto& child : object->Objects)
    if (TKvObject* found = FindOwner(child.get(), dataSet)) return found;
  return nullptr;
}

template <class F>
void ForEachObject(TKvObject* object, const F& visit) {
  if (!object) return;
  visit(*object);
  for (const auto& child : object->Objects) ForEachObject(child.get(), visit);
}

// A number in the C locale; nothing for anything else, the empty text included.
std::optional<double> DecimalOf(const QString& text) {
  // Parsing uses the C locale, so "1,5" gives nothing while " 2.5 " gives 2.5.
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// A term's text: the value of the data set's field of that name, else the text as a
// number, else nothing.
std::optional<double> ResolveOperand(const TDataSet& dataSet, const QString& text) {
  // An empty text is an absent term, so an unset multiplier or divisor is skipped rather than
  // treated as a failed number.
  if (text.isEmpty()) return std::nullopt;
  // A field name wins over a numeric reading: a field named "2" yields its value, not 2.
  if (const TField* field = dataSet.FindField(text)) {
    try {
      const TFieldType type = field->DataType();
      if (IsIntegerFieldType(type)) return static_cast<double>(field->AsInteger());
      if (type == ftCurrency) return field->AsCurrency();
      if (IsFloatFieldType(type)) return field->AsFloat();
      // A non-numeric NULL counts as 0. Non-numeric text that is no number gives nothing.
      if (field->IsNull()) return 0.0;
      return DecimalOf(field->AsString());
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return DecimalOf(text);
}

// Example: Multiply "2", FieldName "Qty" holding 5 and Divide "4" give 2 * 5 / 4 = 2.5. With
// neither a multiplier nor a field the term is 0, and a divisor of 0 gives 0 instead of a division
// by zero.
double TermValue(const TDataSet& dataSet, const TCalFieldParam& term) {
  const std::optional<double> multiply = ResolveOperand(dataSet, term.Multiply);
  const std::optional<double> field = ResolveOperand(dataSet, term.FieldName);
  double value = 0;
  if (multiply && field) value = *multiply * *field;
  else if (multiply) value = *multiply;
  else if (field) value = *field;
  if (const std::optional<double> divide = ResolveOperand(dataSet, term.Divide)) {
    value = *divide == 0 ? 0 : value / *divide;
  }
  return value;
}

double SumOfTerms(const TDataSet& dataSet, const std::vector<TCalFieldParam>& terms) {
  double sum = 0;
  for (const TCalFieldParam& term : terms) sum += TermValue(dataSet, term);
  return sum;
}

// Currency is rounded to four decimals (1.23456 becomes 1.2346). Types other than currency and
// float receive the number as text with up to 15 significant digits.
void StoreCalculated(TField& field, double value) {
  if (field.DataType() == ftCurrency) field.SetAsCurrency(std::round(value * 10000.0) / 10000.0);
  else if (field.DataType() == ftFloat) field.SetAsFloat(value);
  else field.SetAsString(QString::number(value, 'g', 15));
}

}  // namespace

void AttachDataSetComponent(TKivoForm& form, TKvObject& object) {
  const TDataSetParts parts = PartsOf(&object);
  // Non-data-set objects and components already attached return here.
  if (!parts || parts.dataSet->property(kAttachedProperty).toBool()) return;
  parts.dataSet->setProperty(kAttachedProperty, true);
  QPointer<TKivoForm> guard(&form);
  TKvObject* record = &object;  // owns the component, so it outlives the data set's signals
  // Once the form is gone, the display handler falls back to the field's plain text and the other
  // handlers do nothing.
  auto getText = [guard](TField& sender, QString& text, bool displayText) {
    if (guard) DBDataSetFieldGetText(*guard, sender, text, displayText);
    else text = sender.AsString();
  };
  // Only a table keeps the finder; a query receives it on each activation through SetActive.
  if (parts.table) {
    parts.table->Form = FinderOf(form);
    parts.table->FieldGetText = getText;
  } else {
    parts.query->FieldGetText = getText;
  }
  parts.dataSet->OnCalcFields = [guard](TDataSet& dataSet) {
    if (guard) CalculateDataSetFields(*guard, dataSet);
  };
  // Definitions are re-applied before every open; the learning flag stops this during
  // SetDataSetLookupFields' own open.
  parts.dataSet->BeforeOpen = [guard](TDataSet& dataSet) {
    if (guard) RestoreFieldDefinitions(*guard, dataSet);
  };
  // Scrolling runs the object's mouse-up actions and inserting its mouse-down actions. The data
  // set is the connection context, so the connections end with it.
  QObject::connect(parts.dataSet, &TDataSet::afterScroll, parts.dataSet, [guard, record] {
    if (guard && ActionsMayRun(*guard)) guard->RunActions(record->OnMouseUpActions);
  });
  // The designer must not run these either: they could rewrite designed properties.
  QObject::connect(parts.dataSet, &TDataSet::afterInsert, parts.dataSet, [guard, record] {
    if (guard && ActionsMayRun(*guard)) guard->RunActions(record->OnMouseDownActions);
  });
}

void DBDataSetFieldGetText(TKivoForm& form, TField& sender, QString& text, bool displayText) {
  text = sender.AsString();
  // Raw (editing) text is the field's plain string; formats apply only to display text.
  if (!displayText) return;
  const TDataSetParts owner = PartsOf(FindOwner(form.RootObject(), sender.DataSet()));
  if (!owner) return;
  const TFieldFormat* entry = nullptr;
  // The first format entry whose name matches exactly wins.
  for (const TFieldFormat& f : *owner.formats) {
    if (f.FieldName == sender.FieldName()) {
      entry = &f;
      break;
    }
  }
  if (!entry) return;
  const TFieldType type = sender.DataType();
  try {
    if (IsNumericFieldType(type)) {
      text = sender.IsNull() ? QString() : FormatFloatPattern(entry->Format, sender.AsFloat());
    } else if (IsDateTimeFieldType(type)) {
      text = sender.IsNull() ? QString() : FormatDateTimePattern(entry->Format, sender.AsDateTime());
    } else {
      // Example: format "Item ~" on a string field holding "A1" shows "Item A1".
      text = QString(entry->Format).replace(QLatin1Char('~'), text);
    }
  } catch (const std::exception&) {
    // A stored value that is no number or date keeps its own text.
  }
}

namespace {

// Set while SetDataSetLookupFields opens a data set without its definitions, so the open hook does
// not add them back during that learning open.
const char* const kLearningProperty = "ovaroLearningFields";

// Adds the field of every lookup and calculated definition whose name the data set does
// not know yet. A name already taken (a column, or an earlier definition) is skipped, so
// the others still come. The data set must be closed.
void ApplyFieldDefinitions(TKivoForm& form, const TDataSetParts& parts) {
  // Each definition is made under its own try, so one that throws does not stop the rest. Its
  // stored size also becomes the field's display width.
  auto add = [&parts](const QString& name, const std::function<TField*()>& make, int size) {
    if (parts.dataSet->FindField(name)) return;
    try {
      if (TField* field = make()) field->SetDisplayWidth(size);
    } catch (const std::exception&) {
    }
  };
  for (const TTableField& def : *parts.lookups) {
    add(def.FieldName, [&] {
      // The lookup data set is resolved by name at the moment the field is made.
      TDataSet* lookup = DataSetOfObject(form.GetKvObjectFromName(def.LookupDataSet));
      return parts.dataSet->AddLookupField(def.FieldName, def.FieldType, def.FieldSize, def.KeyFields, lookup,
                                           def.LookupKeyFields, def.LookupResultField);
    }, def.FieldSize);
  }
  // Lookups are added first, so a calculated definition sharing a lookup's name is skipped.
  for (const TTableCalField& def : *parts.calFields)
    add(def.FieldName, [&] { return parts.dataSet->AddCalculatedField(def.FieldName, def.FieldType, def.FieldSize); },
        def.FieldSize);
}

// The open hook of every attached data set: the binding pass may have found the data set
// unable to open (its connection not yet open, say), and a later open, by an action or
// a property, must still bring the lookup and calculated fields.
void RestoreFieldDefinitions(TKivoForm& form, TDataSet& dataSet) {
  if (dataSet.property(kLearningProperty).toBool()) return;
  // Only the root's direct children are matched; a data set nested deeper gets no definitions
  // here.
  for (TKvObject* object : RootDataSets(form)) {
    const TDataSetParts parts = PartsOf(object);
    if (parts.dataSet != &dataSet) continue;
    ApplyFieldDefinitions(form, parts);
    return;
  }
}

}  // namespace

bool SetDataSetLookupFields(TKivoForm& form, TKvObject& dataSetObject, int errorMessage) {
  const TDataSetParts parts = PartsOf(&dataSetObject);
  if (!parts) return false;
  // The component is deactivated through its own call with no message (0), then the data set is
  // closed directly.
  SetActive(form, parts, false, 0);
  parts.dataSet->Close();
  // Dropping the definitions first means the learning open sees only the data set's own fields.
  parts.dataSet->ClearFieldDefinitions();
  if (parts.lookups->empty() && parts.calFields->empty()) return true;
  // Opening once, without the definitions, lets the data set learn its own fields, which
  // it keeps when reopened, so a definition named like a column is known to be taken.
  {
    // The guard clears the flag on every exit from this block, including the early return when the
    // open fails and any exception.
    struct TLearning {
      TDataSet* dataSet;
      explicit TLearning(TDataSet* d) : dataSet(d) { dataSet->setProperty(kLearningProperty, true); }
      ~TLearning() { dataSet->setProperty(kLearningProperty, false); }
    } learning(parts.dataSet);
    // On failure the data set stays closed and without definitions; the open hook adds them once a
    // later open succeeds.
    if (!SetActive(form, parts, true, errorMessage)) return false;
  }
  SetActive(form, parts, false, 0);
  parts.dataSet->Close();
  // Added while closed, as ApplyFieldDefinitions requires.
  ApplyFieldDefinitions(form, parts);
  return true;
}

TDataSource* GetDataSourceFromName(const TKivoForm& form, const QString& objectName) {
  if (objectName.isEmpty()) return nullptr;
  const TDataSetParts parts = PartsOf(form.GetKvObjectFromName(objectName));
  if (parts.table) return parts.table->DataSource();
  if (parts.query) return parts.query->DataSource();
  return nullptr;
}

namespace {

// Constructed on first use, so binders registered from any file find the map built.
std::map<int, TObjectBinder>& ObjectBinders() {
  static std::map<int, TObjectBinder> binders;
  return binders;
}

}  // namespace

// Assigning replaces an earlier binder for the kind; a stored empty binder is skipped when
// binding.
void RegisterObjectBinder(TObjectType kind, TObjectBinder binder) { ObjectBinders()[kind] = std::move(binder); }

void BindFormDataObjects(TKivoForm& form) {
  // Step 1 walks the whole tree, so nested data sets get their events routed even though the later
  // steps manage only the root's children.
  ForEachObject(form.RootObject(), [&form](TKvObject& object) { AttachDataSetComponent(form, object); });
  const std::vector<TKvObject*> dataSets = RootDataSets(form);
  // Every root data set is closed before any is redefined or reopened.
  for (TKvObject* object : dataSets) SetActive(form, PartsOf(object), false, 0);
  for (TKvObject* object : dataSets) {
    const TDataSetParts parts = PartsOf(object);
    // The result is ignored: a data set that failed to learn its fields is still set to its stored
    // active state, with error message 1.
    SetDataSetLookupFields(form, *object, 1);
    SetActive(form, parts, parts.storedActive, 1);
  }
  for (TKvObject* object : dataSets) {
    const TDataSetParts parts = PartsOf(object);
    if (!parts.table) continue;
    // An empty master name gives nullptr, which clears any earlier master. A table naming itself
    // as its master is cleared too.
    TDataSource* master = GetDataSourceFromName(form, parts.table->Settings.MasterSource);
    if (master == parts.table->DataSource()) master = nullptr;
    parts.dataSet->SetMasterSource(master);
  }
  const auto& binders = ObjectBinders();
  // When no kind has a binder, the second walk of the tree is skipped.
  if (binders.empty()) return;
  ForEachObject(form.RootObject(), [&form, &binders](TKvObject& object) {
    const auto it = binders.find(object.ObjectType);
    if (it != binders.end() && it->second) it->second(form, object);
  });
}

// Example: PlusFields terms worth 10 and 5 and a MinusFields term worth 3 store 12. An inactive
// data set stores 0. A data set nested deeper than the root's children is not calculated.
void CalculateDataSetFields(TKivoForm& form, TDataSet& dataSet) {
  TKvObject* owner = nullptr;
  for (TKvObject* object : RootDataSets(form)) {
    if (PartsOf(object).dataSet == &dataSet) {
      owner = object;
      break;
    }
  }
  if (!owner) return;
  const TDataSetParts parts = PartsOf(owner);
  for (const TTableCalField& def : *parts.calFields) {
    TField* field = dataSet.FindField(def.FieldName);
    // Only calculated-kind fields are written, so a definition whose name a column took is left
    // alone.
    if (!field || field->FieldKind() != fkCalculated) continue;
    const double value =
        dataSet.Active() ? SumOfTerms(dataSet, def.PlusFields) - SumOfTerms(dataSet, def.MinusFields) : 0.0;
    try {
      StoreCalculated(*field, value);
    } catch (const std::exception&) {
      // A value the field's type cannot hold leaves it empty for this row.
    }
  }
  // These actions run after every calculation, that is, once for each row computed.
  if (ActionsMayRun(form)) form.RunActions(owner->OnLeaveActions);
}

bool DoDataSetLocateValueAction(TKivoForm& form, TKvAction& action) {
  TDataSet* dataSet = DataSetOfObject(form.GetKvObjectFromName(action.Param1));
  if (!dataSet || !dataSet->Active()) return false;
  const TField* field = dataSet->FindField(action.Param3);
  if (!field) return false;
  const std::optional<TKvValue> value = form.GetKvObjectValue(action.Param2, action.Param4);
  if (!value) return false;
  // A kind that passes IsNumericKind is searched by its Integer member, even if IsFloatLikeKind
  // would also accept it. Kinds none of the tests accept fail without searching.
  QVariant key;
  if (value->Id == vkString) key = value->String;
  else if (IsNumericKind(value->Id)) key = value->Integer;
  else if (value->Id == vkBoolean) key = value->Boolean;
  else if (IsFloatLikeKind(value->Id)) key = value->Float;
  else return false;
  // With OptionBool set the search uses loPartialKey; otherwise it uses no options.
  TLocateOptions options = action.OptionBool ? TLocateOptions{loPartialKey} : TLocateOptions{};
  return dataSet->Locate(field->FieldName(), key, options);
}

void CloseRootDataSets(TKivoForm& form) {
  for (TKvObject* object : RootDataSets(form)) SetActive(form, PartsOf(object), false, 0);
}

void InstallDataBindingHooks() {
  // Binders are registered before the hooks are installed, so the first binding pass finds them.
  RegisterReportBinders();
  RegisterGridBinders();
  RegisterChartBinders();
  RegisterDataControlBinders();
  SetDoDBObjectsHook([](TKivoForm* form) {
    if (form) BindFormDataObjects(*form);
  });
  SetCloseDataSetsHook([](TKivoForm* form) {
    if (form) CloseRootDataSets(*form);
  });
}

}  // namespace ovaro
