#include "web/http/http_front.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <deque>
#include <mutex>
#include <sys/socket.h>

namespace ovaro {

// --- answers ---------------------------------------------------------------------------

TWebAnswer::TWebAnswer(std::shared_ptr<TAnswerSink> sink, quint64 connection, quint64 slot)
    : sink_(std::move(sink)), connection_(connection), slot_(slot) {}

TWebAnswer::TWebAnswer(TWebAnswer&& other) noexcept
    : sink_(std::move(other.sink_)), connection_(other.connection_), slot_(other.slot_) {}

TWebAnswer& TWebAnswer::operator=(TWebAnswer&& other) noexcept {
  if (this != &other) {
    if (sink_) Send(TWebResponse::Text("The server could not answer this request.\n", 503));
    sink_ = std::move(other.sink_);
    connection_ = other.connection_;
    slot_ = other.slot_;
  }
  return *this;
}

TWebAnswer::~TWebAnswer() {
  if (sink_) Send(TWebResponse::Text("The server could not answer this request.\n", 503));
}

void TWebAnswer::Send(const TWebResponse& response) {
  if (!sink_) return;
  std::shared_ptr<TAnswerSink> sink = std::move(sink_);
  sink_.reset();
  sink->Deliver(connection_, slot_, response);
}

namespace {

class TFunctionSink : public TAnswerSink {
 public:
  explicit TFunctionSink(std::function<void(const TWebResponse&)> f) : f_(std::move(f)) {}
  void Deliver(quint64, quint64, const TWebResponse& response) override { f_(response); }

 private:
  std::function<void(const TWebResponse&)> f_;
};

}  // namespace

TWebAnswer TWebAnswer::ToFunction(std::function<void(const TWebResponse&)> receive) {
  return TWebAnswer(std::make_shared<TFunctionSink>(std::move(receive)), 0, 0);
}

// Delivers answers to the front on its thread; forgets the front when it goes, so an
// answer completed during shutdown is dropped instead of reaching freed memory.
class THttpFront::TSink : public TAnswerSink {
 public:
  explicit TSink(THttpFront* front) : front_(front) {}
  void Detach() {
    std::lock_guard lock(mutex_);
    front_ = nullptr;
  }
  void Deliver(quint64 connection, quint64 slot, const TWebResponse& response) override {
    std::lock_guard lock(mutex_);
    if (!front_) return;
    THttpFront* front = front_;
    if (QThread::currentThread() == front->thread()) {
      front->Complete(connection, slot, response);
      return;
    }
    QMetaObject::invokeMethod(
        front, [front, connection, slot, response] { front->Complete(connection, slot, response); },
        Qt::QueuedConnection);
  }

 private:
  std::mutex mutex_;
  THttpFront* front_;
};

// --- connections -----------------------------------------------------------------------

// What the front keeps per open connection: where the request in progress stands (to
// hold the limits before the library has buffered it all) and the answers owed, in
// request order. A child of its socket, so it goes when the library deletes the socket.
class THttpConnection : public QObject {
 public:
  struct TSlot {
    quint64 Id = 0;
    bool Done = false;
    bool Close = false;
    bool HeadOnly = false;
    QByteArray Bytes;
  };

  THttpConnection(THttpFront* front, QTcpSocket* socket, quint64 id)
      : QObject(socket), Id(id), front_(front), socket_(socket) {
    lastActivity_ = Now();
    // Connected before the library's own handler, so it runs first on every arrival.
    connect(socket, &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { OnBytesWritten(); });
  }
  ~THttpConnection() override {
    front_->connections_.remove(Id);
    front_->bySocket_.remove(socket_);
  }

  const quint64 Id;

  // A complete request has reached the handler: the next bytes start a new one.
  quint64 RequestComplete(bool close, bool headOnly) {
    receiving_ = false;
    inHeader_ = true;
    header_.clear();
    TSlot slot;
    slot.Id = nextSlot_++;
    slot.Close = close || closeRequested_;
    slot.HeadOnly = headOnly;
    slots_.push_back(slot);
    return slot.Id;
  }
  bool Closing() const { return closing_; }
  bool Http10() const { return http10_; }

  void Answer(quint64 slotId, const TWebResponse& response) {
    for (TSlot& s : slots_) {
      if (s.Id != slotId || s.Done) continue;
      s.Done = true;
      s.Bytes = SerializeResponse(response, !s.Close, s.HeadOnly);
      break;
    }
    Flush();
  }

