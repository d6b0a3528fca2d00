// The label's typed variables: plain reads and writes, the read-only conversions, and
// the arithmetic forms that combine a variable with the other operand of an action.
#include <QHash>

#include "components/display/simple_text.h"
#include "runtime/property_controls.h"

namespace ovaro {

namespace {

// Matches exactly and case-sensitively against a Latin-1 literal, so "[variablestring]" matches
// nothing.
bool Is(const QString& name, const char* literal) { return name == QLatin1String(literal); }

// Trims code units up to the space at both ends (control characters go too, other
// white space stays).
QString TrimControls(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

// Strips the stem and looks up the rest. With stem "[VariableInteger", "[VariableInteger * ]"
// leaves " * ]", which gives aoMultiply. A name without the stem, or with any other tail, gives
// nullopt so the caller's chain goes on.
std::optional<TArithOp> OpOf(const QString& name, const QString& stem) {
  static const QHash<QString, TArithOp> ops{{QStringLiteral(" + ]"), aoAdd},
                                           {QStringLiteral(" - ]"), aoSubtract},
                                           {QStringLiteral(" * ]"), aoMultiply},
                                           {QStringLiteral(" / ]"), aoDivide}};
  if (!name.startsWith(stem)) return std::nullopt;
  const auto it = ops.constFind(name.mid(stem.size()));
  if (it == ops.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace

// Returns false and leaves out unchanged for an unknown name, or when the other operand or the
// text does not fit. Some conversions throw EKvRuntimeError instead: TextToInteger and TextToFloat
// raise on bad text, and so does the date and time branch below.
bool ReadLabelVariable(TKvSimpleText& label, const QString& name, const TKvValue* other, TKvValue& out) {
  const QString& s = label.StringValue;
  if (Is(name, "[VariableString]")) out = TKvValue::OfString(s);
  else if (Is(name, "[VariableInteger]")) out = TKvValue::OfInteger(label.IntegerValue);
  else if (Is(name, "[VariableFloat]")) out = TKvValue::OfFloat(label.FloatValue);
  else if (Is(name, "[VariableDateTime]")) out = TKvValue::OfFloat(label.DateTimeValue, vkDateTime);
  else if (Is(name, "[VariableBoolean]")) out = TKvValue::OfBoolean(label.BooleanValue);
  else if (Is(name, "[VariableColor]")) out = TKvValue::OfColor(label.ColorValue);
  else if (Is(name, "[VariableStringToInteger]")) out = TKvValue::OfInteger(TextToInteger(s));
  else if (Is(name, "[VariableStringToFloat]")) out = TKvValue::OfFloat(TextToFloat(s));
  else if (Is(name, "[VariableStringToDateTime]")) {
    TDateTime d = 0;
    // Unlike the Boolean conversion just below, text that is not a date and time raises rather
    // than returning false.
    if (!DateTimeFromText(s, d))
      throw EKvRuntimeError(QStringLiteral("'%1' is not a valid date and time").arg(s).toStdString());
    out = TKvValue::OfFloat(d, vkDateTime);
  } else if (Is(name, "[VariableStringToBoolean]")) {
    bool b = false;
    // Text other than true/false/1/0 makes the read fail quietly.
    if (!TextToBoolean(s, b)) return false;
    out = TKvValue::OfBoolean(b);
  } else if (Is(name, "[VariableString Length]")) out = TKvValue::OfInteger(static_cast<int32_t>(s.size()));
  else if (Is(name, "[VariableString LowerCase]")) out = TKvValue::OfString(s.toLower());
  else if (Is(name, "[VariableString UpperCase]")) out = TKvValue::OfString(s.toUpper());
  else if (Is(name, "[VariableString Trim]")) out = TKvValue::OfString(TrimControls(s));
  else if (Is(name, "[VariableIntegerToString]")) out = TKvValue::OfString(QString::number(label.IntegerValue));
  else if (Is(name, "[VariableFloatToString]")) out = TKvValue::OfString(FloatText(label.FloatValue));
  else if (Is(name, "[VariableDateTimeToString]")) out = TKvValue::OfString(DateTimeText(label.DateTimeValue));
  else if (Is(name, "[VariableDateTimeToDateString]")) out = TKvValue::OfString(ShortDateText(label.DateTimeValue));
  else if (Is(name, "[VariableDateTimeToTimeString]")) out = TKvValue::OfString(LongTimeText(label.DateTimeValue));
  else if (Is(name, "[VariableBooleanToString]"))
    out = TKvValue::OfString(label.BooleanValue ? QStringLiteral("True") : QStringLiteral("False"));
  else if (Is(name, "[VariableString + ]")) {
    // The other operand must be a string and comes first: other "ab" with the label's "cd" gives
    // "abcd".
    if (!other || other->Id != vkString) return false;
    out = TKvValue::OfString(other->String + s);
  } else if (Is(name, "[VariableBoolean Not]")) {
    // Only the other operand's kind is checked; its value is ignored and the result negates the
    // label's own Boolean.
    if (!other || other->Id != vkBoolean) return false;
    out = TKvValue::OfBoolean(!label.BooleanValue);
  } else if (const auto op = OpOf(name, QStringLiteral("[VariableInteger"))) {
    return other && ArithmeticWithInteger(*other, *op, label.IntegerValue, out);
  } else if (const auto fop = OpOf(name, QStringLiteral("[VariableFloat"))) {
    // ArithmeticWithFloat accepts only a float-like other operand, so an integer operand makes the
    // read return false.
    return other && ArithmeticWithFloat(*other, *fop, label.FloatValue, out);
  } else {
    return false;
  }
  return true;
}

bool WriteLabelVariable(TKvSimpleText& label, const QString& name, const TKvValue& v) {
  // Each branch takes the member of v that matches the target's kind; there is no kind check here.
  // Source-only names such as "[VariableString Trim]" fall to the final else and return false.
  if (Is(name, "[VariableString]")) label.StringValue = v.String;
  // Float-like values are truncated toward zero; out of range raises.
  else if (Is(name, "[VariableInteger]")) label.IntegerValue = IsNumericKind(v.Id) ? v.Integer : FloatToInteger(v.Float);
  else if (Is(name, "[VariableFloat]")) label.FloatValue = v.Number();
  else if (Is(name, "[VariableDateTime]")) label.DateTimeValue = v.Number();
  else if (Is(name, "[VariableBoolean]")) label.BooleanValue = v.Boolean;
  else if (Is(name, "[VariableColor]")) label.ColorValue = v.Integer;
  else return false;
  return true;
}

}  // namespace ovaro
