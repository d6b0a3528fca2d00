// Sorting, filtering and locating over the fetched rows; master/detail; lookup and
// calculated fields; and what a data source tells bound controls.

#include <gtest/gtest.h>

#include "data/data_set.h"
#include "data/data_source.h"
#include "data_set_test_support.h"

namespace ovaro::test {
namespace {

class DataSetSearchTest : public DataSetBackendTest {
 protected:
  QStringList Column(TDataSet* ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds->RecordCount(); ++r) {
      const QVariant v = ds->ValueAt(r, field);
      out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return out;
  }

  // Master m(mid, name) with detail d(did, mid, note): m1 has two notes, m2 one, m3 none.
  void MakeMasterDetail() {
    Exec(QStringLiteral("CREATE TABLE m (mid INTEGER PRIMARY KEY, name VARCHAR(20))"));
    Exec(QStringLiteral("CREATE TABLE d (did %1, mid INTEGER, note VARCHAR(20))").arg(Type("serial")));
    Exec(QStringLiteral("INSERT INTO m VALUES (1, 'first'), (2, 'second'), (3, 'third')"));
    Exec(QStringLiteral("INSERT INTO d (did, mid, note) VALUES (1, 1, 'a'), (2, 1, 'b'), (3, 2, 'c')"));
    if (Pg()) Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('d', 'did'), 100)"));
  }
};

TEST_P(DataSetSearchTest, IndexFieldNamesSortsTheFetchedRows) {
  Exec(QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, name VARCHAR(10), qty INTEGER, price %1)")
           .arg(Type("float")));
  Exec(QStringLiteral("INSERT INTO s VALUES (1, 'banana', 10, 1.5), (2, 'Banana', 9, NULL), (3, NULL, 100, 0.25), "
                      "(4, 'apple', 9, 2), (5, 'Banana', 10, -1)"));
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM s ORDER BY id"));
  ds->Last();
  struct TCase { const char* index; const char* column; QStringList expected; };
  const TCase cases[] = {
      {"name", "id", {"3", "2", "5", "4", "1"}},  // NULL first, then case-sensitive, stable
      {"qty", "qty", {"9", "9", "10", "10", "100"}},  // numbers by value, not as text
      {"qty;name", "id", {"2", "4", "5", "1", "3"}},
      {"qty DESC;id", "id", {"3", "1", "5", "2", "4"}},
      {"price", "id", {"2", "5", "3", "1", "4"}},
      {"", "id", {"1", "2", "3", "4", "5"}},  // back to the fetch order
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.index);
    ds->SetIndexFieldNames(QLatin1String(c.index));
    EXPECT_EQ(Column(ds.get(), QLatin1String(c.column)), c.expected);
  }
  // The current record stays current across a sort.
  ds->Locate(QStringLiteral("id"), 4);
  ds->SetIndexFieldNames(QStringLiteral("name"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
  EXPECT_EQ(ds->RecNo(), 4);
  EXPECT_THROW(ds->SetIndexFieldNames(QStringLiteral("nope")), EDatabaseError);
  EXPECT_EQ(ds->IndexFieldNames(), QStringLiteral("name"));

  // Set before opening, the order applies from the first record; a wrong name fails the open.
  auto sorted = NewDataSet();
  sorted->SetTableName(QStringLiteral("s"));
  sorted->SetIndexFieldNames(QStringLiteral("price DESC"));
  sorted->Open();
  EXPECT_EQ(sorted->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
  sorted->Close();
  sorted->SetIndexFieldNames(QStringLiteral("nope"));
  EXPECT_THROW(sorted->Open(), EDatabaseError);
  EXPECT_FALSE(sorted->Active());
  EXPECT_EQ(sorted->RecordCount(), 0);
}

TEST_P(DataSetSearchTest, FilterIsEvaluatedHereAndNeverReachesTheDatabase) {
  MakeNamesTable({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY id"));
  ds->SetFilter(QStringLiteral("qty > 15 AND name <> 'gamma'"));
  EXPECT_EQ(ds->RecordCount(), 4);  // not filtered yet
  ds->SetFiltered(true);
  EXPECT_EQ(Column(ds.get(), QStringLiteral("name")), (QStringList{"beta", "delta"}));
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_TRUE(ds->Bof());

  ds->SetFilter(QStringLiteral("name = 'x''; DROP TABLE t; --'"));
  EXPECT_EQ(ds->RecordCount(), 0);
  EXPECT_TRUE(ds->Bof() && ds->Eof());
  ds->SetFilter(QStringLiteral("name = 'a*'"));
  EXPECT_EQ(Column(ds.get(), QStringLiteral("name")), QStringList{"alpha"});
  // A text that cannot be parsed is kept all the same, says why and matches no row.
  EXPECT_THROW(ds->SetFilter(QStringLiteral("qty >")), EDatabaseError);
  EXPECT_EQ(ds->Filter(), QStringLiteral("qty >"));
  EXPECT_TRUE(ds->FilterError().contains(QStringLiteral("(filter: \"qty >\")"))) << ds->FilterError().toStdString();
  EXPECT_EQ(ds->RecordCount(), 0);
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 4);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 4);

  // An edit posted while filtered stays in place; a refresh filters again.
  ds->SetFilter(QStringLiteral("qty < 25"));
  ds->SetFiltered(true);
  ds->Edit();
  ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(99);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->Refresh();
  EXPECT_EQ(Column(ds.get(), QStringLiteral("name")), QStringList{"beta"});
}

TEST_P(DataSetSearchTest, LocateWithPartialAndCaseInsensitiveKeys) {
  MakeNamesTable({QStringLiteral("Jones"), QStringLiteral("Smithson"), QStringLiteral("smith"), QStringLiteral("Smith")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY id"));
  TField* name = ds->FieldByName(QStringLiteral("name"));
  struct TCase { const char* key; TLocateOptions options; int id; };
  const TCase cases[] = {
      {"Smith", {}, 4},
      {"Smith", {loPartialKey}, 2},
      {"smith", {loPartialKey}, 3},
      {"SMITH", {loCaseInsensitive}, 3},
      {"SMI", {loCaseInsensitive, loPartialKey}, 2},
      {"Smit", {}, 0},
      {"Brown", {loPartialKey}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.key);
    ds->First();
    TSignalCount scrolled(ds.get(), &TDataSet::afterScroll);
    const bool found = ds->Locate(QStringLiteral("name"), QString::fromLatin1(c.key), c.options);
    EXPECT_EQ(found, c.id != 0);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("id"))->AsInteger(), c.id ? c.id : 1);
    EXPECT_EQ(scrolled.count(), found ? 1 : 0);
  }
  // Several fields, numbers compared by value, NULL only matching NULL.
  EXPECT_TRUE(ds->Locate(QStringLiteral("name;qty"), QVariantList{QStringLiteral("Smith"), QStringLiteral("40")}));
  EXPECT_EQ(ds->RecNo(), 4);
  EXPECT_FALSE(ds->Locate(QStringLiteral("name;qty"), QVariantList{QStringLiteral("Smith"), 30}));
  EXPECT_FALSE(ds->Locate(QStringLiteral("name"), QVariant()));
  EXPECT_EQ(ds->FindRow(QStringLiteral("qty"), 20), 1);
  EXPECT_EQ(ds->Lookup(QStringLiteral("qty"), 30, QStringLiteral("name")).toString(), QStringLiteral("smith"));
  EXPECT_TRUE(ds->Lookup(QStringLiteral("qty"), 31, QStringLiteral("name")).isNull());
  EXPECT_EQ(ds->RecNo(), 4);
  EXPECT_THROW(ds->Locate(QStringLiteral("nope"), 1), EDatabaseError);
  EXPECT_THROW(ds->Locate(QStringLiteral("name;qty"), QStringLiteral("Smith")), EDatabaseError);
  (void)name;
}

TEST_P(DataSetSearchTest, DetailFollowsTheMaster) {
  MakeMasterDetail();
  auto master = OpenQuery(QStringLiteral("SELECT * FROM m ORDER BY mid"));
  auto detail = NewDataSet();
  detail->SetTableName(QStringLiteral("d"));
  detail->SetIndexFieldNames(QStringLiteral("note"));
  detail->SetMasterSource(master.get());
  detail->SetMasterFields(QStringLiteral("mid"));
  detail->Open();
  EXPECT_EQ(Column(detail.get(), QStringLiteral("note")), (QStringList{"a", "b"}));
  TSignalCount scrolled(detail.get(), &TDataSet::afterScroll);
  master->Next();
  EXPECT_EQ(Column(detail.get(), QStringLiteral("note")), QStringList{"c"});
  EXPECT_EQ(scrolled.count(), 1);
  master->Next();
  EXPECT_EQ(detail->RecordCount(), 0);
  EXPECT_TRUE(detail->Bof() && detail->Eof());

  // A new detail record takes the master's key.
  detail->Append();
  detail->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("d"));
  detail->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT mid FROM d WHERE note = 'd'")).toInt(), 3);
  master->First();
  EXPECT_EQ(detail->RecordCount(), 2);
  master->Last();
  EXPECT_EQ(Column(detail.get(), QStringLiteral("note")), QStringList{"d"});

  // "detail=master" pairs name fields of other names; an inactive master empties the detail.
  auto byPair = NewDataSet();
  byPair->SetTableName(QStringLiteral("d"));
  byPair->SetMasterSource(master.get());
  byPair->SetMasterFields(QStringLiteral("did=mid"));
  byPair->Open();
  EXPECT_EQ(Column(byPair.get(), QStringLiteral("note")), QStringList{"c"});  // did 3
  master->Close();
  EXPECT_EQ(byPair->RecordCount(), 0);
  EXPECT_EQ(detail->RecordCount(), 0);
  master->Open();
  EXPECT_EQ(detail->RecordCount(), 2);

  // A query follows its master too, with the master's values bound after its own.
  auto query = NewDataSet();
  query->SetCommandText(QStringLiteral("SELECT did, mid, note FROM d WHERE note <> ? ORDER BY note DESC"),
                        {QStringLiteral("zzz")});
  query->SetMasterSource(master.get());
  query->SetMasterFields(QStringLiteral("mid"));
  query->Open();
  master->First();
  EXPECT_EQ(Column(query.get(), QStringLiteral("note")), (QStringList{"b", "a"}));
  EXPECT_TRUE(query->IsUpdatable());
  query->Edit();
  query->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("bb"));
  master->Next();  // the pending edit is posted before the detail follows
  EXPECT_EQ(Scalar(QStringLiteral("SELECT note FROM d WHERE did = 2")).toString(), QStringLiteral("bb"));
  EXPECT_EQ(Column(query.get(), QStringLiteral("note")), QStringList{"c"});

  // A master field that does not exist leaves the detail empty with the reason kept.
  byPair->SetMasterFields(QStringLiteral("did=nope"));
  EXPECT_EQ(byPair->RecordCount(), 0);
  EXPECT_TRUE(byPair->LastError().contains(QStringLiteral("nope")));
  master.reset();  // the detail outlives its master safely
  EXPECT_EQ(detail->MasterSource(), nullptr);
}

