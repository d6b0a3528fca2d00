// The web server over real sockets: sessions and their cookies, the answers' headers, the
// limits of the front end, clients that go away early, sessions with their own
// connections, expiry and ending from within.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QDir>
#include <gtest/gtest.h>

#include "data/data_set.h"
#include "support/scripted_ui.h"
#include "web/controls/web_data_sets.h"
#include "web/html_dom.h"
#include "web/http_test_client.h"
#include "web/page/web_form.h"
#include "web/server/web_application.h"
#include "web/server/web_server.h"
#include "web/server/web_session.h"
#include "web/web_fixture.h"

namespace ovaro {
namespace {

using test::OffThread;
using test::TBrowserSession;
using test::THttpReply;
using test::TTestHttpClient;

// Each test gets a fresh database and project from SetUp. It then changes options_ if it needs to
// and calls StartServer itself, because the options are read only when the server is built.
class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.CreateDatabase(25);
    fixture_.BeginProject();
    // Port 0 lets the system pick a free port. StartServer reads the real one back into port_,
    // which every client helper uses.
    options_.Address = QHostAddress::LocalHost;
    options_.Port = 0;
  }
  void TearDown() override {
    // The page setup hook is global, so it is reset after each test; otherwise the hook set by the
    // exit-action test would stay in place for later tests.
    server_.reset();
    SetWebPageSetup(nullptr);
  }

  // Adds the form "Main", built by build or else by the five-item form, then saves the project and
  // starts the server. The ASSERT only leaves this helper, so a test keeps running after a failed
  // start unless it checks.
  void StartServer(const std::function<void(test::TFormDesign&)>& build = {}) {
    fixture_.AddForm("Main", build ? build : [](test::TFormDesign& f) { test::BuildItemsForm(f, 5); });
    project_ = fixture_.Save();
    server_ = std::make_unique<TWebServer>(project_, options_);
    QString error;
    ASSERT_TRUE(server_->Start(&error)) << error.toStdString();
    port_ = server_->Port();
  }

  // The id is checked without stopping the test, so a session with an empty id is still returned.
  TBrowserSession Open() {
    TBrowserSession s = TBrowserSession::Open(port_);
    EXPECT_FALSE(s.Id.isEmpty());
    return s;
  }

  THttpReply Get(const QByteArray& path, const QByteArray& cookie = {}) {
    // port_ is copied so that the lambda captures a plain value rather than the fixture.
    const quint16 port = port_;
    return OffThread([=] { return TTestHttpClient::Request(port, "GET", path, cookie); });
  }

  // Parses the body as UTF-8 HTML. On a parse error it records a non-fatal failure naming the
  // error and returns null.
  static std::unique_ptr<test::THtmlNode> Dom(const THttpReply& reply) {
    QString error;
    auto dom = test::ParseHtml(QString::fromUtf8(reply.Body), &error);
    EXPECT_TRUE(dom) << error.toStdString();
    return dom;
  }

  // Texts of every td inside the element with id c1, or an empty list when the page does not
  // parse. With the five-item form the tests expect 15 cells.
  static QStringList GridCells(const THttpReply& page) {
    QStringList cells;
    auto dom = Dom(page);
    if (!dom) return cells;
    for (const test::THtmlNode* td : dom->FindBy("id", "c1")->FindAll("td")) cells << td->Text();
    return cells;
  }

  // Gives an empty object when the body is not JSON or its top level is not an object.
  static QJsonObject Json(const THttpReply& reply) { return QJsonDocument::fromJson(reply.Body).object(); }

  // Waits (serving) until cond holds or the time is up.
  static bool WaitFor(const std::function<bool()>& cond, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
      // The time is checked only between polls, so a wait can run past ms by one SpinFor(10) and
      // one call of cond.
      if (clock.elapsed() > ms) return false;
      test::SpinFor(10);
    }
    return true;
  }

  test::TWebProjectFixture fixture_;
  TWebServerOptions options_;
  // Kept so that a second server can be built on the same project.
  std::shared_ptr<const TWebProject> project_;
  std::unique_ptr<TWebServer> server_;
  quint16 port_ = 0;
};

