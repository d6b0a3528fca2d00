// Reading rows a page at a time: the cursor, counts, locates, edits, refreshes and
// master/detail over a result whose rows are not all read yet, and the pending results
// of one connection kept whole when other statements need the connection.

#include <QSqlQuery>
#include <gtest/gtest.h>

#include "data/data_set.h"
#include "data/data_source.h"
#include "data_set_test_support.h"

namespace ovaro::test {
namespace {

constexpr int kRows = 95;
constexpr int kPage = 10;

class DataSetFetchTest : public DataSetBackendTest {
 protected:
  // big(id key, name 'name <id>', qty id % 7) with ids 1 to rows.
  void MakeNumbers(int rows = kRows) {
    Exec(QStringLiteral("CREATE TABLE big (id %1, name VARCHAR(40), qty INTEGER)").arg(Type("serial")));
    if (Pg()) {
      Exec(QStringLiteral("INSERT INTO big (id, name, qty) SELECT g, 'name ' || g, g % 7 FROM generate_series(1, %1) g")
               .arg(rows));
      Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('big', 'id'), 1000)"));
    } else {
      Exec(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                          "INSERT INTO big (id, name, qty) SELECT g, 'name ' || g, g % 7 FROM s")
               .arg(rows));
    }
  }

  std::unique_ptr<TDataSet> OpenPaged(const QString& sql, int page = kPage) {
    auto ds = NewDataSet();
    ds->SetFetchPageSize(page);
    ds->SetCommandText(sql);
    ds->Open();
    return ds;
  }
  std::unique_ptr<TDataSet> OpenBig() { return OpenPaged(QStringLiteral("SELECT * FROM big ORDER BY id")); }

  static int Id(TDataSet& ds) { return ds.FieldByName(QStringLiteral("id"))->AsInteger(); }

  // Every id of the data set in view order (all rows read).
  static std::vector<int> Ids(TDataSet& ds) {
    std::vector<int> out;
    for (int r = 0; r < ds.RecordCount(); ++r) out.push_back(ds.ValueAt(r, QStringLiteral("id")).toInt());
    return out;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
};

TEST_P(DataSetFetchTest, OpeningReadsOnePageAndTheCursorReadsOnAsItMoves) {
  MakeNumbers();
  auto ds = OpenBig();
  TSignalCount fetched(ds.get(), &TDataSet::rowsFetched);
  EXPECT_EQ(ds->FetchedRecordCount(), kPage);
  EXPECT_TRUE(ds->CanFetchMore());
  EXPECT_FALSE(ds->IsEmpty());
  EXPECT_EQ(ds->FetchedRecordCount(), kPage);  // knowing it is not empty reads nothing more

  EXPECT_EQ(ds->MoveBy(14), 14);  // past the rows read
  EXPECT_EQ(ds->RecNo(), 15);
  EXPECT_EQ(Id(*ds), 15);
  EXPECT_EQ(ds->FetchedRecordCount(), 2 * kPage);
  EXPECT_EQ(fetched.count(), 1);

  ds->SetRecNo(57);
  EXPECT_EQ(Id(*ds), 57);
  EXPECT_FALSE(ds->Eof());
  EXPECT_LT(ds->FetchedRecordCount(), kRows);

  // Next up to the last row: Eof only after a Next that could not move.
  int walked = 57;
  while (!ds->Eof()) {
    EXPECT_EQ(Id(*ds), walked);
    ds->Next();
    if (!ds->Eof()) ++walked;
  }
  EXPECT_EQ(walked, kRows);
  EXPECT_EQ(ds->RecNo(), kRows);
  EXPECT_FALSE(ds->CanFetchMore());
  EXPECT_EQ(ds->MoveBy(5), 0);

  // Reading without moving reads pages too, and a row past the end is nothing.
  auto other = OpenBig();
  EXPECT_EQ(other->ValueAt(42, QStringLiteral("name")).toString(), QStringLiteral("name 43"));
  EXPECT_EQ(other->RecNo(), 1);
  EXPECT_TRUE(other->ValueAt(kRows, QStringLiteral("name")).isNull());
  EXPECT_FALSE(other->CanFetchMore());
}

TEST_P(DataSetFetchTest, LastThenPriorAndCountsReadTheRest) {
  MakeNumbers();
  auto ds = OpenBig();
  ds->Last();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), kRows);
  EXPECT_EQ(Id(*ds), kRows);
  ds->Prior();
  EXPECT_FALSE(ds->Eof());
  EXPECT_FALSE(ds->Bof());
  EXPECT_EQ(Id(*ds), kRows - 1);
  EXPECT_EQ(ds->FetchedRecordCount(), kRows);

  // RecordCount on a set read in part: every row, the cursor where it was.
  auto counted = OpenBig();
  counted->MoveBy(3);
  TSignalCount fetched(counted.get(), &TDataSet::rowsFetched);
  TSignalCount scrolled(counted.get(), &TDataSet::afterScroll);
  EXPECT_EQ(counted->RecordCount(), kRows);
  EXPECT_EQ(counted->RecNo(), 4);
  EXPECT_EQ(fetched.count(), 1);
  EXPECT_EQ(scrolled.count(), 0);
  EXPECT_EQ(Ids(*counted), Range(1, kRows));

  // A result that ends inside the first page is read whole at once.
  auto small = OpenPaged(QStringLiteral("SELECT * FROM big WHERE id <= 4 ORDER BY id"));
  EXPECT_FALSE(small->CanFetchMore());
  EXPECT_EQ(small->FetchedRecordCount(), 4);
  // An empty one too.
  auto none = OpenPaged(QStringLiteral("SELECT * FROM big WHERE id < 0"));
  EXPECT_TRUE(none->IsEmpty());
  EXPECT_TRUE(none->Bof() && none->Eof());
  EXPECT_FALSE(none->CanFetchMore());
}

