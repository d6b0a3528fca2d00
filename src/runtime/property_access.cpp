/*
 * Evaluates a value source named by an object name and a property name, and stores values into
 * object properties by name. GetKvObjectValue tries, in turn, the "[Global]" pseudo-object, the
 * plain constants, and the arithmetic constants, which first evaluate the other operand and then
 * combine it with the constant. Failing those, it resolves a real object on this form or, through
 * a dotted path, on the main or parent window. ReadKvObjectProperty then dispatches to the common,
 * data-set, label-variable, chart or control reader, and SetPropertyValue checks the registry
 * entry before dispatching the same way to the writers. The set-property action evaluates a value
 * and stores it, and if-then-else evaluates both sides and compares them.
 */
#include "runtime/property_access.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include "components/charts/db_chart.h"
#include "components/core/kv_component.h"
#include "components/display/simple_text.h"
#include "model/records.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "runtime/kivo_form.h"
#include "runtime/property_chart.h"
#include "runtime/property_controls.h"
#include "runtime/property_registry.h"

namespace ovaro {

namespace {

// Exact, case-sensitive comparison, so spacing and brackets inside the names matter.
bool Is(const QString& name, const char* literal) { return name == QLatin1String(literal); }

// A function-local static: one hook for the whole process, empty until SetWebAlertHook sets it.
TWebAlertHook& WebAlertHook() {
  static TWebAlertHook hook;
  return hook;
}

bool IsWindowName(const QString& name) { return Is(name, "[MainForm]") || Is(name, "[ParentForm]"); }

std::optional<TKvValue> GlobalValue(const QString& property) {
  if (Is(property, "[DateTime Now]")) return TKvValue::OfFloat(NowDateTime(), vkDateTime);
  // A double in [0, 1) from Qt's global generator.
  if (Is(property, "[Random]")) return TKvValue::OfFloat(QRandomGenerator::global()->generateDouble(), vkDateTime);
  if (Is(property, "[Application Folder]")) {
    // The project file's folder in the designer, the executable's at run time: both are
    // the source file start-up recorded.
    const TProcessState& state = ProcessState();
    // Trailing slashes are chopped, so "/opt/app/" becomes "/opt/app" and a root "/" becomes an
    // empty string.
    QString folder = state.sourceFilePath.isEmpty() ? state.programFolder
                                                    : QFileInfo(state.sourceFilePath).absolutePath();
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return TKvValue::OfString(folder);
  }
  return std::nullopt;
}

// The integer and float forms trim the text, the string form keeps it as written, and a boolean
// text TextToBoolean rejects yields no value.
std::optional<TKvValue> PlainConstant(const QString& object, const QString& text) {
  if (Is(object, "[Constant String]")) return TKvValue::OfString(text);
  if (Is(object, "[Constant Integer]")) return TKvValue::OfInteger(TextToInteger(text.trimmed()));
  if (Is(object, "[Constant Float]")) return TKvValue::OfFloat(TextToFloat(text.trimmed()));
  if (Is(object, "[Constant Boolean]")) {
    bool b = false;
    if (!TextToBoolean(text, b)) return std::nullopt;
    return TKvValue::OfBoolean(b);
  }
  return std::nullopt;
}

struct TArithConstant {
  enum Base : uint8_t { String, Integer, Float } base;
  TArithOp op;
};

// Only these exact names match, and each of them ends with the operator followed by " ]".
std::optional<TArithConstant> ArithConstant(const QString& object) {
  static const struct {
    const char* name;
    TArithConstant c;
  } kForms[] = {
      {"[Constant String + ]", {TArithConstant::String, aoAdd}},
      {"[Constant Integer + ]", {TArithConstant::Integer, aoAdd}},
      {"[Constant Integer - ]", {TArithConstant::Integer, aoSubtract}},
      {"[Constant Integer * ]", {TArithConstant::Integer, aoMultiply}},
      {"[Constant Integer / ]", {TArithConstant::Integer, aoDivide}},
      {"[Constant Float + ]", {TArithConstant::Float, aoAdd}},
      {"[Constant Float - ]", {TArithConstant::Float, aoSubtract}},
      {"[Constant Float * ]", {TArithConstant::Float, aoMultiply}},
      {"[Constant Float / ]", {TArithConstant::Float, aoDivide}},
  };
  for (const auto& f : kForms)
    if (Is(object, f.name)) return f.c;
  return std::nullopt;
}

// o is the other operand's value. The string form appends the untrimmed text, so "[Constant String
// + ]" with " kg" keeps the leading space.
std::optional<TKvValue> ArithmeticConstant(const TArithConstant& form, const QString& text, const TKvValue& o) {
  const QString c = text.trimmed();
  TKvValue out;
  switch (form.base) {
    case TArithConstant::String:
      if (o.Id != vkString) return std::nullopt;
      return TKvValue::OfString(o.String + text);
    case TArithConstant::Integer:
      // A float-like operand adds and subtracts the constant as a decimal number but
      // multiplies and divides by it as an integer.
      if (IsFloatLikeKind(o.Id) && (form.op == aoAdd || form.op == aoSubtract)) {
        if (!ArithmeticWithFloat(o, form.op, TextToFloat(c), out)) return std::nullopt;
        return out;
      }
      if (!IsNumericKind(o.Id) && !IsFloatLikeKind(o.Id)) return std::nullopt;
      if (!ArithmeticWithInteger(o, form.op, TextToInteger(c), out)) return std::nullopt;
      return out;
    case TArithConstant::Float:
      if (!IsFloatLikeKind(o.Id)) return std::nullopt;
      if (!ArithmeticWithFloat(o, form.op, TextToFloat(c), out)) return std::nullopt;
      return out;
  }
  return std::nullopt;
}

// Names whose value depends on the other operand.
bool NeedsOtherOperand(const TKvObject& object, const QString& property) {
  // Data sets always get the other operand. Simple texts get it only for names ending in an
  // arithmetic operator and for "[VariableBoolean Not]"; every other kind never gets it.
  if (object.ObjectType == otDBQuery || object.ObjectType == otDBTable) return true;
  if (object.ObjectType != otSimpleText) return false;
  return property.endsWith(QLatin1String(" + ]")) || property.endsWith(QLatin1String(" - ]")) ||
         property.endsWith(QLatin1String(" * ]")) || property.endsWith(QLatin1String(" / ]")) ||
         Is(property, "[VariableBoolean Not]");
}

bool IsCommonProperty(const QString& name) {
  return Is(name, "[Enabled]") || Is(name, "[Visible]") || Is(name, "[Left]") || Is(name, "[Top]") ||
         Is(name, "[Width]") || Is(name, "[Height]");
}

TKvWidgetComponent* WidgetComponent(TKvObject& object) {
  return dynamic_cast<TKvWidgetComponent*>(object.ObjectControl.get());
}

}  // namespace

void SetWebAlertHook(TWebAlertHook hook) { WebAlertHook() = std::move(hook); }

void ShowTypeMismatch() {
  const QString text = QStringLiteral("The value types are not matched");
  const TProcessState& state = ProcessState();
  // The designer shows the box even for a web project; a web run without a hook drops the text.
  if (state.webProject && !state.designerMode) {
    if (WebAlertHook()) WebAlertHook()(text);
    return;
  }
  ShowMessage(text, QStringLiteral("Information"), TMsgIcon::Information);
}

std::optional<TWindowPath> ResolveWindowPath(TKivoForm& form, const QString& windowName, const QString& text) {
  // Returns nothing in the designer before any window is looked up.
  if (ProcessState().designerMode) return std::nullopt;
  TWindowPath path;
  if (Is(windowName, "[MainForm]")) path.Window = MainKivoForm();
  else if (Is(windowName, "[ParentForm]")) path.Window = form.OpenParentForm();
  if (!path.Window) return std::nullopt;
  // The last dotted part is the property and the rest is the object path; each part is trimmed
  // before the join. " Panel1 . Edit1 . Text" gives "Panel1.Edit1" and "Text", while "Edit1" alone
  // or "Edit1." gives nothing.
  QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() < 2) return std::nullopt;
  for (QString& p : parts) p = p.trimmed();
  path.Property = parts.takeLast();
  path.ObjectPath = parts.join(QLatin1Char('.'));
  if (path.ObjectPath.isEmpty() || path.Property.isEmpty()) return std::nullopt;
  return path;
}

