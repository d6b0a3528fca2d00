#pragma once
// Display formats of fields: number patterns ("#,##0.00", "0.0;(0.0);zero", "0.00E+00")
// and date/time patterns ("dd/mm/yyyy hh:nn", "dddd", "h:nn am/pm"), written the way
// stored projects write them. The characters a pattern produces for the decimal point,
// grouping, separators and names come from TFormatSettings so the runtime can hand in
// the system's; the default instance uses the C locale and English names.

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

#include "platform/date_time.h"

namespace ovaro {

struct TFormatSettings {
  QChar DecimalSeparator = '.';
  QChar ThousandSeparator = ',';
  QChar DateSeparator = '/';
  QChar TimeSeparator = ':';
  QString ShortDateFormat = "dd/mm/yyyy";
  QString LongDateFormat = "dddd, d mmmm yyyy";
  QString ShortTimeFormat = "hh:nn";
  QString LongTimeFormat = "hh:nn:ss";
  QString TimeAMString = "AM";
  QString TimePMString = "PM";
  // January first.
  std::array<QString, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<QString, 12> LongMonthNames{"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
  // Sunday first.
  std::array<QString, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<QString, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
};

const TFormatSettings& DefaultFormatSettings();

// Up to three ";"-separated sections (positive; negative; zero). The negative section
// shows the value without its minus sign; an empty or missing negative or zero section
// falls back to the positive one (a negative value then gets a leading minus). A value
// that rounds to zero under the section's decimals counts as zero. An empty pattern
// gives the general form with up to 15 significant digits.
QString FormatFloatPattern(const QString& pattern, double value,
                           const TFormatSettings& settings = DefaultFormatSettings());

// dateTime counts days since 1899-12-30, the fraction being the time of day. An empty
// pattern behaves as "c". The value is taken as it is: no time zone is applied.
QString FormatDateTimePattern(const QString& pattern, TDateTime dateTime,
                              const TFormatSettings& settings = DefaultFormatSettings());

// Formats a field value by its field type ordinal (the stored TFieldType ordinals): numeric
// types through the number pattern, date/time types through the date pattern, anything
// else as its text. A null value gives "". A value that does not fit its type (text in a
// numeric field that is not a number, a date text that cannot be read) is shown as its text.
QString FormatFieldValue(const QString& pattern, const QVariant& value, uint8_t fieldType,
                         const TFormatSettings& settings = DefaultFormatSettings());

bool IsNumericFieldType(uint8_t fieldType);
bool IsDateTimeFieldType(uint8_t fieldType);

// Date and time values as the data layer meets them (QDate, QTime, QDateTime, a number of
// days, or text in ISO "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]" or "dd/mm/yyyy[ hh:nn[:ss]]" form)
// as a day count. QDateTime values in UTC or with an offset are taken in local time; the
// others are taken as written. False when the value is none of these.
bool VariantToDateTime(const QVariant& value, TDateTime* result);
bool TextToDateTime(const QString& text, TDateTime* result);
// The date and time of day as written, without any time zone conversion.
TDateTime DateAndTimeToDateTime(const QDate& date, const QTime& time);

}  // namespace ovaro