TEST_F(WebServerTest, ANewSessionGetsItsOwnPathAndAStrictHttpOnlyCookie) {
  StartServer();
  const THttpReply reply = Get("/");
  ASSERT_EQ(reply.Status, 303);
  const QByteArray location = reply.Header("location");
  ASSERT_TRUE(location.startsWith("/s/"));
  // The location is "/s/<id>/". mid(3, size - 4) drops the three-character prefix and the trailing
  // slash: a 36-character location gives a 32-character id.
  const QByteArray id = location.mid(3, location.size() - 4);
  EXPECT_TRUE(IsSessionId(id));
  EXPECT_EQ(id.size(), 32);
  const QByteArray cookie = reply.Header("set-cookie");
  EXPECT_TRUE(cookie.startsWith("ovaro_session="));
  // "ovaro_session=" has 14 characters, so this takes the cookie value up to its first attribute.
  EXPECT_EQ(cookie.mid(14, cookie.indexOf(';') - 14).size(), 32);
  EXPECT_TRUE(cookie.contains("; HttpOnly"));
  EXPECT_TRUE(cookie.contains("; SameSite=Strict"));
  // The cookie's path is the session's own path, so a browser sends it only with that session's
  // requests.
  EXPECT_TRUE(cookie.contains("; Path=" + location + ";"));
  EXPECT_FALSE(cookie.contains("Secure"));
  // Every answer carries the security headers.
  for (const THttpReply& r : {reply, Get("/healthz"), Get("/nowhere")}) {
    EXPECT_EQ(r.Header("cache-control"), "no-store");
    EXPECT_EQ(r.Header("referrer-policy"), "no-referrer");
    EXPECT_EQ(r.Header("x-content-type-options"), "nosniff");
    const QByteArray csp = r.Header("content-security-policy");
    EXPECT_TRUE(csp.contains("script-src 'self';")) << csp.toStdString();
    // unsafe-inline may appear only at or after style-src. An occurrence ending a directive that
    // comes before style-src, such as script-src, fails.
    EXPECT_FALSE(csp.contains("unsafe-inline';") && csp.indexOf("unsafe-inline") < csp.indexOf("style-src"));
  }
  // Two tabs, two sessions.
  const THttpReply second = Get("/");
  EXPECT_NE(second.Header("location"), location);
  // Each GET of "/" without a cookie made a new session.
  EXPECT_EQ(server_->SessionCount(), 2);
  // Behind a proxy ending TLS the cookie is for TLS only.
  const quint16 port = port_;
  // The forwarded-proto header alone switches the cookie to Secure; the connection itself is still
  // plain.
  const THttpReply proxied = OffThread(
      [=] { return TTestHttpClient::Request(port, "GET", "/", {}, {}, "X-Forwarded-Proto: https\r\n"); });
  EXPECT_TRUE(proxied.Header("set-cookie").contains("; Secure"));
}

TEST_F(WebServerTest, ThePageNeedsTheSessionsCookieAndAWrongOneChangesNothing) {
  StartServer();
  TBrowserSession s = Open();
  const THttpReply page = s.Page();
  ASSERT_EQ(page.Status, 200) << page.Body.toStdString();
  EXPECT_TRUE(page.Header("content-type").startsWith("text/html"));
  auto dom = Dom(page);
  ASSERT_TRUE(dom);
  EXPECT_EQ(dom->FindBy("id", "c3")->Find("input")->Attr("value"), "typed");

  // The copy keeps the real session path, so only the cookie differs from the owner's requests.
  TBrowserSession thief = s;
  // No cookie, a cookie of the right length with a wrong value, and the real value cut to 31
  // characters. Each must be refused for the page, for events and for resources.
  for (const QByteArray& cookie : {QByteArray(), QByteArray("ovaro_session=") + QByteArray(32, 'a'),
                                  QByteArray("ovaro_session=") + s.Cookie.mid(14, 31)}) {
    thief.Cookie = cookie;
    EXPECT_EQ(thief.Page().Status, 403);
    EXPECT_EQ(thief.Event("c3", "change", "stolen").Status, 403);
    EXPECT_EQ(Get(s.Path + "r/1/x.png", cookie).Status, 403);
  }
  // Another session's cookie opens nothing either.
  TBrowserSession other = Open();
  // A valid cookie that belongs to a different session is refused, and the owner's value is still
  // the original.
  thief.Cookie = other.Cookie;
  EXPECT_EQ(thief.Event("c3", "change", "stolen").Status, 403);
  EXPECT_EQ(Dom(s.Page())->FindBy("id", "c3")->Find("input")->Attr("value"), "typed");
}

