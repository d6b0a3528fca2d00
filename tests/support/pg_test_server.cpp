/*
 * Gives tests one PostgreSQL server per process: OVARO_TEST_PG_PORT selects a running server,
 * otherwise a script starts a private cluster in a fresh folder and an exit handler stops it.
 * PgTestServer starts it once; the other functions go through it to open connections, create
 * uniquely named databases or build connection strings.
 */
#include "support/pg_test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ovaro::test {
namespace {

QString ScriptPath() {
  return QStringLiteral(OVARO_SOURCE_DIR "/scripts/pg-test-server.sh");
}

void StopOwnServer();

// On the environment path DataDir stays empty, which keeps the stop handler off a server this
// process did not start. The script gets up to 180 seconds and must print the port; unparsable
// output gives 0, caught below.
TPgServer* StartServer() {
  auto* server = new TPgServer;
  const QByteArray port = qgetenv("OVARO_TEST_PG_PORT");
  if (!port.isEmpty()) {
    server->Port = port.toInt();
    const QByteArray host = qgetenv("OVARO_TEST_PG_HOST");
    if (!host.isEmpty()) server->Host = QString::fromLocal8Bit(host);
    return server;
  }
  // The cluster folder must be reachable by user postgres, so it goes under /tmp rather
  // than wherever TMPDIR points.
  const QString dir = QStringLiteral("/tmp/ovaro-pg-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
  QProcess start;
  start.start(QStringLiteral("bash"), {ScriptPath(), QStringLiteral("start"), dir});
  if (!start.waitForFinished(180000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
    std::fprintf(stderr, "pg_test_server: cannot start PostgreSQL: %s\n",
                 start.readAllStandardError().constData());
    std::abort();
  }
  server->Port = QString::fromLocal8Bit(start.readAllStandardOutput()).trimmed().toInt();
  server->DataDir = dir;
  if (server->Port <= 0) {
    std::fprintf(stderr, "pg_test_server: the start script printed no port\n");
    std::abort();
  }
  return server;
}

TPgServer* g_server = nullptr;

void StopOwnServer() {
  if (!g_server || g_server->DataDir.isEmpty()) return;
  QProcess::execute(QStringLiteral("bash"), {ScriptPath(), QStringLiteral("stop"), g_server->DataDir});
}

}  // namespace

// call_once makes concurrent first callers share one start.
const TPgServer& PgTestServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_server = StartServer();
    if (!g_server->DataDir.isEmpty()) std::atexit(StopOwnServer);
  });
  return *g_server;
}

// A failed open is only reported; the handle comes back closed.
QSqlDatabase OpenPgTestDatabase(const QString& connectionName, const QString& database) {
  const TPgServer& server = PgTestServer();
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
  db.setHostName(server.Host);
  db.setPort(server.Port);
  db.setUserName(server.User);
  db.setDatabaseName(database);
  if (!db.open()) {
    std::fprintf(stderr, "pg_test_server: cannot open %s: %s\n", qPrintable(database),
                 qPrintable(db.lastError().text()));
  }
  return db;
}

// Prefix, process id, counter and eight UUID characters keep names apart across processes and
// calls, e.g. "Load" gives a name like "load_4242_0_1a2b3c4d". The inner scope ends db and query
// before removeDatabase.
QString CreatePgTestDatabase(const QString& prefix) {
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("%1_%2_%3_%4")
                           .arg(prefix.toLower())
                           .arg(QCoreApplication::applicationPid())
                           .arg(counter.fetch_add(1))
                           .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
  const QString admin = QStringLiteral("ovaro-pg-admin-%1").arg(name);
  {
    QSqlDatabase db = OpenPgTestDatabase(admin, QStringLiteral("postgres"));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name))) {
      std::fprintf(stderr, "pg_test_server: cannot create database %s: %s\n", qPrintable(name),
                   qPrintable(query.lastError().text()));
      std::abort();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(admin);
  return name;
}

// Multi-argument arg fills %3 and %4 at once, so a percent sign in the database name is not read
// as a marker.
QString PgTestConnectionString(const QString& database) {
  const TPgServer& server = PgTestServer();
  return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
      .arg(server.Host)
      .arg(server.Port)
      .arg(database, server.User);
}

}  // namespace ovaro::test
