/*
 * Serves HTTP for a project. It routes requests, creates sessions, each on its own thread with a
 * random id and a secret cookie, and forwards each session's requests into its thread as queued
 * calls. Sessions end on timeout, on their own request or on Stop. sessions_ and ending_ are used
 * on the server's thread; calls from session threads come back through queued invocations. An
 * ended session's thread waits in ending_ until it has finished; Sweep or Stop then waits on it
 * and deletes it. Nothing is accepted until Start has succeeded.
 */
#include "web/server/web_server.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include "web/server/web_session.h"

namespace ovaro {

namespace {

constexpr char kCookieName[] = "ovaro_session";

// Four 32-bit words from the system generator: 16 bytes, written as 32 lowercase hex digits.
QByteArray RandomHex128() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

bool IsRouteName(const QByteArray& route) {
  // One to 16 lowercase letters or digits; an empty route is rejected.
  if (route.isEmpty() || route.size() > 16) return false;
  for (char c : route)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool IsLowerHex(const QByteArray& text) {
  // Empty text passes; callers check the length.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The pages' style sheet and script, from the library's resources.
TWebResponse StaticResource(const QString& name, const QByteArray& contentType) {
  QFile file(QStringLiteral(":/ovaro/web/") + name);
  // A missing resource answers 404.
  if (!file.open(QIODevice::ReadOnly)) return TWebResponse::Text("Not found.\n", 404);
  TWebResponse r;
  r.ContentType = contentType;
  r.Body = file.readAll();
  return r;
}

TWebResponse Expired(const TWebRequest& request) {
  // A GET is redirected; any other method gets a 410 with JSON naming the page, for the page's
  // script to follow.
  if (request.IsGet()) return TWebResponse::Redirect("/sessiontimeout.html");
  return TWebResponse::Json("{\"expired\":\"/sessiontimeout.html\"}", 410);
}

}  // namespace

QByteArray NewSessionId(const QByteArray& route) {
  const QByteArray hex = RandomHex128();
  // Route "eu1" gives "eu1.<32 hex>"; an invalid route gives bare hex.
  return IsRouteName(route) ? route + '.' + hex : hex;
}

bool IsSessionId(const QByteArray& id) {
  const qsizetype dot = id.indexOf('.');
  // With a dot, the part before it must be a route name. The hex part, or the whole id without a
  // dot, must be 32 lowercase hex digits.
  const QByteArray hex = dot < 0 ? id : id.mid(dot + 1);
  if (dot >= 0 && !IsRouteName(id.left(dot))) return false;
  return hex.size() == 32 && IsLowerHex(hex);
}

bool SameSecret(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Every byte is compared and the differences are ORed, so the time taken does not depend on
  // where a mismatch lies.
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

TWebServerOptions TWebServerOptions::FromEnvironment() {
  TWebServerOptions o;
  bool ok = false;
  const int port = qEnvironmentVariableIntValue("OVARO_WEB_PORT", &ok);
  // An unparsable or out-of-range port is ignored and the default kept; 0 is accepted.
  if (ok && port >= 0 && port <= 65535) o.Port = port;
  const QString address = qEnvironmentVariable("OVARO_WEB_ADDRESS");
  if (!address.isEmpty()) {
    QHostAddress a;
    if (a.setAddress(address)) o.Address = a;
  }
  const QByteArray route = qgetenv("OVARO_WEB_ROUTE");
  if (IsRouteName(route)) o.Route = route;
  return o;
}

TWebServer::TWebServer(std::shared_ptr<const TWebProject> project, const TWebServerOptions& options, QObject* parent)
    : QObject(parent), project_(std::move(project)), options_(options) {
  clock_.start();
  // At least 10 ms, whatever the options say.
  sweep_.setInterval(qMax(10, options_.SweepIntervalMs));
  connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
}

TWebServer::~TWebServer() { Stop(); }

bool TWebServer::Start(QString* error) {
  // A negative option means the project's WebPort: Port -1 with WebPort 8888 gives 8888. 64 bits
  // let a value above 65535 be caught before the quint16 cast.
  const qint64 port = options_.Port >= 0 ? options_.Port : qint64(project_->WebPort);
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("The application server could not listen on port %1: %2").arg(port).arg(why);
    // The front is dropped on failure, so Port() reports 0.
    front_.reset();
    return false;
  };
  if (port > 65535) return fail(QStringLiteral("no such port"));
  front_ = std::make_unique<THttpFront>(
      options_.Http, [this](TWebRequest r, TWebAnswer a) { HandleRequest(std::move(r), std::move(a)); });
  QString why;
  if (!front_->Listen(options_.Address, quint16(port), &why)) return fail(why);
  // Sessions are accepted and swept only after listening has succeeded.
  accepting_ = true;
  sweep_.start();
  return true;
}

quint16 TWebServer::Port() const { return front_ ? front_->Port() : 0; }

QString TWebServer::ListeningText() const {
  return QStringLiteral("The application server started, listening on port: ") + QString::number(Port());
}

void TWebServer::Stop() {
  // Cleared first, so NewSession refuses and /healthz reports "stopping" while sessions end.
  accepting_ = false;
  sweep_.stop();
  if (front_) front_->StopListening();
  // keys() is a copy, which is needed because EndSession erases from sessions_.
  for (const QByteArray& id : sessions_.keys()) EndSession(id);
  for (QThread* thread : std::as_const(ending_)) {
    // Blocks until each ended session's thread has finished, then frees it.
    thread->wait();
    delete thread;
  }
  ending_.clear();
  front_.reset();
}

void TWebServer::HandleRequest(TWebRequest request, TWebAnswer answer) {
  const QString& path = request.Path;
  if (path.startsWith(QLatin1String("/s/"))) {
    // The search starts after "/s/". "/s/<id>" has no further slash and is redirected to
    // "/s/<id>/", because the cookie's Path only covers the trailing-slash form.
    const qsizetype slash = path.indexOf(QLatin1Char('/'), 3);
    const QByteArray id = path.mid(3, slash < 0 ? -1 : slash - 3).toLatin1();
    if (!IsSessionId(id)) {
      answer.Send(TWebResponse::Text("Not found.\n", 404));
      return;
    }
    if (slash < 0) {
      answer.Send(TWebResponse::Redirect("/s/" + id + '/'));
      return;
    }
    // Taken before the request moves on: path refers into it.
    const QString rest = path.mid(slash + 1);
    SessionRequest(id, rest, std::move(request), std::move(answer));
    return;
  }
  // Outside /s/ only GET is served.
  if (!request.IsGet()) {
    answer.Send(TWebResponse::Text("Method not allowed.\n", 405));
    return;
  }
  if (path == QLatin1String("/")) {
    NewSession(request, std::move(answer));
  } else if (path == QLatin1String("/healthz")) {
    answer.Send(accepting_ ? TWebResponse::Text("ok\n") : TWebResponse::Text("stopping\n", 503));
  } else if (path == QLatin1String("/sessiontimeout.html")) {
    answer.Send(TWebResponse::Html(SessionTimeoutPage()));
  } else if (path == QLatin1String("/favicon.ico")) {
    // The pages name no icon; browsers ask all the same.
    TWebResponse none;
    none.Status = 204;
    answer.Send(none);
  } else if (path == QLatin1String("/ovaro.css")) {
    answer.Send(StaticResource(QStringLiteral("ovaro.css"), "text/css; charset=utf-8"));
  } else if (path == QLatin1String("/ovaro.js")) {
    answer.Send(StaticResource(QStringLiteral("ovaro.js"), "text/javascript; charset=utf-8"));
  } else {
    answer.Send(TWebResponse::Text("Not found.\n", 404));
  }
}

void TWebServer::NewSession(const TWebRequest& request, TWebAnswer answer) {
  if (!accepting_) {
    answer.Send(TWebResponse::Text("The server is shutting down.\n", 503));
    return;
  }
  // At MaxSessions, new visitors get 503 until a session ends.
  if (sessions_.size() >= options_.MaxSessions) {
    answer.Send(TWebResponse::Text("The server has no room for another session now.\n", 503));
    return;
  }
  QByteArray id = NewSessionId(options_.Route);
  while (sessions_.contains(id)) id = NewSessionId(options_.Route);
  TEntry entry;
  entry.Secret = RandomHex128();
  entry.LastRequest = clock_.elapsed();
  const quint64 serial = nextSerial_++;
  entry.Session = new TWebSession(project_, id, serial);
  entry.Thread = new QThread;
  entry.Thread->setObjectName(QStringLiteral("ovaro-session-%1").arg(serial));
  // The session is moved before its thread runs, and the queued Start then runs on that thread.
  entry.Session->moveToThread(entry.Thread);
  // RequestEnd may be called from the session's thread; the queued call makes EndSession run on
  // the server's thread.
  entry.Session->RequestEnd = [this, id] {
    QMetaObject::invokeMethod(this, [this, id] { EndSession(id); }, Qt::QueuedConnection);
  };
  entry.Thread->start();
  TWebSession* session = entry.Session;
  QMetaObject::invokeMethod(session, [session] { session->Start(); }, Qt::QueuedConnection);
  sessions_.insert(id, entry);

  TWebResponse r = TWebResponse::Redirect("/s/" + id + '/');
  // The cookie carries the secret, not the id, and is scoped to this session's path with HttpOnly
  // and SameSite=Strict.
  QByteArray cookie = QByteArray(kCookieName) + '=' + entry.Secret + "; Path=/s/" + id + "/; HttpOnly; SameSite=Strict";
  // Behind a proxy that ends TLS the cookie travels over TLS only.
  if (request.Header("x-forwarded-proto").trimmed().toLower() == "https") cookie += "; Secure";
  r.AddHeader("Set-Cookie", cookie);
  answer.Send(r);
}

void TWebServer::SessionRequest(const QByteArray& id, const QString& rest, TWebRequest request, TWebAnswer answer) {
  auto it = sessions_.find(id);
  // An unknown or already ended id is answered as expired.
  if (it == sessions_.end()) {
    answer.Send(Expired(request));
    return;
  }
  // A missing cookie reads as empty, and the length check then fails.
  if (!SameSecret(request.Cookie(kCookieName), it->Secret)) {
    answer.Send(TWebResponse::Text("Forbidden.\n", 403));
    return;
  }
  // Updated only after the cookie check, so rejected requests do not keep a session alive.
  it->LastRequest = clock_.elapsed();
  it->Used = true;
  TWebSession* session = it->Session;
  // Request and answer move into the call, which runs on the session's thread in the order the
  // calls were queued.
  QMetaObject::invokeMethod(
      session,
      [session, rest, request = std::move(request), answer = std::move(answer)]() mutable {
        session->Handle(rest, request, std::move(answer));
      },
      Qt::QueuedConnection);
}

void TWebServer::EndSession(const QByteArray& id) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  TWebSession* session = it->Session;
  // The thread is kept in ending_ for Sweep or Stop to free. Finish is queued to run on the
  // session's own thread.
  ending_.append(it->Thread);
  sessions_.erase(it);
  QMetaObject::invokeMethod(session, [session] { session->Finish(); }, Qt::QueuedConnection);
}

qint64 TWebServer::SessionTimeoutMs() const {
  // A negative option uses the project's minutes, at least one: 10 gives 600000 ms and 0 gives
  // 60000 ms.
  if (options_.SessionTimeoutMs >= 0) return options_.SessionTimeoutMs;
  return qint64(qMax(1, project_->WebSessionTimeout)) * 60 * 1000;
}

void TWebServer::Sweep() {
  const qint64 now = clock_.elapsed();
  const qint64 timeout = SessionTimeoutMs();
  QList<QByteArray> expired;
  for (auto it = sessions_.cbegin(); it != sessions_.cend(); ++it) {
    // A session never used gets the shorter of the timeout and UnusedSessionMs.
    const qint64 limit = it->Used ? timeout : qMin<qint64>(timeout, options_.UnusedSessionMs);
    if (now - it->LastRequest > limit) expired.append(it.key());
  }
  // The ids are collected first, because EndSession erases from sessions_.
  for (const QByteArray& id : expired) EndSession(id);
  // Threads of ended sessions are freed once they have finished.
  for (auto it = ending_.begin(); it != ending_.end();) {
    if ((*it)->isFinished()) {
      (*it)->wait();
      delete *it;
      it = ending_.erase(it);
    } else {
      ++it;
    }
  }
}

bool TWebServer::RunInSession(const QByteArray& id, const std::function<void(TWebSession&)>& f) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return false;
  TWebSession* session = it->Session;
  // The caller blocks until f has run on the session's thread, which is why f can be captured by
  // reference. It must not be called from that session's own thread.
  QMetaObject::invokeMethod(session, [session, &f] { f(*session); }, Qt::BlockingQueuedConnection);
  return true;
}

}  // namespace ovaro
