/*
 * A blocking HTTP/1.1 client on raw loopback sockets. Connect opens the socket, Send writes every
 * byte, and Read polls in 50 ms slices until the full header block and Content-Length body bytes
 * are in buffer_, leaving any later bytes buffered for the next Read. Request does one exchange on
 * a fresh connection; TBrowserSession builds on it to follow the start redirect, keep the session
 * cookie and post events, passing each request to OffThread.
 */
#include "web/http_test_client.h"

#include <QUrl>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ovaro::test {

QByteArray THttpReply::Header(const QByteArray& name) const {
  // Read stores names lower-cased, so name must be lower case; the first match wins.
  for (const auto& [key, value] : Headers)
    if (key == name) return value;
  return {};
}

QList<QByteArray> THttpReply::HeaderValues(const QByteArray& name) const {
  QList<QByteArray> out;
  // Repeated headers, such as several set-cookie lines, come back in arrival order.
  for (const auto& [key, value] : Headers)
    if (key == name) out.append(value);
  return out;
}

bool TTestHttpClient::Connect() {
  // Dropping any earlier socket and its buffered bytes lets the same client connect again.
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Close();
    return false;
  }
  return true;
}

bool TTestHttpClient::Send(const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE; a
    // partial send resumes at the new offset.
    const ssize_t n = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

namespace {

// Reads what arrives within the time into buffer; false once the peer closed.
bool ReadSome(int fd, QByteArray& buffer, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  // A timeout or poll error counts as still open with nothing read, so callers keep looping until
  // their own deadline.
  if (::poll(&p, 1, timeoutMs) <= 0) return true;
  char chunk[65536];
  const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  // Zero from recv is an orderly close; an error is treated as closed too.
  if (n <= 0) return false;
  buffer.append(chunk, n);
  return true;
}

}  // namespace

THttpReply TTestHttpClient::Read(int timeoutMs) {
  THttpReply reply;
  QElapsedTimer clock;
  clock.start();
  bool open = true;
  qsizetype headerEnd = -1;
  while ((headerEnd = buffer_.indexOf("\r\n\r\n")) < 0) {
    // Gives up with an empty reply, Status 0, when the peer closed or timeoutMs passed before the
    // blank line ending the headers arrived.
    if (!open || clock.elapsed() > timeoutMs) return reply;
    open = ReadSome(fd_, buffer_, 50);
  }
  const QList<QByteArray> lines = buffer_.left(headerEnd).split('\n');
  // "HTTP/1.1 303 See Other" splits into words, and word 1 becomes the status 303.
  const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
  qsizetype length = 0;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    reply.Headers.append({name, value});
    // Without Content-Length, length stays 0 and the body is empty.
    if (name == "content-length") length = value.toLongLong();
  }
  // With headerEnd 40 and length 5, at least 49 bytes must be buffered, the 4 being the
  // "\r\n\r\n".
  while (buffer_.size() < headerEnd + 4 + length) {
    // A timeout here returns the parsed headers with Status still 0 and no body.
    if (!open || clock.elapsed() > timeoutMs) return reply;
    open = ReadSome(fd_, buffer_, 50);
  }
  reply.Status = status.value(1).toInt();
  reply.Body = buffer_.mid(headerEnd + 4, length);
  // Only this reply's bytes are removed; anything sent after it stays for the next Read.
  buffer_.remove(0, headerEnd + 4 + length);
  return reply;
}

bool TTestHttpClient::WaitClosed(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() <= timeoutMs) {
    QByteArray ignored;
    // Data that arrives is discarded; only the peer closing ends the wait with true.
    if (!ReadSome(fd_, ignored, 50)) return true;
  }
  return false;
}

void TTestHttpClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

THttpReply TTestHttpClient::Request(quint16 port, const QByteArray& method, const QByteArray& path,
                                    const QByteArray& cookie, const QByteArray& body, const QByteArray& extraHeaders) {
  TTestHttpClient client(port);
  if (!client.Connect()) return {};
  QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!cookie.isEmpty()) request += "Cookie: " + cookie + "\r\n";
  // A POST always declares its length, 0 for an empty body; other methods only when they carry a
  // body.
  if (!body.isEmpty() || method == "POST") {
    request += "Content-Type: application/x-www-form-urlencoded\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  }
  // extraHeaders goes in as given, so each of its lines must already end with "\r\n".
  request += extraHeaders;
  request += "\r\n" + body;
  if (!client.Send(request)) return {};
  return client.Read();
}

void SpinFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TBrowserSession TBrowserSession::Open(quint16 port) {
  TBrowserSession s;
  s.Port = port;
  // The root path should answer 303 with a Location of the form "/s/<id>/"; any other reply leaves
  // a session with only Port set.
  const THttpReply reply = OffThread([port] { return TTestHttpClient::Request(port, "GET", "/"); });
  if (reply.Status != 303) return s;
  s.Path = reply.Header("location");
  if (!s.Path.startsWith("/s/") || !s.Path.endsWith('/')) return s;
  // For "/s/abc/", size 7, mid(3, 3) gives the id "abc".
  s.Id = s.Path.mid(3, s.Path.size() - 4);
  const QByteArray setCookie = reply.Header("set-cookie");
  s.Cookie = setCookie.left(setCookie.indexOf(';'));
  return s;
}

THttpReply TBrowserSession::Page() const {
  const quint16 port = Port;
  // Members are copied into locals so the lambda passed to OffThread captures values, not this.
  const QByteArray path = Path, cookie = Cookie;
  return OffThread([=] { return TTestHttpClient::Request(port, "GET", path, cookie); });
}

THttpReply TBrowserSession::Event(const QString& control, const QString& event, const QString& value,
                                  int sequence) const {
  // Each field is percent-encoded, so a value "a&b" is sent as "a%26b" and cannot break the c, e,
  // v and q fields.
  const QByteArray body = "c=" + QUrl::toPercentEncoding(control) + "&e=" + QUrl::toPercentEncoding(event) +
                         "&v=" + QUrl::toPercentEncoding(value) + "&q=" + QByteArray::number(sequence);
  const quint16 port = Port;
  // The event address is the session path plus "event", such as "/s/abc/event".
  const QByteArray path = Path + "event", cookie = Cookie;
  return OffThread([=] { return TTestHttpClient::Request(port, "POST", path, cookie, body); });
}

}  // namespace ovaro::test
