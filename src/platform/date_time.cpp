#include "date_time.h"

#include <cmath>

namespace ovaro {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Far beyond any real date (the year 9999 is day 2958465); keeps the day count an integer.
constexpr double kMaxDays = 1e8;

QDate Epoch() { return QDate(1899, 12, 30); }

}  // namespace

QDateTime DateTimeToQDateTime(TDateTime value) {
  if (!std::isfinite(value) || std::fabs(value) >= kMaxDays) return QDateTime();
  const double whole = std::trunc(value);
  // The fraction is the time of day on either side of the epoch.
  int64_t days = static_cast<int64_t>(whole);
  int64_t ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
  if (ms >= kMsPerDay) {  // 23:59:59.9996 and later round up to the next midnight
    ms -= kMsPerDay;
    days += 1;
  }
  return QDateTime(Epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::LocalTime);
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  const QDateTime local = value.toLocalTime();
  const int64_t days = Epoch().daysTo(local.date());
  const double fraction = double(local.time().msecsSinceStartOfDay()) / double(kMsPerDay);
  return days < 0 ? double(days) - fraction : double(days) + fraction;
}

TDateTime NowDateTime() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }

}  // namespace ovaro