TEST_P(DataSetSearchTest, CalculatedAndLookupFieldsReadLikeDataFields) {
  MakeMasterDetail();
  auto master = OpenQuery(QStringLiteral("SELECT * FROM m"));
  auto ds = NewDataSet();
  ds->SetCommandText(QStringLiteral("SELECT * FROM d ORDER BY did"));
  TField* twice = ds->AddCalculatedField(QStringLiteral("twice"), ftInteger, 0);
  TField* owner = ds->AddLookupField(QStringLiteral("owner"), ftWideString, 20, QStringLiteral("mid"), master.get(),
                                     QStringLiteral("mid"), QStringLiteral("name"));
  EXPECT_EQ(owner->FieldKind(), fkLookup);
  EXPECT_EQ(twice->FieldKind(), fkCalculated);
  int calls = 0;
  ds->OnCalcFields = [&](TDataSet& set) {
    ++calls;
    EXPECT_EQ(set.State(), dsCalcFields);
    set.FieldByName(QStringLiteral("twice"))->SetAsInteger(set.FieldByName(QStringLiteral("did"))->AsInteger() * 2);
  };
  ds->Open();
  EXPECT_EQ(ds->FieldCount(), 5);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("TWICE")), twice);
  EXPECT_EQ(calls, 1);  // the first row became current
  EXPECT_EQ(twice->AsInteger(), 2);
  EXPECT_EQ(owner->AsString(), QStringLiteral("first"));
  EXPECT_EQ(ds->ValueAt(2, twice).toLongLong(), 6);
  EXPECT_EQ(ds->ValueAt(2, QStringLiteral("owner")).toString(), QStringLiteral("second"));
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_TRUE(twice->ReadOnly());
  ds->Next();
  EXPECT_EQ(twice->AsInteger(), 4);
  // Calculated fields are set only while calculating; lookups not at all.
  ds->Edit();
  EXPECT_THROW(twice->SetAsInteger(1), EDatabaseError);
  EXPECT_THROW(owner->SetAsString(QStringLiteral("x")), EDatabaseError);
  ds->FieldByName(QStringLiteral("did"))->SetAsInteger(20);
  EXPECT_EQ(twice->AsInteger(), 40);  // worked out again from the pending values
  ds->FieldByName(QStringLiteral("mid"))->SetAsInteger(3);
  EXPECT_EQ(owner->AsString(), QStringLiteral("third"));  // the pending key is looked up
  const int before = calls;
  ds->Post();
  EXPECT_GT(calls, before);  // and again for the posted row
  EXPECT_EQ(twice->AsInteger(), 40);
  EXPECT_EQ(owner->AsString(), QStringLiteral("third"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT mid FROM d WHERE did = 20")).toInt(), 3);
  // The definitions stay for the next open; only a closed data set takes new ones.
  EXPECT_THROW(ds->AddCalculatedField(QStringLiteral("more"), ftFloat, 0), EDatabaseError);
  ds->Close();
  EXPECT_THROW(ds->AddCalculatedField(QStringLiteral("TWICE"), ftFloat, 0), EDatabaseError);
  ds->Open();
  EXPECT_EQ(ds->FieldCount(), 5);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("twice")), twice);
  // A lookup whose data set is gone reads NULL.
  auto gone = OpenQuery(QStringLiteral("SELECT * FROM m"));
  ds->Close();
  TField* lost = ds->AddLookupField(QStringLiteral("lost"), ftWideString, 20, QStringLiteral("mid"), gone.get(),
                                    QStringLiteral("mid"), QStringLiteral("name"));
  ds->Open();
  EXPECT_EQ(lost->AsString(), QStringLiteral("first"));
  gone.reset();
  EXPECT_TRUE(lost->IsNull());
  ds->Close();
  ds->ClearFieldDefinitions();
  EXPECT_EQ(ds->FindField(QStringLiteral("twice")), nullptr);
  master->Close();
}

