#pragma once
// The stand-alone web server of a web project: the HTTP front end on the thread that
// creates it (the main thread), the routing, and the browser sessions, each on a thread
// of its own.
//
// Paths:
//   GET /                     a new session (each browser tab its own): 303 to its path,
//                             with its secret in an HttpOnly, SameSite=Strict cookie
//                             scoped to that path
//   /s/<id>/...               the session's page ("" ), events ("event") and pictures
//                             ("r/..."); the cookie must match the session's secret, or
//                             403 and nothing happens; an unknown or expired id leads to
//                             /sessiontimeout.html
//   GET /sessiontimeout.html  the page of an expired session
//   GET /healthz              200 while sessions are accepted, 503 otherwise
//   GET /ovaro.css, /ovaro.js the pages' style sheet and script
//   GET /favicon.ico          204: the pages have no icon
// A session id is 128 bits from the system's random source (hex), after "<route>." when
// the server has a route name (several processes behind a proxy that routes by it).
// Sessions end after WebSessionTimeout minutes without requests; one that was never
// asked for its page ends after a minute, so a flood of new sessions cannot hold the
// server's session places for long.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "web/http/http_front.h"
#include "web/server/web_project.h"

class QThread;

namespace ovaro {

class TWebSession;

struct TWebServerOptions {
  QHostAddress Address = QHostAddress::Any;
  int Port = -1;  // -1: the project's WebPort
  // Prefix of session ids ("a" makes "/s/a.<hex>/"); letters and digits, up to 16.
  QByteArray Route;
  int SessionTimeoutMs = -1;  // -1: the project's WebSessionTimeout minutes
  int UnusedSessionMs = 60000;
  int MaxSessions = 1000;
  int SweepIntervalMs = 1000;
  THttpLimits Http;

  // OVARO_WEB_PORT, OVARO_WEB_ADDRESS and OVARO_WEB_ROUTE over the defaults, for running
  // several copies of one application behind a proxy.
  static TWebServerOptions FromEnvironment();
};

class TWebServer : public QObject {
 public:
  TWebServer(std::shared_ptr<const TWebProject> project, const TWebServerOptions& options, QObject* parent = nullptr);
  ~TWebServer() override;  // Stop()

  // Listens; false with the reason ("... port 8888: Address already in use").
  bool Start(QString* error);
  quint16 Port() const;
  // "The application server started, listening on port: N".
  QString ListeningText() const;
  // Accepts no further connections or sessions, ends every session (their pages and
  // connections closed) and waits for their threads. Idempotent.
  void Stop();

  int SessionCount() const { return int(sessions_.size()); }
  const TWebProject& Project() const { return *project_; }
  const TWebServerOptions& Options() const { return options_; }

  // Routes one request (the front end calls it; tests call it without sockets).
  void HandleRequest(TWebRequest request, TWebAnswer answer);

  // Test hook: runs f on the session's thread and waits for it; false when there is no
  // such session.
  bool RunInSession(const QByteArray& id, const std::function<void(TWebSession&)>& f);
  // Test hook: the session ids in no particular order.
  QList<QByteArray> SessionIds() const { return sessions_.keys(); }

 private:
  struct TEntry {
    TWebSession* Session = nullptr;
    QThread* Thread = nullptr;
    QByteArray Secret;
    qint64 LastRequest = 0;
    bool Used = false;
  };

  void NewSession(const TWebRequest& request, TWebAnswer answer);
  void SessionRequest(const QByteArray& id, const QString& rest, TWebRequest request, TWebAnswer answer);
  void EndSession(const QByteArray& id);
  void Sweep();
  qint64 SessionTimeoutMs() const;

  std::shared_ptr<const TWebProject> project_;
  TWebServerOptions options_;
  std::unique_ptr<THttpFront> front_;
  QHash<QByteArray, TEntry> sessions_;
  QList<QThread*> ending_;
  quint64 nextSerial_ = 1;
  bool accepting_ = false;
  QElapsedTimer clock_;
  QTimer sweep_;
};

// A new session id: 128 bits from the system's random source as 32 hex digits, after
// "<route>." when route is not empty.
QByteArray NewSessionId(const QByteArray& route);
// True for ids of that form (any route of up to 16 letters and digits).
bool IsSessionId(const QByteArray& id);
// Compares without stopping at the first difference.
bool SameSecret(const QByteArray& a, const QByteArray& b);

}  // namespace ovaro