TEST_P(DataSetFetchTest, LocateAndLookupFindRowsNotReadYet) {
  MakeNumbers();
  auto ds = OpenBig();
  EXPECT_TRUE(ds->Locate(QStringLiteral("name"), QStringLiteral("name 80")));
  EXPECT_EQ(ds->RecNo(), 80);
  EXPECT_EQ(Id(*ds), 80);
  EXPECT_LT(ds->FetchedRecordCount(), kRows);  // read as far as the row, no further

  auto looked = OpenBig();
  EXPECT_EQ(looked->Lookup(QStringLiteral("id"), 90, QStringLiteral("name")).toString(), QStringLiteral("name 90"));
  EXPECT_EQ(looked->FindRow(QStringLiteral("qty;id"), QVariantList{2, 65}), 64);
  EXPECT_EQ(looked->RecNo(), 1);
  // A key no row has: every row read, the cursor stays.
  EXPECT_FALSE(looked->Locate(QStringLiteral("id"), 5000));
  EXPECT_EQ(looked->RecNo(), 1);
  EXPECT_FALSE(looked->CanFetchMore());
  EXPECT_EQ(looked->RecordCount(), kRows);
}

TEST_P(DataSetFetchTest, InsertUpdateAndDeleteWhileRowsRemainKeepEveryRowOnce) {
  MakeNumbers();
  auto ds = OpenBig();
  ds->SetRecNo(5);
  ds->Insert();
  ds->FieldByName(QStringLiteral("id"))->SetValue(1000);
  ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("inserted"));
  ds->Post();
  // The new row sits where it was inserted; the rows read after the post do not bring
  // it back a second time (its id sorts last in the statement's order).
  EXPECT_EQ(ds->RecNo(), 5);
  EXPECT_EQ(Id(*ds), 1000);
  std::vector<int> expected = Range(1, kRows);
  expected.insert(expected.begin() + 4, 1000);
  EXPECT_EQ(Ids(*ds), expected);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM big")).toInt(), kRows + 1);

  // An update that moves a row to the end of the statement's order, while rows remain.
  auto updated = OpenPaged(QStringLiteral("SELECT * FROM big ORDER BY id"));
  updated->SetRecNo(2);
  updated->Edit();
  updated->FieldByName(QStringLiteral("id"))->SetValue(2000);
  updated->Post();
  std::vector<int> afterUpdate = Range(1, kRows);
  afterUpdate[1] = 2000;
  afterUpdate.push_back(1000);
  EXPECT_EQ(Ids(*updated), afterUpdate);

  // A delete while rows remain: the row goes, every other row stays.
  auto deleted = OpenBig();  // ids 1, 3, 4, ...
  deleted->SetRecNo(3);
  deleted->Delete();
  EXPECT_EQ(Id(*deleted), 5);
  EXPECT_EQ(deleted->RecordCount(), kRows);  // 95 + 1 inserted - 1 deleted
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM big WHERE id = 4")).toInt(), 0);

  // Appending goes after the last row, not after the rows read so far.
  auto appended = OpenBig();
  appended->Append();
  appended->FieldByName(QStringLiteral("id"))->SetValue(3000);
  appended->Post();
  EXPECT_EQ(appended->RecNo(), appended->RecordCount());
  EXPECT_EQ(Ids(*appended).back(), 3000);
}