TEST_P(DataSetSearchTest, DataSourceTellsBoundControls) {
  MakeNamesTable({QStringLiteral("a"), QStringLiteral("b")});
  auto ds = NewDataSet();
  ds->SetCommandText(QStringLiteral("SELECT * FROM t ORDER BY id"));
  TDataSource source;
  source.SetDataSet(ds.get());
  EXPECT_EQ(source.DataSet(), ds.get());
  EXPECT_EQ(source.State(), dsInactive);
  std::vector<bool> active;
  std::vector<TField*> data, record;
  int states = 0, updates = 0;
  QObject::connect(&source, &TDataSource::activeChanged, [&](bool a) { active.push_back(a); });
  QObject::connect(&source, &TDataSource::dataChanged, [&](TField* f) { data.push_back(f); });
  QObject::connect(&source, &TDataSource::recordChanged, [&](TField* f) { record.push_back(f); });
  QObject::connect(&source, &TDataSource::stateChanged, [&] { ++states; });
  QObject::connect(&source, &TDataSource::updateData, [&] {
    ++updates;
    ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(5);  // a control writes its pending text
  });
  ds->Open();
  EXPECT_EQ(active, std::vector<bool>{true});
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.back(), nullptr);
  data.clear();
  ds->Next();
  EXPECT_EQ(data, std::vector<TField*>{nullptr});
  EXPECT_TRUE(record.empty());
  ds->Edit();
  EXPECT_EQ(source.State(), dsEdit);
  TField* name = ds->FieldByName(QStringLiteral("name"));
  name->SetAsString(QStringLiteral("bee"));
  EXPECT_EQ(record, std::vector<TField*>{name});
  ds->Post();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT qty FROM t WHERE id = 2")).toInt(), 5);
  ds->Edit();
  ds->Prior();  // a move asks the controls once, and their text makes the edit post
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(ds->State(), dsBrowse);

  source.SetEnabled(false);
  const int seenStates = states;
  data.clear();
  ds->First();
  EXPECT_TRUE(data.empty());
  source.SetEnabled(true);
  EXPECT_EQ(data, std::vector<TField*>{nullptr});
  EXPECT_GT(states, seenStates);
  // Another open data set in place of an open one: the controls start over on it.
  auto other = OpenQuery(QStringLiteral("SELECT name FROM t"));
  active.clear();
  source.SetDataSet(other.get());
  EXPECT_EQ(active, std::vector<bool>{true});
  source.SetDataSet(ds.get());
  ds->Close();
  EXPECT_EQ(active.back(), false);
  ds.reset();
  EXPECT_EQ(source.DataSet(), nullptr);
}

OVARO_BOTH_BACKENDS(DataSetSearchTest);

}  // namespace
}  // namespace ovaro::test
