#pragma once
// Building page markup: every text from a stored project, a data set or a browser goes
// through HtmlEscape on its way in, and the markup is well-formed (attributes quoted,
// empty elements closed with "/>"), so it is also read back as XML by the tests.

#include <QString>

#include "kinds/containers/panel_back_settings.h"  // TAlignment
#include "platform/color.h"
#include "platform/font.h"
#include "web/http/web_http.h"

namespace ovaro {

class THtmlBuilder {
 public:
  // "<tag"; follow with attributes, then Body() or Empty().
  THtmlBuilder& Open(const char* tag);
  THtmlBuilder& Attr(const char* name, const QString& value);
  THtmlBuilder& Attr(const char* name, int value);
  // A present-or-absent attribute, written name="name" (disabled, checked, ...).
  THtmlBuilder& Flag(const char* name, bool on = true);
  THtmlBuilder& Body();   // ">"
  THtmlBuilder& Empty();  // "/>"
  THtmlBuilder& Close(const char* tag);  // "</tag>"
  // Escaped element text; line breaks (CR LF, CR or LF) become <br/> when asked.
  THtmlBuilder& Text(const QString& text, bool lineBreaks = false);
  // Markup made by another builder, taken as it is.
  THtmlBuilder& Raw(const QString& markup);

  const QString& Markup() const { return out_; }
  QString Take() { return std::move(out_); }

 private:
  QString out_;
};

// Inline style declarations, joined into one attribute value.
class TCssStyle {
 public:
  TCssStyle& Set(const char* property, const QString& value);
  TCssStyle& Px(const char* property, int value);
  // A stored colour; clNone gives "transparent", system colours resolve without widgets.
  TCssStyle& Color(const char* property, TColor color);
  // Family (only letters, digits, spaces, '-' and '_' kept), colour, size in points,
  // weight, slant and decoration.
  TCssStyle& Font(const TKvFont& font);
  bool IsEmpty() const { return text_.isEmpty(); }
  const QString& Text() const { return text_; }

 private:
  QString text_;
};

// The CSS text-align keyword of a stored alignment.
const char* TextAlign(TAlignment alignment);

// A caption with its accelerator marks taken out: "&&" stands for "&", a lone "&"
// before a character only underlines it on the desktop.
QString StripAccelerators(const QString& caption);

}  // namespace ovaro
