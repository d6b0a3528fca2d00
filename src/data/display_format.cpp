/*
 * Turns numbers and date-times into text by format patterns, and reads date-times from text or
 * QVariant values. SplitSections divides a number pattern into positive, negative and zero
 * sections. AnalyzeSection counts one section's placeholders and flags, Render rounds the value's
 * shortest decimal digits to fit, and ApplySection walks the section again to place digits,
 * separators and literal text. A date-time is a day count from a fixed epoch with the time of day
 * as its fraction. DecodeDateTime splits one into parts, and FormatDateParts expands letter runs,
 * recursing into the settings' named patterns to a limited depth.
 */
#include "display_format.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ovaro {

namespace {

constexpr int64_t kMsPerDay = 86400000;
// Beyond any real date (the year 9999 is day 2958465); keeps the day count an integer.
constexpr double kMaxDays = 1e8;
// Patterns expanded from the settings ("c", "ddddd", "t"...) may name each other; this
// many levels is enough for any honest settings and stops a pattern that names itself.
constexpr int kMaxPatternExpansion = 3;
// ApplySection skips exactly this many characters after an exponent marker, so the two counts stay
// in step; any further zeros are copied as text.
constexpr int kMaxExponentDigits = 4;

// Day zero of TDateTime; negative values count days before it.
QDate Epoch() { return QDate(1899, 12, 30); }

bool IsQuote(QChar c) { return c == '"' || c == '\''; }

// Index just past the quoted run that starts at `start` (an unterminated quote runs to the
// end of the pattern).
qsizetype SkipQuoted(const QString& pattern, qsizetype start) {
  // start must index a quote character; it is read without a bounds check.
  const QChar quote = pattern[start];
  qsizetype i = start + 1;
  while (i < pattern.size() && pattern[i] != quote) ++i;
  // Steps past the closing quote when there is one; for "a'bc'd" with start 1 this returns 5.
  return i < pattern.size() ? i + 1 : i;
}

// Copies the quoted text at i without its quotes and moves i past it; false when i is not
// at a quote.
bool CopyQuoted(const QString& pattern, qsizetype& i, QString& out) {
  if (!IsQuote(pattern[i])) return false;
  const qsizetype start = i;
  i = SkipQuoted(pattern, start);
  // In an unterminated run the last character is text, not a closing quote, so it is kept: "'ab"
  // copies "ab", and a lone "'" copies nothing.
  const qsizetype textEnd = (i > start + 1 && pattern[i - 1] == pattern[start]) ? i - 1 : i;
  out += QStringView(pattern).mid(start + 1, textEnd - start - 1);
  return true;
}

// ---------------------------------------------------------------------------------------
// Numbers

// A non-negative decimal number as significant digits: value = 0.digits x 10^exponent.
// No leading or trailing zeros in digits; empty digits is zero.
struct TDecimal {
  std::string digits;
  int exponent = 0;
};

// The shortest digits that read back as the same double, so 1.005 rounds as the 1.005
// the user typed rather than as its binary neighbour 1.00499999999999989...
TDecimal ToDecimal(double absValue) {
  TDecimal result;
  if (absValue == 0) return result;
  // to_chars without a precision writes the shortest round-trip form, e.g. "1.005e+00".
  char buffer[64];
  const auto converted = std::to_chars(buffer, buffer + sizeof buffer, absValue,
                                       std::chars_format::scientific);
  const std::string text(buffer, converted.ptr);
  const size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') result.digits += text[i];
  // The digits of 1.005 are "1005", and the exponent is the written one plus one, giving 0.1005 x
  // 10^1.
  result.exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (!result.digits.empty() && result.digits.back() == '0') result.digits.pop_back();
  return result;
}

// Keeps `keep` leading digits, rounding half away from zero (the value is non-negative).
void RoundDecimal(TDecimal& value, int keep) {
  // A keep at or above the digit count leaves the value as it is; a negative keep puts every digit
  // past the rounding point, so the value becomes zero.
  if (value.digits.empty() || keep >= int(value.digits.size())) return;
  if (keep < 0) {
    value.digits.clear();
    return;
  }
  const bool up = value.digits[size_t(keep)] >= '5';
  value.digits.resize(size_t(keep));
  // A carry can run through every digit: 9.95 ("995", exponent 1) kept to 2 gives "00", then a
  // leading "1" with exponent 2, which is 10. With keep 0, 0.6 becomes 1 the same way.
  if (up) {
    int i = keep - 1;
    while (i >= 0 && value.digits[size_t(i)] == '9') value.digits[size_t(i--)] = '0';
    if (i < 0) {
      value.digits.insert(value.digits.begin(), '1');
      value.exponent += 1;
    } else {
      value.digits[size_t(i)] += 1;
    }
  }
  while (!value.digits.empty() && value.digits.back() == '0') value.digits.pop_back();
  // Rounding down with keep 0 empties the digits; the exponent is reset so every zero looks the
  // same.
  if (value.digits.empty()) value.exponent = 0;
}

// The digit at `index` of the significant digits, '0' outside them.
char DigitAt(const TDecimal& value, int index) {
  return index >= 0 && index < int(value.digits.size()) ? value.digits[size_t(index)] : '0';
}

// What one section of a number pattern asks for.
struct TNumberSection {
  QString text;
  int intPlaceholders = 0;
  int firstIntZero = -1;  // index among the integer placeholders of the first '0'
  int decPlaceholders = 0;
  int lastDecZero = 0;    // decimals always shown (up to the last '0')
  bool hasDecimalPoint = false;
  // Set by a comma before the decimal point; commas after it are ignored.
  bool grouping = false;
  bool scientific = false;
  // Zeros after the exponent sign, at most kMaxExponentDigits.
  int exponentDigits = 0;

