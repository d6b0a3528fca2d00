/*
 * Tests the conversion between TDateTime, a double counting days from 30 December 1899 with the
 * fraction as the time of day, and a local QDateTime. It covers both directions, rounding to the
 * millisecond, values that have no date, and the current time.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovaro {
namespace {

// Local builds a QDateTime in local time, the time spec the conversions produce and accept.
QDateTime Local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

TEST(DateTime, DaysSinceTheEpochBothWays) {
  struct Case {
    TDateTime value;
    QDateTime when;
  };
  // For negative values the whole part counts days back and the fraction's size still adds time:
  // -1.25 is one day back, the 29th, plus a quarter day, 06:00, and -2.75 is the 28th at 18:00.
  const Case cases[] = {
      {0.0, Local(1899, 12, 30, 0, 0)},
      {1.5, Local(1899, 12, 31, 12, 0)},
      {-1.25, Local(1899, 12, 29, 6, 0)},  // days count back, the time of day still adds
      {-2.75, Local(1899, 12, 28, 18, 0)},
      {2.0, Local(1900, 1, 1, 0, 0)},
      {36526.5, Local(2000, 1, 1, 12, 0)},
      {45000.75, Local(2023, 3, 15, 18, 0)},
      {45000.0 + 1.0 / 86400.0, Local(2023, 3, 15, 0, 0, 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeToQDateTime(c.value), c.when) << c.value;
    EXPECT_NEAR(QDateTimeToDateTime(c.when), c.value, 1e-9) << c.value;
  }
}

TEST(DateTime, RoundsToMilliseconds) {
  const double ms = 1.0 / 86400000.0;
  // 0.4 ms rounds down to the whole second and 0.6 ms rounds up to 1 ms.
  EXPECT_EQ(DateTimeToQDateTime(45000.5 + 0.4 * ms), Local(2023, 3, 15, 12, 0));
  EXPECT_EQ(DateTimeToQDateTime(45000.5 + 0.6 * ms), Local(2023, 3, 15, 12, 0, 0, 1));
  EXPECT_EQ(DateTimeToQDateTime(45000.5 + 123 * ms), Local(2023, 3, 15, 12, 0, 0, 123));
  // A hair before midnight rounds into the next day, not to a 24:00 time.
  EXPECT_EQ(DateTimeToQDateTime(45001.0 - 0.2 * ms), Local(2023, 3, 16, 0, 0));
  // The value is -2 + 0.2 ms: the whole part -1 gives the 29th, and the fraction 1 - 0.2 ms rounds
  // to a full day, which rolls over to the 30th at 00:00.
  EXPECT_EQ(DateTimeToQDateTime(-1.0 - (1.0 - 0.2 * ms)), Local(1899, 12, 30, 0, 0));
  // A QDateTime that carries milliseconds comes back within a millisecond.
  const QDateTime t = Local(2011, 7, 4, 9, 8, 7, 654);
  EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(t)), t);
}

TEST(DateTime, ValuesWithoutADate) {
  // NaN, infinity and 1e300 have no date, so each gives an invalid QDateTime; an invalid QDateTime
  // converts to 0.0.
  EXPECT_FALSE(DateTimeToQDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
  EXPECT_FALSE(DateTimeToQDateTime(std::numeric_limits<double>::infinity()).isValid());
  EXPECT_FALSE(DateTimeToQDateTime(1e300).isValid());
  EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0.0);
}

TEST(DateTime, NowLiesBetweenTwoReadingsOfTheClock) {
  // NowDateTime is read between two clock readings converted the same way, so it must fall between
  // them.
  const TDateTime before = QDateTimeToDateTime(QDateTime::currentDateTime());
  const TDateTime now = NowDateTime();
  const TDateTime after = QDateTimeToDateTime(QDateTime::currentDateTime());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  EXPECT_GT(now, 45000.0);  // later than March 2023
}

}  // namespace
}  // namespace ovaro
