// The data navigator: its payload with the two-byte button set, the buttons enabled by
// the data set's state at the first, last, empty and editing records, and each button's
// command on real SQLite and PostgreSQL tables.

#include <QApplication>
#include <gtest/gtest.h>

#include "components/data_aware/db_navigator.h"
#include "data/data_set_test_support.h"
#include "data/data_source.h"
#include "data/field.h"
#include "payload_test_support.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::Load;
using test::Save;

TDBNavigatorSettings OddNavigator() {
  TDBNavigatorSettings s;
  s.ConfirmDelete = false;
  s.DataSetName = "Orders";
  s.Hints = {"Go to the top", "", "Onwards"};
  s.TabStop = true;
  s.VisibleButtons = NavigateButtonBit(nbFirst) | NavigateButtonBit(nbPost) | NavigateButtonBit(nbRefresh);
  return s;
}

// Uses the desktop mode and a scripted UI so that any message box would be recorded. Both the
// default navigator and the OddNavigator payload must load and save back byte for byte, and the
// empty request list shows that neither step reports anything.
TEST(DBNavigatorPayload, DefaultAndNonDefaultPayloadsRoundTripByteForByte) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  test::ExpectPayloadRoundTrips({
      {"navigator", [] { return std::make_unique<TKvDBNavigator>(); },
       [] { return test::PayloadOf(OddNavigator(), kDBNavigatorCodes); }},
  });
  EXPECT_TRUE(ui.requests().empty());
}

// Hiding Insert through Refresh leaves First, Prior, Next and Last, which are bits 0 to 3, so the
// set is 1+2+4+8 = 15. It is written as the two bytes 0f 00. The saved set comes from which
// buttons are hidden, since Settings is never changed by hand here.
TEST(DBNavigatorPayload, TheFirstFourButtonsStoreFifteen) {
  TKvDBNavigator nav;
  EXPECT_EQ(nav.Widget()->size(), QSize(289, 25));
  EXPECT_EQ(nav.Settings.VisibleButtons, kAllNavigateButtons);
  for (int i = nbInsert; i <= nbRefresh; ++i) nav.Button(static_cast<TNavigateBtn>(i))->hide();
  const QByteArray bytes = Save(nav);
  // The button set closes the payload, low byte first.
  EXPECT_EQ(bytes.right(2), QByteArray::fromHex("0f00"));
  TKvDBNavigator second;
  ASSERT_TRUE(Load(second, bytes));
  EXPECT_EQ(second.Settings.VisibleButtons, 15);
  // After loading, exactly the buttons past nbLast are hidden again.
  for (int i = 0; i < kNavigateButtonCount; ++i)
    EXPECT_EQ(second.Button(static_cast<TNavigateBtn>(i))->isHidden(), i > nbLast) << i;
}

// Hint i goes to button i. The empty second hint leaves Prior with its DefaultHint. Buttons past
// the end of the list, such as Refresh, keep their built-in text. Prior is also hidden, because
// VisibleButtons holds only First, Post and Refresh.
TEST(DBNavigatorPayload, HintsGoToTheButtonsAndGapsKeepTheirOwn) {
  TKvDBNavigator nav;
  ASSERT_TRUE(Load(nav, test::PayloadOf(OddNavigator(), kDBNavigatorCodes)));
  EXPECT_EQ(nav.Button(nbFirst)->toolTip(), "Go to the top");
  EXPECT_EQ(nav.Button(nbPrior)->toolTip(), TKvDBNavigator::DefaultHint(nbPrior));
  EXPECT_EQ(nav.Button(nbNext)->toolTip(), "Onwards");
  EXPECT_EQ(nav.Button(nbRefresh)->toolTip(), "Refresh data");
  EXPECT_FALSE(nav.Button(nbFirst)->isHidden());
  EXPECT_TRUE(nav.Button(nbPrior)->isHidden());
}

// Every prefix shorter than the full payload, including the empty one, must fail to load. Each cut
// gets a fresh ScopedScriptedUi, so the count of exactly one report covers that cut alone.
TEST(DBNavigatorPayload, CutPayloadsFailWithOneReport) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  const QByteArray full = test::PayloadOf(OddNavigator(), kDBNavigatorCodes);
  for (int cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    test::ScopedScriptedUi ui;
    TKvDBNavigator nav;
    TMemoryStream s(full.left(cut));
    EXPECT_FALSE(nav.LoadFromStream(&s));
    EXPECT_EQ(ui.requests().size(), 1u);
  }
}

// All buttons are off both with no data source and with a source whose data set was never opened.
// BtnClick then refuses Next and returns false.
TEST(DBNavigatorState, WithoutAnOpenDataSetEveryButtonIsOff) {
  TKvDBNavigator nav;
  for (int i = 0; i < kNavigateButtonCount; ++i) EXPECT_FALSE(nav.Button(static_cast<TNavigateBtn>(i))->isEnabled());
  TDataSet closed;
  TDataSource source;
  source.SetDataSet(&closed);
  nav.SetDataSource(&source);
  for (int i = 0; i < kNavigateButtonCount; ++i) EXPECT_FALSE(nav.Button(static_cast<TNavigateBtn>(i))->isEnabled());
  EXPECT_FALSE(nav.BtnClick(nbNext));
}

