/*
 * Builds page markup by appending to one string in call order. THtmlBuilder writes tag starts,
 * attributes, bodies and close tags, and escapes every attribute value and every text through
 * HtmlEscape. Raw passes markup through unchanged. The caller keeps the order: Open, then any Attr
 * or Flag, then Body or Empty, and after a Body a matching Close. TCssStyle gathers
 * "property:value;" declarations that become one style attribute value. The two free helpers turn
 * an alignment into a CSS keyword and take accelerator marks out of a caption.
 */
#include "web/page/html_builder.h"

namespace ovaro {

THtmlBuilder& THtmlBuilder::Open(const char* tag) {
  // The tag stays open, so attributes can follow; Body() or Empty() must end it before any text or
  // other tag.
  out_ += QLatin1Char('<');
  out_ += QLatin1String(tag);
  return *this;
}

THtmlBuilder& THtmlBuilder::Attr(const char* name, const QString& value) {
  out_ += QLatin1Char(' ');
  out_ += QLatin1String(name);
  out_ += QLatin1String("=\"");
  // Only the value is escaped. The name is written as given, so it must be a literal attribute
  // name.
  out_ += HtmlEscape(value);
  out_ += QLatin1Char('"');
  return *this;
}

// Written in decimal, so Attr("tabindex", 3) gives tabindex="3".
THtmlBuilder& THtmlBuilder::Attr(const char* name, int value) { return Attr(name, QString::number(value)); }

THtmlBuilder& THtmlBuilder::Flag(const char* name, bool on) {
  // When off, nothing is written. When on, Flag("disabled") writes disabled="disabled".
  if (on) Attr(name, QLatin1String(name));
  return *this;
}

THtmlBuilder& THtmlBuilder::Body() {
  out_ += QLatin1Char('>');
  return *this;
}

THtmlBuilder& THtmlBuilder::Empty() {
  out_ += QLatin1String("/>");
  return *this;
}

THtmlBuilder& THtmlBuilder::Close(const char* tag) {
  out_ += QLatin1String("</");
  out_ += QLatin1String(tag);
  out_ += QLatin1Char('>');
  return *this;
}

THtmlBuilder& THtmlBuilder::Text(const QString& text, bool lineBreaks) {
  if (!lineBreaks) {
    out_ += HtmlEscape(text);
    return *this;
  }
  QString normal = text;
  // CR LF is replaced first so it counts as one break, and a lone CR then becomes LF. "a\r\nb\rc"
  // becomes "a\nb\nc".
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = normal.split(QLatin1Char('\n'));
  // split keeps empty pieces. A trailing newline therefore still yields a trailing <br/>, and
  // empty text writes nothing. Three lines "a", "b", "c" give "a<br/>b<br/>c".
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) out_ += QLatin1String("<br/>");
    out_ += HtmlEscape(lines[i]);
  }
  return *this;
}

THtmlBuilder& THtmlBuilder::Raw(const QString& markup) {
  // Not escaped: only markup that is already built belongs here.
  out_ += markup;
  return *this;
}

TCssStyle& TCssStyle::Set(const char* property, const QString& value) {
  // Property and value go in unescaped; the whole text is escaped later, when it is passed to
  // Attr.
  text_ += QLatin1String(property);
  text_ += QLatin1Char(':');
  text_ += value;
  text_ += QLatin1Char(';');
  return *this;
}

TCssStyle& TCssStyle::Px(const char* property, int value) {
  // Px("width", 120) appends "width:120px;".
  return Set(property, QString::number(value) + QLatin1String("px"));
}

TCssStyle& TCssStyle::Color(const char* property, TColor color) { return Set(property, ToCssColor(color)); }

TCssStyle& TCssStyle::Font(const TKvFont& font) {
  QString family;
  // The filter keeps quotes and semicolons out of the quoted family, so "Arial;x" becomes
  // "Arialx".
  for (QChar c : font.Name)
    if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')) family += c;
  family = family.trimmed();
  // A family that is empty after filtering writes no font-family at all.
  if (!family.isEmpty()) Set("font-family", QLatin1Char('\'') + family + QLatin1String("',sans-serif"));
  Color("color", font.Color);
  // A size of zero or below leaves font-size out.
  if (font.Size > 0) Set("font-size", QString::number(font.Size) + QLatin1String("pt"));
  // Weight and slant are always written, as "normal" when the flag is off.
  Set("font-weight", (font.Style & fsBold) ? QStringLiteral("bold") : QStringLiteral("normal"));
  Set("font-style", (font.Style & fsItalic) ? QStringLiteral("italic") : QStringLiteral("normal"));
  QStringList decoration;
  if (font.Style & fsUnderline) decoration << QStringLiteral("underline");
  if (font.Style & fsStrikeOut) decoration << QStringLiteral("line-through");
  // Both flags give "underline line-through"; neither gives "none".
  Set("text-decoration", decoration.isEmpty() ? QStringLiteral("none") : decoration.join(QLatin1Char(' ')));
  return *this;
}

const char* TextAlign(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return "right";
    case taCenter: return "center";
    // Every other alignment, left-justify included, maps to "left".
    default: return "left";
  }
}

QString StripAccelerators(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&')) {
      // "&&" yields one "&" and skips the second mark. A lone "&", including a trailing one, is
      // dropped, so "Sa&ve && E&xit" becomes "Save & Exit".
      if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += caption.at(i);
  }
  return out;
}

}  // namespace ovaro