std::optional<TKvValue> ReadKvObjectProperty(TKvObject& object, const QString& propertyName, const TKvValue* other) {
  TKvWidgetComponent* c = WidgetComponent(object);
  if (!c) return std::nullopt;
  const TPropertyEntry* entry = FindProperty(object.ObjectType, propertyName);
  // Only non-common names of a data set skip the registry check here, because its field names have
  // no entries; the common names fall through and need an entry like every other kind.
  if (IsDataSetKind(object.ObjectType) && !IsCommonProperty(propertyName))
    return ReadDataSetProperty(object, propertyName, other);
  if (!entry) return std::nullopt;
  TKvValue out;
  bool ok = false;
  if (IsCommonProperty(propertyName)) {
    ok = ReadCommonProperty(object, *c, propertyName, out);
  } else if (auto* label = dynamic_cast<TKvSimpleText*>(c);
             label && propertyName.startsWith(QLatin1String("[Variable"))) {
    ok = ReadLabelVariable(*label, propertyName, other, out);
  } else if (auto* chart = dynamic_cast<TKvDBChart*>(c)) {
    ok = ReadChartProperty(*chart, propertyName, out);
  } else {
    ok = ReadControlProperty(*c, propertyName, out);
  }
  if (!ok) return std::nullopt;
  return out;
}

