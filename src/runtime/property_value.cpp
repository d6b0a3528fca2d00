/*
 * Supplies the value carrier the interpreter passes around, the text and number conversions,
 * checked arithmetic, formatting, and the comparison used by conditions. Each factory sets Id and
 * the one member that kind uses; Number() lets integer-like and float-like kinds mix. Failures
 * throw EKvRuntimeError through Raise with fixed messages, while a few helpers return false or
 * nullopt instead. The arithmetic helpers combine an action's other operand with a label's value
 * and keep the other operand's kind. CompareKvValues orders two values via Order and maps an
 * option from 0 to 5 onto a relation.
 */
#include "runtime/property_value.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/display_format.h"

namespace ovaro {

namespace {

// noreturn lets the converters end in Raise without a return statement.
[[noreturn]] void Raise(const QString& message) { throw EKvRuntimeError(message.toStdString()); }

const char* const kIntegerOverflow = "Integer overflow";
const char* const kDivisionByZero = "Division by zero";
const char* const kFloatDivisionByZero = "Floating point division by zero";
const char* const kFloatOverflow = "Floating point overflow";
const char* const kInvalidFloatOp = "Invalid floating point operation";

}  // namespace

TKvValue TKvValue::OfString(const QString& s) {
  TKvValue v;
  v.Id = vkString;
  v.String = s;
  return v;
}

TKvValue TKvValue::OfInteger(int32_t i) {
  TKvValue v;
  v.Id = vkInteger;
  v.Integer = i;
  return v;
}

TKvValue TKvValue::OfColor(int32_t c) {
  TKvValue v;
  v.Id = vkColor;
  v.Integer = c;
  return v;
}

TKvValue TKvValue::OfFloat(double d, TValueKind kind) {
  TKvValue v;
  // A kind that is not float-like falls back to vkFloat: OfFloat(1.5, vkString) gives a vkFloat
  // value.
  v.Id = IsFloatLikeKind(kind) ? kind : vkFloat;
  v.Float = d;
  return v;
}

TKvValue TKvValue::OfBoolean(bool b) {
  TKvValue v;
  v.Id = vkBoolean;
  v.Boolean = b;
  return v;
}

TKvValue TKvValue::OfFont(const TKvFont& f) {
  TKvValue v;
  v.Id = vkFont;
  v.Font = f;
  return v;
}

TKvValue TKvValue::OfImage(const TKvPicture& p) {
  TKvValue v;
  v.Id = vkImage;
  v.Image = p;
  return v;
}

TKvValue TKvValue::OfField(TField* f) {
  TKvValue v;
  v.Id = vkField;
  v.Field = f;
  return v;
}

TKvValue TKvValue::OfRich(TKvWidgetComponent* c, TValueKind kind) {
  TKvValue v;
  // As with OfFloat, a kind that is not rich falls back to vkRichText.
  v.Id = IsRichKind(kind) ? kind : vkRichText;
  v.Rich = c;
  return v;
}

double TKvValue::Number() const {
  // Integer-like kinds (vkColor is handled among them) widen to double; any other kind, such as a
  // string, gives 0.
  if (IsNumericKind(Id)) return Integer;
  if (IsFloatLikeKind(Id)) return Float;
  return 0;
}

int32_t TextToInteger(const QString& text) {
  // Accepts trimmed text of an optional sign and digits only. "12a" and "" raise. "2147483648"
  // parses as 64-bit but fails the int32 range check and raises.
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
  const QString t = text.trimmed();
  if (pattern.match(t).hasMatch()) {
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (ok && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
  }
  Raise(QStringLiteral("'%1' is not a valid integer value").arg(t));
}

double TextToFloat(const QString& text) {
  // No hexadecimal, "inf" or "nan": only the decimal forms a person types.
  static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString t = text.trimmed();
  if (pattern.match(t).hasMatch()) {
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && std::isfinite(v)) return v;
  }
  Raise(QStringLiteral("'%1' is not a valid floating point value").arg(t));
}

int32_t FloatToInteger(double d) {
  if (!std::isfinite(d)) Raise(kInvalidFloatOp);
  // Truncates toward zero: -2.7 gives -2. NaN, infinities and results outside int32 raise.
  const double t = std::trunc(d);
  if (t < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      t > static_cast<double>(std::numeric_limits<int32_t>::max()))
    Raise(kInvalidFloatOp);
  return static_cast<int32_t>(t);
}

bool TextToBoolean(const QString& text, bool& out) {
  const QString t = text.trimmed();
  // Accepts "true" or "false" in any case, and "1" or "0", after trimming. Anything else returns
  // false and leaves out unchanged.
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) {
    out = true;
    return true;
  }
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
    out = false;
    return true;
  }
  return false;
}

