// Values of property access: text conversions, checked arithmetic, the comparison of
// ctIfThenElse and the date and number texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>

#include "runtime/property_value.h"

namespace ovaro {
namespace {

// Returns the message of an EKvRuntimeError, or a marker when nothing is thrown. Other exception
// types propagate and fail the test.
std::string RaisedMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const EKvRuntimeError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(PropertyValueTest, IntegerTextsConvertOrRaiseWithTheirText) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Surrounding spaces and a leading sign are accepted. The range is exactly that of int32_t,
  // INT_MIN to INT_MAX.
  for (const Case& c : {Case{"0", 0}, Case{"  42 ", 42}, Case{"-7", -7}, Case{"+8", 8},
                        Case{"2147483647", INT_MAX}, Case{"-2147483648", INT_MIN}}) {
    EXPECT_EQ(TextToInteger(QString::fromLatin1(c.text)), c.value) << c.text;
  }
  // Decimals, exponents, hex, a space after the sign and values one past either end are refused.
  // The message quotes the trimmed text.
  for (const char* bad : {"abc", "", "1.5", "2147483648", "-2147483649", "12a", "1e3", "0x10", "- 1"}) {
    EXPECT_EQ(RaisedMessage([&] { TextToInteger(QString::fromLatin1(bad)); }),
              std::string("'") + QString::fromLatin1(bad).trimmed().toStdString() + "' is not a valid integer value")
        << bad;
  }
}

TEST(PropertyValueTest, FloatTextsConvertOrRaise) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"2.9", 2.9}, Case{" -2.9 ", -2.9}, Case{"1e20", 1e20}, Case{"5", 5}, Case{".5", 0.5},
                        Case{"3.", 3.0}, Case{"-1.25E-2", -0.0125}}) {
    EXPECT_DOUBLE_EQ(TextToFloat(QString::fromLatin1(c.text)), c.value) << c.text;
  }
  // A decimal comma, inf, nan and the overflowing 1e999 are all refused. The message quotes the
  // text as given.
  for (const char* bad : {"abc", "", "1,5", "inf", "nan", "1e999", "--1"}) {
    EXPECT_EQ(RaisedMessage([&] { TextToFloat(QString::fromLatin1(bad)); }),
              std::string("'") + bad + "' is not a valid floating point value")
        << bad;
  }
}

TEST(PropertyValueTest, FloatsTruncateTowardZeroAndRaiseOutsideTheIntegerRange) {
  // Conversion truncates toward zero. So 2147483647.9 gives INT_MAX and -2147483648.9 gives
  // INT_MIN, while 2147483648.0 is already out of range.
  EXPECT_EQ(FloatToInteger(2.9), 2);
  EXPECT_EQ(FloatToInteger(-2.9), -2);
  EXPECT_EQ(FloatToInteger(2147483647.9), INT_MAX);
  EXPECT_EQ(FloatToInteger(-2147483648.9), INT_MIN);
  for (double bad : {1e20, -1e20, 2147483648.0, -2147483649.0, std::nan(""), HUGE_VAL}) {
    EXPECT_EQ(RaisedMessage([&] { FloatToInteger(bad); }), "Invalid floating point operation") << bad;
  }
}

TEST(PropertyValueTest, BooleanTexts) {
  bool b = false;
  // Case and surrounding spaces are ignored, and "1" and "0" count as booleans. b is set only when
  // the call returns true.
  for (const char* t : {"true", "TRUE", " True ", "1"}) {
    EXPECT_TRUE(TextToBoolean(QString::fromLatin1(t), b) && b) << t;
  }
  for (const char* t : {"false", "False", "0"}) {
    b = true;
    EXPECT_TRUE(TextToBoolean(QString::fromLatin1(t), b)) << t;
    EXPECT_FALSE(b) << t;
  }
  for (const char* t : {"yes", "", "2", "t"}) EXPECT_FALSE(TextToBoolean(QString::fromLatin1(t), b)) << t;
}

