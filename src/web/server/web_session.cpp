/*
 * Runs one browser session on its own thread. Start binds the thread-local current session,
 * connection list and UI services, then loads and opens the project's connections and builds the
 * main page, letting the process-wide page setup add to it. Handle sends each request to the page,
 * event or picture answer by the path after the session id, or to the ended answer once Terminate
 * has run. Finish undoes Start: pages go first, then connections last to first, then the thread
 * bindings, and the thread's event loop is told to quit. Start and Handle each hold a TWorkPermit,
 * so at most kSessionWorkPermits sessions work at once across the process.
 */
#include "web/server/web_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QThread>
#include <mutex>

#include "data/kv_db_connection.h"
#include "web/page/html_builder.h"
#include "web/page/web_form.h"

namespace ovaro {

namespace {

// The session bound to this thread: Start sets it and Finish clears it, so Current returns nullptr
// on any thread that is not running a session.
thread_local TWebSession* t_current = nullptr;

// Guards the single process-wide page setup: SetWebPageSetup writes it and Start copies it while
// holding this lock.
std::mutex g_setupMutex;
TWebPageSetup& PageSetup() {
  static TWebPageSetup setup;
  return setup;
}

// One of the process's working permits, held while a session works.
class TWorkPermit {
 public:
  // Blocks until a permit is free: with 32 permits, a 33rd session that starts work waits here
  // until another session's permit goes out of scope.
  TWorkPermit() { Permits().acquire(); }
  ~TWorkPermit() { Permits().release(); }

 private:
  static QSemaphore& Permits() {
    static QSemaphore permits(kSessionWorkPermits);
    return permits;
  }
};

// A minimal page that links /ovaro.css; body writes its paragraphs inside the kv-notice div.
QString PlainPage(const QString& title, const std::function<void(THtmlBuilder&)>& body) {
  THtmlBuilder out;
  out.Raw(QStringLiteral("<!DOCTYPE html>\n"));
  out.Open("html").Attr("lang", QStringLiteral("en")).Body();
  out.Open("head").Body();
  out.Open("meta").Attr("charset", QStringLiteral("utf-8")).Empty();
  out.Open("title").Body().Text(title).Close("title");
  out.Open("link").Attr("rel", QStringLiteral("stylesheet")).Attr("href", QStringLiteral("/ovaro.css")).Empty();
  out.Close("head");
  out.Open("body").Body().Open("div").Attr("class", QStringLiteral("kv-notice")).Body();
  body(out);
  out.Close("div").Close("body").Close("html");
  return out.Take();
}

}  // namespace

void SetWebPageSetup(TWebPageSetup setup) {
  std::lock_guard lock(g_setupMutex);
  PageSetup() = std::move(setup);
}

QString SessionTimeoutPage() {
  return PlainPage(QStringLiteral("Session timeout"), [](THtmlBuilder& out) {
    out.Open("p").Body().Text(QStringLiteral("Your session has timed out.")).Close("p");
    out.Open("p").Body().Open("a").Attr("href", QStringLiteral("/")).Body()
        .Text(QStringLiteral("Start again")).Close("a").Close("p");
  });
}

QString SessionEndPage(const QString& text) {
  return PlainPage(text, [&text](THtmlBuilder& out) { out.Open("p").Body().Text(text, true).Close("p"); });
}

TWebSession::TWebSession(std::shared_ptr<const TWebProject> project, const QByteArray& id, quint64 serial)
    : project_(std::move(project)), id_(id), serial_(serial) {}

TWebSession::~TWebSession() = default;

TWebSession* TWebSession::Current() { return t_current; }

void TWebSession::Start() {
  // The thread is bound before anything is loaded, so the connection and page code below finds
  // this session's list and UI services.
  t_current = this;
  SetThreadConnectionList(&connections_);
  SetThreadUiServices(&ui_);
  TWorkPermit permit;
  // A failed load does not stop the session: it is flagged, any message LoadConnections set is
  // kept (otherwise the init text is used), and the page is still built.
  if (!LoadConnections()) {
    SessionError = true;
    if (SessionErrorMessage.isEmpty()) SessionErrorMessage = QString::fromLatin1(kInitConnectionsFailedText);
  }
  mainForm_ = std::make_unique<TWebForm>(project_);
  TWebPageSetup setup;
  {
    std::lock_guard lock(g_setupMutex);
    // The setup is copied under the lock and run without it, so a later SetWebPageSetup cannot
    // change it during the call.
    setup = PageSetup();
  }
  if (setup) setup(*this, *mainForm_);
  mainForm_->InitMainPage();
  shown_ = mainForm_.get();
}

bool TWebSession::LoadConnections() {
  // A missing source returns false without a message, so Start falls back to
  // kInitConnectionsFailedText.
  std::unique_ptr<QFile> file = project_->OpenSource();
  if (!file) return false;
  TStream s(file.get());
  try {
    s.Seek(project_->ConnectionSectionOffset);
    const int32_t count = s.ReadCount(kMinDBConnectionBytes);
    for (int32_t i = 0; i < count; ++i) {
      std::unique_ptr<TKvDBConnectionBase> connection = NewDBConnection();
      // Also returns without a message of its own, so Start reports kInitConnectionsFailedText.
      if (!connection->LoadFromStream(&s)) return false;
      auto* live = dynamic_cast<TKvDBConnection*>(connection.get());
      if (live) {
        // "<session>/<name>", numbered when a project repeats a name.
        const QString base = QStringLiteral("s%1/%2").arg(serial_).arg(connection->Settings.DBConnectionName);
        QString name = base;
        // Example: serial 7 and name "Main" try "s7/Main", then "s7/Main#2", then "s7/Main#3",
        // until SetQtConnectionName accepts one.
        for (int n = 2; !live->SetQtConnectionName(name); ++n) name = base + QStringLiteral("#%1").arg(n);
      }
      TKvDBConnectionBase* added = connection.get();
      // The connection joins the list before it is opened, and even when it is not meant to be
      // connected, so Finish still closes it after a failed open.
      connections_.push_back(std::move(connection));
      if (!added->Settings.DBConnected) continue;
      const bool open = live ? live->DoOpen(0) : added->Open(false);
      if (!open) {
        SessionErrorMessage = QString::fromLatin1(kOpenConnectionsFailedText);
        return false;
      }
    }
  } catch (const std::exception&) {
    // Any std::exception while reading, such as from Seek or ReadCount, counts as a load failure.
    SessionErrorMessage = QString::fromLatin1(kLoadConnectionsFailedText);
    return false;
  }
  return true;
}

void TWebSession::Handle(const QString& rest, const TWebRequest& request, TWebAnswer answer) {
  TWorkPermit permit;
  TWebResponse response;
  // Checked first, so after Terminate every path under the session gets the ended answer.
  if (terminated_) {
    response = EndedResponse(request);
  } else if (rest.isEmpty()) {
    response = request.IsGet() ? PageResponse() : TWebResponse::Text("Method not allowed.\n", 405);
  } else if (rest == QLatin1String("event")) {
    response = request.Method == "POST" ? EventResponse(request) : TWebResponse::Text("Method not allowed.\n", 405);
  } else if (rest.startsWith(QLatin1String("r/")) && request.IsGet()) {
    response = ResourceResponse(rest);
  } else {
    response = TWebResponse::Text("Not found.\n", 404);
  }
  answer.Send(response);
}

TWebResponse TWebSession::PageResponse() const {
  if (!shown_) return TWebResponse::Text("The session has no page.\n", 500);
  return TWebResponse::Html(shown_->Render());
}

TWebResponse TWebSession::EventResponse(const TWebRequest& request) {
  const QUrlQuery fields = request.FormFields();
  // The control arrives as "c12" or "12"; both give index 12.
  QString control = fields.queryItemValue(QStringLiteral("c"), QUrl::FullyDecoded);
  if (control.startsWith(QLatin1Char('c'))) control.remove(0, 1);
  bool ok = false;
  const int index = control.toInt(&ok);
  // The sequence is echoed in every answer, the 400 one included; a missing or non-numeric q
  // becomes 0.
  const qint64 sequence = fields.queryItemValue(QStringLiteral("q")).toLongLong();
  QJsonObject answer{{QStringLiteral("q"), sequence}};
  if (!ok || !shown_) return TWebResponse::Json(QJsonDocument(answer).toJson(QJsonDocument::Compact), 400);
  TBrowserValue value;
  value.Event = fields.queryItemValue(QStringLiteral("e"), QUrl::FullyDecoded);
  value.Value = fields.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
  const TPageEventResult result = shown_->HandleEvent(index, value);
  // The event may have called Terminate; the answer then carries only q and end, with no patches.
  if (terminated_) {
    answer.insert(QStringLiteral("end"), terminateText_);
    return TWebResponse::Json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
  }
  answer.insert(QStringLiteral("accepted"), result.Accepted);
  QJsonArray patches;
  for (const auto& [id, html] : result.Patches)
    patches.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("html"), html}});
  answer.insert(QStringLiteral("patches"), patches);
  if (!result.Alert.isEmpty()) answer.insert(QStringLiteral("alert"), result.Alert);
  return TWebResponse::Json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