int32_t CheckedAdd(int32_t a, int32_t b) {
  int32_t r;
  // The GCC/Clang builtin reports wraparound. The comma expression only gives the branch an int
  // type, since Raise never returns.
  return __builtin_add_overflow(a, b, &r) ? (Raise(kIntegerOverflow), 0) : r;
}

int32_t CheckedSub(int32_t a, int32_t b) {
  int32_t r;
  return __builtin_sub_overflow(a, b, &r) ? (Raise(kIntegerOverflow), 0) : r;
}

int32_t CheckedMul(int32_t a, int32_t b) {
  int32_t r;
  return __builtin_mul_overflow(a, b, &r) ? (Raise(kIntegerOverflow), 0) : r;
}

int32_t CheckedDiv(int32_t a, int32_t b) {
  if (b == 0) Raise(kDivisionByZero);
  // INT32_MIN / -1 is the one quotient that overflows int32.
  if (a == std::numeric_limits<int32_t>::min() && b == -1) Raise(kIntegerOverflow);
  return a / b;
}

double CheckedFloat(double result) {
  // NaN is reported as an invalid operation and infinity as an overflow.
  if (std::isnan(result)) Raise(kInvalidFloatOp);
  if (!std::isfinite(result)) Raise(kFloatOverflow);
  return result;
}

double CheckedFloatDiv(double a, double b) {
  // 0/0 is an invalid operation, and any other x/0 is a division by zero; -0.0 also equals 0 here.
  if (b == 0) Raise(a == 0 ? kInvalidFloatOp : kFloatDivisionByZero);
  return CheckedFloat(a / b);
}

// other is the left operand: 7 with aoDivide and n 2 gives 3 (truncated). A color operand stays a
// color. A float-like operand gives a float of its own kind, so a date-time plus 1 stays a
// date-time.
bool ArithmeticWithInteger(const TKvValue& other, TArithOp op, int32_t n, TKvValue& out) {
  if (IsNumericKind(other.Id)) {
    const int32_t o = other.Integer;
    int32_t r = 0;
    switch (op) {
      case aoAdd: r = CheckedAdd(o, n); break;
      case aoSubtract: r = CheckedSub(o, n); break;
      case aoMultiply: r = CheckedMul(n, o); break;
      case aoDivide: r = CheckedDiv(o, n); break;
    }
    out = other.Id == vkColor ? TKvValue::OfColor(r) : TKvValue::OfInteger(r);
    return true;
  }
  if (IsFloatLikeKind(other.Id)) {
    const double o = other.Float;
    double r = 0;
    switch (op) {
      case aoAdd: r = CheckedFloat(o + n); break;
      case aoSubtract: r = CheckedFloat(o - n); break;
      case aoMultiply: r = CheckedFloat(n * o); break;
      case aoDivide: r = CheckedFloatDiv(o, n); break;
    }
    out = TKvValue::OfFloat(r, other.Id);
    return true;
  }
  return false;
}

