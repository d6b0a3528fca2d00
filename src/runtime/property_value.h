#pragma once
// The value an action reads from or writes into a property by name: one kind plus the
// slot that carries it, and the checked conversions and arithmetic the property names
// perform. Whatever C++ would do undefined or silently wrong (division by zero, INT_MIN
// div -1, overflow, a float too large for an integer, a text that is no number) raises
// EKvRuntimeError instead, so the interpreter can end the running list with its message.

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/date_time.h"
#include "platform/font.h"
#include "platform/picture.h"

namespace ovaro {

class TField;
class TKvWidgetComponent;

enum TValueKind : uint8_t {
  vkString = 0,
  vkInteger = 1,
  vkFloat = 2,
  vkDateTime = 3,
  vkDate = 4,
  vkTime = 5,
  vkBoolean = 6,
  vkColor = 7,
  vkField = 8,
  vkFont = 9,
  vkImage = 10,
  vkRichText = 11,
  vkRepRichText = 12,
  vkDBRichText = 13,
};
inline constexpr int kValueKindCount = 14;

// numeric: vkInteger, vkColor. float-like: vkFloat, vkDateTime, vkDate, vkTime.
// rich: vkRichText, vkRepRichText, vkDBRichText.
constexpr bool IsNumericKind(TValueKind k) { return k == vkInteger || k == vkColor; }
constexpr bool IsFloatLikeKind(TValueKind k) { return k == vkFloat || k == vkDateTime || k == vkDate || k == vkTime; }
constexpr bool IsRichKind(TValueKind k) { return k == vkRichText || k == vkRepRichText || k == vkDBRichText; }

// A set of kinds as bits (1 << kind): what a property accepts when written.
using TValueKinds = uint16_t;
constexpr TValueKinds KindBit(TValueKind k) { return static_cast<TValueKinds>(1u << k); }
inline constexpr TValueKinds kNoKinds = 0;
inline constexpr TValueKinds kNumericKinds = KindBit(vkInteger) | KindBit(vkColor);
inline constexpr TValueKinds kFloatLikeKinds = KindBit(vkFloat) | KindBit(vkDateTime) | KindBit(vkDate) | KindBit(vkTime);
inline constexpr TValueKinds kRichKinds = KindBit(vkRichText) | KindBit(vkRepRichText) | KindBit(vkDBRichText);
constexpr bool KindIn(TValueKind k, TValueKinds set) { return (set & KindBit(k)) != 0; }

// A runtime error of an action: the message is what the person is shown.
class EKvRuntimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TKvValue {
  TValueKind Id = vkString;
  QString String;                        // vkString
  int32_t Integer = 0;                   // vkInteger, vkColor (a TColor)
  double Float = 0;                      // vkFloat, vkDateTime, vkDate, vkTime
  bool Boolean = false;                  // vkBoolean
  TField* Field = nullptr;               // vkField: a field of an open data set, not owned
  TKvFont Font;                          // vkFont
  TKvPicture Image;                      // vkImage
  TKvWidgetComponent* Rich = nullptr;    // the rich kinds: the component, not owned

  static TKvValue OfString(const QString& s);
  static TKvValue OfInteger(int32_t i);
  static TKvValue OfColor(int32_t c);
  // kind must be float-like.
  static TKvValue OfFloat(double d, TValueKind kind = vkFloat);
  static TKvValue OfBoolean(bool b);
  static TKvValue OfFont(const TKvFont& f);
  static TKvValue OfImage(const TKvPicture& p);
  static TKvValue OfField(TField* f);
  static TKvValue OfRich(TKvWidgetComponent* c, TValueKind kind = vkRichText);

  // The number of a numeric or float-like value; 0 for the other kinds.
  double Number() const;
};

// --- conversions that raise EKvRuntimeError ---
// A decimal integer (optional sign, digits only) in the int32 range; the text is trimmed.
int32_t TextToInteger(const QString& text);
// A decimal number with "." as the separator and an optional exponent; trimmed.
double TextToFloat(const QString& text);
// Truncated toward zero; NaN, infinities and values outside int32 raise.
int32_t FloatToInteger(double d);
// "true"/"1" and "false"/"0" (case-insensitive, trimmed); false when neither.
bool TextToBoolean(const QString& text, bool& out);

// --- checked arithmetic ---
int32_t CheckedAdd(int32_t a, int32_t b);
int32_t CheckedSub(int32_t a, int32_t b);
int32_t CheckedMul(int32_t a, int32_t b);
// Truncating division.
int32_t CheckedDiv(int32_t a, int32_t b);
// Float results must be finite; division by zero raises.
double CheckedFloat(double result);
double CheckedFloatDiv(double a, double b);

enum TArithOp : uint8_t { aoAdd = 0, aoSubtract = 1, aoMultiply = 2, aoDivide = 3 };
// other op n as the constant and variable forms compute it: numeric other with an integer
// n keeps the other's kind (multiplication as n x other); float-like other works in
// doubles and keeps its kind. Anything else is not computed (false).
bool ArithmeticWithInteger(const TKvValue& other, TArithOp op, int32_t n, TKvValue& out);
// other op f for float-like other only (kind of other); false otherwise.
bool ArithmeticWithFloat(const TKvValue& other, TArithOp op, double f, TKvValue& out);

// --- date and time texts, with the default format settings of the data layer ---
QString ShortDateText(TDateTime value);
QString LongTimeText(TDateTime value);
// Date and time; the time left out at midnight.
QString DateTimeText(TDateTime value);
// The forms those functions write, ISO "yyyy-mm-dd[ hh:nn[:ss]]" and a time alone;
// false otherwise.
bool DateTimeFromText(const QString& text, TDateTime& out);
// Plain decimal text of a number as actions show it (up to 15 significant digits).
QString FloatText(double value);

// The comparison of ctIfThenElse. option 0 =, 1 >, 2 >=, 3 <, 4 <=, 5 <>. Empty when the
// kinds cannot be compared or option is none of these.
std::optional<bool> CompareKvValues(const TKvValue& a, const TKvValue& b, int32_t option);

}  // namespace ovaro