TEST_P(DataSetFetchTest, RefreshInTheMiddleKeepsTheRecordAndReadsOnlyUpToIt) {
  MakeNumbers();
  auto ds = OpenBig();
  ds->SetRecNo(42);
  TSignalCount refreshed(ds.get(), &TDataSet::afterRefresh);
  ds->Refresh();
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(ds->RecNo(), 42);
  EXPECT_EQ(Id(*ds), 42);
  EXPECT_TRUE(ds->CanFetchMore());
  EXPECT_LT(ds->FetchedRecordCount(), kRows);

  // Rows changed and deleted meanwhile show after the refresh; a record gone leaves the
  // cursor at its number.
  ds->ExecSQL(QStringLiteral("UPDATE big SET name = 'changed' WHERE id = 41"));
  ds->ExecSQL(QStringLiteral("DELETE FROM big WHERE id = 42"));
  ds->Refresh();
  EXPECT_EQ(ds->RecNo(), 42);
  EXPECT_EQ(Id(*ds), 43);
  EXPECT_EQ(ds->ValueAt(40, QStringLiteral("name")).toString(), QStringLiteral("changed"));
  EXPECT_EQ(ds->RecordCount(), kRows - 1);
}

TEST_P(DataSetFetchTest, DetailsLargerThanAPageFollowTheirMaster) {
  Exec(QStringLiteral("CREATE TABLE m (mid INTEGER PRIMARY KEY, name VARCHAR(20))"));
  Exec(QStringLiteral("CREATE TABLE d (did INTEGER PRIMARY KEY, mid INTEGER, note VARCHAR(20))"));
  Exec(QStringLiteral("INSERT INTO m VALUES (1, 'first'), (2, 'second'), (3, 'third')"));
  for (int mid = 1; mid <= 3; ++mid)
    for (int k = 1; k <= 60; ++k)
      Exec(QStringLiteral("INSERT INTO d VALUES (%1, %2, 'n%1')").arg(mid * 100 + k).arg(mid));
  // The master too has rows pending when the detail runs its statement.
  auto master = OpenPaged(QStringLiteral("SELECT * FROM m ORDER BY mid"), 2);
  auto detail = NewDataSet();
  detail->SetFetchPageSize(kPage);
  detail->SetCommandText(QStringLiteral("SELECT * FROM d ORDER BY did"));
  detail->Open();
  detail->SetMasterSource(master.get());
  detail->SetMasterFields(QStringLiteral("mid"));
  EXPECT_EQ(detail->FetchedRecordCount(), kPage);
  EXPECT_TRUE(detail->CanFetchMore());
  EXPECT_EQ(detail->RecordCount(), 60);
  EXPECT_EQ(detail->ValueAt(59, QStringLiteral("did")).toInt(), 160);

  master->Next();
  EXPECT_EQ(detail->FetchedRecordCount(), kPage);  // a new statement, its first page
  EXPECT_EQ(detail->FieldByName(QStringLiteral("did"))->AsInteger(), 201);
  detail->SetRecNo(35);
  EXPECT_EQ(detail->FieldByName(QStringLiteral("did"))->AsInteger(), 235);
  master->Next();
  EXPECT_EQ(detail->RecNo(), 1);
  EXPECT_EQ(detail->FieldByName(QStringLiteral("did"))->AsInteger(), 301);
  EXPECT_EQ(detail->RecordCount(), 60);
  EXPECT_EQ(master->RecordCount(), 3);
  EXPECT_EQ(master->FieldByName(QStringLiteral("mid"))->AsInteger(), 3);
}