TEST_F(WebServerTest, EventsChangeTheSessionsPageAndAnswerWithPatches) {
  StartServer();
  TBrowserSession s = Open();
  ASSERT_EQ(s.Page().Status, 200);
  // Markup, an ampersand and quotes: the patch and the page must both carry them back as an
  // attribute value, not as elements.
  const QString typed = QStringLiteral("<script>alert(1)</script> & \"more\"");
  // The last argument is echoed back as "q" in the answer.
  const THttpReply reply = s.Event("c3", "change", typed, 7);
  ASSERT_EQ(reply.Status, 200) << reply.Body.toStdString();
  const QJsonObject answer = Json(reply);
  EXPECT_EQ(answer["q"].toInt(), 7);
  EXPECT_TRUE(answer["accepted"].toBool());
  const QJsonArray patches = answer["patches"].toArray();
  ASSERT_EQ(patches.size(), 1);
  EXPECT_EQ(patches[0].toObject()["id"].toString(), "c3");
  auto patched = test::ParseHtml(patches[0].toObject()["html"].toString());
  ASSERT_TRUE(patched);
  EXPECT_EQ(patched->Find("input")->Attr("value"), typed);
  // The page as sent again holds the text, as text.
  auto dom = Dom(s.Page());
  EXPECT_EQ(dom->FindBy("id", "c3")->Find("input")->Attr("value"), typed);
  // Every script on the page comes from /ovaro.js, which is what the script-src 'self' policy
  // allows.
  for (const test::THtmlNode* script : dom->FindAll("script")) EXPECT_EQ(script->Attr("src"), "/ovaro.js");
  // Grid navigation answers with the grid and the data-aware edit.
  const QJsonObject moved = Json(s.Event("c1", "row", "3"));
  EXPECT_FALSE(moved["accepted"].toBool());  // row clicks are off for this grid
  // An unknown control of valid form is answered 200 but not accepted; a malformed control name is
  // a 400.
  EXPECT_EQ(Json(s.Event("c99", "change", "x"))["accepted"].toBool(), false);
  EXPECT_EQ(s.Event("nonsense", "change", "x").Status, 400);
}

TEST_F(WebServerTest, UnknownSessionsLeadToTheTimeoutPage) {
  StartServer();
  // A well-formed 32-character id that belongs to no session.
  const QByteArray unknown = "/s/" + QByteArray(32, 'f') + "/";
  const THttpReply reply = Get(unknown);
  EXPECT_EQ(reply.Status, 303);
  EXPECT_EQ(reply.Header("location"), "/sessiontimeout.html");
  const THttpReply timeout = Get("/sessiontimeout.html");
  EXPECT_EQ(timeout.Status, 200);
  EXPECT_TRUE(Dom(timeout)->Text().contains("timed out"));
  const quint16 port = port_;
  // An event for an unknown session gets 410 instead of the redirect a page request gets.
  const THttpReply event = OffThread([=] { return TTestHttpClient::Request(port, "POST", unknown + "event", {}, "c=1"); });
  EXPECT_EQ(event.Status, 410);
  // A path that is not a session id at all is a plain 404.
  EXPECT_EQ(Get("/s/not-an-id/").Status, 404);
  EXPECT_EQ(Get("/healthz").Body, "ok\n");
  EXPECT_EQ(Get("/favicon.ico").Status, 204);
  EXPECT_TRUE(Get("/ovaro.css").Header("content-type").startsWith("text/css"));
  EXPECT_TRUE(Get("/ovaro.js").Header("content-type").startsWith("text/javascript"));
}

TEST_F(WebServerTest, BodiesAndHeadersOverTheLimitsAreRefused) {
  options_.Http.MaxBodyBytes = 64 * 1024;
  options_.Http.MaxHeaderBytes = 4096;
  StartServer();
  TBrowserSession s = Open();
  const quint16 port = port_;
  // Announced too large: refused before the body is taken in.
  const THttpReply big = OffThread([&] {
    TTestHttpClient c(port);
    EXPECT_TRUE(c.Connect());
    // It announces 2 MiB against a 64 KiB limit but sends only 256 KiB. The answer must be 413,
    // and the server must then close the connection.
    QByteArray request = "POST " + s.Path + "event HTTP/1.1\r\nHost: x\r\nCookie: " + s.Cookie +
                         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         QByteArray::number(2 * 1024 * 1024) + "\r\n\r\n";
    c.Send(request);
    c.Send(QByteArray(256 * 1024, 'a'));
    THttpReply r = c.Read();
    EXPECT_TRUE(c.WaitClosed(5000));
    return r;
  });
  EXPECT_EQ(big.Status, 413);
  // Just under the limit goes through.
  const QByteArray fits = "c=c3&e=change&q=1&v=" + QByteArray(60 * 1024, 'b');
  const THttpReply ok = OffThread([&] { return TTestHttpClient::Request(port, "POST", s.Path + "event", s.Cookie, fits); });
  EXPECT_EQ(ok.Status, 200);
  // A header that never ends.
  const THttpReply header = OffThread([&] {
    TTestHttpClient c(port);
    EXPECT_TRUE(c.Connect());
    // 8192 header bytes with no line end, against a limit of 4096. The health check afterwards
    // shows the server still answers.
    c.Send("GET / HTTP/1.1\r\nX-Long: " + QByteArray(8192, 'h'));
    return c.Read();
  });
  EXPECT_EQ(header.Status, 431);
  EXPECT_EQ(Get("/healthz").Status, 200);
}