bool ArithmeticWithFloat(const TKvValue& other, TArithOp op, double f, TKvValue& out) {
  // An integer operand is refused here; the caller then reports the read as failed.
  if (!IsFloatLikeKind(other.Id)) return false;
  const double o = other.Float;
  double r = 0;
  switch (op) {
    case aoAdd: r = CheckedFloat(o + f); break;
    case aoSubtract: r = CheckedFloat(o - f); break;
    case aoMultiply: r = CheckedFloat(f * o); break;
    case aoDivide: r = CheckedFloatDiv(o, f); break;
  }
  out = TKvValue::OfFloat(r, other.Id);
  return true;
}

QString ShortDateText(TDateTime value) {
  return FormatDateTimePattern(DefaultFormatSettings().ShortDateFormat, value);
}

QString LongTimeText(TDateTime value) { return FormatDateTimePattern(DefaultFormatSettings().LongTimeFormat, value); }

QString DateTimeText(TDateTime value) { return FormatDateTimePattern(QStringLiteral("c"), value); }

bool DateTimeFromText(const QString& text, TDateTime& out) { return TextToDateTime(text, &out); }

QString FloatText(double value) {
  // 15 significant digits, so 0.1 prints as "0.1" rather than as its binary expansion.
  QString s = QString::number(value, 'g', 15);
  const int e = s.indexOf(QLatin1Char('e'));
  if (e < 0) return s;
  // 1e+20 -> 1E20, 1e-05 -> 1E-5
  QString mantissa = s.left(e);
  QString exponent = s.mid(e + 1);
  QString sign;
  if (exponent.startsWith(QLatin1Char('+'))) exponent.remove(0, 1);
  if (exponent.startsWith(QLatin1Char('-'))) {
    sign = QStringLiteral("-");
    exponent.remove(0, 1);
  }
  while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0'))) exponent.remove(0, 1);
  return mantissa + QLatin1Char('E') + sign + exponent;
}

namespace {

// -1, 0, 1 of a against b; empty when they cannot be compared.
std::optional<int> Order(const TKvValue& a, const TKvValue& b) {
  // Uses only <. A NaN would tie with everything, which is why the numeric branch checks for NaN
  // first.
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (a.Id == vkString && b.Id == vkString) {
    // Code unit by code unit, case-sensitive: no locale, no normalisation.
    const auto* pa = reinterpret_cast<const char16_t*>(a.String.utf16());
    const auto* pb = reinterpret_cast<const char16_t*>(b.String.utf16());
    const std::u16string_view va(pa, a.String.size()), vb(pb, b.String.size());
    const int c = va.compare(vb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Two integer-like values compare exactly as integers before any widening to double.
  if (IsNumericKind(a.Id) && IsNumericKind(b.Id)) return sign(a.Integer, b.Integer);
  // Mixed kinds compare as doubles: integer 2 against float 2.0 gives 0.
  if ((IsNumericKind(a.Id) || IsFloatLikeKind(a.Id)) && (IsNumericKind(b.Id) || IsFloatLikeKind(b.Id))) {
    const double x = a.Number(), y = b.Number();
    if (std::isnan(x) || std::isnan(y)) return std::nullopt;
    return sign(x, y);
  }
  // false orders before true.
  if (a.Id == vkBoolean && b.Id == vkBoolean) return sign(int(a.Boolean), int(b.Boolean));
  return std::nullopt;
}

}  // namespace

std::optional<bool> CompareKvValues(const TKvValue& a, const TKvValue& b, int32_t option) {
  // Options 0 to 5 mean =, >, >=, <, <=, <>. Any other option, or a pair Order cannot compare (a
  // string against an integer, say), gives nullopt.
  if (option < 0 || option > 5) return std::nullopt;
  const std::optional<int> o = Order(a, b);
  if (!o) return std::nullopt;
  switch (option) {
    case 0: return *o == 0;
    case 1: return *o > 0;
    case 2: return *o >= 0;
    case 3: return *o < 0;
    case 4: return *o <= 0;
    default: return *o != 0;
  }
}

}  // namespace ovaro
