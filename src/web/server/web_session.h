#pragma once
// One browser session (one browser tab): its own copies of the project's database
// connections, read from the project's connection section and named "<session>/<name>"
// so no two threads ever share a Qt connection; its pages; its error state. A session
// object lives on a thread of its own, which owns every connection, data set and page
// it makes; the server posts it requests, which it handles one at a time, in order,
// holding one of the process's 32 working permits while it does.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "model/db_connection.h"
#include "platform/ui_services.h"
#include "web/http/http_front.h"
#include "web/server/web_project.h"

namespace ovaro {

class TWebForm;
class TWebSession;

inline constexpr const char* kInitConnectionsFailedText = "Init database connections failed.";
inline constexpr const char* kOpenConnectionsFailedText = "Failed to open database connections.";
inline constexpr const char* kLoadConnectionsFailedText = "Failed to load database connections";

// How many sessions may work at once, process-wide.
inline constexpr int kSessionWorkPermits = 32;

// Added to every page a session builds (the web action executor connects the page's
// clicks here). Set before the server starts; called on the session's thread.
using TWebPageSetup = std::function<void(TWebSession& session, TWebForm& page)>;
void SetWebPageSetup(TWebPageSetup setup);

// The page shown for an expired session, and the page a session ended with.
QString SessionTimeoutPage();
QString SessionEndPage(const QString& text);

class TWebSession : public QObject {
 public:
  TWebSession(std::shared_ptr<const TWebProject> project, const QByteArray& id, quint64 serial);
  ~TWebSession() override;

  // The session whose thread is calling; nullptr on other threads.
  static TWebSession* Current();

  const QByteArray& Id() const { return id_; }
  quint64 Serial() const { return serial_; }
  const TWebProject& Project() const { return *project_; }

  // The session's thread only, from here on.

  bool SessionError = false;
  QString SessionErrorMessage;
  TDBConnectionList& DBConnections() { return connections_; }
  // The first page (form 0) and the page the browser sees now.
  TWebForm* MainForm() const { return mainForm_.get(); }
  TWebForm* ShownPage() const { return shown_; }
  void SetShownPage(TWebForm* page) { shown_ = page; }

  // Reads and opens the connections, then builds the first page.
  void Start();
  // Answers one request for the session's path; rest is the path after "/s/<id>/".
  void Handle(const QString& rest, const TWebRequest& request, TWebAnswer answer);
  // Frees the pages (their data sets close), then closes and frees the connections
  // last to first; the thread ends.
  void Finish();
  // Ends the session from within (an exit action): the browser is shown text and the
  // session's path answers as expired afterwards.
  void Terminate(const QString& text);
  bool Terminated() const { return terminated_; }

  // Set by the server before the session starts: asks it to end this session.
  std::function<void()> RequestEnd;

 private:
  bool LoadConnections();
  TWebResponse PageResponse() const;
  TWebResponse EventResponse(const TWebRequest& request);
  TWebResponse ResourceResponse(const QString& rest) const;
  TWebResponse EndedResponse(const TWebRequest& request) const;

  std::shared_ptr<const TWebProject> project_;
  QByteArray id_;
  quint64 serial_;
  TDBConnectionList connections_;
  std::unique_ptr<TWebForm> mainForm_;
  TWebForm* shown_ = nullptr;
  SilentUiServices ui_;
  bool terminated_ = false;
  QString terminateText_;
};

}  // namespace ovaro
