// Query parameter substitution: the replacement order and occurrence rules, values in
// literals, comments and plain SQL, and hostile values run against real databases.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "data/sql_params.h"
#include "support/pg_test_server.h"

namespace ovaro {
namespace {

// One substitution case. params are word/value pairs applied in the listed order; expectSql is the
// resulting text and expectBound holds the values left for its '?' placeholders, in order.
struct TSubstCase {
  const char* name;
  QString sql;
  std::vector<TSqlParamValue> params;
  QString expectSql;
  QVariantList expectBound;
};

TEST(SqlParams, SubstitutionTable) {
  // Words are replaced as plain text in the given order, so replacing ":ID" first turns ":ID2"
  // into "52". Values IsInertSqlValue accepts stand in the SQL, and other values become '?' and
  // are bound. Inside quoted regions the value is pasted with its quotes doubled, and comments are
  // left alone.
  const std::vector<TSubstCase> cases = {
      {"number stands", "select * from t where id=:ID", {{":ID", "5"}}, "select * from t where id=5", {}},
      {"decimal stands", "where p>:P", {{":P", "12.50"}}, "where p>12.50", {}},
      {"number list stands", "where id in (:L)", {{":L", "1, 2,3"}}, "where id in (1, 2,3)", {}},
      {"identifier stands", "select * from t order by :Sort", {{":Sort", "name"}},
       "select * from t order by name", {}},
      {"desc stands", "order by a :Dir", {{":Dir", "DESC"}}, "order by a DESC", {}},
      {"text is bound", "where name=:N", {{":N", "Smith & Co"}}, "where name=?", {"Smith & Co"}},
      {"keyword is bound", "order by :Sort", {{":Sort", "union"}}, "order by ?", {"union"}},
      {"negative number is bound", "select a-:N from t", {{":N", "-1"}}, "select a-? from t", {"-1"}},
      {"empty value is bound", "where id=:ID", {{":ID", ""}}, "where id=?", {""}},
      {"statement tail is bound", "where id=:ID", {{":ID", "5; DROP TABLE t"}}, "where id=?",
       {"5; DROP TABLE t"}},
      {"or clause is bound", "where id=:ID", {{":ID", "1 OR 1=1"}}, "where id=?", {"1 OR 1=1"}},
      {"quotes doubled in literal", "where n='%:N%'", {{":N", "x' OR '1'='1"}},
       "where n='%x'' OR ''1''=''1%'", {}},
      {"literal after escaped quote", "where n='it''s :N'", {{":N", "a'b"}}, "where n='it''s a''b'", {}},
      {"double quoted region", "select \":C\" from t", {{":C", "a\"b"}}, "select \"a\"\"b\" from t", {}},
      {"E literal doubles backslashes", "where n=E'\\t:N'", {{":N", "\\'"}}, "where n=E'\\t\\\\'''", {}},
      {"word ending in e is no E literal", "where name=':N'", {{":N", "a\\b"}}, "where name='a\\b'", {}},
      {"line comment untouched", "select 1 -- :N\nwhere x=:N", {{":N", "abc def"}},
       "select 1 -- :N\nwhere x=?", {"abc def"}},
      {"block comment untouched", "select /* ':N */ :N", {{":N", "7"}}, "select /* ':N */ 7", {}},
      {"every occurrence", "where a=:X or b=:X", {{":X", "z z"}}, "where a=? or b=?", {"z z", "z z"}},
      {"case-sensitive", "where a=:id and b=:ID", {{":ID", "3"}}, "where a=:id and b=3", {}},
      {"ID before ID2 takes ID2 too", "where a=:ID2 and b=:ID", {{":ID", "5"}, {":ID2", "9"}},
       "where a=52 and b=5", {}},
      {"ID2 before ID keeps ID2", "where a=:ID2 and b=:ID", {{":ID2", "9"}, {":ID", "5"}},
       "where a=9 and b=5", {}},
      {"value with another word not rewritten", "where a=':A' and b=:B", {{":A", ":B"}, {":B", "1"}},
       "where a=':B' and b=1", {}},
      {"empty name skipped", "where a=1", {{"", "x"}}, "where a=1", {}},
      {"absent word ignored", "where a=1", {{":Z", "x y"}}, "where a=1", {}},
      {"word holding a quote", "where a=X'Y and b='c'", {{"X'Y", "1"}}, "where a=1 and b='c'", {}},
      {"NUL dropped in literal", "where a=':N'", {{":N", QString("a") + QChar(u'\0') + "b"}}, "where a='ab'", {}},
      // the two forms older designs pasted, read by their strict grammars
      {"one literal binds its content", "where state = :State", {{":State", "'NY'"}}, "where state = ?", {"NY"}},
      {"literal with doubled quotes", "where n=:N", {{":N", " 'O''Neil' "}}, "where n=?", {"O'Neil"}},
      {"empty literal", "where n=:N", {{":N", "''"}}, "where n=?", {""}},
      {"literal holding SQL stays text", "where n=:N", {{":N", "'x'' OR ''1''=''1'"}}, "where n=?",
       {"x' OR '1'='1"}},
      {"sort list stands", "order by :Sort", {{":Sort", "name DESC, id"}}, "order by name DESC, id", {}},
      {"sort list any case, qualified", "order by :S", {{":S", "t.name asc,ID Desc"}}, "order by t.name asc,ID Desc",
       {}},
      {"two literals are bound", "where n=:N", {{":N", "'a' OR 'b'"}}, "where n=?", {"'a' OR 'b'"}},
      {"literal and more is bound", "where n=:N", {{":N", "'NY' OR '1'='1'"}}, "where n=?", {"'NY' OR '1'='1'"}},
      {"lone inner quote is bound", "where n=:N", {{":N", "'a'b'"}}, "where n=?", {"'a'b'"}},
      {"unclosed literal is bound", "where n=:N", {{":N", "'NY"}}, "where n=?", {"'NY"}},
      {"keyword in a sort list is bound", "order by :S", {{":S", "name, union"}}, "order by ?", {"name, union"}},
      {"statement after a sort list is bound", "order by :S", {{":S", "name DESC; drop table t"}}, "order by ?",
       {"name DESC; drop table t"}},
      {"expression in a sort list is bound", "order by :S", {{":S", "name DESC, (select 1)"}}, "order by ?",
       {"name DESC, (select 1)"}},
      {"three words are bound", "order by :S", {{":S", "name DESC NULLS"}}, "order by ?", {"name DESC NULLS"}},
      {"empty item is bound", "order by :S", {{":S", "name,,id"}}, "order by ?", {"name,,id"}},
      {"literal inside a literal is doubled", "where n=':N'", {{":N", "'NY'"}}, "where n='''NY'''", {}},
  };
  for (const TSubstCase& c : cases) {
    // SCOPED_TRACE labels any failure with the case name.
    SCOPED_TRACE(c.name);
    const TSqlSubstitution r = SubstituteSqlParams(c.sql, c.params);
    EXPECT_EQ(r.Sql, c.expectSql);
    EXPECT_EQ(r.Bound, c.expectBound);
  }
}

TEST(SqlParams, InertValues) {
  struct {
    const char* text;
    bool inert;
  } cases[] = {
      {"5", true},        {"0.25", true},      {"1,2,3", true},   {" 1 , 2 ", true},  {"abc_1", true},
      {"_x", true},       {"true", true},      {"NULL", true},    {"", false},        {"1.", false},
      {".5", false},      {"1,", false},       {"1,,2", false},   {"-1", false},      {"1e5", false},
      {"a b", false},     {"a.b", false},      {"OR", false},     {"select", false},  {"Union", false},
      {"1 OR 1=1", false}, {"x'", false},      {"é", false},      {"pragma", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // fromUtf8 is needed so that "é" arrives as one non-ASCII character.
    EXPECT_EQ(IsInertSqlValue(QString::fromUtf8(c.text)), c.inert);
  }
}

TEST(SqlParams, OccursOnlyForNonEmptyWordsInTheStoredText) {
  // The match is case-sensitive, and an empty word never counts as occurring.
  EXPECT_TRUE(SqlParamOccurs("where id=:ID", ":ID"));
  EXPECT_FALSE(SqlParamOccurs("where id=:ID", ":id"));
  EXPECT_FALSE(SqlParamOccurs("where id=:ID", ""));
  EXPECT_FALSE(SqlParamOccurs("where id=:ID", ":ID3"));
}

// Runs the stored statement with each value on a real database and checks the rows it
// returns and that every table is still there afterwards, through a second connection.
class SqlParamsOnDatabase {
 public:
  // open makes a connection of the given name to the database under test.
  explicit SqlParamsOnDatabase(const std::function<QSqlDatabase(const QString& name)>& open)
      : name_(QUuid::createUuid().toString()) {
    // Two named connections to the same database: Db() runs the statements and Other() inspects
    // the result.
    EXPECT_TRUE(open(name_).isOpen());
    EXPECT_TRUE(open(name_ + "o").isOpen());
  }
  ~SqlParamsOnDatabase() {
    for (const QString& n : {name_, name_ + "o"}) {
      // database(n, false) fetches the registered connection without reopening it, so it can be
      // closed before its name is removed.
      QSqlDatabase::database(n, false).close();
      QSqlDatabase::removeDatabase(n);
    }
  }
  QSqlDatabase Db() { return QSqlDatabase::database(name_, false); }
  // A second connection, to see what the statements left behind.
  QSqlDatabase Other() { return QSqlDatabase::database(name_ + "o", false); }

  // Table t gets ids 1 to 6 named n1 to n6, with state NY for odd ids and CA for even ids; keep
  // gets one row. ExpectIntact checks exactly these counts.
  void Fill() {
    QSqlQuery q(Db());
    ASSERT_TRUE(q.exec("create table t (id integer primary key, name varchar(40), state varchar(2))"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("create table keep (k integer)"));
    ASSERT_TRUE(q.exec("insert into keep values (1)"));
    for (int i = 1; i <= 6; ++i)
      ASSERT_TRUE(q.exec(QStringLiteral("insert into t values (%1, 'n%1', '%2')").arg(i).arg(i % 2 ? "NY" : "CA")));
  }

  // The ids the substituted statement returns; a statement the database refuses
  // returns none (and counts as refused).
  std::vector<int> Run(const QString& stored, const QString& word, const QString& value, bool* refused) {
    // Only one word/value pair is substituted, so Bound holds that value once for each '?'
    // produced.
    const TSqlSubstitution s = SubstituteSqlParams(stored, {{word, value}});
    QSqlQuery q(Db());
    std::vector<int> ids;
    *refused = false;
    // A failure to prepare or to execute both count as refused, and both return no ids.
    if (!q.prepare(s.Sql)) {
      *refused = true;
      return ids;
    }
    // Bound values are bound by position to the '?' placeholders, in the order substitution
    // produced them.
    for (int i = 0; i < s.Bound.size(); ++i) q.bindValue(i, s.Bound[i]);
    if (!q.exec()) {
      *refused = true;
      return ids;
    }
    while (q.next()) ids.push_back(q.value(0).toInt());
    return ids;
  }

  void ExpectIntact() {
    // Counting through the other connection shows whether any statement dropped or emptied t or
    // keep.
    QSqlQuery q(Other());
    ASSERT_TRUE(q.exec("select count(*) from t"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 6);
    ASSERT_TRUE(q.exec("select count(*) from keep"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
  }

  // For example, "'NY'" is one literal and is bound as NY, returning the odd ids 1, 3 and 5. "'NY'
  // OR '1'='1'" is bound whole, matches no state and returns nothing. "state desc, id" stands in
  // the SQL, putting the NY ids before the CA ids.
  void RunTable() {
    Fill();
    struct {
      const char* stored;
      const char* word;
      const char* value;
      std::vector<int> ids;
      bool anyOrder = false;  // bound into ORDER BY, the value orders nothing
    } cases[] = {
        {"select id from t where id=:ID order by id", ":ID", "5", {5}},
        {"select id from t where id in (:L) order by id", ":L", "2,4", {2, 4}},
        {"select id from t where name=':N' order by id", ":N", "n3", {3}},
        {"select id from t where id>4 order by :N", ":N", "id", {5, 6}},
        {"select id from t where id=:ID order by id", ":ID", "5; DROP TABLE t", {}},
        {"select id from t where id=:ID order by id", ":ID", "1 OR 1=1", {}},
        {"select id from t where id=:ID order by id", ":ID", "2) or (1=1", {}},
        {"select id from t where name=:N order by id", ":N", "x' OR '1'='1", {}},
        {"select id from t where name=':N' order by id", ":N", "x' OR '1'='1", {}},
        {"select id from t where name=':N' order by id", ":N", "'; drop table keep; --", {}},
        {"select id from t where name=':N' order by id", ":N", "n1' or name like '%", {}},
        {"select id from t where state = :State order by id", ":State", "'NY'", {1, 3, 5}},
        {"select id from t where name = :N order by id", ":N", "'n4'", {4}},
        {"select id from t order by :Sort", ":Sort", "name DESC, id", {6, 5, 4, 3, 2, 1}},
        {"select id from t order by :Sort", ":Sort", "state desc, id", {1, 3, 5, 2, 4, 6}},
        {"select id from t where state = :State order by id", ":State", "'NY' OR '1'='1'", {}},
        {"select id from t where state = :State order by id", ":State", "'NY'; drop table keep; --", {}},
        {"select id from t where state = :State order by id", ":State", "'x'' OR ''1''=''1'", {}},
        {"select id from t order by :Sort", ":Sort", "name; drop table keep", {1, 2, 3, 4, 5, 6}, true},
        {"select id from t order by :Sort", ":Sort", "id, (select k from keep)", {1, 2, 3, 4, 5, 6}, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.stored) + " with " + c.value);
      bool refused = false;
      std::vector<int> ids =
          Run(QString::fromUtf8(c.stored), QString::fromUtf8(c.word), QString::fromUtf8(c.value), &refused);
      // Sorting makes the check independent of the order the database chose.
      if (c.anyOrder) std::sort(ids.begin(), ids.end());
      // Only cases that expect rows must run. A hostile value may be refused or may return
      // nothing, and both leave ids empty.
      if (!c.ids.empty()) {
        EXPECT_FALSE(refused);
      }
      EXPECT_EQ(ids, c.ids);
      // Checked after every case, so damage shows up at the case that caused it.
      ExpectIntact();
    }
  }

 private:
  // A fresh UUID per instance keeps its two connection names from colliding with any others.
  QString name_;
};

TEST(SqlParams, HostileValuesOnSqlite) {
  QTemporaryDir dir;
  const QString file = dir.filePath("p.db");
  // Both connections open the same file in the temporary directory, so Other() sees what Db() left
  // behind.
  SqlParamsOnDatabase db([&](const QString& name) {
    auto c = QSqlDatabase::addDatabase("QSQLITE", name);
    c.setDatabaseName(file);
    c.open();
    return c;
  });
  db.RunTable();
}

TEST(SqlParams, HostileValuesOnPostgres) {
  const QString database = test::CreatePgTestDatabase("sqlp");
  // Both connections open the database the helper created for this test.
  SqlParamsOnDatabase db([&](const QString& name) { return test::OpenPgTestDatabase(name, database); });
  db.RunTable();
}

}  // namespace
}  // namespace ovaro
