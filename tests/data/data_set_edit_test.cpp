// Editing: states, posting through generated statements checked through a second
// connection, pending edits, cancel, refresh, locks, and names that need quoting.

#include <gtest/gtest.h>

#include "data/data_set.h"
#include "data_set_test_support.h"

namespace ovaro::test {
namespace {

// The helpers read through Scalar and not through the data set, so each check sees what was
// actually written to the database.
class DataSetEditTest : public DataSetBackendTest {
 protected:
  QString NameOf(int id) {
    return Scalar(QStringLiteral("SELECT name FROM t WHERE id = %1").arg(id)).toString();
  }
  // The table name is inserted unquoted, so only plain names can be counted this way.
  int Count(const QString& table = QStringLiteral("t")) {
    return Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
  }
};

TEST_P(DataSetEditTest, InsertEditAndDeleteReachTheDatabase) {
  MakeNamesTable({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY id"));
  ASSERT_TRUE(ds->IsUpdatable());
  // The key comes from the table's primary key, and id reports ftAutoInc, so Append leaves it null
  // for the database to fill in.
  EXPECT_EQ(ds->KeyFieldNames(), QStringList{QStringLiteral("id")});
  TField* id = ds->FieldByName(QStringLiteral("id"));
  TField* name = ds->FieldByName(QStringLiteral("name"));
  TField* qty = ds->FieldByName(QStringLiteral("qty"));
  EXPECT_EQ(id->DataType(), ftAutoInc);

  TSignalCount inserted(ds.get(), &TDataSet::afterInsert);
  TSignalCount posted(ds.get(), &TDataSet::afterPost);
  // Append adds the row at the end; Post writes it, returns to browse, and keeps the cursor on the
  // new record 4.
  ds->Append();
  EXPECT_EQ(ds->State(), dsInsert);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_TRUE(id->IsNull());
  name->SetAsString(QStringLiteral("four"));
  qty->SetAsInteger(40);
  ds->Post();
  EXPECT_EQ(posted.count(), 1);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 4);
  EXPECT_EQ(ds->RecNo(), 4);
  // The number the database gave the new row is read back.
  ASSERT_FALSE(id->IsNull());
  // The id read back after Post is looked up in the database and must find "four", so it is the
  // number the database really assigned.
  EXPECT_EQ(NameOf(static_cast<int>(id->AsInteger())), QStringLiteral("four"));
  EXPECT_EQ(Count(), 4);

  ds->First();
  ds->Edit();
  name->SetAsString(QStringLiteral("uno"));
  ds->Post();
  EXPECT_EQ(NameOf(1), QStringLiteral("uno"));
  // qty keeps its value of 10, so updating name did not overwrite the columns that were not
  // edited.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT qty FROM t WHERE id = 1")).toInt(), 10);

  ds->Next();
  EXPECT_EQ(name->AsString(), QStringLiteral("two"));
  TSignalCount deleted(ds.get(), &TDataSet::afterDelete);
  ds->Delete();
  EXPECT_EQ(deleted.count(), 1);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM t WHERE id = 2")).toInt(), 0);
  EXPECT_EQ(ds->RecordCount(), 3);
  EXPECT_EQ(name->AsString(), QStringLiteral("three"));  // the next row takes its place

  // Insert puts the new row before the current one.
  ds->Insert();
  name->SetAsString(QStringLiteral("two and a half"));
  ds->Post();
  // After the delete the rows are uno, three, four with "three" current at RecNo 2. The insert
  // goes in front of it, so the new row becomes RecNo 2 and "three" moves to row index 2.
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->ValueAt(2, name).toString(), QStringLiteral("three"));
  EXPECT_EQ(Count(), 4);
}

// A move during an edit posts it when a field was changed and cancels it when none was; the
// afterPost and afterCancel counts show which of the two happened.
TEST_P(DataSetEditTest, MovingPostsAPendingEditAndCancelsAnUntouchedOne) {
  MakeNamesTable({QStringLiteral("one"), QStringLiteral("two")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY id"));
  TSignalCount posted(ds.get(), &TDataSet::afterPost);
  TSignalCount cancelled(ds.get(), &TDataSet::afterCancel);
  ds->Edit();
  ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("changed"));
  EXPECT_TRUE(ds->Modified());
  ds->Next();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(posted.count(), 1);
  EXPECT_EQ(NameOf(1), QStringLiteral("changed"));
  EXPECT_EQ(ds->RecNo(), 2);

  ds->Edit();
  ds->Prior();
  EXPECT_EQ(cancelled.count(), 1);
  EXPECT_EQ(posted.count(), 1);

  // A pending insert is posted by a move too.
  ds->Append();
  ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("three"));
  ds->First();
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_P(DataSetEditTest, CancelRestoresTheRecordAndTheDatabase) {
  MakeNamesTable({QStringLiteral("one"), QStringLiteral("two")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY id"));
  TField* name = ds->FieldByName(QStringLiteral("name"));
  ds->Edit();
  name->SetAsString(QStringLiteral("changed"));
  EXPECT_EQ(name->AsString(), QStringLiteral("changed"));
  // OldValue keeps the fetched value during the edit, and it is what Cancel puts back.
  EXPECT_EQ(name->OldValue().toString(), QStringLiteral("one"));
  ds->Cancel();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(name->AsString(), QStringLiteral("one"));
  EXPECT_EQ(NameOf(1), QStringLiteral("one"));

  ds->Last();
  ds->Insert();
  name->SetAsString(QStringLiteral("never"));
  // Cancelling an insert made on the last row returns to that row with Eof still set, as it was
  // after Last.
  ds->Cancel();
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(name->AsString(), QStringLiteral("two"));
  EXPECT_EQ(Count(), 2);

  // Delete while inserting only drops the new record.
  ds->Insert();
  // Delete during an insert only drops the unposted record; nothing reaches the database.
  ds->Delete();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(Count(), 2);
}

// Field setters need Edit or Insert state and refuse text that does not convert to the field's
// type, which leaves the previous value in place; text is trimmed before it is converted.
TEST_P(DataSetEditTest, EditingNeedsEditModeAndValuesOfTheFieldType) {
  MakeNamesTable({QStringLiteral("one")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t"));
  TField* qty = ds->FieldByName(QStringLiteral("qty"));
  EXPECT_THROW(qty->SetAsInteger(5), EDatabaseError);  // browse mode
  ds->Edit();
  EXPECT_THROW(qty->SetAsString(QStringLiteral("five")), EDatabaseError);
  EXPECT_EQ(qty->AsInteger(), 10);
  qty->SetAsString(QStringLiteral(" 12 "));
  EXPECT_EQ(qty->AsInteger(), 12);
  qty->SetAsString(QString());  // empty text on a number is NULL
  EXPECT_TRUE(qty->IsNull());
  ds->Post();
  EXPECT_TRUE(Scalar(QStringLiteral("SELECT qty FROM t WHERE id = 1")).isNull());

  // Edit on an empty data set starts an insert.
  auto empty = OpenQuery(QStringLiteral("SELECT * FROM t WHERE id < 0"));
  // Edit on an empty data set starts an insert instead; after Cancel there is no record, so Delete
  // throws.
  empty->Edit();
  EXPECT_EQ(empty->State(), dsInsert);
  empty->Cancel();
  EXPECT_THROW(empty->Delete(), EDatabaseError);
}

// With ltReadOnly, CanModify is false, fields report ReadOnly, and each editing call throws while
// the state stays browse and the database is untouched.
TEST_P(DataSetEditTest, ReadOnlyLockAndReadOnlyStatementsRefuseEdits) {
  MakeNamesTable({QStringLiteral("one"), QStringLiteral("two")});
  auto ds = NewDataSet();
  ds->SetTableName(QStringLiteral("t"));
  ds->SetLockType(ltReadOnly);
  ds->Open();
  EXPECT_FALSE(ds->CanModify());
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("name"))->ReadOnly());
  EXPECT_THROW(ds->Edit(), EDatabaseError);
  EXPECT_THROW(ds->Append(), EDatabaseError);
  EXPECT_THROW(ds->Insert(), EDatabaseError);
  EXPECT_THROW(ds->Delete(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(Count(), 2);

  // Statements that do not read one table row for row are read-only whatever the lock.
  const QStringList readOnly = {
      QStringLiteral("SELECT a.id, b.name FROM t a JOIN t b ON a.id = b.id"),
      QStringLiteral("SELECT count(*) AS n FROM t"),
      QStringLiteral("SELECT DISTINCT name FROM t"),
      QStringLiteral("SELECT name, count(*) FROM t GROUP BY name"),
      QStringLiteral("SELECT id, name FROM t UNION SELECT id, name FROM t"),
      QStringLiteral("SELECT a.id FROM t a, t b"),
  };
  // Each of these statements opens, reports that it is not updatable, and refuses Edit.
  for (const QString& sql : readOnly) {
    SCOPED_TRACE(sql.toStdString());
    auto q = OpenQuery(sql);
    EXPECT_FALSE(q->IsUpdatable());
    EXPECT_THROW(q->Edit(), EDatabaseError);
  }
  EXPECT_EQ(Count(), 2);

  // A plain one-table query writes back the columns it shows; expressions stay read-only.
  auto q = OpenQuery(QStringLiteral("SELECT id, name AS label, qty * 2 AS doubled FROM t WHERE qty > 15"));
  // WHERE qty > 15 makes id 2 the first row, and the alias label writes back to name, which is why
  // NameOf(2) changes.
  ASSERT_TRUE(q->IsUpdatable());
  EXPECT_TRUE(q->FieldByName(QStringLiteral("doubled"))->ReadOnly());
  q->Edit();
  EXPECT_THROW(q->FieldByName(QStringLiteral("doubled"))->SetAsInteger(1), EDatabaseError);
  q->FieldByName(QStringLiteral("label"))->SetAsString(QStringLiteral("deux"));
  q->Post();
  EXPECT_EQ(NameOf(2), QStringLiteral("deux"));

  // The default schema may be named; table names match without regard to case.
  for (const QString& sql : {Pg() ? QStringLiteral("SELECT * FROM public.t") : QStringLiteral("SELECT * FROM main.t"),
                             QStringLiteral("SELECT * FROM T x WHERE x.qty > 0 ORDER BY x.id")}) {
    SCOPED_TRACE(sql.toStdString());
    auto named = OpenQuery(sql);
    EXPECT_TRUE(named->IsUpdatable());
    // BaseTableName is the lower-case t both with a schema prefix and when the query writes T with
    // an alias.
    EXPECT_EQ(named->BaseTableName(), QStringLiteral("t"));
  }
}

// With a key, Refresh runs the query again and finds the current row by its key. Inserting "a",
// which sorts first, moves "c" from RecNo 2 to 3 while the cursor stays on "c".
TEST_P(DataSetEditTest, RefreshKeepsTheCurrentRecordByKeyOrByNumber) {
  MakeNamesTable({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY name"));
  ds->Next();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("c"));
  Exec(QStringLiteral("INSERT INTO t (id, name, qty) VALUES (50, 'a', 0)"));
  TSignalCount refreshed(ds.get(), &TDataSet::afterRefresh);
  ds->Refresh();
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(ds->RecordCount(), 4);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("c"));
  EXPECT_EQ(ds->RecNo(), 3);

  // Without a key the record number is kept.
  auto sums = OpenQuery(QStringLiteral("SELECT name, qty + 1 AS q FROM t a WHERE id IN (SELECT id FROM t) "
                                       "GROUP BY name, qty ORDER BY name"));
  // The GROUP BY query has no key, so Refresh keeps RecNo 2 even though the "d" group is gone and
  // four groups become three.
  EXPECT_FALSE(sums->IsUpdatable());
  sums->SetRecNo(2);
  Exec(QStringLiteral("DELETE FROM t WHERE name = 'd'"));
  sums->Refresh();
  EXPECT_EQ(sums->RecNo(), 2);
  EXPECT_EQ(sums->RecordCount(), 3);
}

// The table and column names contain spaces or are reserved words, so every generated UPDATE,
// INSERT and DELETE must quote them; the primary key named select is still found and used.
TEST_P(DataSetEditTest, NamesThatNeedQuotingWork) {
  Exec(QStringLiteral("CREATE TABLE \"order list\" (\"select\" INTEGER PRIMARY KEY, \"unit price\" %1, \"from\" "
                      "VARCHAR(20))")
           .arg(Type("float")));
  Exec(QStringLiteral("INSERT INTO \"order list\" VALUES (1, 2.5, 'x')"));
  auto ds = OpenTable(QStringLiteral("order list"));
  ASSERT_TRUE(ds->IsUpdatable());
  EXPECT_EQ(ds->KeyFieldNames(), QStringList{QStringLiteral("select")});
  ds->Edit();
  ds->FieldByName(QStringLiteral("unit price"))->SetAsFloat(3.25);
  ds->FieldByName(QStringLiteral("from"))->SetAsString(QStringLiteral("y"));
  ds->Post();
  EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT \"unit price\" FROM \"order list\" WHERE \"select\" = 1")).toDouble(),
                   3.25);
  ds->Append();
  ds->FieldByName(QStringLiteral("select"))->SetAsInteger(2);
  ds->FieldByName(QStringLiteral("from"))->SetAsString(QStringLiteral("z"));
  ds->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT \"from\" FROM \"order list\" WHERE \"select\" = 2")).toString(),
            QStringLiteral("z"));
  ds->First();
  ds->Delete();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM \"order list\"")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT \"from\" FROM \"order list\"")).toString(), QStringLiteral("z"));
}

