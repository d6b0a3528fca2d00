#pragma once
// Date and time formats as files store them (d dd ddd dddd m mm mmm mmmm yy yyyy h hh n
// nn s ss z zzz am/pm a/p ampm tt, quoted literals) turned into Qt's display formats.
// Widget-free: the web pages format values the same way.

#include <QString>

namespace ovaro {

// The Qt format (QDateTime::toString / QDateTimeEdit::setDisplayFormat) showing what the
// stored format shows. Specifiers are matched without regard to case; "m" and "mm" right
// after an hour are minutes; letters that are no specifier become quoted literals, so
// Qt never reads them as fields of its own.
QString ToQtDateTimeFormat(const QString& format);

}  // namespace ovaro
