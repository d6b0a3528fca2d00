#pragma once
// A plain blocking HTTP/1.1 client over a POSIX socket for the web server tests: it can
// send whatever bytes a test wants (partial requests, oversized bodies) and close at any
// point. The server runs on the test's main thread, so clients run on other threads:
// OffThread runs a function there while the main thread's event loop keeps serving.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <future>
#include <thread>

namespace ovaro::test {

struct THttpReply {
  int Status = 0;  // 0: no answer (the connection closed or timed out first)
  QList<QPair<QByteArray, QByteArray>> Headers;  // names in lower case
  QByteArray Body;
  QByteArray Header(const QByteArray& name) const;
  QList<QByteArray> HeaderValues(const QByteArray& name) const;
};

class TTestHttpClient {
 public:
  explicit TTestHttpClient(quint16 port) : port_(port) {}
  ~TTestHttpClient() { Close(); }
  TTestHttpClient(const TTestHttpClient&) = delete;
  TTestHttpClient& operator=(const TTestHttpClient&) = delete;

  bool Connect();
  bool Send(const QByteArray& bytes);
  // One answer (with Content-Length); Status 0 when none arrived in time.
  THttpReply Read(int timeoutMs = 20000);
  // True when the server closes the connection within the time.
  bool WaitClosed(int timeoutMs);
  void Close();

  // One request on a connection of its own.
  static THttpReply Request(quint16 port, const QByteArray& method, const QByteArray& path,
                            const QByteArray& cookie = {}, const QByteArray& body = {},
                            const QByteArray& extraHeaders = {});

 private:
  quint16 port_;
  int fd_ = -1;
  QByteArray buffer_;
};

// Runs f on another thread while this thread's event loop runs; returns f's result.
template <class F>
auto OffThread(F f) -> decltype(f()) {
  auto future = std::async(std::launch::async, std::move(f));
  while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return future.get();
}

// Lets the event loop run for a while.
void SpinFor(int milliseconds);

// A session as a browser holds it: its path and cookie.
struct TBrowserSession {
  quint16 Port = 0;
  QByteArray Id;
  QByteArray Path;    // "/s/<id>/"
  QByteArray Cookie;  // "ovaro_session=<secret>"

  // GET / and follow nothing: the new session's path and cookie (empty Id on failure).
  static TBrowserSession Open(quint16 port);
  THttpReply Page() const;
  THttpReply Event(const QString& control, const QString& event, const QString& value, int sequence = 1) const;
};

}  // namespace ovaro::test
