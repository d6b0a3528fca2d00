#pragma once
// The HTTP front end: our subclass of Qt's abstract HTTP server, the one file that knows
// the HTTP library. It parses requests on the thread it lives on (the main thread),
// copies each complete request into a TWebRequest and hands it on with a TWebAnswer,
// which may be completed later from any thread; the answer is written on the front's
// thread, in request order per connection, and only while the connection still exists.
//
// Limits of our own on top of the library's parser:
//  - a request header larger than MaxHeaderBytes is answered 431 and the connection
//    closed; a body larger than MaxBodyBytes (as announced by Content-Length, or as
//    counted while it arrives) is answered 413 and the connection closed; what the
//    client still sends is read and dropped for a moment, so it sees the answer;
//  - a request that has begun to arrive but is not complete after RequestTimeoutMs is
//    answered 408 and closed; a connection without a request in progress and without
//    an answer to wait for is closed after KeepAliveIdleMs;
//  - at most MaxConnections connections are open; further ones are closed at once.

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTimer>
#include <functional>
#include <memory>

#include "web/http/web_http.h"

class QTcpSocket;

namespace ovaro {

struct THttpLimits {
  int MaxHeaderBytes = 16 * 1024;
  int MaxBodyBytes = 1024 * 1024;
  int RequestTimeoutMs = 30000;
  int KeepAliveIdleMs = 15000;
  int DrainMs = 2000;
  int MaxConnections = 4096;
  int SweepIntervalMs = 1000;
};

// Where a completed answer goes: the front end (any thread may deliver), or a test.
class TAnswerSink {
 public:
  virtual ~TAnswerSink() = default;
  virtual void Deliver(quint64 connection, quint64 slot, const TWebResponse& response) = 0;
};

// One request's answer. Move-only; Send works from any thread, once. An answer
// destroyed unsent goes out as 503 (a session that ended with requests still queued),
// so no connection is left waiting.
class TWebAnswer {
 public:
  TWebAnswer() = default;
  TWebAnswer(std::shared_ptr<TAnswerSink> sink, quint64 connection, quint64 slot);
  TWebAnswer(TWebAnswer&& other) noexcept;
  TWebAnswer& operator=(TWebAnswer&& other) noexcept;
  TWebAnswer(const TWebAnswer&) = delete;
  TWebAnswer& operator=(const TWebAnswer&) = delete;
  ~TWebAnswer();

  void Send(const TWebResponse& response);
  bool Pending() const { return sink_ != nullptr; }

  // An answer handed to a function on the sending thread (tests of the routing).
  static TWebAnswer ToFunction(std::function<void(const TWebResponse&)> receive);

 private:
  std::shared_ptr<TAnswerSink> sink_;
  quint64 connection_ = 0;
  quint64 slot_ = 0;
};

class THttpConnection;

class THttpFront : public QAbstractHttpServer {
 public:
  using THandler = std::function<void(TWebRequest request, TWebAnswer answer)>;

  THttpFront(const THttpLimits& limits, THandler handler, QObject* parent = nullptr);
  ~THttpFront() override;

  // Listens on address and port (0: any free port). False with the system's reason
  // when the port cannot be bound.
  bool Listen(const QHostAddress& address, quint16 port, QString* error);
  quint16 Port() const { return port_; }
  // Accepts no further connections; those open keep being served.
  void StopListening();
  int OpenConnections() const { return int(connections_.size()); }
  const THttpLimits& Limits() const { return limits_; }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  friend class THttpConnection;
  class TTcpServer;
  class TSink;

  void Track(QTcpSocket* socket);
  void Complete(quint64 connection, quint64 slot, const TWebResponse& response);
  void Sweep();

  THttpLimits limits_;
  THandler handler_;
  std::shared_ptr<TSink> sink_;
  QHash<quint64, THttpConnection*> connections_;
  QHash<QTcpSocket*, THttpConnection*> bySocket_;
  quint64 nextConnection_ = 1;
  quint16 port_ = 0;
  QElapsedTimer clock_;
  QTimer sweep_;
};

}  // namespace ovaro
