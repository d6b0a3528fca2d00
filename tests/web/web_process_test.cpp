// The built web application as a process: the listening line, a port in use, shutting
// down on SIGTERM, and two copies behind nginx, each keeping its own sessions.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <csignal>

#include "model/project_file.h"
#include "support/process_signals.h"
#include "web/html_dom.h"
#include "web/http_test_client.h"
#include "web/web_fixture.h"

namespace ovaro {
namespace {

using test::THttpReply;
using test::TTestHttpClient;

quint16 FreePort() {
  QTcpServer probe;
  // Port 0 lets the system choose a free loopback port. The probe closes when it returns, so the
  // port is only known to have been free at that moment.
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

bool PortFree(quint16 port) {
  QTcpServer probe;
  // The probe listens on every address, so a port taken on any interface counts as in use.
  return probe.listen(QHostAddress::Any, port);
}

class WebProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.CreateDatabase(25);
    fixture_.BeginProject();
  }

  // The project appended to a copy of the program, as a build makes it.
  QString Build(uint32_t webPort) {
    fixture_.AddForm("Main", [](test::TFormDesign& f) { test::BuildItemsForm(f, 5); });
    fixture_.Save();
    // The web port is set on the loaded project after the form is saved, and then the project file
    // is appended to a copy of OVARO_PROGRAM.
    KivoProject().WebPort = webPort;
    const QString app = fixture_.Path("webapp");
    EXPECT_TRUE(QFile::copy(QStringLiteral(OVARO_PROGRAM), app));
    // The copy is made executable for its owner so that it can be launched.
    QFile::setPermissions(app, QFile::permissions(app) | QFileDevice::ExeOwner);
    EXPECT_TRUE(AppendProjectToExecutable(app, fixture_.ProjectFile()));
    return app;
  }

  static std::unique_ptr<QProcess> Launch(const QString& app, const QStringList& env = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child run without a display. The inherited OVARO_WEB_PORT
    // and OVARO_WEB_ROUTE are removed, so only what the test passes applies.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.remove(QStringLiteral("OVARO_WEB_PORT"));
    e.remove(QStringLiteral("OVARO_WEB_ROUTE"));
    // Each entry is split at its first '='. The value is everything after that '=', including any
    // further '='.
    for (const QString& kv : env) e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(e);
    process->start(app, {});
    EXPECT_TRUE(process->waitForStarted(30000));
    return process;
  }

  // Waits for the listening line; empty when the process ended or said nothing in time.
  static QByteArray WaitListening(QProcess& process, QByteArray* output) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
      // Output is collected in 200 ms steps for up to 60 seconds. The line is returned, without
      // its newline, only once the newline has arrived.
      process.waitForReadyRead(200);
      *output += process.readAllStandardOutput();
      const qsizetype at = output->indexOf("The application server started, listening on port: ");
      if (at >= 0 && output->indexOf('\n', at) > at) return output->mid(at, output->indexOf('\n', at) - at);
      // A process that has ended can print nothing more, so waiting stops with an empty result.
      if (process.state() == QProcess::NotRunning) return {};
    }
    return {};
  }

  static void Terminate(QProcess& process) {
    // The test waits until the child has installed its SIGTERM handler, so the signal is not met
    // by the default action. A clean shutdown is then a normal exit with code 0.
    ASSERT_TRUE(test::WaitForSignalHandler(process.processId(), SIGTERM));
    ::kill(process.processId(), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }

  test::TWebProjectFixture fixture_;
};

TEST_F(WebProcessTest, ItListensOnItsWebPortAndEndsCleanlyOnSigterm) {
  // The test needs exactly 8080 because it expects that number in the listening line.
  if (!PortFree(8080)) GTEST_SKIP() << "port 8080 is taken on this machine";
  const QString app = Build(8080);
  auto process = Launch(app);
  QByteArray output;
  EXPECT_EQ(WaitListening(*process, &output), "The application server started, listening on port: 8080");
  // A new visitor is redirected (303) to a session path and given a cookie. Only its name=value
  // part, before the first ';', is sent back.
  const THttpReply first = TTestHttpClient::Request(8080, "GET", "/");
  EXPECT_EQ(first.Status, 303);
  const QByteArray path = first.Header("location");
  const QByteArray cookie = first.Header("set-cookie").split(';').first();
  const THttpReply page = TTestHttpClient::Request(8080, "GET", path, cookie);
  EXPECT_EQ(page.Status, 200);
  // The page shows the items grid's five rows, the last of them "Item 5".
  EXPECT_TRUE(page.Body.contains("Item 5"));
  Terminate(*process);
}