// Runs on each backend given to OVARO_BOTH_BACKENDS. Table t holds three rows sorted by id, so
// RecNo 1 to 3 are alpha, bravo and charlie, and id 2 is bravo.
class DBNavigatorOnDatabase : public test::DataSetBackendTest {
 protected:
  void SetUp() override {
    DataSetBackendTest::SetUp();
    MakeNamesTable({"alpha", "bravo", "charlie"});
    ds_ = OpenTable("t");
    ds_->SetIndexFieldNames("id");
    source_.SetDataSet(ds_.get());
    nav_.SetDataSource(&source_);
  }
  void TearDown() override {
    // The source holds a raw pointer from ds_.get(), so it is cleared before ds_ is destroyed.
    source_.SetDataSet(nullptr);
    ds_.reset();
    DataSetBackendTest::TearDown();
  }

  // The enabled buttons as a string of 0 and 1 in button order.
  std::string Enabled() {
    std::string s;
    for (int i = 0; i < kNavigateButtonCount; ++i) s += nav_.Button(static_cast<TNavigateBtn>(i))->isEnabled() ? '1' : '0';
    return s;
  }

  std::unique_ptr<TDataSet> ds_;
  TDataSource source_;
  TKvDBNavigator nav_;
};

// Movement buttons turn off at the ends: First and Prior at record 1, Next and Last at record 3.
// Post and Cancel turn on only in Edit or Insert, which turns Edit off. Insert re-enables all four
// moves. The grouped query allows no changes. Switching back to ds_ shows it kept its last
// position. On an empty table Edit stays on beside Insert and Refresh.
TEST_P(DBNavigatorOnDatabase, ButtonsFollowFirstLastEditAndEmpty) {
  //                      F P N L I D E P C R
  ds_->First();
  EXPECT_EQ(Enabled(), "0011111001");
  ds_->Next();
  EXPECT_EQ(Enabled(), "1111111001");
  ds_->Last();
  EXPECT_EQ(Enabled(), "1100111001");
  ds_->Edit();
  EXPECT_EQ(Enabled(), "1100110111");
  ds_->Cancel();
  ds_->Insert();
  EXPECT_EQ(Enabled(), "1111110111");
  ds_->Cancel();
  EXPECT_EQ(Enabled(), "1100111001");
  // Read-only: only moving and refreshing.
  auto query = OpenQuery("SELECT name, COUNT(*) AS n FROM t GROUP BY name ORDER BY name");
  source_.SetDataSet(query.get());
  EXPECT_EQ(Enabled(), "0011000001");
  source_.SetDataSet(ds_.get());
  EXPECT_EQ(Enabled(), "1100111001");
  // Empty: nothing to move to or delete, but a record can be inserted.
  Exec("DELETE FROM t");
  ds_->Refresh();
  EXPECT_EQ(Enabled(), "0000101001");
  source_.SetDataSet(nullptr);
  EXPECT_EQ(Enabled(), "0000000000");
}

// Clicks move the cursor through the trace 3, 2, 1, 2. Edit and Post therefore change row id 2
// from bravo to BRAVO. Insert followed by Cancel leaves three rows. Refresh picks up a change made
// directly in the database.
TEST_P(DBNavigatorOnDatabase, EachButtonRunsItsCommand) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  nav_.Button(nbLast)->click();
  EXPECT_EQ(ds_->RecNo(), 3);
  nav_.Button(nbPrior)->click();
  EXPECT_EQ(ds_->RecNo(), 2);
  nav_.Button(nbFirst)->click();
  EXPECT_EQ(ds_->RecNo(), 1);
  nav_.Button(nbNext)->click();
  EXPECT_EQ(ds_->RecNo(), 2);

  nav_.Button(nbEdit)->click();
  EXPECT_EQ(ds_->State(), dsEdit);
  ds_->FieldByName("name")->SetAsString("BRAVO");
  nav_.Button(nbPost)->click();
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(Scalar("SELECT name FROM t WHERE id = 2").toString(), "BRAVO");

  nav_.Button(nbInsert)->click();
  EXPECT_EQ(ds_->State(), dsInsert);
  nav_.Button(nbCancel)->click();
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(ds_->RecordCount(), 3);

  Exec("UPDATE t SET name = 'changed elsewhere' WHERE id = 3");
  nav_.Button(nbRefresh)->click();
  EXPECT_EQ(ds_->Lookup("id", 3, "name").toString(), "changed elsewhere");

  // Deleting asks; Cancel keeps the record, OK deletes it.
  ui.ui().QueueAnswer(mbCancel);
  nav_.Button(nbDelete)->click();
  EXPECT_EQ(ds_->RecordCount(), 3);
  ui.ui().QueueAnswer(mbOk);
  nav_.Button(nbDelete)->click();
  EXPECT_EQ(ds_->RecordCount(), 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t").toInt(), 2);
  ASSERT_EQ(ui.requests().size(), 2u);
  EXPECT_EQ(ui.requests()[0].text, "Delete record?");
  EXPECT_EQ(ui.requests()[0].title, "Confirm");

  // Without ConfirmDelete nothing is asked.
  nav_.Settings.ConfirmDelete = false;
  nav_.Button(nbDelete)->click();
  EXPECT_EQ(ds_->RecordCount(), 1);
  EXPECT_EQ(ui.requests().size(), 2u);
}

// Setting id to 3 collides with the existing row, so Post fails. It raises one Error message and
// leaves the set in Edit, where Cancel stays enabled to back out.
TEST_P(DBNavigatorOnDatabase, ARefusedCommandIsReportedOnce) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  ds_->Edit();
  ds_->FieldByName("id")->SetAsInteger(3);  // taken by another row
  EXPECT_FALSE(nav_.BtnClick(nbPost));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].title, "Error");
  EXPECT_EQ(ds_->State(), dsEdit);
  EXPECT_TRUE(nav_.Button(nbCancel)->isEnabled());
}

OVARO_BOTH_BACKENDS(DBNavigatorOnDatabase);

}  // namespace
}  // namespace ovaro
