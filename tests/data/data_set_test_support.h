#pragma once
// A fixture for data-set tests that runs each test on a real SQLite file and on a real
// PostgreSQL database: two connections to the same database, the second one used to see
// what the data set really wrote.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

#include "data/data_set.h"
#include "support/pg_test_server.h"

namespace ovaro::test {

// Counts the emissions of one signal (Qt Test is not part of our toolchain).
class TSignalCount {
 public:
  template <typename Sender, typename Signal>
  TSignalCount(Sender* sender, Signal signal) {
    connection_ = QObject::connect(sender, signal, [this](auto...) { ++count_; });
  }
  ~TSignalCount() { QObject::disconnect(connection_); }
  TSignalCount(const TSignalCount&) = delete;
  TSignalCount& operator=(const TSignalCount&) = delete;
  int count() const { return count_; }
  void reset() { count_ = 0; }

 private:
  int count_ = 0;
  QMetaObject::Connection connection_;
};

enum TBackend : uint8_t { kSqlite = 0, kPostgres = 1 };

inline std::string BackendName(const ::testing::TestParamInfo<TBackend>& info) {
  return info.param == kSqlite ? "SQLite" : "PostgreSQL";
}

class DataSetBackendTest : public ::testing::TestWithParam<TBackend> {
 protected:
  void SetUp() override {
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    main_ = QStringLiteral("ds-main-") + id;
    second_ = QStringLiteral("ds-second-") + id;
    if (Pg()) {
      const QString database = CreatePgTestDatabase(QStringLiteral("ds"));
      ASSERT_TRUE(OpenPgTestDatabase(main_, database).isOpen());
      ASSERT_TRUE(OpenPgTestDatabase(second_, database).isOpen());
    } else {
      ASSERT_TRUE(dir_.isValid());
      for (const QString& name : {main_, second_}) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir_.filePath(QStringLiteral("data.db")));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
      }
    }
  }

  void TearDown() override {
    for (const QString& name : {main_, second_}) {
      if (!QSqlDatabase::contains(name)) continue;
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
  }

  bool Pg() const { return GetParam() == kPostgres; }

  // A column type by what it is for, in this database's spelling.
  QString Type(const char* kind) const {
    const QString k = QLatin1String(kind);
    if (k == u"serial") return Pg() ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
    if (k == u"float") return Pg() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    if (k == u"datetime") return Pg() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    if (k == u"blob") return Pg() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    return k;
  }

  // Runs statements on the main connection (the one data sets use).
  void Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(main_, false));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }

  // One value read through the second connection.
  QVariant Scalar(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(second_, false));
    if (!q.exec(sql) || !q.next()) {
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
      return QVariant();
    }
    return q.value(0);
  }

  std::unique_ptr<TDataSet> NewDataSet() {
    auto ds = std::make_unique<TDataSet>();
    ds->SetDatabaseConnectionName(main_);
    return ds;
  }
  std::unique_ptr<TDataSet> OpenTable(const QString& table) {
    auto ds = NewDataSet();
    ds->SetTableName(table);
    ds->Open();
    return ds;
  }
  std::unique_ptr<TDataSet> OpenQuery(const QString& sql, const QVariantList& values = {}) {
    auto ds = NewDataSet();
    ds->SetCommandText(sql, values);
    ds->Open();
    return ds;
  }

  // A table t(id key, name text, qty integer) holding the given rows as (i, names[i-1], i*10).
  void MakeNamesTable(const QStringList& names) {
    Exec(QStringLiteral("CREATE TABLE t (id %1, name VARCHAR(40), qty INTEGER)").arg(Type("serial")));
    for (int i = 0; i < names.size(); ++i)
      Exec(QStringLiteral("INSERT INTO t (id, name, qty) VALUES (%1, '%2', %3)").arg(i + 1).arg(names[i]).arg((i + 1) * 10));
    if (Pg()) Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('t', 'id'), 1000)"));
  }

  QTemporaryDir dir_;
  QString main_;
  QString second_;
};

#define OVARO_BOTH_BACKENDS(suite) \
  INSTANTIATE_TEST_SUITE_P(Db, suite, ::testing::Values(::ovaro::test::kSqlite, ::ovaro::test::kPostgres), \
                           ::ovaro::test::BackendName)

}  // namespace ovaro::test
