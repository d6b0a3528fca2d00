/*
 * Checks the display formatting of numbers, dates and field values against tables of expected
 * text. Dates are handled as day counts whose whole part is the day (0 is 30/12/1899) and whose
 * fraction is the time of day. Each test walks its table through one formatter and names the
 * pattern and value when a row fails. FormatFloatPattern, FormatDateTimePattern and
 * FormatFieldValue are run with and without a TFormatSettings argument. TextToDateTime is checked
 * the other way round, from text to a day count.
 */
#include "data/display_format.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ovaro {
namespace {

// 2024-03-05 is day 45356: 2024-01-01 is day 45292, then 31 days of January and 29 of
// February bring 2024-03-01 to 45352.
constexpr double kTuesday = 45356;

// Builds a day count on kTuesday for a time of day, so the date tests can vary only the clock.
double At(int hour, int minute, int second = 0, int msec = 0) {
  // The time is counted in milliseconds and divided by the 86400000 in a day; the 60.0 keeps the
  // sum in double. For example, At(14, 7, 9, 45) is 50829045 ms, which adds about 0.5883 to
  // kTuesday.
  return kTuesday + (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
}

TEST(DisplayFormat, NumberPatterns) {
  struct Case {
    const char* pattern;
    double value;
    const char* expected;
  };
  // NaN and the infinities have no digits to place, so every pattern is expected to give NAN, INF
  // or -INF for them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A pattern has up to three sections, positive;negative;zero. The section is picked after
  // rounding, so -0.01 under "0.0" counts as zero. An empty or missing section falls back to the
  // positive one, and then a negative value gets a leading minus.
  const Case cases[] = {
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", 1e20, "100,000,000,000,000,000,000.00"},
      {"#,##0", 1234567890123.0, "1,234,567,890,123"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 123, "123"},
      {"#,##0.00", -1234.5, "-1,234.50"},  // no negative section: a leading minus
      {"0.0;(0.0);zero", -1.25, "(1.3)"},  // half away from zero
      {"0.0;(0.0);zero", 1.25, "1.3"},
      {"0.0;(0.0);zero", 0, "zero"},
      {"0.0;(0.0);zero", -0.01, "zero"},   // rounds to nothing: the zero section
      {"0.0;(0.0)", -0.01, "0.0"},         // no zero section: the positive one, unsigned
      {"0.0;;zero", -2, "-2.0"},           // empty negative section falls back
      {"0.0;(0.0);", 0, "0.0"},            // empty zero section falls back
      {"0;-0;\"nothing\"", 0, "nothing"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.00e-00", 0.000123, "1.23e-04"},
      {"0.0E+0", 9.96, "1.0E+1"},
      {"00.0E+0", 12345, "12.3E+3"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E+00 'units'", 1500, "1.50E+03 units"},
      {"\"$\"#,##0", 1234567, "$1,234,567"},
      {"\"$\"#,##0", -5, "-$5"},
      {"'Total: '0.00", 3, "Total: 3.00"},
      {"0.0\";\"", 1.5, "1.5;"},  // a quoted section separator is text
      {"0 'kg'", 12, "12 kg"},
      {"#", 0, ""},
      {"#", 7, "7"},
      {"#.##", 0.5, ".5"},
      {".00", 12.5, "12.50"},  // no integer placeholder still shows the integer part
      {"0.##", 1, "1"},        // no decimals left: no decimal point
      {"0.0#", 1.234, "1.23"},
      {"0.0#", 1.2, "1.2"},
      {"000", 7, "007"},
      {"0-00", 12345, "123-45"},
      {"# ##0", 12345, "12 345"},
      {"0.00", 9.999, "10.00"},
      {"0.00", 1.005, "1.01"},  // the digits as written, not the binary neighbour
      {"0.00", -0.005, "-0.01"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.000", 0.0005, "0.001"},
      {"0.00", 123456789.125, "123456789.13"},
      {"", 1.5, "1.5"},
      {"", -42, "-42"},
      {"0.00", nan, "NAN"},
      {"0.00", inf, "INF"},
      {"0.00", -inf, "-INF"},
  };
  // Comparing std::string lets gtest print both texts when a row fails.
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloatPattern(c.pattern, c.value).toStdString(), c.expected)
        << "pattern " << c.pattern << " value " << c.value;
}

// The pattern is always written with ',' and '.', which stand for the grouping and decimal places.
// The output uses the separators from the settings.
TEST(DisplayFormat, NumberPatternsUseTheGivenSeparators) {
  TFormatSettings german;
  german.DecimalSeparator = ',';
  german.ThousandSeparator = '.';
  // With these settings 1234567.891 groups as 1.234.567 and rounds to ,89.
  EXPECT_EQ(FormatFloatPattern("#,##0.00", 1234567.891, german), "1.234.567,89");
  EXPECT_EQ(FormatFloatPattern("0.0E+00", 1234, german), "1,2E+03");
  // An empty pattern also takes its decimal separator from the settings.
  EXPECT_EQ(FormatFloatPattern("", 2.25, german), "2,25");
}

TEST(DisplayFormat, DateTimeTokens) {
  struct Case {
    const char* pattern;
    double value;
    const char* expected;
  };
  // 45 milliseconds shows the difference between z, which is unpadded, and zzz, which pads to
  // three digits.
  const double afternoon = At(14, 7, 9, 45);
  // An m right after an hour token means minutes, while a day token in between switches it back to
  // months. An am/pm marker turns the hour to 12-hour only when it comes after the hour and is not
  // quoted. The last row rounds up to the next midnight, so the date moves on by one day.
  const Case cases[] = {
      {"d", afternoon, "5"},
      {"dd", afternoon, "05"},
      {"ddd", afternoon, "Tue"},
      {"dddd", afternoon, "Tuesday"},
      {"ddddd", afternoon, "05/03/2024"},
      {"dddddd", afternoon, "Tuesday, 5 March 2024"},
      {"m", afternoon, "3"},
      {"mm", afternoon, "03"},
      {"mmm", afternoon, "Mar"},
      {"mmmm", afternoon, "March"},
      {"yy", afternoon, "24"},
      {"yyyy", afternoon, "2024"},
      {"h", afternoon, "14"},
      {"hh", afternoon, "14"},
      {"h", At(9, 5), "9"},
      {"hh", At(9, 5), "09"},
      {"n", afternoon, "7"},
      {"nn", afternoon, "07"},
      {"s", afternoon, "9"},
      {"ss", afternoon, "09"},
      {"z", afternoon, "45"},
      {"zzz", afternoon, "045"},
      {"t", afternoon, "14:07"},
      {"tt", afternoon, "14:07:09"},
      {"c", afternoon, "05/03/2024 14:07:09"},
      {"c", kTuesday, "05/03/2024"},  // midnight: no time
      {"", afternoon, "05/03/2024 14:07:09"},
      {"dd/mm/yyyy hh:nn", afternoon, "05/03/2024 14:07"},
      {"hh:mm", afternoon, "14:07"},  // m after h is minutes
      {"h:m", afternoon, "14:7"},
      {"hh:mm dd/mm", afternoon, "14:07 05/03"},  // a day in between: months again
      {"mmmm yyyy", afternoon, "March 2024"},
      {"ddd d mmm", afternoon, "Tue 5 Mar"},
      {"h:nn am/pm", afternoon, "2:07 pm"},
      {"h:nn AM/PM", afternoon, "2:07 PM"},
      {"h:nn am/pm", At(0, 30), "12:30 am"},
      {"h:nn am/pm", At(12, 15), "12:15 pm"},
      {"hh:nn am/pm", At(9, 5), "09:05 am"},
      {"h:nn", At(0, 30), "0:30"},  // no marker: 24-hour
      {"am/pm hh:nn", afternoon, "pm 14:07"},  // a marker before the hour leaves it 24-hour
      {"hh:nn 'am/pm'", afternoon, "14:07 am/pm"},  // a quoted marker is text
      {"h a/p", afternoon, "2 p"},
      {"h A/P", At(11, 0), "11 A"},
      {"hh ampm", afternoon, "02 PM"},
      {"hh ampm", At(3, 0), "03 AM"},
      {"'Day' d", afternoon, "Day 5"},
      {"\"at\" hh:nn", afternoon, "at 14:07"},
      {"yyyy-mm-dd", -1.25, "1899-12-29"},  // before the epoch the time still adds
      {"hh:nn", -1.25, "06:00"},
      {"dd/mm/yyyy", 0, "30/12/1899"},
      {"dd/mm/yyyy hh:nn:ss", kTuesday + 0.99999999999, "06/03/2024 00:00:00"},
  };
  // Shows each pattern and value next to the text that did not match.
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTimePattern(c.pattern, c.value).toStdString(), c.expected)
        << "pattern " << c.pattern << " value " << c.value;
}

// Every field set here is one the date formatter reads in place of its default.
TEST(DisplayFormat, DateTimePatternsUseTheGivenSettings) {
  TFormatSettings settings;
  settings.DateSeparator = '-';
  settings.TimeSeparator = '.';
  settings.ShortDateFormat = "yyyy/mm/dd";
  settings.TimeAMString = "vorm.";
  settings.TimePMString = "nachm.";
  // The index 2 used for März shows that month names are indexed from zero.
  settings.LongMonthNames[2] = "März";
  // The '/' and ':' in the pattern are placeholders for DateSeparator and TimeSeparator.
  EXPECT_EQ(FormatDateTimePattern("dd/mm/yyyy hh:nn", At(14, 7), settings), "05-03-2024 14.07");
  // ddddd expands to ShortDateFormat, which is then formatted with the same settings.
  EXPECT_EQ(FormatDateTimePattern("ddddd", At(14, 7), settings), "2024-03-05");
  EXPECT_EQ(FormatDateTimePattern("h ampm", At(14, 7), settings), "2 nachm.");
  EXPECT_EQ(FormatDateTimePattern("mmmm", At(14, 7), settings), "März");
  // Settings whose patterns name each other stop instead of recursing without end.
  settings.ShortDateFormat = "ddddd";
  // A ShortDateFormat that names ddddd would expand into itself, so the expected result is empty
  // text.
  EXPECT_TRUE(FormatDateTimePattern("ddddd", kTuesday, settings).isEmpty());
}

// A day count that no calendar date can hold, whether NaN or 1e300, gives empty text and does not
// throw.
TEST(DisplayFormat, DatesOutsideAnyCalendarGiveNoText) {
  EXPECT_TRUE(FormatDateTimePattern("dd/mm/yyyy", std::numeric_limits<double>::quiet_NaN()).isEmpty());
  EXPECT_TRUE(FormatDateTimePattern("dd/mm/yyyy", 1e300).isEmpty());
}

// FormatFieldValue chooses how to read the value by its field type code. A value that cannot be
// read as that type is shown as its plain text. NULL, including a typed NULL, gives empty text.
TEST(DisplayFormat, FieldValuesByFieldType) {
  struct Case {
    const char* pattern;
    QVariant value;
    uint8_t fieldType;
    const char* expected;
  };
  const Case cases[] = {
      {"#,##0.00", QVariant(1234.5), 6, "1,234.50"},                  // Float
      {"#,##0", QVariant(qlonglong(1234567)), 25, "1,234,567"},      // Largeint
      {"0.00", QVariant(2.5), 7, "2.50"},                             // Currency
      {"000", QVariant(7), 3, "007"},                                 // Integer
      {"0.0", QVariant(QString("12")), 2, "12.0"},                    // numeric text
      {"0.0", QVariant(QString("abc")), 3, "abc"},                    // not a number: its text
      {"#,##0.00", QVariant(), 6, ""},                                // NULL
      {"#,##0.00", QVariant(QMetaType(QMetaType::Double)), 6, ""},    // typed NULL
      {"0.00", QVariant(0.0), 6, "0.00"},                             // zero is not NULL
      {"dd/mm/yyyy", QVariant(QDate(2024, 3, 5)), 9, "05/03/2024"},   // Date
      {"hh:nn", QVariant(QTime(14, 7)), 10, "14:07"},                 // Time
      {"dd/mm/yyyy hh:nn", QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7))), 11, "05/03/2024 14:07"},
      {"dd/mm/yyyy", QVariant(QString("2024-03-05 14:07:09")), 11, "05/03/2024"},  // stored as text
      {"hh:nn", QVariant(QString("2024-03-05T14:07:09.5")), 36, "14:07"},          // TimeStamp
      {"dd mmm", QVariant(kTuesday), 11, "05 Mar"},                   // a day count
      {"dd", QVariant(QMetaType(QMetaType::QDate)), 9, ""},           // typed NULL
      {"dd/mm/yyyy", QVariant(QString("someday")), 9, "someday"},     // unreadable: its text
      {"#,##0", QVariant(QString("hello")), 1, "hello"},              // String
      {"#,##0", QVariant(QString()), 1, ""},
      {"dd/mm/yyyy", QVariant(true), 5, "true"},                      // Boolean
  };
  // Prints the type as an int, because a uint8_t would stream as a character.
  for (const auto& c : cases)
    EXPECT_EQ(FormatFieldValue(c.pattern, c.value, c.fieldType).toStdString(), c.expected)
        << "pattern " << c.pattern << " type " << int(c.fieldType);
}

