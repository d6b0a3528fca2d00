#pragma once
// Small helpers shared by the connection tests: real SQLite files and environment
// variables set for the life of a test.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

namespace ovaro::test {

// Creates an SQLite database at path holding table t(id, name) with the given rows
// ("1 one", "2 two"...). False when SQLite refuses.
inline bool MakeSQLiteFile(const QString& path, int rows = 2) {
  const QString name = QStringLiteral("make-sqlite-") + QUuid::createUuid().toString(QUuid::Id128);
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
      const char* names[] = {"one", "two", "three", "four", "five"};
      for (int i = 1; ok && i <= rows; ++i)
        ok = q.exec(QStringLiteral("INSERT INTO t VALUES (%1, '%2')").arg(i).arg(QLatin1String(names[(i - 1) % 5])));
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return ok;
}

// Sets (or, for a null value, unsets) an environment variable and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value.toLocal8Bit());
  }
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace ovaro::test