  bool HasPlaceholders() const { return intPlaceholders + decPlaceholders > 0; }
};

// Whether an exponent marker ('E+', 'E-', 'e+' or 'e-') starts at i.
bool IsExponentAt(const QString& text, qsizetype i) {
  return (text[i] == 'E' || text[i] == 'e') && i + 1 < text.size() &&
         (text[i + 1] == '+' || text[i + 1] == '-');
}

// Only the first '.' counts as the point, and quoted text is skipped. For example, "#,##0.00"
// gives 4 integer placeholders with firstIntZero 3, 2 decimals with lastDecZero 2, and grouping.
TNumberSection AnalyzeSection(const QString& text) {
  TNumberSection s;
  s.text = text;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (IsQuote(c)) {
      i = SkipQuoted(text, i);
      continue;
    }
    if (s.scientific) break;  // everything after the exponent digits is copied
    if (c == '0' || c == '#') {
      if (s.hasDecimalPoint) {
        ++s.decPlaceholders;
        if (c == '0') s.lastDecZero = s.decPlaceholders;
      } else {
        if (c == '0' && s.firstIntZero < 0) s.firstIntZero = s.intPlaceholders;
        ++s.intPlaceholders;
      }
    } else if (c == '.' && !s.hasDecimalPoint) {
      s.hasDecimalPoint = true;
    } else if (c == ',' && !s.hasDecimalPoint) {
      s.grouping = true;
    } else if (IsExponentAt(text, i) && s.HasPlaceholders()) {
      s.scientific = true;
      i += 2;
      // For example, "0.00E+000" gives exponentDigits 3.
      while (i < text.size() && text[i] == '0' && s.exponentDigits < kMaxExponentDigits) {
        ++s.exponentDigits;
        ++i;
      }
      continue;
    }
    ++i;
  }
  return s;
}