TEST_P(DataSetFetchTest, SortingAndFilteringReadWhatTheyNeed) {
  MakeNumbers();
  auto ds = OpenBig();
  ds->SetRecNo(7);
  ds->SetIndexFieldNames(QStringLiteral("id DESC"));
  EXPECT_FALSE(ds->CanFetchMore());
  EXPECT_EQ(Id(*ds), 7);
  EXPECT_EQ(ds->RecNo(), kRows - 6);

  // A filter is applied to rows as they are read: the first match is far into the result.
  auto filtered = OpenBig();
  filtered->SetFilter(QStringLiteral("id > 80 AND qty = 0"));
  filtered->SetFiltered(true);
  EXPECT_EQ(Id(*filtered), 84);
  EXPECT_EQ(filtered->RecordCount(), 2);  // 84 and 91
  filtered->SetFiltered(false);
  EXPECT_EQ(filtered->RecordCount(), kRows);

  // Set before opening, a filter that hides the first pages still opens on its first row.
  auto late = NewDataSet();
  late->SetFetchPageSize(kPage);
  late->SetCommandText(QStringLiteral("SELECT * FROM big ORDER BY id"));
  late->SetFilter(QStringLiteral("id = 77"));
  late->SetFiltered(true);
  late->Open();
  EXPECT_FALSE(late->IsEmpty());
  EXPECT_EQ(Id(*late), 77);
  EXPECT_EQ(late->FetchMore(), 0);
  EXPECT_FALSE(late->CanFetchMore());
}

TEST_P(DataSetFetchTest, PendingResultsOfOneConnectionStayWholeBesideOtherStatements) {
  MakeNumbers();
  auto first = OpenBig();
  auto second = OpenPaged(QStringLiteral("SELECT id, name FROM big WHERE qty = 3 ORDER BY id DESC"));
  EXPECT_EQ(first->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
  first->ExecSQL(QStringLiteral("UPDATE big SET qty = qty WHERE id = 1"));
  auto third = OpenBig();
  EXPECT_EQ(Ids(*first), Range(1, kRows));
  EXPECT_EQ(second->RecordCount(), 14);
  EXPECT_EQ(second->ValueAt(13, QStringLiteral("id")).toInt(), 3);
  EXPECT_EQ(Ids(*third), Range(1, kRows));

  // A statement sent around the data layer: PostgreSQL drops the pending result, which
  // the data set reports instead of ending early; SQLite carries both statements.
  auto bypassed = OpenBig();
  QSqlQuery raw(QSqlDatabase::database(main_, false));
  ASSERT_TRUE(raw.exec(QStringLiteral("SELECT COUNT(*) FROM big")));
  if (Pg()) {
    EXPECT_THROW(bypassed->RecordCount(), EDatabaseError);
    EXPECT_FALSE(bypassed->CanFetchMore());
  } else {
    EXPECT_EQ(bypassed->RecordCount(), kRows);
  }
}

TEST_P(DataSetFetchTest, AFailureHalfWayIsAnErrorNotAShorterSet) {
  if (!Pg()) GTEST_SKIP() << "SQLite gives NULL for a division by zero";
  // The rows come as the series makes them; the 50th cannot be worked out.
  auto ds = OpenPaged(QStringLiteral("SELECT g AS id, 100 / (50 - g) AS q FROM generate_series(1, 95) g"));
  EXPECT_EQ(ds->FetchedRecordCount(), kPage);
  EXPECT_THROW(ds->SetRecNo(60), EDatabaseError);
  EXPECT_FALSE(ds->CanFetchMore());
  EXPECT_LT(ds->FetchedRecordCount(), 50);
  EXPECT_TRUE(ds->Active());
}

TEST_P(DataSetFetchTest, ADataSourcePassesOnRowsRead) {
  MakeNumbers();
  auto ds = OpenBig();
  TDataSource source;
  source.SetDataSet(ds.get());
  TSignalCount fetched(&source, &TDataSource::rowsFetched);
  EXPECT_EQ(ds->FetchMore(), kPage);
  EXPECT_EQ(fetched.count(), 1);
  source.SetEnabled(false);
  ds->FetchAll();
  EXPECT_EQ(fetched.count(), 1);
  EXPECT_EQ(ds->FetchMore(), 0);
}

OVARO_BOTH_BACKENDS(DataSetFetchTest);

}  // namespace
}  // namespace ovaro::test
