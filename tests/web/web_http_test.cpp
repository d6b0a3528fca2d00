// The plain HTTP values: escaping, cookies, form bodies, answers on the wire, session ids.
#include <gtest/gtest.h>

#include <set>

#include "web/http/web_http.h"
#include "web/page/html_builder.h"
#include "web/server/web_server.h"

namespace ovaro {
namespace {

// Each pair is an input and the text HtmlEscape must return for it. The five markup characters
// become entities, while tab, newline and carriage return pass through unchanged. NUL, bell, a
// lone high surrogate (0xD800) and the noncharacter U+FFFE are removed, but a complete surrogate
// pair is kept.
TEST(HtmlEscapeTest, ReplacesMarkupCharactersAndDropsWhatXmlCannotHold) {
  const std::pair<QString, QString> cases[] = {
      {"plain", "plain"},
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"a & b \"c\"", "a &amp; b &quot;c&quot;"},
      {QString("tab\tline\nbreak\r"), QString("tab\tline\nbreak\r")},
      {QString("nul") + QChar(0) + QChar(7) + "end", "nulend"},
      {QString("lone") + QChar(0xD800) + "x", "lonex"},
      {QString("pair") + QChar(0xD83D) + QChar(0xDE00), QString("pair") + QChar(0xD83D) + QChar(0xDE00)},
      {QString("non") + QChar(0xFFFE) + "char", "nonchar"},
  };
  // The failing input is streamed after the assertion, so the message shows which case broke.
  for (const auto& [in, out] : cases) EXPECT_EQ(HtmlEscape(in), out) << in.toStdString();
}

TEST(WebRequestTest, CookiesHeadersAndFormFields) {
  TWebRequest r;
  // Both names are repeated. Cookie searches every cookie header and trims the value, so "abc "
  // gives "abc" and "c" is found in the second header. Header returns the first of repeated names,
  // "first".
  r.Headers = {{"cookie", "a=1; ovaro_session=abc ; b=2"}, {"cookie", "c=3"}, {"x-one", "first"}, {"x-one", "second"}};
  // The body mixes "+" for a space with percent escapes for "+", "&" and the two UTF-8 bytes of
  // "é", so FormFields has to decode both forms.
  r.Body = "c=c3&e=change&v=a+b%2Bc%26d%C3%A9&q=4";
  EXPECT_EQ(r.Cookie("ovaro_session"), "abc");
  EXPECT_EQ(r.Cookie("c"), "3");
  EXPECT_EQ(r.Cookie("missing"), "");
  EXPECT_EQ(r.Header("x-one"), "first");
  const QUrlQuery fields = r.FormFields();
  EXPECT_EQ(fields.queryItemValue("v", QUrl::FullyDecoded), QString::fromUtf8("a b+c&d\xC3\xA9"));
  EXPECT_EQ(fields.queryItemValue("q"), "4");
}

TEST(WebResponseTest, EveryAnswerCarriesTheSecurityHeadersAndItsLength) {
  TWebResponse r = TWebResponse::Html(QStringLiteral("<p>x</p>"));
  r.AddHeader("X-Test", "line\r\nInjected: yes");
  // With true, false the answer says keep-alive and carries its body. With false, true it says
  // close and ends after the blank line, yet still gives the body's length of 8.
  const QByteArray wire = SerializeResponse(r, true, false);
  EXPECT_TRUE(wire.startsWith("HTTP/1.1 200 OK\r\n"));
  for (const char* header : {"Cache-Control: no-store\r\n", "Referrer-Policy: no-referrer\r\n",
                             "X-Content-Type-Options: nosniff\r\n", "Content-Length: 8\r\n",
                             "Connection: keep-alive\r\n", "Content-Type: text/html; charset=utf-8\r\n"})
    EXPECT_TRUE(wire.contains(header)) << header;
  // The CR LF inside the X-Test value must not open a header line of its own on the wire.
  EXPECT_FALSE(wire.contains("\r\nInjected: yes"));
  EXPECT_TRUE(wire.endsWith("\r\n\r\n<p>x</p>"));
  const QByteArray csp = ContentSecurityPolicy();
  EXPECT_TRUE(csp.contains("script-src 'self';"));
  EXPECT_TRUE(csp.contains("default-src 'none'"));
  const QByteArray head = SerializeResponse(r, false, true);
  EXPECT_TRUE(head.contains("Content-Length: 8\r\nConnection: close\r\n\r\n"));
  EXPECT_TRUE(head.endsWith("\r\n\r\n"));
}

TEST(SessionIdTest, IdsAreRandom128BitHexWithAnOptionalRoute) {
  std::set<QByteArray> seen;
  for (int i = 0; i < 200; ++i) {
    // An id without a route is 32 hex characters, that is 128 bits. Inserting the 200 ids into a
    // set proves they are all distinct.
    const QByteArray id = NewSessionId({});
    EXPECT_EQ(id.size(), 32);
    EXPECT_TRUE(IsSessionId(id));
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
  // A route is put before the random part, followed by a dot.
  const QByteArray routed = NewSessionId("node2");
  EXPECT_TRUE(routed.startsWith("node2."));
  EXPECT_TRUE(IsSessionId(routed));
  // Refused in turn: empty, too short, uppercase hex, 33 characters after the route, an uppercase
  // route, and a path prefix in place of a route.
  for (const char* bad : {"", "abc", "0123456789abcdef0123456789ABCDEF", "x.0123456789abcdef0123456789abcdefg",
                          "Bad.0123456789abcdef0123456789abcdef", "../0123456789abcdef0123456789abcde"})
    EXPECT_FALSE(IsSessionId(bad)) << bad;
  // SameSecret is true only for equal contents of equal length.
  EXPECT_TRUE(SameSecret("abc", "abc"));
  EXPECT_FALSE(SameSecret("abc", "abd"));
  EXPECT_FALSE(SameSecret("abc", "abcd"));
}

TEST(HtmlBuilderTest, AcceleratorsAndStyles) {
  // An "&" before a character is dropped, "&&" becomes one "&", and a trailing "&" is dropped.
  EXPECT_EQ(StripAccelerators("&Save && &Quit&"), "Save & Quit");
  TCssStyle style;
  TKvFont font;
  font.Name = "DejaVu Sans";
  font.Size = 10;
  font.Color = clRed;
  font.Style = fsItalic | fsStrikeOut;
  style.Font(font);
  // The declarations follow a fixed order: family with a sans-serif fallback, colour, size in
  // points, weight, style, then decoration.
  EXPECT_EQ(style.Text(),
            "font-family:'DejaVu Sans',sans-serif;color:#ff0000;font-size:10pt;font-weight:normal;font-style:italic;"
            "text-decoration:line-through;");
}

}  // namespace
}  // namespace ovaro