std::optional<TKvValue> GetKvObjectValue(TKivoForm& form, const QString& objectName, const QString& propertyName,
                                         const QString& otherObject, const QString& otherProperty) {
  if (Is(objectName, "[Global]")) return GlobalValue(propertyName);
  if (auto v = PlainConstant(objectName, propertyName)) return v;
  // A "[Constant ..." name that is neither plain nor arithmetic yields nothing rather than being
  // looked up as an object name.
  if (objectName.startsWith(QLatin1String("[Constant "))) {
    const auto arith = ArithConstant(objectName);
    if (!arith || otherObject.isEmpty() || otherProperty.isEmpty()) return std::nullopt;
    // The other operand is evaluated with no operand of its own, so arithmetic constants do not
    // nest.
    const auto o = GetKvObjectValue(form, otherObject, otherProperty);
    if (!o) return std::nullopt;
    return ArithmeticConstant(*arith, propertyName, *o);
  }
  TKvObject* object = nullptr;
  QString property;
  // For a window name, propertyName carries the whole "object.path.property" text; otherwise only
  // the property name is trimmed, not the object name.
  if (IsWindowName(objectName)) {
    const auto path = ResolveWindowPath(form, objectName, propertyName);
    if (!path) return std::nullopt;
    object = path->Window->GetKvObjectFromName(path->ObjectPath);
    property = path->Property;
  } else {
    object = form.GetKvObjectFromName(objectName);
    property = propertyName.trimmed();
  }
  if (!object) return std::nullopt;
  std::optional<TKvValue> other;
  // Evaluated only when the property needs it; if it yields nothing, the read still runs with
  // nullptr.
  if (!otherObject.isEmpty() && !otherProperty.isEmpty() && NeedsOtherOperand(*object, property))
    other = GetKvObjectValue(form, otherObject, otherProperty);
  return ReadKvObjectProperty(*object, property, other ? &*other : nullptr);
}

void SetPropertyValue(TKvObject& object, const QString& propertyName, const TKvValue& value) {
  TKvWidgetComponent* c = WidgetComponent(object);
  if (!c) return;
  const TPropertyEntry* entry = FindProperty(object.ObjectType, propertyName);
  // A data set's field names are not entries: any kind of value goes into a field.
  if (!entry && IsDataSetKind(object.ObjectType)) {
    WriteDataSetProperty(object, propertyName, value);
    return;
  }
  if (!entry || entry->ReadOnly()) return;
  if (!entry->Accepts(value.Id)) {
    ShowTypeMismatch();
    return;
  }
  if (IsCommonProperty(propertyName))
    WriteCommonProperty(object, *c, propertyName, value);
  else if (IsDataSetKind(object.ObjectType))
    WriteDataSetProperty(object, propertyName, value);
  else if (auto* chart = dynamic_cast<TKvDBChart*>(c))
    WriteChartProperty(*chart, propertyName, value);
  else
    WriteControlProperty(*c, propertyName, value);
}

void DoSetPropertyValueAction(TKivoForm& form, const TKvAction& action) {
  // The target (Param1, Param3) is passed as the other operand, so arithmetic on the source
  // combines with the target's current value; with no value, nothing is stored.
  const auto value = GetKvObjectValue(form, action.Param2, action.Param4, action.Param1, action.Param3);
  if (!value) return;
  if (IsWindowName(action.Param1)) {
    if (action.Param3.isEmpty()) return;
    const auto path = ResolveWindowPath(form, action.Param1, action.Param3);
    if (!path) return;
    // Computed on this window, stored on the other one.
    if (TKvObject* target = path->Window->GetKvObjectFromName(path->ObjectPath))
      SetPropertyValue(*target, path->Property, *value);
    return;
  }
  // The target's object name is looked up untrimmed, while its property is trimmed.
  if (TKvObject* target = form.GetKvObjectFromName(action.Param1))
    SetPropertyValue(*target, action.Param3.trimmed(), *value);
}

std::optional<bool> EvaluateIfThenElse(TKivoForm& form, const TKvAction& action) {
  // Neither side gets an other operand, and the second side is not evaluated when the first yields
  // nothing.
  const auto a = GetKvObjectValue(form, action.Param1, action.Param3);
  if (!a) return std::nullopt;
  const auto b = GetKvObjectValue(form, action.Param2, action.Param4);
  if (!b) return std::nullopt;
  return CompareKvValues(*a, *b, action.OptionInt);
}

}  // namespace ovaro