  // Called by the front's timer.
  void Sweep(qint64 now) {
    if (draining_) {
      if (now - drainStarted_ > front_->limits_.DrainMs) socket_->abort();
      return;
    }
    if (closing_) return;
    if (receiving_) {
      if (now - requestStarted_ > front_->limits_.RequestTimeoutMs)
        Reject(TWebResponse::Text("The request did not arrive in time.\n", 408));
      return;
    }
    if (slots_.empty() && now - lastActivity_ > front_->limits_.KeepAliveIdleMs) {
      closing_ = true;
      socket_->disconnectFromHost();
    }
  }

 private:
  void OnReadyRead() {
    if (draining_) {
      Drain();
      return;
    }
    if (closing_) return;
    const qint64 available = socket_->bytesAvailable();
    if (available <= 0) return;
    const qint64 now = Now();
    lastActivity_ = now;
    if (!receiving_) {
      receiving_ = true;
      requestStarted_ = now;
      inHeader_ = true;
      header_.clear();
      bodySeen_ = 0;
    }
    const THttpLimits& limits = front_->limits_;
    if (inHeader_) {
      const qsizetype from = qMax<qsizetype>(0, header_.size() - 3);
      const QByteArray chunk = socket_->peek(qMin<qint64>(available, limits.MaxHeaderBytes + 4));
      header_ += chunk;
      qsizetype end = header_.indexOf("\r\n\r\n", from);
      qsizetype endLength = 4;
      const qsizetype bare = header_.indexOf("\n\n", qMax<qsizetype>(0, from - 1));
      if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        endLength = 2;
      }
      if (end < 0) {
        if (header_.size() > limits.MaxHeaderBytes)
          Reject(TWebResponse::Text("The request header is too large.\n", 431));
        return;
      }
      if (end > limits.MaxHeaderBytes) {
        Reject(TWebResponse::Text("The request header is too large.\n", 431));
        return;
      }
      inHeader_ = false;
      const QByteArray head = header_.left(end);
      // What followed the blank line in this arrival, peeked or not.
      bodySeen_ = (header_.size() - end - endLength) + (available - chunk.size());
      header_.clear();
      ReadHead(head);
      if (announcedBody_ > limits.MaxBodyBytes) {
        Reject(TWebResponse::Text("The request body is too large.\n", 413));
        return;
      }
    } else {
      bodySeen_ += available;
    }
    if (bodySeen_ > limits.MaxBodyBytes + limits.MaxHeaderBytes)
      Reject(TWebResponse::Text("The request body is too large.\n", 413));
  }

  // The request line's version and the headers that decide the body and the connection.
  void ReadHead(const QByteArray& head) {
    announcedBody_ = 0;
    closeRequested_ = false;
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray requestLine = lines.isEmpty() ? QByteArray() : lines.first().trimmed();
    http10_ = requestLine.endsWith("HTTP/1.0");
    bool keepAlive = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed().toLower();
      if (name == "content-length") {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (ok && n > 0) announcedBody_ = n;
      } else if (name == "connection") {
        for (const QByteArray& token : value.split(',')) {
          if (token.trimmed() == "close") closeRequested_ = true;
          if (token.trimmed() == "keep-alive") keepAlive = true;
        }
      }
    }
    if (http10_ && !keepAlive) closeRequested_ = true;
  }

  // Answers with response once the answers owed before it are out, reads no further
  // request and closes: our side's sending ends after the answer, what the client still
  // sends is read and dropped, so it gets to read the answer instead of a reset.
  void Reject(const TWebResponse& response) {
    closing_ = true;
    receiving_ = false;
    QObject::disconnect(socket_, &QTcpSocket::readyRead, front_, nullptr);
    TSlot slot;
    slot.Id = nextSlot_++;
    slot.Done = true;
    slot.Close = true;
    slot.Bytes = SerializeResponse(response, false, false);
    slots_.push_back(slot);
    draining_ = true;
    drainStarted_ = Now();
    if (socket_->isTransactionStarted()) socket_->rollbackTransaction();
    Drain();
    Flush();
  }

  void Drain() {
    while (socket_->bytesAvailable() > 0) socket_->skip(socket_->bytesAvailable());
  }

  void Flush() {
    while (!slots_.empty() && slots_.front().Done) {
      const TSlot slot = std::move(slots_.front());
      slots_.pop_front();
      socket_->write(slot.Bytes);
      if (slot.Close) {
        closing_ = true;
        slots_.clear();
        if (draining_) {
          shutdownPending_ = true;
          OnBytesWritten();
        } else {
          socket_->disconnectFromHost();
        }
        return;
      }
    }
    lastActivity_ = Now();
  }

  void OnBytesWritten() {
    if (!shutdownPending_ || socket_->bytesToWrite() > 0) return;
    shutdownPending_ = false;
    // Half-close: the client reads the answer and then its end of file.
    ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
  }

  qint64 Now() const { return front_->clock_.elapsed(); }

  THttpFront* front_;
  QTcpSocket* socket_;
  qint64 lastActivity_ = 0;
  qint64 requestStarted_ = 0;
  qint64 drainStarted_ = 0;
  bool receiving_ = false;
  bool inHeader_ = true;
  QByteArray header_;
  qint64 bodySeen_ = 0;
  qint64 announcedBody_ = 0;
  bool closeRequested_ = false;
  bool http10_ = false;
  bool closing_ = false;
  bool draining_ = false;
  bool shutdownPending_ = false;
  std::deque<TSlot> slots_;
  quint64 nextSlot_ = 1;
};

