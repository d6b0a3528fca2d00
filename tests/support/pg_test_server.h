#pragma once
// A real PostgreSQL server for tests. The first call starts one cluster for the whole
// test process under a temporary folder (initdb and pg_ctl as user postgres when we are
// root, since initdb refuses root), on a free local TCP port, trusting local clients;
// it is stopped when the process exits. When OVARO_TEST_PG_PORT is set (test.sh
// started a server already), that server is used instead and left running.

#include <QSqlDatabase>
#include <QString>

namespace ovaro::test {

struct TPgServer {
  QString Host = QStringLiteral("127.0.0.1");
  int Port = 0;
  QString User = QStringLiteral("postgres");
  // The folder of the cluster (empty when the server was started by someone else).
  QString DataDir;
};

// The running server. Aborts the test process with a clear message when no server can
// be started: every PostgreSQL test needs one and a silent skip would hide that.
const TPgServer& PgTestServer();

// Creates a fresh empty database with a unique name starting with prefix and returns
// the name. Databases are dropped with the cluster.
QString CreatePgTestDatabase(const QString& prefix = QStringLiteral("t"));

// Opens a QPSQL connection named connectionName to database on the test server.
QSqlDatabase OpenPgTestDatabase(const QString& connectionName, const QString& database);

// A libpq-style connection string for database (host, port, dbname, user).
QString PgTestConnectionString(const QString& database);

}  // namespace ovaro::test
