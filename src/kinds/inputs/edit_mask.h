#pragma once
// Edit masks as files store them, and their Qt input-mask form.
//
// A stored mask has up to three fields split by unescaped ';': the mask, a flag saying
// whether literals are part of the saved text ('0': no, anything else: yes) and the
// blank character (default '_'). In the mask, 0 is a required digit and 9 an optional
// one (the reverse of Qt), L/l a required/optional letter, A/a alphanumeric, C/c any
// character, # an optional digit or sign, > and < switch to upper and lower case and
// <> switches case conversion off, \ takes the next character literally, _ stands for a
// space, and ! (trim leading blanks) has no Qt equivalent and is dropped. Files keep
// the stored form; only the widget sees the converted one.

#include <QChar>
#include <QString>

namespace ovaro {

struct TEditMaskParts {
  QString QtMask;            // for QLineEdit::setInputMask; empty when there is no mask
  bool SaveLiterals = true;  // literals are part of the saved text
  QChar Blank = QLatin1Char('_');
  // One entry per shown position: the literal shown there, or a null QChar for a
  // position the user fills.
  QString Positions;
};

TEditMaskParts ParseEditMask(const QString& storedMask);
QString ConvertEditMask(const QString& storedMask);

// The text a masked edit saves, from what it shows (QLineEdit::displayText, blanks
// included): blanks become spaces and literals are left out unless SaveLiterals.
QString MaskedTextToSave(const TEditMaskParts& mask, const QString& displayText);

}  // namespace ovaro