// A table without a primary key is still updatable: each record carries a row locator, not counted
// in FieldCount, which finds the row. The two identical rows show that matching on values alone
// could not tell them apart.
TEST_P(DataSetEditTest, TablesWithoutAKeyAreFoundByTheirRowLocator) {
  Exec(QStringLiteral("CREATE TABLE nokey (name VARCHAR(10), qty INTEGER)"));
  Exec(QStringLiteral("INSERT INTO nokey VALUES ('same', 1)"));
  Exec(QStringLiteral("INSERT INTO nokey VALUES ('same', 1)"));
  auto ds = OpenTable(QStringLiteral("nokey"));
  ASSERT_TRUE(ds->IsUpdatable());
  EXPECT_TRUE(ds->KeyFieldNames().isEmpty());
  EXPECT_EQ(ds->FieldCount(), 2);  // the locator is not a field
  ds->Last();
  ds->Edit();
  ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(2);
  ds->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM nokey WHERE qty = 2")).toInt(), 1);
  // Edited twice: on PostgreSQL the row moved when updated and must still be found.
  ds->Edit();
  ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(3);
  ds->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM nokey WHERE qty = 3")).toInt(), 1);
  // The appended row is edited right after its Post, so its locator must already be known from the
  // insert.
  ds->Append();
  ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("new"));
  ds->Post();
  ds->Edit();
  ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(9);
  ds->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT qty FROM nokey WHERE name = 'new'")).toInt(), 9);
  ds->First();
  // First is one of the original ('same', 1) rows and the other was changed to 3, so after the
  // delete no row with qty 1 remains.
  ds->Delete();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM nokey")).toInt(), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM nokey WHERE qty = 1")).toInt(), 0);
}