TEST(PropertyValueTest, IntegerArithmeticIsCheckedNotUndefined) {
  EXPECT_EQ(CheckedAdd(INT_MAX - 1, 1), INT_MAX);
  EXPECT_EQ(CheckedSub(INT_MIN + 1, 1), INT_MIN);
  // -46341 * 46340 = -2147441940 still fits. 65536 * 65536 = 2^32 overflows, as checked below.
  EXPECT_EQ(CheckedMul(-46341, 46340), -2147441940);
  // Division truncates toward zero: -7 / 2 gives -3.
  EXPECT_EQ(CheckedDiv(-7, 2), -3);
  EXPECT_EQ(CheckedDiv(INT_MIN, 1), INT_MIN);
  EXPECT_EQ(RaisedMessage([] { CheckedAdd(INT_MAX, 1); }), "Integer overflow");
  EXPECT_EQ(RaisedMessage([] { CheckedSub(INT_MIN, 1); }), "Integer overflow");
  EXPECT_EQ(RaisedMessage([] { CheckedMul(65536, 65536); }), "Integer overflow");
  EXPECT_EQ(RaisedMessage([] { CheckedDiv(5, 0); }), "Division by zero");
  // INT_MIN / -1 would be 2^31, which int32 cannot hold.
  EXPECT_EQ(RaisedMessage([] { CheckedDiv(INT_MIN, -1); }), "Integer overflow");
  EXPECT_EQ(RaisedMessage([] { CheckedFloatDiv(1.5, 0); }), "Floating point division by zero");
  // 0/0 reports an invalid operation, apart from the division-by-zero message for 1.5/0.
  EXPECT_EQ(RaisedMessage([] { CheckedFloatDiv(0, 0); }), "Invalid floating point operation");
  // 1e308 * 10 is already infinite, and CheckedFloat reports that as overflow.
  EXPECT_EQ(RaisedMessage([] { CheckedFloat(1e308 * 10); }), "Floating point overflow");
}

TEST(PropertyValueTest, ArithmeticKeepsTheKindOfTheOtherOperand) {
  TKvValue out;
  // The result keeps the first operand's kind. Integer 7 / 2 gives 3, colour 0x10 * 2 gives 0x20,
  // and a date 7 / 2 gives 3.5, still a date.
  ASSERT_TRUE(ArithmeticWithInteger(TKvValue::OfInteger(7), aoDivide, 2, out));
  EXPECT_EQ(out.Id, vkInteger);
  EXPECT_EQ(out.Integer, 3);
  ASSERT_TRUE(ArithmeticWithInteger(TKvValue::OfColor(0x10), aoMultiply, 2, out));
  EXPECT_EQ(out.Id, vkColor);
  EXPECT_EQ(out.Integer, 0x20);
  ASSERT_TRUE(ArithmeticWithInteger(TKvValue::OfFloat(7, vkDate), aoDivide, 2, out));
  EXPECT_EQ(out.Id, vkDate);
  EXPECT_DOUBLE_EQ(out.Float, 3.5);
  ASSERT_TRUE(ArithmeticWithFloat(TKvValue::OfFloat(1.5, vkTime), aoSubtract, 0.25, out));
  EXPECT_EQ(out.Id, vkTime);
  EXPECT_DOUBLE_EQ(out.Float, 1.25);
  // The call returns false for a string or boolean operand, and ArithmeticWithFloat refuses an
  // integer operand.
  EXPECT_FALSE(ArithmeticWithInteger(TKvValue::OfString("5"), aoAdd, 1, out));
  EXPECT_FALSE(ArithmeticWithFloat(TKvValue::OfInteger(5), aoAdd, 1, out));
  EXPECT_FALSE(ArithmeticWithInteger(TKvValue::OfBoolean(true), aoAdd, 1, out));
}

