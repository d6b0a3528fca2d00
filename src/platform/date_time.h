#pragma once
// TDateTime: a double counting days since 1899-12-30, the fraction being the time of day.
// For negative values the integral part counts days backwards while the fraction still
// adds the time of day: -1.25 is 1899-12-29 06:00.

#include <QDateTime>

namespace ovaro {

using TDateTime = double;

QDateTime DateTimeToQDateTime(TDateTime value);  // local time
TDateTime QDateTimeToDateTime(const QDateTime& value);
TDateTime NowDateTime();

}  // namespace ovaro