// Splits at ';' outside quotes and always returns at least one section. "0;;" gives "0", "" and
// "", and FormatFloatPattern treats an empty section as absent.
QStringList SplitSections(const QString& pattern) {
  QStringList sections;
  qsizetype start = 0;
  for (qsizetype i = 0; i < pattern.size();) {
    if (IsQuote(pattern[i])) {
      i = SkipQuoted(pattern, i);
      continue;
    }
    if (pattern[i] == ';') {
      sections << pattern.mid(start, i - start);
      start = i + 1;
    }
    ++i;
  }
  sections << pattern.mid(start);
  return sections;
}

// The digits a section shows for a non-negative value, already rounded. The integer
// digits are padded to the pattern's minimum; the decimals are trimmed to it.
struct TRendered {
  QString integer;
  QString decimals;
  int exponent = 0;  // scientific only
  bool zero = true;
};

TRendered Render(const TNumberSection& s, double absValue) {
  TRendered r;
  TDecimal d = ToDecimal(absValue);
  if (s.scientific) {
    // Keeps one significant digit per placeholder, so the first integer placeholder holds the
    // leading digit. For example, 1234.5 with "0.00E+00" rounds "12345" (exponent 4) to "123", has
    // exponent 4-1=3, and shows 1.23E+03.
    RoundDecimal(d, s.intPlaceholders + s.decPlaceholders);
    r.zero = d.digits.empty();
    r.exponent = r.zero ? 0 : d.exponent - s.intPlaceholders;
    for (int i = 0; i < s.intPlaceholders; ++i) r.integer += QChar(DigitAt(d, i));
    if (r.zero) {
      const int minimum = s.firstIntZero < 0 ? 0 : s.intPlaceholders - s.firstIntZero;
      r.integer = QString(minimum, '0');
    }
    for (int j = 0; j < s.decPlaceholders; ++j)
      r.decimals += QChar(DigitAt(d, s.intPlaceholders + j));
  } else {
    // d.exponent is the count of digits before the point, so this rounds at the last decimal
    // placeholder. For example, 0.004 with "0.00" ("4", exponent -2) keeps 0 digits and rounds to
    // zero.
    RoundDecimal(d, d.exponent + s.decPlaceholders);
    r.zero = d.digits.empty();
    // An exponent at or below zero gives no integer digits; the '0' padding below puts them back,
    // so 0.5 with "0.0" gets "0".
    for (int i = 0; i < d.exponent; ++i) r.integer += QChar(DigitAt(d, i));
    // The count of placeholders from the first '0' to the units: "#,##0" needs one digit, "000"
    // needs three, "##" none.
    const int minimum = s.firstIntZero < 0 ? 0 : s.intPlaceholders - s.firstIntZero;
    if (r.integer.size() < minimum) r.integer.prepend(QString(minimum - r.integer.size(), '0'));
    for (int j = 0; j < s.decPlaceholders; ++j) r.decimals += QChar(DigitAt(d, d.exponent + j));
  }
  while (r.decimals.size() > s.lastDecZero && r.decimals.endsWith('0')) r.decimals.chop(1);
  return r;
}

