#pragma once
// The HTTP requests and answers the web runtime works with: plain values, copied out
// of the HTTP library as soon as a request is complete, so routing, sessions and pages
// never hold anything of the library's and are tested without sockets.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace ovaro {

using THeaderList = QList<QPair<QByteArray, QByteArray>>;

struct TWebRequest {
  QByteArray Method;  // upper case: "GET", "POST", ...
  QString Path;       // decoded, always starting with "/"
  QUrlQuery Query;
  THeaderList Headers;  // names in lower case, in arrival order
  QByteArray Body;
  QHostAddress Peer;

  // The first header of that (lower-case) name; empty when there is none.
  QByteArray Header(const QByteArray& name) const;
  // The value of a cookie sent in the Cookie headers; empty when there is none.
  QByteArray Cookie(const QByteArray& name) const;
  // The fields of an application/x-www-form-urlencoded body.
  QUrlQuery FormFields() const;
  bool IsGet() const { return Method == "GET" || Method == "HEAD"; }
};

struct TWebResponse {
  int Status = 200;
  QByteArray ContentType;
  THeaderList Headers;  // besides Content-Type, Content-Length and Connection
  QByteArray Body;

  void AddHeader(const QByteArray& name, const QByteArray& value) { Headers.append({name, value}); }
  QByteArray HeaderValue(const QByteArray& name) const;

  static TWebResponse Html(const QString& html, int status = 200);
  static TWebResponse Text(const QByteArray& text, int status = 200);
  static TWebResponse Json(const QByteArray& json, int status = 200);
  static TWebResponse Redirect(const QByteArray& location);  // 303 See Other
};

// The pages' policy: only our own script file runs (no inline script), styles from our
// file or inline, pictures and requests only to ourselves, no forms elsewhere, no framing.
const QByteArray& ContentSecurityPolicy();

// "Not Found" for 404 and so on; "Unknown" for a status without a text.
QByteArray HttpStatusText(int status);

// The whole answer as it goes on the wire: status line, the security headers every
// answer carries (Cache-Control: no-store, Referrer-Policy: no-referrer,
// X-Content-Type-Options: nosniff, X-Frame-Options: DENY, ContentSecurityPolicy()) unless
// the response sets them itself, its own headers, Content-Length and Connection, a blank
// line, the body (left out when headOnly).
QByteArray SerializeResponse(const TWebResponse& response, bool keepAlive, bool headOnly);

// Text for element content and attribute values: & < > " ' replaced by references, and
// characters XML cannot hold (C0 controls other than tab and line breaks, lone
// surrogates, U+FFFE/U+FFFF) dropped, so every page is well-formed.
QString HtmlEscape(const QString& text);

}  // namespace ovaro