TWebResponse TWebSession::ResourceResponse(const QString& rest) const {
  // "r/<tag>/<anything>": the name only keeps browsers from showing a stale picture.
  const QStringList parts = rest.split(QLatin1Char('/'));
  bool ok = false;
  // Example: "r/5/x.png" splits into "r", "5" and "x.png", giving tag 5; a bare "r/" splits into
  // "r" and "", toInt fails, and the answer is 404.
  const int tag = parts.size() >= 2 ? parts[1].toInt(&ok) : -1;
  TWebControl* control = ok && shown_ ? shown_->Control(tag) : nullptr;
  QByteArray type;
  // A hidden control, an unknown tag or an empty resource all end in 404.
  const QByteArray bytes = control && control->Visible ? control->Resource(&type) : QByteArray();
  if (bytes.isEmpty()) return TWebResponse::Text("Not found.\n", 404);
  TWebResponse r;
  r.ContentType = type;
  r.Body = bytes;
  return r;
}

TWebResponse TWebSession::EndedResponse(const TWebRequest& request) const {
  // POST requests (events) get JSON with the end text; other methods get the end page.
  if (request.Method == "POST") {
    QJsonObject answer{{QStringLiteral("end"), terminateText_}};
    return TWebResponse::Json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
  }
  return TWebResponse::Html(SessionEndPage(terminateText_));
}

void TWebSession::Terminate(const QString& text) {
  // Only the first call counts: its text is kept and RequestEnd runs once.
  if (terminated_) return;
  terminated_ = true;
  terminateText_ = text;
  if (RequestEnd) RequestEnd();
}

void TWebSession::Finish() {
  // Pages first: their tables and queries let go of the connections.
  shown_ = nullptr;
  mainForm_.reset();
  // Connections are closed in the reverse of their load order, with each one's data sets
  // deactivated before it closes.
  for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
    (*it)->DeactivateDataSets();
    (*it)->Close();
  }
  connections_.clear();
  // The thread bindings are cleared before deletion is scheduled, so Current returns nullptr on
  // this thread from here on.
  SetThreadConnectionList(nullptr);
  SetThreadUiServices(nullptr);
  t_current = nullptr;
  deleteLater();
  QThread::currentThread()->quit();
}

}  // namespace ovaro