TEST_F(WebServerTest, IdleConnectionsAndSlowRequestsAreClosed) {
  options_.Http.KeepAliveIdleMs = 300;
  options_.Http.RequestTimeoutMs = 300;
  options_.Http.SweepIntervalMs = 50;
  StartServer();
  const quint16 port = port_;
  // A connection that never sends anything must be closed within the wait.
  EXPECT_TRUE(OffThread([=] {
    TTestHttpClient c(port);
    return c.Connect() && c.WaitClosed(5000);
  }));
  const THttpReply slow = OffThread([=] {
    TTestHttpClient c(port);
    c.Connect();
    // The headers never get their closing blank line, so the request never completes and times out
    // with 408.
    c.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
    return c.Read(5000);
  });
  EXPECT_EQ(slow.Status, 408);
  // A kept-alive connection serves several requests before it idles out.
  EXPECT_TRUE(OffThread([=] {
    TTestHttpClient c(port);
    if (!c.Connect()) return false;
    for (int i = 0; i < 3; ++i) {
      c.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
      if (c.Read().Status != 200) return false;
    }
    return c.WaitClosed(5000);
  }));
}

TEST_F(WebServerTest, ClientsThatLeaveEarlyLeaveTheServerRunning) {
  StartServer();
  std::vector<TBrowserSession> sessions;
  for (int i = 0; i < 4; ++i) sessions.push_back(Open());
  for (const auto& s : sessions) ASSERT_EQ(s.Page().Status, 200);
  const quint16 port = port_;
  // 200 connections rotate over the four sessions and five ways of leaving. count grows only after
  // a successful connect, so 200 means every connect succeeded.
  const int done = OffThread([&] {
    int count = 0;
    for (int i = 0; i < 200; ++i) {
      const TBrowserSession& s = sessions[i % sessions.size()];
      TTestHttpClient c(port);
      if (!c.Connect()) continue;
      const QByteArray event = "c=c3&e=change&q=1&v=x" + QByteArray::number(i);
      switch (i % 5) {
        case 0:  // half a request line
          c.Send("GET /s/");
          break;
        case 1:  // headers, half the body
          // It announces 100 body bytes but sends 4.
          c.Send("POST " + s.Path + "event HTTP/1.1\r\nCookie: " + s.Cookie + "\r\nContent-Length: 100\r\n\r\nc=c3");
          break;
        case 2:  // a whole event, gone before the session answers
          c.Send("POST " + s.Path + "event HTTP/1.1\r\nCookie: " + s.Cookie +
                 "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 QByteArray::number(event.size()) + "\r\n\r\n" + event);
          break;
        case 3:  // a whole page request, gone at once
          c.Send("GET " + s.Path + " HTTP/1.1\r\nCookie: " + s.Cookie + "\r\n\r\n");
          break;
        default:  // two pipelined requests, gone after the first byte of an answer
          c.Send("GET " + s.Path + " HTTP/1.1\r\nCookie: " + s.Cookie + "\r\n\r\nGET /healthz HTTP/1.1\r\n\r\n");
          c.Read(1);
          break;
      }
      c.Close();
      ++count;
    }
    return count;
  });
  EXPECT_EQ(done, 200);
  // The pause gives the server time to handle the dropped connections before the sessions are
  // asked again.
  test::SpinFor(300);
  for (const auto& s : sessions) EXPECT_EQ(s.Page().Status, 200);
  EXPECT_EQ(Get("/healthz").Status, 200);
  EXPECT_TRUE(WaitFor([&] { return server_ && Get("/healthz").Status == 200; }));
}

TEST_F(WebServerTest, PipelinedRequestsAreAnsweredInOrder) {
  StartServer();
  TBrowserSession s = Open();
  const quint16 port = port_;
  const QList<int> statuses = OffThread([&] {
    QList<int> out;
    TTestHttpClient c(port);
    if (!c.Connect()) return out;
    // All three requests go in one write. The statuses, read in turn, show that the answers keep
    // the request order.
    c.Send("GET " + s.Path + " HTTP/1.1\r\nCookie: " + s.Cookie + "\r\n\r\nGET /nowhere HTTP/1.1\r\n\r\n" +
           "GET /healthz HTTP/1.1\r\n\r\n");
    for (int i = 0; i < 3; ++i) out << c.Read().Status;
    return out;
  });
  EXPECT_EQ(statuses, (QList<int>{200, 404, 200}));
}

TEST_F(WebServerTest, TwoSessionsHaveTheirOwnConnectionsAndDataSets) {
  StartServer();
  TBrowserSession a = Open(), b = Open();
  ASSERT_EQ(GridCells(a.Page()).size(), 15);
  ASSERT_EQ(GridCells(b.Page()).size(), 15);
  // Each session opened its own Qt connection, named after it, on its own thread.
  const QStringList names = QSqlDatabase::connectionNames();
  // Connection names of the form s<digits>/Db: exactly one for each of the two sessions.
  EXPECT_EQ(names.filter(QRegularExpression(QStringLiteral("^s\\d+/Db$"))).size(), 2) << names.join(' ').toStdString();
  // Closing the data set in one session leaves the other's open.
  ASSERT_TRUE(server_->RunInSession(a.Id, [](TWebSession& session) {
    session.MainForm()->ControlNamed(QStringLiteral("Items"))->AsDataSet()->DoActive(false);
  }));
  EXPECT_TRUE(GridCells(a.Page()).isEmpty());
  EXPECT_EQ(GridCells(b.Page()).size(), 15);
  bool bOpen = false;
  // bOpen is read right after the call, so the test relies on RunInSession having run the callback
  // by the time it returns.
  server_->RunInSession(b.Id, [&](TWebSession& session) {
    bOpen = session.MainForm()->ControlNamed(QStringLiteral("Items"))->AsDataSet()->DataSet()->Active();
  });
  EXPECT_TRUE(bOpen);
}

TEST_F(WebServerTest, AnUnreachableConnectionStartsTheSessionWithEmptyPagesAndNoMessage) {
  // The database is copied into its own folder and the project points at the copy. The folder is
  // deleted after the server starts, so sessions cannot open it.
  const QString folder = fixture_.Path("gone");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString database = folder + "/items.db";
  ASSERT_TRUE(QFile::copy(fixture_.DatabasePath(), database));
  fixture_.BeginProject(true, database);
  StartServer();
  ASSERT_TRUE(QDir(folder).removeRecursively());
  // The scripted UI records any request to show something. None must arrive: the failure shows
  // only in the session's error fields.
  test::ScopedMode designer(test::ScopedMode::Designer);
  test::ScopedScriptedUi ui;
  TBrowserSession s = Open();
  const THttpReply page = s.Page();
  ASSERT_EQ(page.Status, 200);
  EXPECT_TRUE(GridCells(page).isEmpty());
  EXPECT_EQ(Dom(page)->FindBy("id", "c2")->Find("input")->Attr("value"), "");
  bool error = false;
  QString message;
  server_->RunInSession(s.Id, [&](TWebSession& session) {
    error = session.SessionError;
    message = session.SessionErrorMessage;
  });
  EXPECT_TRUE(error);
  EXPECT_EQ(message, kOpenConnectionsFailedText);
  EXPECT_TRUE(ui.requests().empty());
}

TEST_F(WebServerTest, AnIdleSessionExpiresAndItsConnectionsClose) {
  // A 400 ms timeout is checked every 50 ms, so the idle session goes soon after it stops being
  // used.
  options_.SessionTimeoutMs = 400;
  options_.SweepIntervalMs = 50;
  StartServer();
  TBrowserSession idle = Open(), busy = Open();
  ASSERT_EQ(idle.Page().Status, 200);
  ASSERT_EQ(busy.Page().Status, 200);
  quint64 serial = 0;
  server_->RunInSession(idle.Id, [&](TWebSession& session) { serial = session.Serial(); });
  // The same s<serial>/Db naming that the connection-name test matches.
  const QString connection = QStringLiteral("s%1/Db").arg(serial);
  EXPECT_TRUE(QSqlDatabase::contains(connection));
  // The busy session keeps working; the idle one goes.
  QElapsedTimer clock;
  clock.start();
  // busy is asked about every 100 ms for 1.2 s, three times the timeout, while idle gets no
  // requests.
  while (clock.elapsed() < 1200) {
    EXPECT_EQ(busy.Page().Status, 200);
    test::SpinFor(100);
  }
  // Expiry happens on a sweep, so the closing connection is waited for rather than checked once.
  EXPECT_TRUE(WaitFor([&] { return !QSqlDatabase::contains(connection); }));
  EXPECT_EQ(server_->SessionCount(), 1);
  const THttpReply expired = idle.Page();
  EXPECT_EQ(expired.Status, 303);
  EXPECT_EQ(expired.Header("location"), "/sessiontimeout.html");
  EXPECT_EQ(busy.Page().Status, 200);
}

TEST_F(WebServerTest, AnExitActionEndsTheSessionWithTheTerminateMessage) {
  // Markup characters in the message: the JSON "end" field carries them raw, and the end page must
  // show them as text.
  KivoProject().TerminateMessage = QStringLiteral("Bye <for now> & thanks");
  // What the web action executor will do for an exit action.
  SetWebPageSetup([](TWebSession& session, TWebForm& page) {
    // Only the object named Go ends the session. The click on c4 must reach it for "end" to
    // appear.
    page.ObjectClick = [&session](TWebForm&, TKvObject& object) {
      if (object.ObjectName == QLatin1String("Go")) session.Terminate(session.Project().TerminateMessage);
    };
  });
  StartServer();
  TBrowserSession s = Open();
  ASSERT_EQ(s.Page().Status, 200);
  const QJsonObject answer = Json(s.Event("c4", "click", ""));
  EXPECT_EQ(answer["end"].toString(), "Bye <for now> & thanks");
  EXPECT_TRUE(WaitFor([&] { return server_->SessionCount() == 0; }));
  EXPECT_EQ(s.Page().Header("location"), "/sessiontimeout.html");
  const auto page = test::ParseHtml(SessionEndPage(QStringLiteral("Bye <for now> & thanks")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Find("p")->Text(), "Bye <for now> & thanks");
}

TEST_F(WebServerTest, StoppingEndsEverySessionAndClosesTheirConnections) {
  StartServer();
  TBrowserSession a = Open(), b = Open();
  ASSERT_EQ(a.Page().Status, 200);
  ASSERT_EQ(b.Page().Status, 200);
  // Stop must finish its work before returning: the count and the connection names are checked
  // right after it, without waiting.
  server_->Stop();
  EXPECT_EQ(server_->SessionCount(), 0);
  EXPECT_TRUE(QSqlDatabase::connectionNames().filter(QRegularExpression(QStringLiteral("^s\\d+/"))).isEmpty());
  const quint16 port = port_;
  EXPECT_FALSE(OffThread([=] {
    TTestHttpClient c(port);
    return c.Connect();
  }));
}

TEST_F(WebServerTest, APortInUseIsAnErrorThatNamesIt) {
  StartServer();
  TWebServerOptions same = options_;
  // The port of the running server, so Start must fail, and its error must contain the port
  // number.
  same.Port = port_;
  TWebServer second(project_, same);
  QString error;
  EXPECT_FALSE(second.Start(&error));
  EXPECT_TRUE(error.contains(QString::number(port_))) << error.toStdString();
}

TEST_F(WebServerTest, TheDebugServerServesACopyOfTheSavedProject) {
  fixture_.AddForm("Main", [](test::TFormDesign& f) { test::BuildItemsForm(f, 5); });
  fixture_.Save();
  // A modified project is refused with this exact message, and no server is returned.
  KivoProject().Modified = true;
  QString error;
  EXPECT_FALSE(StartDebugWebServer(KivoProject(), fixture_.ProjectFile(), &error, options_));
  EXPECT_EQ(error, "Save the project first.");
  KivoProject().Modified = false;
  server_ = StartDebugWebServer(KivoProject(), fixture_.ProjectFile(), &error, options_);
  ASSERT_TRUE(server_) << error.toStdString();
  port_ = server_->Port();
  // The file open in the designer is rewritten meanwhile; sessions read their copy.
  QFile file(fixture_.ProjectFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("overwritten");
  file.close();
  TBrowserSession s = Open();
  const THttpReply page = s.Page();
  ASSERT_EQ(page.Status, 200);
  EXPECT_EQ(GridCells(page).size(), 15);
}

}  // namespace
}  // namespace ovaro