TEST_F(WebProcessTest, APortInUseEndsWithStatusOneAndNoListeningLine) {
  QTcpServer holder;
  // The holder keeps the port bound on every address while the program tries it as its web port.
  ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
  const QString app = Build(holder.serverPort());
  auto process = Launch(app);
  ASSERT_TRUE(process->waitForFinished(60000));
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process->exitCode(), 1);
  const QByteArray out = process->readAllStandardOutput();
  const QByteArray err = process->readAllStandardError();
  EXPECT_FALSE(out.contains("listening")) << out.toStdString();
  EXPECT_TRUE(err.contains(QByteArray::number(holder.serverPort()))) << err.toStdString();
  EXPECT_TRUE(err.contains("could not listen")) << err.toStdString();
}

// nginx in front of two copies: new sessions are spread over them, and every request of
// a session reaches the copy that holds it.
TEST_F(WebProcessTest, TwoCopiesBehindNginxEachKeepTheirSessions) {
  const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
  if (nginx.isEmpty()) GTEST_SKIP() << "nginx is not installed (scripts/install-deps.sh installs it)";
  // The stored port 8888 is overridden for each copy by its own OVARO_WEB_PORT.
  const QString app = Build(8888);
  const quint16 portA = FreePort(), portB = FreePort(), proxyPort = FreePort();
  // The routes "a" and "b" give session paths beginning "/s/a." and "/s/b.", which is how each
  // session's copy is recognised below.
  auto a = Launch(app, {QStringLiteral("OVARO_WEB_PORT=%1").arg(portA), "OVARO_WEB_ROUTE=a",
                        "OVARO_WEB_ADDRESS=127.0.0.1"});
  auto b = Launch(app, {QStringLiteral("OVARO_WEB_PORT=%1").arg(portB), "OVARO_WEB_ROUTE=b",
                        "OVARO_WEB_ADDRESS=127.0.0.1"});
  QByteArray outA, outB;
  ASSERT_FALSE(WaitListening(*a, &outA).isEmpty()) << a->readAllStandardError().toStdString();
  ASSERT_FALSE(WaitListening(*b, &outB).isEmpty()) << b->readAllStandardError().toStdString();

  // The repository's configuration, with this run's ports, in an nginx of our own.
  const QString deploy = QStringLiteral(OVARO_SOURCE_DIR "/deploy/nginx/");
  QFile upstreams(deploy + "ovaro-upstreams.conf");
  ASSERT_TRUE(upstreams.open(QIODevice::ReadOnly));
  QString conf = QString::fromUtf8(upstreams.readAll());
  // The repository's upstreams name 8081 and 8082. These are replaced with this run's ports.
  conf.replace(QStringLiteral("127.0.0.1:8081"), QStringLiteral("127.0.0.1:%1").arg(portA));
  conf.replace(QStringLiteral("127.0.0.1:8082"), QStringLiteral("127.0.0.1:%1").arg(portB));
  const QString root = fixture_.Path("nginx");
  ASSERT_TRUE(QDir().mkpath(root + "/temp"));
  QFile out(root + "/upstreams.conf");
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(conf.toUtf8());
  out.close();
  QFile main(root + "/nginx.conf");
  ASSERT_TRUE(main.open(QIODevice::WriteOnly));
  // The pid file, error log and temporary paths all sit under the test's folder. The server
  // listens on proxyPort on the loopback and includes the repository's proxy configuration for
  // every path.
  main.write(QStringLiteral(
                 "user root;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/error.log warn;\n"
                 "events { worker_connections 256; }\n"
                 "http {\n  access_log off;\n  client_body_temp_path %1/temp/body;\n"
                 "  proxy_temp_path %1/temp/proxy;\n  fastcgi_temp_path %1/temp/fastcgi;\n"
                 "  uwsgi_temp_path %1/temp/uwsgi;\n  scgi_temp_path %1/temp/scgi;\n"
                 "  include %1/upstreams.conf;\n"
                 "  server {\n    listen 127.0.0.1:%2;\n    location / { include %3ovaro-proxy.conf; }\n  }\n}\n")
                 .arg(root)
                 .arg(proxyPort)
                 .arg(deploy)
                 .toUtf8());
  main.close();
  QProcess proxy;
  // "-p" sets the prefix to the test folder, and "daemon off;" keeps nginx in the foreground, so
  // QProcess can stop it.
  proxy.start(nginx, {"-p", root, "-c", root + "/nginx.conf", "-g", "daemon off;"});
  ASSERT_TRUE(proxy.waitForStarted(10000));
  bool up = false;
  // /healthz is polled up to 100 times at 100 ms intervals, so the proxy gets about 10 seconds to
  // come up.
  for (int i = 0; i < 100 && !up; ++i) {
    up = TTestHttpClient::Request(proxyPort, "GET", "/healthz").Status == 200;
    if (!up) QThread::msleep(100);
  }
  ASSERT_TRUE(up) << proxy.readAllStandardError().toStdString();

  struct TSession {
    QByteArray path, cookie;
  };
  std::vector<TSession> sessions;
  for (int i = 0; i < 4; ++i) {
    const THttpReply r = TTestHttpClient::Request(proxyPort, "GET", "/");
    ASSERT_EQ(r.Status, 303);
    sessions.push_back({r.Header("location"), r.Header("set-cookie").split(';').first()});
  }
  int onA = 0, onB = 0;
  for (const TSession& s : sessions) {
    if (s.path.startsWith("/s/a.")) ++onA;
    if (s.path.startsWith("/s/b.")) ++onB;
  }
  EXPECT_GT(onA, 0);
  EXPECT_GT(onB, 0);
  // All four sessions belong to one of the two routes, and each copy got at least one.
  EXPECT_EQ(onA + onB, 4);
  // Each keeps working through the proxy: its page, an event and its page again.
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < sessions.size(); ++i) {
      const TSession& s = sessions[i];
      const QByteArray value = "typed-" + QByteArray::number(int(i)) + "-" + QByteArray::number(round);
      // The event sets control c3, the Input edit, to a value unique to the session and round. The
      // page fetched next must show that value, so each request reached the copy holding the
      // session.
      const THttpReply event =
          TTestHttpClient::Request(proxyPort, "POST", s.path + "event", s.cookie, "c=c3&e=change&q=1&v=" + value);
      ASSERT_EQ(event.Status, 200) << event.Body.toStdString();
      EXPECT_TRUE(event.Body.contains("\"accepted\":true"));
      const THttpReply page = TTestHttpClient::Request(proxyPort, "GET", s.path, s.cookie);
      ASSERT_EQ(page.Status, 200);
      auto dom = test::ParseHtml(QString::fromUtf8(page.Body));
      ASSERT_TRUE(dom);
      EXPECT_EQ(dom->FindBy("id", "c3")->Find("input")->Attr("value"), QString::fromLatin1(value));
    }
  }
  // A session's cookie does not open it on the other copy (the proxy never sends it
  // there; asked directly, that copy does not know it).
  const TSession& onFirst = sessions.front();
  // The first session is asked for directly on the copy that does not hold it. That copy redirects
  // to the session timeout page.
  const quint16 other = onFirst.path.startsWith("/s/a.") ? portB : portA;
  EXPECT_EQ(TTestHttpClient::Request(other, "GET", onFirst.path, onFirst.cookie).Header("location"),
            "/sessiontimeout.html");

  // The proxy is stopped before the two copies, which must each still end cleanly on SIGTERM.
  proxy.terminate();
  proxy.waitForFinished(10000);
  Terminate(*a);
  Terminate(*b);
}

}  // namespace
}  // namespace ovaro