TEST(PropertyValueTest, ComparisonFollowsTheKindPairs) {
  const TKvValue s10 = TKvValue::OfString("10"), i9 = TKvValue::OfInteger(9), f9 = TKvValue::OfFloat(9.0),
                 d = TKvValue::OfFloat(9.5, vkDateTime), c = TKvValue::OfColor(9), t = TKvValue::OfBoolean(true),
                 f = TKvValue::OfBoolean(false), lowerA = TKvValue::OfString("a"), upperB = TKvValue::OfString("B");
  struct Case {
    TKvValue a, b;
    int option;
    std::optional<bool> expected;
  };
  // As these cases show, option 0 holds for equal pairs, 1 where the first is greater, and 3 where
  // the first is less. Options outside 0..5 give no result.
  const Case cases[] = {
      {s10, i9, 0, std::nullopt},      // a string and a number never compare
      {s10, i9, 5, std::nullopt},
      {lowerA, upperB, 1, true},       // 'a' (97) is above 'B' (66)
      {lowerA, upperB, 3, false},
      {TKvValue::OfString("abc"), TKvValue::OfString("abd"), 3, true},
      {TKvValue::OfString("ab"), TKvValue::OfString("abc"), 3, true},
      {TKvValue::OfString(QString(QChar(0xFF5E))), TKvValue::OfString(QString::fromUtf16(u"\U0001F600")), 1, true},
      {i9, c, 0, true},                // both numeric
      {i9, f9, 0, true},               // numeric against float-like as doubles
      {i9, d, 3, true},
      {d, i9, 2, true},
      {f9, d, 4, true},
      {t, f, 1, true},
      {f, t, 2, false},
      {t, t, 0, true},
      {t, i9, 0, std::nullopt},
      {TKvValue::OfFont(TKvFont{}), TKvValue::OfFont(TKvFont{}), 0, std::nullopt},
      {i9, i9, 6, std::nullopt},       // no such comparison
      {i9, i9, -1, std::nullopt},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    EXPECT_EQ(CompareKvValues(cases[n].a, cases[n].b, cases[n].option), cases[n].expected) << "case " << n;
  }
  // Every option over one ordered pair.
  const bool lt[] = {false, false, false, true, true, true};
  for (int o = 0; o <= 5; ++o) EXPECT_EQ(CompareKvValues(TKvValue::OfInteger(1), i9, o), lt[o]) << o;
}

TEST(PropertyValueTest, DateAndNumberTexts) {
  const TDateTime noon = 45292.5;  // 2024-01-01 12:00
  EXPECT_EQ(ShortDateText(noon), "01/01/2024");
  EXPECT_EQ(LongTimeText(noon), "12:00:00");
  EXPECT_EQ(DateTimeText(noon), "01/01/2024 12:00:00");
  // A whole day number prints as the date alone.
  EXPECT_EQ(DateTimeText(45292.0), "01/01/2024");
  TDateTime back = 0;
  ASSERT_TRUE(DateTimeFromText("01/01/2024 12:00:00", back));
  EXPECT_NEAR(back, noon, 1e-6);
  ASSERT_TRUE(DateTimeFromText("2024-01-01", back));
  EXPECT_NEAR(back, 45292.0, 1e-6);
  // A time-only text gives a fraction of a day: 06:00 is 0.25.
  ASSERT_TRUE(DateTimeFromText("06:00", back));
  EXPECT_NEAR(back, 0.25, 1e-6);
  EXPECT_FALSE(DateTimeFromText("yesterday", back));
  EXPECT_EQ(FloatText(2.5), "2.5");
  EXPECT_EQ(FloatText(-3), "-3");
  // Exponents print with an upper-case E and no plus sign or leading zeros.
  EXPECT_EQ(FloatText(1e20), "1E20");
  EXPECT_EQ(FloatText(1.5e-5), "1.5E-5");
}

}  // namespace
}  // namespace ovaro