// Every code from 0 to 51 is checked. A code outside both lists must be reported as neither
// numeric nor a date type.
TEST(DisplayFormat, FieldTypeGroups) {
  const uint8_t numeric[] = {2, 3, 4, 6, 7, 8, 14, 25, 37, 42, 43, 44, 45, 51};
  const uint8_t dates[] = {9, 10, 11, 36, 40, 49};
  for (int type = 0; type < 52; ++type) {
    const bool isNumeric = std::find(std::begin(numeric), std::end(numeric), type) != std::end(numeric);
    const bool isDate = std::find(std::begin(dates), std::end(dates), type) != std::end(dates);
    EXPECT_EQ(IsNumericFieldType(uint8_t(type)), isNumeric) << type;
    EXPECT_EQ(IsDateTimeFieldType(uint8_t(type)), isDate) << type;
  }
}

// TextToDateTime accepts ISO dates and day/month/year dates with an optional time. It rejects
// impossible dates and hours, two-digit years and trailing characters.
TEST(DisplayFormat, DateTextsAsDayCounts) {
  struct Case {
    const char* text;
    bool ok;
    double days;
  };
  // 500 ms is half of one of the 86400 seconds in a day, so it adds 0.5 / 86400 to noon.
  const Case cases[] = {
      {"2024-03-05", true, kTuesday},
      {"05/03/2024", true, kTuesday},
      {"5/3/2024", true, kTuesday},
      {" 2024-03-05 ", true, kTuesday},
      {"2024-03-05 12:00", true, kTuesday + 0.5},
      {"2024-03-05T06:00:00", true, kTuesday + 0.25},
      {"05/03/2024 18:00:00", true, kTuesday + 0.75},
      {"2024-03-05 12:00:00.500", true, kTuesday + 0.5 + 0.5 / 86400},
      {"12:00", true, 0.5},
      {"1899-12-29 06:00", true, -1.25},
      {"2024-02-30", false, 0},
      {"2024-03-05 25:00", false, 0},
      {"05/03/24", false, 0},
      {"2024-03-05x", false, 0},
      {"abc", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    // The -999 start value makes it show if the function leaves the output untouched.
    double days = -999;
    EXPECT_EQ(TextToDateTime(c.text, &days), c.ok) << c.text;
    // On failure only the return value is checked, so no output value is required.
    if (c.ok) {
      // A tolerance of 1e-9 is smaller than one millisecond, which is about 1.16e-8 of a day, so
      // the whole time must be right.
      EXPECT_NEAR(days, c.days, 1e-9) << c.text;
    }
  }
}

}  // namespace
}  // namespace ovaro
