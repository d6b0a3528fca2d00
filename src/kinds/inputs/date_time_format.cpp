/*
 * Converts a stored date-time format to a Qt display format in one left-to-right pass. Quoted text
 * and letters that are no specifier collect in a pending literal, which is quoted as one piece
 * when the next Qt token or non-letter character is emitted, or at the end. A flag records whether
 * the last specifier was an hour, so a following m or mm becomes minutes. For example "dd/mm/yyyy
 * hh:mm" becomes "dd/MM/yyyy hh:mm".
 */
#include "date_time_format.h"

#include <QLocale>

namespace ovaro {

namespace {

// Appends text as one Qt quoted literal (a quote inside is doubled).
void AppendLiteral(QString& out, const QString& text) {
  // An empty pending literal adds nothing, so no stray empty quote pair appears.
  if (text.isEmpty()) return;
  QString q = text;
  q.replace('\'', "''");
  out += '\'' + q + '\'';
}

bool StartsWithCi(const QString& s, qsizetype at, const char* token) {
  // Near the end of s, mid returns fewer characters than the token, so the comparison fails
  // instead of matching part of a token.
  return s.mid(at, qsizetype(qstrlen(token))).compare(QLatin1String(token), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ToQtDateTimeFormat(const QString& format) {
  QString out;
  QString literal;  // letters waiting to be quoted together
  auto flush = [&] {
    AppendLiteral(out, literal);
    literal.clear();
  };
  auto put = [&](const QString& qt) {
    flush();
    out += qt;
  };
  bool afterHour = false;
  qsizetype i = 0;
  const qsizetype n = format.size();
  while (i < n) {
    const QChar c = format[i];
    if (c == '\'' || c == '"') {
      // An unclosed quote takes the rest of the format as literal text.
      const qsizetype end = format.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      literal += format.mid(i + 1, stop - i - 1);
      i = end < 0 ? n : end + 1;
      continue;
    }
    // Runs of one specifier letter.
    const QChar lower = c.toLower();
    // Repeats are counted without regard to case, so "DD" and "dd" both give a run of 2.
    qsizetype run = 1;
    while (i + run < n && format[i + run].toLower() == lower) ++run;
    if (StartsWithCi(format, i, "am/pm")) {
      put(format[i].isUpper() ? "AP" : "ap");
      i += 5;
      continue;
    }
    if (StartsWithCi(format, i, "a/p")) {
      put(format[i].isUpper() ? "AP" : "ap");
      i += 3;
      continue;
    }
    if (StartsWithCi(format, i, "ampm")) {
      put("AP");
      i += 4;
      continue;
    }
    switch (lower.unicode()) {
      case 'd':
        // Five d's give the locale's short date and six or more its long date; each locale format
        // is run back through this same function.
        if (run >= 6)
          put(ToQtDateTimeFormat(QLocale().dateFormat(QLocale::LongFormat)));
        else if (run == 5)
          put(ToQtDateTimeFormat(QLocale().dateFormat(QLocale::ShortFormat)));
        else
          put(QString(run, 'd'));
        afterHour = false;
        i += run;
        continue;
      case 'm':
        // Only m or mm after an hour are minutes; longer runs stay months, and month runs above
        // four are capped at MMMM.
        if (afterHour && run <= 2)
          put(QString(run, 'm'));
        else
          put(QString(qMin<qsizetype>(run, 4), 'M'));
        afterHour = false;
        i += run;
        continue;
      case 'y':
        put(run <= 2 ? "yy" : "yyyy");
        afterHour = false;
        i += run;
        continue;
      case 'h':
        put(run >= 2 ? "hh" : "h");
        afterHour = true;
        i += run;
        continue;
      case 'n':
        put(run >= 2 ? "mm" : "m");
        afterHour = false;
        i += run;
        continue;
      case 's':
        put(run >= 2 ? "ss" : "s");
        afterHour = false;
        i += run;
        continue;
      case 'z':
        put(run >= 3 ? "zzz" : "z");
        afterHour = false;
        i += run;
        continue;
      case 't':
        // The picker's designators: "tt" the whole AM/PM, "t" its first letter (which Qt
        // cannot show alone).
        put("AP");
        i += run;
        continue;
      default:
        break;
    }
    if (c.isLetter()) {
      literal += c;
    } else {
      flush();
      out += c;
    }
    ++i;
  }
  flush();
  return out;
}

}  // namespace ovaro
