/*
 * Produces the text of a desktop entry. DesktopStringValue escapes a string value.
 * DesktopExecArgument quotes an Exec argument and then passes it through DesktopStringValue.
 * DesktopEntryText assembles the keys from a TDesktopEntry.
 */
#include "build/desktop_entry.h"

#include <QFileInfo>

namespace ovaro {

QString DesktopStringValue(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Only a space at index 0 becomes \s; inner spaces stay as they are.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\n')
      out += QStringLiteral("\\n");
    else if (c == u'\t')
      out += QStringLiteral("\\t");
    else if (c == u'\r')
      out += QStringLiteral("\\r");
    else if (c == u' ' && i == 0)
      out += QStringLiteral("\\s");
    else
      out += c;
  }
  return out;
}

QString DesktopExecArgument(const QString& argument) {
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  QString arg = argument;
  // A percent sign would start a field code.
  arg.replace(u'%', QStringLiteral("%%"));
  // An empty argument is quoted, so it stays one argument ("").
  bool quote = arg.isEmpty();
  for (QChar c : arg)
    if (kReserved.contains(c)) quote = true;
  if (quote) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
      // Inside quotes these four are backslashed. DesktopStringValue then doubles every backslash,
      // so a b$ becomes "a b\$" and is written as "a b\\$".
      if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
      quoted += c;
    }
    quoted += u'"';
    arg = quoted;
  }
  return DesktopStringValue(arg);
}

QByteArray DesktopEntryText(const TDesktopEntry& e) {
  QString name = e.name.trimmed();
  // A blank title falls back to the executable's file name.
  if (name.isEmpty()) name = QFileInfo(e.executable).fileName();
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
  text += QStringLiteral("Name=") + DesktopStringValue(name) + u'\n';
  if (!e.comment.trimmed().isEmpty()) text += QStringLiteral("Comment=") + DesktopStringValue(e.comment.trimmed()) + u'\n';
  text += QStringLiteral("Exec=") + DesktopExecArgument(e.executable) + u'\n';
  if (!e.icon.isEmpty()) text += QStringLiteral("Icon=") + DesktopStringValue(e.icon) + u'\n';
  text += QStringLiteral("Terminal=false\nCategories=Office;Database;\n");
  return text.toUtf8();
}

}  // namespace ovaro
