/*
 * Translates stored edit masks into a Qt input mask, and turns a masked edit's shown text back
 * into the text to save. ParseEditMask splits the stored fields, maps each mask character to its
 * Qt form and records, per shown position, whether it is a literal. MaskedTextToSave then uses
 * that position list, the blank character and the save-literals flag. For "000-00;0;_" the Qt mask
 * is "999-99;_", and a shown "123-4_" saves as "1234 ".
 */
#include "edit_mask.h"

#include <QStringList>

namespace ovaro {

namespace {

// The characters a Qt input mask gives a meaning to; as literals they need a backslash.
bool QtMaskSpecial(QChar c) { return QStringLiteral("AaNnXx90DdHhBb#><!\\;[]{}").contains(c); }

// Splits on ';' outside escapes; the escape stays in the field.
QStringList SplitFields(const QString& stored) {
  QStringList fields{QString()};
  for (int i = 0; i < stored.size(); ++i) {
    const QChar c = stored[i];
    // A trailing lone backslash has no next character, so it falls through and is kept as itself.
    if (c == QLatin1Char('\\') && i + 1 < stored.size()) {
      fields.last() += c;
      fields.last() += stored[++i];
    } else if (c == QLatin1Char(';')) {
      fields.append(QString());
    } else {
      fields.last() += c;
    }
  }
  return fields;
}

QChar QtSlot(QChar c) {
  switch (c.unicode()) {
    case 'L': return QLatin1Char('A');
    case 'l': return QLatin1Char('a');
    case 'A': return QLatin1Char('N');
    case 'a': return QLatin1Char('n');
    case 'C': return QLatin1Char('X');
    case 'c': return QLatin1Char('x');
    case '0': return QLatin1Char('9');
    case '9': return QLatin1Char('0');
    case '#': return QLatin1Char('#');
    default: return QChar();
  }
}

}  // namespace

TEditMaskParts ParseEditMask(const QString& storedMask) {
  TEditMaskParts parts;
  const QStringList fields = SplitFields(storedMask);
  const QString& mask = fields[0];
  // Only a first character of '0' turns literal saving off; an empty flag field keeps the default.
  if (fields.size() > 1 && !fields[1].isEmpty()) parts.SaveLiterals = fields[1][0] != QLatin1Char('0');
  if (fields.size() > 2 && !fields[2].isEmpty()) parts.Blank = fields[2][0];
  if (mask.isEmpty()) return parts;

  QString out;
  auto literal = [&](QChar c) {
    if (QtMaskSpecial(c)) out += QLatin1Char('\\');
    out += c;
    parts.Positions += c;
  };
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == QLatin1Char('\\')) {
      if (i + 1 < mask.size()) literal(mask[++i]);
    } else if (c == QLatin1Char('!')) {
      // Trimming leading blanks has no Qt counterpart; the mask works without it.
    } else if (c == QLatin1Char('<') && i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
      out += QLatin1Char('!');
      ++i;
    } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
      out += c;
    } else if (c == QLatin1Char('_')) {
      literal(QLatin1Char(' '));
    } else if (const QChar slot = QtSlot(c); !slot.isNull()) {
      out += slot;
      parts.Positions += QChar();
    } else {
      literal(c);
    }
  }
  if (parts.Positions.isEmpty()) return parts;  // only case switches: nothing to mask
  // The ';' suffix gives Qt the blank character shown in unfilled positions.
  parts.QtMask = out + QLatin1Char(';') + parts.Blank;
  return parts;
}

QString ConvertEditMask(const QString& storedMask) { return ParseEditMask(storedMask).QtMask; }

QString MaskedTextToSave(const TEditMaskParts& mask, const QString& displayText) {
  if (mask.QtMask.isEmpty()) return displayText;
  QString out;
  for (int i = 0; i < displayText.size(); ++i) {
    // Positions past the end of the list count as positions the user fills.
    const bool isLiteral = i < mask.Positions.size() && !mask.Positions[i].isNull();
    if (isLiteral && !mask.SaveLiterals) continue;
    const QChar c = displayText[i];
    // Only a blank in a user position becomes a space; a literal that equals the blank is kept as
    // it is.
    out += (!isLiteral && c == mask.Blank) ? QLatin1Char(' ') : c;
  }
  return out;
}

}  // namespace ovaro
