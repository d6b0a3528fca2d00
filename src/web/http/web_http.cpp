/*
 * Gives the request and response values their behaviour: header, cookie and form lookups on
 * requests; builders for HTML, text, JSON and redirect answers; and SerializeResponse, which
 * writes the wire bytes with status text, default security headers, Content-Length and Connection.
 * HtmlEscape rewrites text for use inside pages.
 */
#include "web/http/web_http.h"

#include <map>

namespace ovaro {

// The match is exact and case-sensitive, so callers must pass a lower-case name such as
// "content-type", because the front stores names lowered.
QByteArray TWebRequest::Header(const QByteArray& name) const {
  for (const auto& [key, value] : Headers)
    if (key == name) return value;
  return {};
}

// Checks every cookie header in turn, splitting each on ';'; the first trimmed pair whose name
// matches wins. For "a=1; b = 2", the name "b" gives "2". A pair with no '=' or with an empty name
// is skipped.
QByteArray TWebRequest::Cookie(const QByteArray& name) const {
  for (const auto& [key, value] : Headers) {
    if (key != "cookie") continue;
    for (QByteArray pair : value.split(';')) {
      pair = pair.trimmed();
      const qsizetype eq = pair.indexOf('=');
      if (eq > 0 && pair.left(eq).trimmed() == name) return pair.mid(eq + 1).trimmed();
    }
  }
  return {};
}

QUrlQuery TWebRequest::FormFields() const {
  // '+' stands for a space in form bodies; QUrlQuery leaves it as it is.
  QByteArray body = Body;
  // The swap happens on the raw body before parsing, so "a=x+y" gives the field a the value "x y".
  body.replace('+', ' ');
  return QUrlQuery(QString::fromUtf8(body));
}

// Unlike TWebRequest::Header, this ignores case and returns the first match. A header set to an
// empty value reads as absent, so SerializeResponse still adds its default.
QByteArray TWebResponse::HeaderValue(const QByteArray& name) const {
  for (const auto& [key, value] : Headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

TWebResponse TWebResponse::Html(const QString& html, int status) {
  TWebResponse r;
  r.Status = status;
  r.ContentType = "text/html; charset=utf-8";
  r.Body = html.toUtf8();
  return r;
}

TWebResponse TWebResponse::Text(const QByteArray& text, int status) {
  TWebResponse r;
  r.Status = status;
  r.ContentType = "text/plain; charset=utf-8";
  r.Body = text;
  return r;
}

TWebResponse TWebResponse::Json(const QByteArray& json, int status) {
  TWebResponse r;
  r.Status = status;
  r.ContentType = "application/json";
  r.Body = json;
  return r;
}

// The body stays empty, so Content-Length is 0. The location goes through the header list, where
// serialization replaces any CR or LF with a space.
TWebResponse TWebResponse::Redirect(const QByteArray& location) {
  TWebResponse r;
  r.Status = 303;
  r.ContentType = "text/plain; charset=utf-8";
  r.AddHeader("Location", location);
  return r;
}

QByteArray HttpStatusText(int status) {
  static const std::map<int, const char*> texts = {
      {200, "OK"},
      {204, "No Content"},
      {303, "See Other"},
      {400, "Bad Request"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {408, "Request Timeout"},
      {410, "Gone"},
      {413, "Payload Too Large"},
      {431, "Request Header Fields Too Large"},
      {500, "Internal Server Error"},
      {503, "Service Unavailable"},
  };
  // A status missing from the map, such as 201, still gets a status line, reading "201 Unknown".
  const auto it = texts.find(status);
  return it == texts.end() ? QByteArray("Unknown") : QByteArray(it->second);
}

const QByteArray& ContentSecurityPolicy() {
  static const QByteArray policy =
      "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
      "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
  return policy;
}

QByteArray SerializeResponse(const TWebResponse& response, bool keepAlive, bool headOnly) {
  QByteArray out;
  out.reserve(response.Body.size() + 1024);
  // For example, 404 gives "HTTP/1.1 404 Not Found". The version is always 1.1, whatever the
  // client sent.
  out += "HTTP/1.1 " + QByteArray::number(response.Status) + ' ' + HttpStatusText(response.Status) + "\r\n";
  if (!response.ContentType.isEmpty()) out += "Content-Type: " + response.ContentType + "\r\n";
  // Every answer: nothing kept in caches, no referrer leaving with the session's path,
  // no guessing of content types, no script but our own file, no framing.
  const std::pair<const char*, QByteArray> policy[] = {
      {"Cache-Control", "no-store"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      {"Content-Security-Policy", ContentSecurityPolicy()},
  };
  // A default is written only when the response lacks that header. If the response sets it, its
  // own value comes out later among its headers.
  for (const auto& [name, value] : policy)
    if (response.HeaderValue(name).isEmpty()) out += QByteArray(name) + ": " + value + "\r\n";
  for (const auto& [name, value] : response.Headers) {
    // A header value never carries a line break of its own into the answer.
    QByteArray clean = value;
    clean.replace('\r', ' ').replace('\n', ' ');
    out += name + ": " + clean + "\r\n";
  }
  // The length counts the body even when headOnly is set, so a HEAD answer announces the size a
  // GET would send.
  out += "Content-Length: " + QByteArray::number(response.Body.size()) + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!headOnly) out += response.Body;
  return out;
}

QString HtmlEscape(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    switch (u) {
      case '&': out += QLatin1String("&amp;"); continue;
      case '<': out += QLatin1String("&lt;"); continue;
      case '>': out += QLatin1String("&gt;"); continue;
      case '"': out += QLatin1String("&quot;"); continue;
      case '\'': out += QLatin1String("&#39;"); continue;
      default: break;
    }
    // Every control below U+0020 is dropped except tab, LF and CR.
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
    // A high surrogate is kept only when a low one follows; both are copied and i skips the pair.
    // A lone surrogate of either kind is dropped.
    if (c.isHighSurrogate()) {
      if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
        out += c;
        out += text.at(++i);
      }
      continue;
    }
    if (c.isLowSurrogate()) continue;
    out += c;
  }
  return out;
}

}  // namespace ovaro