// Walks the section a second time and emits literal text, separators and digits in pattern order;
// a requested minus is placed before everything.
QString ApplySection(const TNumberSection& s, const TRendered& r, bool minus,
                     const TFormatSettings& settings) {
  QString out;
  if (minus) out += '-';
  const QString& text = s.text;
  const qsizetype intLength = r.integer.size();
  int intIndex = 0;  // integer placeholders met so far
  int decIndex = 0;
  bool afterPoint = false;
  bool integerWritten = false;
  bool exponentWritten = false;

  // Writes the integer digit that sits `fromRight` places left of the units, with the
  // grouping character after it when more groups follow.
  auto writeIntegerDigit = [&](qsizetype fromRight) {
    out += r.integer[intLength - 1 - fromRight];
    // For the integer "1234567" with grouping, separators follow the digits at fromRight 6 and 3,
    // giving 1,234,567.
    if (s.grouping && !s.scientific && fromRight > 0 && fromRight % 3 == 0)
      out += settings.ThousandSeparator;
  };
  // A pattern without integer placeholders still shows the integer part of the value.
  auto writeWholeInteger = [&]() {
    if (integerWritten) return;
    integerWritten = true;
    for (qsizetype k = intLength - 1; k >= 0; --k) writeIntegerDigit(k);
  };

  for (qsizetype i = 0; i < text.size();) {
    if (CopyQuoted(text, i, out)) continue;
    const QChar c = text[i];
    if (exponentWritten) {  // the rest of a scientific section is plain text
      out += c;
      ++i;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!afterPoint) {
        // Counted from the units. In "#,##0" the first placeholder has fromRight 3, so for 1234567
        // it first writes the digits at 6 to 4 and then the one at 3.
        const int fromRight = s.intPlaceholders - 1 - intIndex;
        if (intIndex == 0) {  // digits beyond the placeholders go in front of the first
          integerWritten = true;
          for (qsizetype k = intLength - 1; k > fromRight; --k) writeIntegerDigit(k);
        }
        // A placeholder beyond the rendered integer writes nothing, which is how '#' drops leading
        // zeros; Render has already padded the '0' positions.
        if (fromRight < intLength) writeIntegerDigit(fromRight);
        ++intIndex;
      } else {
        if (decIndex < r.decimals.size()) out += r.decimals[decIndex];
        ++decIndex;
      }
      ++i;
      continue;
    }
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      if (s.intPlaceholders == 0) writeWholeInteger();
      // The separator appears only when there are decimals to show, so "0.##" shows 2.0 as "2".
      if (!r.decimals.isEmpty()) out += settings.DecimalSeparator;
      ++i;
      continue;
    }
    if (c == ',') {  // grouping is decided by the analysis; the comma itself is not shown
      ++i;
      continue;
    }
    if (s.scientific && IsExponentAt(text, i)) {
      if (s.intPlaceholders == 0 && !afterPoint) writeWholeInteger();
      out += c;
      // A '+' marker always writes the sign; a '-' marker writes it only for a negative exponent.
      if (text[i + 1] == '+' || r.exponent < 0) out += r.exponent < 0 ? '-' : '+';
      QString digits = QString::number(std::abs(r.exponent));
      if (digits.size() < s.exponentDigits) digits.prepend(QString(s.exponentDigits - digits.size(), '0'));
      out += digits;
      i += 2 + s.exponentDigits;
      exponentWritten = true;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

QString GeneralFloat(double value, const TFormatSettings& settings) {
  // Uses 15 significant digits in 'g' form with an upper-case exponent letter; only the point is
  // localized, with no grouping.
  QString text = QString::number(value, 'g', 15).toUpper();
  text.replace('.', settings.DecimalSeparator);
  return text;
}

// ---------------------------------------------------------------------------------------
// Dates

struct TDateParts {
  QDate date;
  int hour = 0, minute = 0, second = 0, msec = 0;
  bool hasTime = false;
};

bool DecodeDateTime(TDateTime value, TDateParts* parts) {
  // Non-finite or huge values fail here, which keeps the int64 cast and the day arithmetic in
  // range.
  if (!std::isfinite(value) || std::fabs(value) >= kMaxDays) return false;
  const double whole = std::trunc(value);
  int64_t days = int64_t(whole);
  // The fraction's absolute value is the time, so -1.25 is the day before day zero at 06:00;
  // DateAndTimeToDateTime encodes it the same way.
  int64_t ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
  if (ms >= kMsPerDay) {  // 23:59:59.9996 and later round up to the next midnight
    ms -= kMsPerDay;
    days += 1;
  }
  parts->date = Epoch().addDays(days);
  // A value exactly on midnight counts as a bare date, so "c" leaves out the time.
  parts->hasTime = ms != 0;
  parts->hour = int(ms / 3600000);
  parts->minute = int(ms / 60000 % 60);
  parts->second = int(ms / 1000 % 60);
  parts->msec = int(ms % 1000);
  return parts->date.isValid();
}

QString Padded(int value, int width) { return QString::number(value).rightJustified(width, '0'); }

bool MatchesAt(const QString& pattern, qsizetype i, QLatin1StringView token) {
  return QStringView(pattern).mid(i, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

// Length of the 12-hour marker at i ("am/pm", "a/p", "ampm"), 0 when there is none.
int AmPmLengthAt(const QString& pattern, qsizetype i) {
  if (MatchesAt(pattern, i, QLatin1StringView("am/pm"))) return 5;
  if (MatchesAt(pattern, i, QLatin1StringView("a/p"))) return 3;
  if (MatchesAt(pattern, i, QLatin1StringView("ampm"))) return 4;
  return 0;
}

// Where the last 12-hour marker outside quotes starts (-1 without one): hours before it
// are shown on the 12-hour clock. Found once so long patterns stay linear.
qsizetype LastAmPmMarker(const QString& pattern) {
  qsizetype last = -1;
  for (qsizetype i = 0; i < pattern.size();) {
    if (IsQuote(pattern[i])) {
      i = SkipQuoted(pattern, i);
      continue;
    }
    if (AmPmLengthAt(pattern, i) > 0) last = i;
    ++i;
  }
  return last;
}

int RunLength(const QString& pattern, qsizetype i) {
  const QChar upper = pattern[i].toUpper();
  int n = 0;
  while (i + n < pattern.size() && pattern[i + n].toUpper() == upper) ++n;
  return n;
}

void FormatDateParts(const QString& pattern, const TDateParts& p, const TFormatSettings& settings,
                     int depth, QString& out) {
  if (depth > kMaxPatternExpansion) return;
  const QDate& date = p.date;
  // QDate numbers Monday 1 to Sunday 7; % 7 makes Sunday 0 to index the day-name arrays.
  const int dayOfWeek = date.dayOfWeek() % 7;  // Sunday first
  const qsizetype lastAmPm = LastAmPmMarker(pattern);
  // Separators and other non-letters do not reset this, so the 'm' in "hh:mm" still follows an
  // hour.
  QChar lastLetter;
  for (qsizetype i = 0; i < pattern.size();) {
    if (CopyQuoted(pattern, i, out)) continue;
    const QChar c = pattern[i];
    if (c == '/') {
      out += settings.DateSeparator;
      ++i;
      continue;
    }
    if (c == ':') {
      out += settings.TimeSeparator;
      ++i;
      continue;
    }
    const QChar upper = c.toUpper();
    if (upper < 'A' || upper > 'Z') {
      out += c;
      ++i;
      continue;
    }
    if (upper == 'A') {
      const int length = AmPmLengthAt(pattern, i);
      const bool pm = p.hour >= 12;
      // "am/pm" copies the pattern's own letters, keeping their case: "AM/PM" gives "PM" and
      // "am/pm" gives "pm".
      if (length == 5) out += pattern.mid(pm ? i + 3 : i, 2);
      else if (length == 3) out += pattern[pm ? i + 2 : i];
      else if (length == 4) out += pm ? settings.TimePMString : settings.TimeAMString;
      else out += c;
      // An 'a' that starts no marker is copied on its own.
      i += length > 0 ? length : 1;
      lastLetter = upper;
      continue;
    }
    // Runs ignore case, so "dD" is a run of two.
    const int n = RunLength(pattern, i);
    int used = n;
    switch (upper.unicode()) {
      case 'C':
        // Each 'c' expands on its own, so "cc" writes the date twice.
        used = 1;
        FormatDateParts(settings.ShortDateFormat, p, settings, depth + 1, out);
        if (p.hasTime) {
          out += ' ';
          FormatDateParts(settings.LongTimeFormat, p, settings, depth + 1, out);
        }
        break;
      case 'D':
        // A run longer than six uses six letters, and the rest starts a new run: "ddddddd" gives
        // the long date followed by the day number.
        used = std::min(n, 6);
        if (used == 1) out += QString::number(date.day());
        else if (used == 2) out += Padded(date.day(), 2);
        else if (used == 3) out += settings.ShortDayNames[size_t(dayOfWeek)];
        else if (used == 4) out += settings.LongDayNames[size_t(dayOfWeek)];
        else if (used == 5) FormatDateParts(settings.ShortDateFormat, p, settings, depth + 1, out);
        else FormatDateParts(settings.LongDateFormat, p, settings, depth + 1, out);
        break;
      case 'M':
        if (lastLetter == 'H') {  // minutes when it follows an hour
          used = std::min(n, 2);
          out += used == 1 ? QString::number(p.minute) : Padded(p.minute, 2);
        } else {
          used = std::min(n, 4);
          if (used == 1) out += QString::number(date.month());
          else if (used == 2) out += Padded(date.month(), 2);
          else if (used == 3) out += settings.ShortMonthNames[size_t(date.month() - 1)];
          else out += settings.LongMonthNames[size_t(date.month() - 1)];
        }
        break;
      case 'Y':
        // One or two 'y' give the two-digit year and three or four give the four-digit year; for
        // five, four are used and the last one starts over.
        used = n <= 2 ? n : std::min(n, 4);
        if (n <= 2) out += Padded(std::abs(date.year()) % 100, 2);
        else out += Padded(date.year(), 4);
        break;
      case 'H': {
        used = std::min(n, 2);
        int hour = p.hour;
        // Only a marker after the whole hour run selects the 12-hour clock, where hour 0 shows as
        // 12 and 13 shows as 1.
        if (lastAmPm >= i + used) {
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        out += used == 1 ? QString::number(hour) : Padded(hour, 2);
        break;
      }
      case 'N':
        used = std::min(n, 2);
        out += used == 1 ? QString::number(p.minute) : Padded(p.minute, 2);
        break;
      case 'S':
        used = std::min(n, 2);
        out += used == 1 ? QString::number(p.second) : Padded(p.second, 2);
        break;
      case 'Z':
        // A run of two is read as two single codes, each writing the bare milliseconds.
        used = n >= 3 ? 3 : 1;
        out += used == 3 ? Padded(p.msec, 3) : QString::number(p.msec);
        break;
      case 'T':
        used = std::min(n, 2);
        FormatDateParts(used == 1 ? settings.ShortTimeFormat : settings.LongTimeFormat, p, settings,
                        depth + 1, out);
        break;
      default:
        // Other letters are copied one at a time.
        used = 1;
        out += c;
        break;
    }
    lastLetter = upper;
    i += used;
  }
}

// Reads 1..maxDigits digits at i; false when there are none.
bool ReadNumber(QStringView text, qsizetype& i, int maxDigits, int* value) {
  int n = 0;
  int result = 0;
  // Only ASCII digits count, because QChar::isDigit also accepts other scripts' digits; maxDigits
  // of at most 4 keeps the result far from overflow.
  while (i < text.size() && n < maxDigits && text[i].isDigit() && text[i].unicode() < 128) {
    result = result * 10 + (text[i].unicode() - '0');
    ++i;
    ++n;
  }
  *value = result;
  return n > 0;
}

bool ReadExact(QStringView text, qsizetype& i, QChar c) {
  if (i < text.size() && text[i] == c) {
    ++i;
    return true;
  }
  return false;
}

// "hh:nn[:ss[.zzz]]" at i up to the end of the text.
bool ReadTime(QStringView text, qsizetype& i, QTime* time) {
  int hour = 0, minute = 0, second = 0, msec = 0;
  if (!ReadNumber(text, i, 2, &hour) || !ReadExact(text, i, ':') || !ReadNumber(text, i, 2, &minute))
    return false;
  if (ReadExact(text, i, ':')) {
    if (!ReadNumber(text, i, 2, &second)) return false;
    if (ReadExact(text, i, '.')) {
      const qsizetype start = i;
      int fraction = 0;
      if (!ReadNumber(text, i, 3, &fraction)) return false;
      // Scales a short fraction to milliseconds: ".5" becomes 500 and ".05" becomes 50.
      for (qsizetype k = i - start; k < 3; ++k) fraction *= 10;
      msec = fraction;
      while (i < text.size() && text[i].isDigit()) ++i;  // finer than milliseconds
    }
  }
  *time = QTime(hour, minute, second, msec);
  // Trailing text fails the read, and QTime rejects out-of-range parts such as 24:00 or 12:60.
  return i == text.size() && time->isValid();
}

}  // namespace

const TFormatSettings& DefaultFormatSettings() {
  // One default-constructed set shared by every caller; the function-local static is initialized
  // once, even when first reached from several threads.
  static const TFormatSettings settings;
  return settings;
}

QString FormatFloatPattern(const QString& pattern, double value, const TFormatSettings& settings) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // An empty pattern falls back to the general 15-digit form.
  if (pattern.isEmpty()) return GeneralFloat(value, settings);

  const QStringList sections = SplitSections(pattern);
  auto section = [&](int index) { return index < sections.size() ? sections[index] : QString(); };
  // Zero uses the third section when it has text, else the first; a negative value with no second
  // section uses the first with a leading minus.
  const QString zeroSection = section(2).isEmpty() ? section(0) : section(2);

  QString chosen;
  bool minus = false;
  if (value > 0) {
    chosen = section(0);
  } else if (value < 0) {
    chosen = section(1);
    if (chosen.isEmpty()) {
      chosen = section(0);
      minus = true;
    }
  } else {
    chosen = zeroSection;
  }
  TNumberSection analyzed = AnalyzeSection(chosen);
  // For zero, a plain-text section still goes through Render like any other.
  if (!analyzed.HasPlaceholders() && value != 0) {
    // A section of plain text shows just its text.
    return ApplySection(analyzed, TRendered{}, minus, settings);
  }
  TRendered rendered = Render(analyzed, std::fabs(value));
  if (rendered.zero && value != 0) {  // rounds away to nothing: shown as a zero
    analyzed = AnalyzeSection(zeroSection);
    rendered = Render(analyzed, 0);
    // The sign is dropped so that -0.001 with "0.00" shows "0.00" and not "-0.00".
    minus = false;
  }
  return ApplySection(analyzed, rendered, minus, settings);
}

QString FormatDateTimePattern(const QString& pattern, TDateTime dateTime, const TFormatSettings& settings) {
  TDateParts parts;
  // An undecodable value gives an empty string.
  if (!DecodeDateTime(dateTime, &parts)) return QString();
  QString out;
  FormatDateParts(pattern.isEmpty() ? QStringLiteral("c") : pattern, parts, settings, 0, out);
  return out;
}

bool IsNumericFieldType(uint8_t fieldType) {
  switch (fieldType) {
    case 2: case 3: case 4: case 6: case 7: case 8: case 14: case 25:
    case 37: case 42: case 43: case 44: case 45: case 51:
      return true;
    default:
      return false;
  }
}

bool IsDateTimeFieldType(uint8_t fieldType) {
  switch (fieldType) {
    case 9: case 10: case 11: case 36: case 40: case 49:
      return true;
    default:
      return false;
  }
}

TDateTime DateAndTimeToDateTime(const QDate& date, const QTime& time) {
  const int64_t days = Epoch().daysTo(date);
  // An invalid time counts as midnight.
  const double fraction = time.isValid() ? double(time.msecsSinceStartOfDay()) / double(kMsPerDay) : 0;
  // Before day zero the time is subtracted, so DecodeDateTime, which reads the fraction's absolute
  // value, gets the same time back.
  return days < 0 ? double(days) - fraction : double(days) + fraction;
}

bool TextToDateTime(const QString& text, TDateTime* result) {
  const QStringView t = QStringView(text).trimmed();
  qsizetype i = 0;
  int a = 0, b = 0, c = 0;
  QDate date;
  // The first number decides the form. Followed by ':', it is a time of day on day zero; four
  // digits then '-' start yyyy-mm-dd; one or two digits then '/' start dd/mm/yyyy.
  if (!ReadNumber(t, i, 4, &a)) return false;
  if (i < t.size() && t[i] == ':') {  // a time of day alone
    // Starts over because ReadTime reads the hour again with at most two digits, so "123:45"
    // fails.
    i = 0;
    QTime time;
    if (!ReadTime(t, i, &time)) return false;
    *result = DateAndTimeToDateTime(Epoch(), time);
    return true;
  }
  if (i == 4 && ReadExact(t, i, '-')) {  // yyyy-mm-dd
    if (!ReadNumber(t, i, 2, &b) || !ReadExact(t, i, '-') || !ReadNumber(t, i, 2, &c)) return false;
    date = QDate(a, b, c);
  } else if (i <= 2 && ReadExact(t, i, '/')) {  // dd/mm/yyyy
    if (!ReadNumber(t, i, 2, &b) || !ReadExact(t, i, '/')) return false;
    const qsizetype yearAt = i;
    // The year must have exactly four digits.
    if (!ReadNumber(t, i, 4, &c) || i - yearAt != 4) return false;
    date = QDate(c, b, a);
  } else {
    return false;
  }
  if (!date.isValid()) return false;
  QTime time(0, 0);
  // A date may be followed by a single space or 'T' and then a time; anything else after it fails.
  if (i < t.size()) {
    if (t[i] != ' ' && t[i] != 'T') return false;
    ++i;
    if (!ReadTime(t, i, &time)) return false;
  }
  *result = DateAndTimeToDateTime(date, time);
  return true;
}

bool VariantToDateTime(const QVariant& value, TDateTime* result) {
  if (value.isNull()) return false;
  switch (value.typeId()) {
    case QMetaType::QDateTime: {
      QDateTime dt = value.toDateTime();
      if (!dt.isValid()) return false;
      // Non-local date-times are converted to local time, so the result is the local wall-clock
      // time.
      if (dt.timeSpec() != Qt::LocalTime) dt = dt.toLocalTime();
      *result = DateAndTimeToDateTime(dt.date(), dt.time());
      return true;
    }
    case QMetaType::QDate: {
      const QDate d = value.toDate();
      if (!d.isValid()) return false;
      *result = DateAndTimeToDateTime(d, QTime(0, 0));
      return true;
    }
    case QMetaType::QTime: {
      const QTime t = value.toTime();
      if (!t.isValid()) return false;
      *result = DateAndTimeToDateTime(Epoch(), t);
      return true;
    }
    case QMetaType::QString:
      return TextToDateTime(value.toString(), result);
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort: {
      // Numbers are taken directly as day counts.
      const double d = value.toDouble();
      if (!std::isfinite(d)) return false;
      *result = d;
      return true;
    }
    default:
      return false;
  }
}

QString FormatFieldValue(const QString& pattern, const QVariant& value, uint8_t fieldType,
                         const TFormatSettings& settings) {
  // Nulls show as empty text; a value that does not convert to the field's kind falls back to its
  // plain string.
  if (value.isNull()) return QString();
  if (IsNumericFieldType(fieldType)) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? FormatFloatPattern(pattern, number, settings) : value.toString();
  }
  if (IsDateTimeFieldType(fieldType)) {
    TDateTime dateTime = 0;
    return VariantToDateTime(value, &dateTime) ? FormatDateTimePattern(pattern, dateTime, settings)
                                               : value.toString();
  }
  return value.toString();
}

}  // namespace ovaro
