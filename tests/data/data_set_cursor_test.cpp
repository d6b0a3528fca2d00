// The cursor over fetched rows: begin/end flags, record numbers, events, and reading rows
// without moving.

#include <gtest/gtest.h>

#include "data/data_set.h"
#include "data_set_test_support.h"

namespace ovaro::test {
namespace {

// The fixture comes from data_set_test_support.h, and the OVARO_BOTH_BACKENDS line at the end sets
// up these parameterised tests.
class DataSetCursorTest : public DataSetBackendTest {};

// Which cursor call a step makes; only mMoveBy uses distance and checks moved.
enum TMove : uint8_t { mFirst, mLast, mNext, mPrior, mMoveBy };

struct TStep {
  TMove move;
  int distance;  // for mMoveBy
  int moved;     // what MoveBy returns
  bool bof;
  bool eof;
  int recNo;
};

// One row count and the state expected right after Open, followed by steps applied in order, each
// starting where the previous step left the cursor.
struct TFlagCase {
  int rows;
  bool bofAfterOpen, eofAfterOpen;
  int recNoAfterOpen;
  std::vector<TStep> steps;
};

// With no rows, Bof and Eof are both set, RecNo is -1, and every move does nothing. Next past the
// last row sets Eof and keeps RecNo, and Prior before the first row sets Bof. MoveBy returns the
// distance actually moved: from row 1 of 3, MoveBy(5) returns 2 and sets Eof, while MoveBy(2) from
// row 1 lands on row 3 without setting Eof.
TEST_P(DataSetCursorTest, BeginAndEndFlagsFollowEveryMove) {
  const std::vector<TFlagCase> cases = {
      {0, true, true, -1,
       {{mNext, 0, 0, true, true, -1}, {mPrior, 0, 0, true, true, -1}, {mLast, 0, 0, true, true, -1},
        {mFirst, 0, 0, true, true, -1}, {mMoveBy, 3, 0, true, true, -1}, {mMoveBy, -3, 0, true, true, -1}}},
      {1, true, false, 1,
       {{mPrior, 0, 0, true, false, 1}, {mNext, 0, 0, false, true, 1}, {mNext, 0, 0, false, true, 1},
        {mPrior, 0, 0, true, false, 1}, {mLast, 0, 0, false, true, 1}, {mFirst, 0, 0, true, false, 1}}},
      {3, true, false, 1,
       {{mNext, 0, 0, false, false, 2}, {mNext, 0, 0, false, false, 3}, {mNext, 0, 0, false, true, 3},
        {mNext, 0, 0, false, true, 3}, {mPrior, 0, 0, false, false, 2}, {mPrior, 0, 0, false, false, 1},
        {mPrior, 0, 0, true, false, 1}, {mLast, 0, 0, false, true, 3}, {mFirst, 0, 0, true, false, 1},
        {mMoveBy, 5, 2, false, true, 3}, {mMoveBy, 1, 0, false, true, 3}, {mMoveBy, -1, -1, false, false, 2},
        {mMoveBy, -5, -1, true, false, 1}, {mMoveBy, 0, 0, true, false, 1}, {mMoveBy, 2, 2, false, false, 3}}},
  };
  // Three rows are made once; each case keeps only ids up to its row count, and ORDER BY id makes
  // each id equal its record number.
  MakeNamesTable({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  for (const TFlagCase& c : cases) {
    SCOPED_TRACE(c.rows);
    auto ds = OpenQuery(QStringLiteral("SELECT * FROM t WHERE id <= %1 ORDER BY id").arg(c.rows));
    EXPECT_EQ(ds->RecordCount(), c.rows);
    EXPECT_EQ(ds->Bof(), c.bofAfterOpen);
    EXPECT_EQ(ds->Eof(), c.eofAfterOpen);
    EXPECT_EQ(ds->RecNo(), c.recNoAfterOpen);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const TStep& s = c.steps[i];
      SCOPED_TRACE(i);
      switch (s.move) {
        case mFirst: ds->First(); break;
        case mLast: ds->Last(); break;
        case mNext: ds->Next(); break;
        case mPrior: ds->Prior(); break;
        case mMoveBy: EXPECT_EQ(ds->MoveBy(s.distance), s.moved); break;
      }
      EXPECT_EQ(ds->Bof(), s.bof);
      EXPECT_EQ(ds->Eof(), s.eof);
      EXPECT_EQ(ds->RecNo(), s.recNo);
      // Because ids equal record numbers here, this shows the fields hold the row at RecNo and not
      // just a moved counter.
      if (s.recNo > 0) {
        EXPECT_EQ(ds->FieldByName(QStringLiteral("id"))->AsInteger(), s.recNo);
      }
    }
  }
}

TEST_P(DataSetCursorTest, RecNoCanBeSetAndIsMinusOneWhenInactiveOrInserting) {
  MakeNamesTable({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto ds = NewDataSet();
  ds->SetCommandText(QStringLiteral("SELECT * FROM t ORDER BY id"));
  EXPECT_EQ(ds->RecNo(), -1);
  EXPECT_EQ(ds->RecordCount(), 0);
  // No field objects exist before the first Open, so FindField returns null and FieldByName
  // throws.
  EXPECT_EQ(ds->FindField(QStringLiteral("id")), nullptr);  // no fields before the first open
  EXPECT_THROW(ds->FieldByName(QStringLiteral("id")), EDatabaseError);
  ds->Open();
  ds->SetRecNo(3);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("c"));
  EXPECT_FALSE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  ds->SetRecNo(9);  // out of range: stays
  EXPECT_EQ(ds->RecNo(), 3);
  // While inserting, RecNo is -1 and RecordCount leaves out the unposted row; Cancel goes back to
  // row 3.
  ds->Insert();
  EXPECT_EQ(ds->RecNo(), -1);
  EXPECT_EQ(ds->RecordCount(), 3);
  ds->Cancel();
  EXPECT_EQ(ds->RecNo(), 3);
  ds->Close();
  EXPECT_EQ(ds->RecNo(), -1);
  // After Close the field objects remain and read as null.
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("name"))->IsNull());
}

// Open fires afterScroll once along with afterOpen; stateChanged fires once when opening and once
// when closing, and a Next that cannot move fires nothing.
TEST_P(DataSetCursorTest, EventsFireOnOpenMovesAndCloseOnly) {
  MakeNamesTable({QStringLiteral("a"), QStringLiteral("b")});
  auto ds = NewDataSet();
  ds->SetCommandText(QStringLiteral("SELECT * FROM t ORDER BY id"));
  TSignalCount opened(ds.get(), &TDataSet::afterOpen);
  TSignalCount scrolled(ds.get(), &TDataSet::afterScroll);
  TSignalCount closed(ds.get(), &TDataSet::afterClose);
  TSignalCount states(ds.get(), &TDataSet::stateChanged);
  ds->Open();
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(scrolled.count(), 1);
  EXPECT_EQ(states.count(), 1);
  ds->Next();
  EXPECT_EQ(scrolled.count(), 2);
  ds->Next();  // at the end already: no move, no scroll
  EXPECT_EQ(scrolled.count(), 2);
  EXPECT_TRUE(ds->Eof());
  ds->Close();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(states.count(), 2);
  EXPECT_EQ(ds->State(), dsInactive);
}

// ValueAt takes a zero-based row (0 is RecNo 1) and either a field or a name matched without
// regard to case. A row out of range or an unknown name gives a null QVariant, and the cursor, the
// fields and the signals are left untouched.
TEST_P(DataSetCursorTest, ValueAtReadsAnyRowWithoutMovingOrEvents) {
  MakeNamesTable({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM t ORDER BY id"));
  ds->Next();
  TSignalCount scrolled(ds.get(), &TDataSet::afterScroll);
  TSignalCount changed(ds.get(), &TDataSet::dataChanged);
  TField* name = ds->FieldByName(QStringLiteral("name"));
  EXPECT_EQ(ds->ValueAt(0, name).toString(), QStringLiteral("a"));
  EXPECT_EQ(ds->ValueAt(2, QStringLiteral("NAME")).toString(), QStringLiteral("c"));
  EXPECT_EQ(ds->ValueAt(2, QStringLiteral("qty")).toLongLong(), 30);
  EXPECT_TRUE(ds->ValueAt(3, name).isNull());
  EXPECT_TRUE(ds->ValueAt(-1, name).isNull());
  EXPECT_TRUE(ds->ValueAt(0, QStringLiteral("nope")).isNull());
  EXPECT_EQ(ds->DisplayTextAt(0, name), QStringLiteral("a"));
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(name->AsString(), QStringLiteral("b"));
  EXPECT_EQ(scrolled.count(), 0);
  EXPECT_EQ(changed.count(), 0);

  // The row being edited shows its pending values.
  ds->Edit();
  name->SetAsString(QStringLiteral("bee"));
  // Row 1 is RecNo 2, the record being edited, so it shows the unposted "bee" while the other rows
  // show what was fetched.
  EXPECT_EQ(ds->ValueAt(1, name).toString(), QStringLiteral("bee"));
  EXPECT_EQ(ds->ValueAt(0, name).toString(), QStringLiteral("a"));
  ds->Cancel();
}

// A failed Open throws EDatabaseError carrying the driver's text and leaves the data set inactive;
// a connection name that is not registered fails in the same way.
TEST_P(DataSetCursorTest, FailuresToOpenCarryTheDriverMessageAndLeaveItClosed) {
  auto ds = NewDataSet();
  ds->SetCommandText(QStringLiteral("SELECT * FROM no_such_table"));
  try {
    ds->Open();
    ADD_FAILURE() << "opened a missing table";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("no_such_table"))) << e.Message().toStdString();
  }
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(ds->State(), dsInactive);

  auto none = std::make_unique<TDataSet>();
  none->SetDatabaseConnectionName(QStringLiteral("no such connection"));
  none->SetTableName(QStringLiteral("t"));
  EXPECT_THROW(none->Open(), EDatabaseError);
  EXPECT_FALSE(none->Active());
}

TEST_P(DataSetCursorTest, ExecSQLBindsValuesAndCountsRows) {
  MakeNamesTable({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto ds = NewDataSet();
  // The values are bound as parameters, so the text with quotes and semicolons is stored as plain
  // data: two rows have qty of at least 20, the count query finds the text twice, and table t is
  // still there.
  EXPECT_EQ(ds->ExecSQL(QStringLiteral("UPDATE t SET name = ? WHERE qty >= ?"),
                        {QStringLiteral("x'; DROP TABLE t; --"), 20}),
            2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM t WHERE name = 'x''; DROP TABLE t; --'")).toInt(), 2);
  EXPECT_THROW(ds->ExecSQL(QStringLiteral("UPDATE nowhere SET a = 1")), EDatabaseError);
  // Statements that cannot be prepared run too.
  ds->ExecSQL(QStringLiteral("CREATE TABLE made_here (a INTEGER)"));
  // Once a table exists, parameters bind again, and one inserted row is reported as 1.
  EXPECT_EQ(ds->ExecSQL(QStringLiteral("INSERT INTO made_here VALUES (?)"), {7}), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT a FROM made_here")).toInt(), 7);
}

OVARO_BOTH_BACKENDS(DataSetCursorTest);

}  // namespace
}  // namespace ovaro::test