// Makes the sockets itself so each one is tracked before the library sees it.
class THttpFront::TTcpServer : public QTcpServer {
 public:
  TTcpServer(THttpFront* front) : QTcpServer(front), front_(front) {}

 protected:
  void incomingConnection(qintptr handle) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
      delete socket;
      return;
    }
    if (front_->OpenConnections() >= front_->limits_.MaxConnections) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    // Whatever a client sends beyond the limits is refused before this much is held.
    socket->setReadBufferSize(qint64(front_->limits_.MaxHeaderBytes) * 2 + front_->limits_.MaxBodyBytes + 65536);
    front_->Track(socket);
    addPendingConnection(socket);
  }

 private:
  THttpFront* front_;
};

// --- the front -------------------------------------------------------------------------

THttpFront::THttpFront(const THttpLimits& limits, THandler handler, QObject* parent)
    : QAbstractHttpServer(parent), limits_(limits), handler_(std::move(handler)), sink_(std::make_shared<TSink>(this)) {
  clock_.start();
  sweep_.setInterval(qMax(10, limits_.SweepIntervalMs));
  connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
  sweep_.start();
}

THttpFront::~THttpFront() {
  sink_->Detach();
  sweep_.stop();
  // The listening servers own the sockets, and each socket its connection record, which
  // removes itself from our tables: they go while the tables still exist.
  const QList<QTcpServer*> servers = findChildren<QTcpServer*>(Qt::FindDirectChildrenOnly);
  for (QTcpServer* server : servers) delete server;
}

bool THttpFront::Listen(const QHostAddress& address, quint16 port, QString* error) {
  auto* server = new TTcpServer(this);
  server->setListenBacklogSize(1024);
  if (!server->listen(address, port)) {
    if (error) *error = server->errorString();
    delete server;
    return false;
  }
  port_ = server->serverPort();
  bind(server);
  return true;
}

void THttpFront::StopListening() {
  for (QTcpServer* server : findChildren<QTcpServer*>(Qt::FindDirectChildrenOnly)) server->close();
}

void THttpFront::Track(QTcpSocket* socket) {
  auto* connection = new THttpConnection(this, socket, nextConnection_++);
  connections_.insert(connection->Id, connection);
  bySocket_.insert(socket, connection);
}

namespace {

QByteArray MethodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
  }
}

}  // namespace

bool THttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  THttpConnection* connection = bySocket_.value(socket);
  if (!connection || connection->Closing()) return true;
  // Everything the request holds is copied now: the library reuses its request object
  // for the connection's next request and frees it with the socket.
  TWebRequest copy;
  copy.Method = MethodName(request.method());
  copy.Path = request.url().path();
  if (copy.Path.isEmpty()) copy.Path = QStringLiteral("/");
  copy.Query = request.query();
  for (const auto& [name, value] : request.headers()) copy.Headers.append({name.toLower(), value});
  copy.Body = request.body();
  copy.Peer = request.remoteAddress();
  const quint64 slot = connection->RequestComplete(false, copy.Method == "HEAD");
  handler_(std::move(copy), TWebAnswer(sink_, connection->Id, slot));
  return true;
}

void THttpFront::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
  // handleRequest takes every request; a request the library could not hand over is
  // answered here all the same.
  THttpConnection* connection = bySocket_.value(socket);
  if (!connection || connection->Closing()) return;
  const quint64 slot = connection->RequestComplete(true, false);
  connection->Answer(slot, TWebResponse::Text("Bad request.\n", 400));
}

void THttpFront::Complete(quint64 connection, quint64 slot, const TWebResponse& response) {
  THttpConnection* c = connections_.value(connection);
  if (!c) return;  // the client went away meanwhile
  c->Answer(slot, response);
}

void THttpFront::Sweep() {
  // A sweep may close connections, whose records then leave the tables.
  const QList<QPointer<THttpConnection>> all = [this] {
    QList<QPointer<THttpConnection>> list;
    for (THttpConnection* c : std::as_const(connections_)) list.append(c);
    return list;
  }();
  const qint64 now = clock_.elapsed();
  for (const QPointer<THttpConnection>& c : all)
    if (c) c->Sweep(now);
}

}  // namespace ovaro