TEST_P(DataSetEditTest, ARowChangedElsewhereFailsToPostAndStaysInEditMode) {
  MakeNamesTable({QStringLiteral("one"), QStringLiteral("two")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY id"));
  Exec(QStringLiteral("DELETE FROM t WHERE id = 1"));
  ds->Edit();
  ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("lost"));
  // The row was deleted through the other connection, so Post throws and the state stays dsEdit
  // with the edit kept; Delete throws too, and no record is removed locally.
  EXPECT_THROW(ds->Post(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsEdit);
  ds->Cancel();
  EXPECT_THROW(ds->Delete(), EDatabaseError);
  EXPECT_EQ(ds->RecordCount(), 2);
}

TEST_P(DataSetEditTest, DefaultsAndRequiredColumns) {
  Exec(QStringLiteral("CREATE TABLE d (id %1, code VARCHAR(5) NOT NULL, status VARCHAR(5) DEFAULT 'new')")
           .arg(Type("serial")));
  auto ds = OpenTable(QStringLiteral("d"));
  // Required follows NOT NULL; a column with a default is not required.
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("code"))->Required());
  EXPECT_FALSE(ds->FieldByName(QStringLiteral("status"))->Required());
  ds->Append();
  try {
    ds->Post();
    ADD_FAILURE() << "posted without a required value";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("code")));
  }
  // The failed Post throws a message naming the column and stays in insert, so the value can be
  // filled in and posted again.
  EXPECT_EQ(ds->State(), dsInsert);
  ds->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("A"));
  ds->Post();
  // What the database filled in is shown without a refresh.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("status"))->AsString(), QStringLiteral("new"));
  EXPECT_FALSE(ds->FieldByName(QStringLiteral("id"))->IsNull());
}

OVARO_BOTH_BACKENDS(DataSetEditTest);

}  // namespace
}  // namespace ovaro::test
