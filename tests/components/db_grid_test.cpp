// The data grid: its payload with customised columns and the option set, the option bits
// on the view, and the grid over real SQLite and PostgreSQL tables: reading rows without
// moving the cursor, the current row following the cursor and moving it, typing into
// cells and posting or cancelling, inserting and deleting, and the binding by data-set
// name on a loaded form.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "components/data_aware/db_grid.h"
#include "components/data_aware/db_navigator.h"
#include "components/data_sets/db_table.h"
#include "components/kind_registry.h"
#include "data/data_set_test_support.h"
#include "data/data_source.h"
#include "data/field.h"
#include "data/kv_db_connection.h"
#include "model/object_io.h"
#include "model/project_body.h"
#include "payload_test_support.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "runtime/property_controls.h"
#include "support/scripted_ui.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

using test::Load;
using test::Save;

TDBGridColumn SampleColumn(const QString& field, const QString& caption, int width) {
  TDBGridColumn c;
  c.Alignment = taRightJustify;
  c.Color = 0x00CCEEFF;
  c.DropDownRows = 3;
  c.FieldName = field;
  c.Font.Name = "DejaVu Sans";
  c.Font.Size = 11;
  c.Font.Style = fsBold;
  c.Font.Color = 0x000000FF;
  c.PickList = {"red", "green", "blue"};
  c.ReadOnly = true;
  c.Width = width;
  c.TitleAlignment = taCenter;
  c.TitleCaption = caption;
  c.TitleColor = 0x0080FF80;
  c.TitleFont.Name = "DejaVu Serif";
  c.TitleFont.Size = 9;
  c.TitleFont.Style = fsItalic | fsUnderline;
  return c;
}

TDBGridSettings OddGrid() {
  TDBGridSettings s;
  s.WebRowLimit = 25;
  s.WebRowCurrentColor = 0x00112233;
  s.WebRowAlternateColor = 0x00445566;
  s.WebRollOverColor = 0x00778899;
  s.WebRowClick = true;
  s.WebFromStart = true;
  s.WebUseFrame = true;
  s.WebUseSize = false;
  s.WebGridLines = true;
  s.BorderStyle = bsNone;
  s.Color = 0x00F0E0D0;
  s.DataSetName = "Orders";
  s.FixedColor = 0x00A0B0C0;
  s.Font.Name = "DejaVu Sans Mono";
  s.Font.Size = 10;
  s.Options = DBGridOptionBit(dgTitles) | DBGridOptionBit(dgRowSelect) | DBGridOptionBit(dgMultiSelect) |
              0x8000;  // an unknown high bit is kept as stored
  s.ReadOnly = true;
  s.TabStop = false;
  s.TitleFont.Name = "DejaVu Serif";
  s.TitleFont.Style = fsBold;
  s.Columns = {SampleColumn("name", "Name of item", 120), SampleColumn("", "Loose", 40)};
  s.Columns[1].PickList.clear();
  s.Columns[1].ReadOnly = false;
  return s;
}

// --- payload -----------------------------------------------------------------------------

TEST(DBGridPayload, DefaultAndCustomisedPayloadsRoundTripByteForByte) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  test::ExpectPayloadRoundTrips({
      {"grid", [] { return std::make_unique<TKvDBGrid>(); }, [] { return test::PayloadOf(OddGrid(), kDBGridCodes); }},
  });
  EXPECT_TRUE(ui.requests().empty());
}

TEST(DBGridPayload, NewGridStoresDefaultsAndNoColumns) {
  TKvDBGrid grid;
  const QByteArray bytes = Save(grid);
  // The column count closes the payload: 0 for a grid whose columns were never set up.
  EXPECT_EQ(bytes.right(4), QByteArray(4, '\0'));
  EXPECT_FALSE(grid.ColumnsCustomised());
  EXPECT_EQ(grid.Settings.Options, kDefaultDBGridOptions);
  EXPECT_EQ(grid.Settings.WebRowLimit, 10);
  EXPECT_EQ(grid.Settings.WebRowCurrentColor, 0xFFFF00);
  EXPECT_EQ(grid.Settings.WebRollOverColor, clNone);
  EXPECT_TRUE(grid.Settings.WebUseSize);
  EXPECT_EQ(grid.Widget()->size(), QSize(289, 193));
}

TEST(DBGridPayload, CustomisedColumnsComeBackWithTitlesWidthsPickListsAndFonts) {
  TKvDBGrid grid;
  ASSERT_TRUE(Load(grid, test::PayloadOf(OddGrid(), kDBGridCodes)));
  EXPECT_TRUE(grid.ColumnsCustomised());
  ASSERT_EQ(grid.Settings.Columns.size(), 2u);
  EXPECT_EQ(grid.Settings.Columns, OddGrid().Columns);
  // Without a data source the customised columns still show, with their titles.
  TDBGridModel* model = grid.Model();
  ASSERT_EQ(model->columnCount(), 2);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name of item");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Loose");
  EXPECT_EQ(grid.View()->horizontalHeader()->sectionSize(0), 120);
  EXPECT_EQ(grid.View()->horizontalHeader()->sectionSize(1), 40);
  const QFont title = model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
  EXPECT_EQ(title.family(), "DejaVu Serif");
  EXPECT_TRUE(title.italic());
  EXPECT_TRUE(title.underline());
  EXPECT_EQ(model->ColumnAt(0)->PickList, QStringList({"red", "green", "blue"}));
}

TEST(DBGridPayload, AWidthDraggedInTheViewIsStored) {
  TKvDBGrid grid;
  ASSERT_TRUE(Load(grid, test::PayloadOf(OddGrid(), kDBGridCodes)));
  grid.View()->horizontalHeader()->resizeSection(0, 77);
  TKvDBGrid second;
  ASSERT_TRUE(Load(second, Save(grid)));
  EXPECT_EQ(second.Settings.Columns[0].Width, 77);
  EXPECT_EQ(second.Settings.Columns[1].Width, 40);
}

// Every cut of a payload with columns is refused with exactly one box; a swollen column
// count is refused before anything is made for it.
TEST(DBGridPayload, CutOrSwollenPayloadsFailWithOneReport) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  const QByteArray full = test::PayloadOf(OddGrid(), kDBGridCodes);
  for (int cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    test::ScopedScriptedUi ui;
    TKvDBGrid grid;
    TMemoryStream s(full.left(cut));
    EXPECT_FALSE(grid.LoadFromStream(&s));
    EXPECT_EQ(ui.requests().size(), 1u);
  }
  TDBGridSettings plain = OddGrid();
  plain.Columns.clear();
  QByteArray swollen = test::PayloadOf(plain, kDBGridCodes);
  swollen.replace(swollen.size() - 4, 4, QByteArray::fromHex("ffffff7f"));
  test::ScopedScriptedUi ui;
  TKvDBGrid grid;
  EXPECT_FALSE(Load(grid, swollen));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.contains("/4058)")) << ui.requests()[0].text.toStdString();

  // A column that breaks off is reported with the column's own code, once.
  QByteArray oneColumn = test::PayloadOf(OddGrid(), kDBGridCodes);
  // Into the last column's title colour, just before its title font (12 characters).
  oneColumn.chop((4 + 2 * 12 + 10) + 2);
  test::ScopedScriptedUi ui2;
  TKvDBGrid grid2;
  EXPECT_FALSE(Load(grid2, oneColumn));
  ASSERT_EQ(ui2.requests().size(), 1u);
  EXPECT_TRUE(ui2.requests()[0].text.contains("/4057)")) << ui2.requests()[0].text.toStdString();
}

// --- options on the view -----------------------------------------------------------------

TEST(DBGridOptions, EachOptionBitChangesItsViewBehaviour) {
  struct TCase {
    TDBGridOption option;
    std::function<bool(const QTableView&)> shows;
  };
  const std::vector<TCase> cases = {
      {dgTitles, [](const QTableView& v) { return !v.horizontalHeader()->isHidden(); }},
      {dgIndicator, [](const QTableView& v) { return !v.verticalHeader()->isHidden(); }},
      {dgColumnResize,
       [](const QTableView& v) { return v.horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive; }},
      {dgTabs, [](const QTableView& v) { return v.tabKeyNavigation(); }},
      {dgRowSelect, [](const QTableView& v) { return v.selectionBehavior() == QAbstractItemView::SelectRows; }},
      {dgMultiSelect,
       [](const QTableView& v) { return v.selectionMode() == QAbstractItemView::ExtendedSelection; }},
      {dgEditing, [](const QTableView& v) { return v.editTriggers() != QAbstractItemView::NoEditTriggers; }},
      {dgAlwaysShowEditor,
       [](const QTableView& v) { return v.editTriggers() == QAbstractItemView::AllEditTriggers; }},
      {dgTitleClick, [](const QTableView& v) { return v.horizontalHeader()->sectionsClickable(); }},
      {dgTitleHotTrack, [](const QTableView& v) { return v.horizontalHeader()->highlightSections(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.option));
    for (bool on : {true, false}) {
      TKvDBGrid grid;
      grid.Settings.Columns = {SampleColumn("a", "A", 50)};
      grid.Settings.Options = kDefaultDBGridOptions;
      if (c.option == dgAlwaysShowEditor) grid.Settings.Set(dgEditing, true);
      grid.Settings.Set(c.option, on);
      grid.ApplySettings();
      EXPECT_EQ(c.shows(*grid.View()), on) << (on ? "set" : "cleared");
    }
  }
  // Lines: both kinds are the view's own grid; one kind alone is drawn by the delegate.
  TKvDBGrid grid;
  grid.Settings.Set(dgRowLines, false);
  grid.ApplySettings();
  EXPECT_FALSE(grid.View()->showGrid());
  grid.Settings.Set(dgRowLines, true);
  grid.ApplySettings();
  EXPECT_TRUE(grid.View()->showGrid());
  // The read-only flag turns editing off whatever the options say.
  grid.Settings.ReadOnly = true;
  grid.ApplySettings();
  EXPECT_EQ(grid.View()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(grid.Model()->EditingAllowed());
}

// The grid's named properties reach its stored settings and show on the view.
TEST(DBGridOptions, NamedPropertiesReadOnlyFixedColorBackColorAndFont) {
  TKvDBGrid grid;
  TKvValue v;
  ASSERT_TRUE(ReadControlProperty(grid, "[ReadOnly]", v));
  EXPECT_FALSE(v.Boolean);
  WriteControlProperty(grid, "[ReadOnly]", TKvValue::OfBoolean(true));
  EXPECT_TRUE(grid.Settings.ReadOnly);
  EXPECT_EQ(grid.View()->editTriggers(), QAbstractItemView::NoEditTriggers);

  ASSERT_TRUE(ReadControlProperty(grid, "[FixedColor]", v));
  EXPECT_EQ(v.Integer, clBtnFace);
  WriteControlProperty(grid, "[FixedColor]", TKvValue::OfColor(0x0000FF));
  EXPECT_EQ(grid.Settings.FixedColor, 0x0000FF);
  EXPECT_EQ(grid.View()->horizontalHeader()->palette().color(QPalette::Button), QColor(255, 0, 0));
  ASSERT_TRUE(ReadControlProperty(grid, "[FixedColor]", v));
  EXPECT_EQ(v.Integer, 0x0000FF);

  WriteControlProperty(grid, "[BackColor]", TKvValue::OfColor(0x00FF00));
  EXPECT_EQ(grid.View()->palette().color(QPalette::Base), QColor(0, 255, 0));
  ASSERT_TRUE(ReadControlProperty(grid, "[BackColor]", v));
  EXPECT_EQ(v.Integer, 0x00FF00);
}

// --- on a database -----------------------------------------------------------------------

class DBGridOnDatabase : public test::DataSetBackendTest {
 protected:
  void SetUp() override {
    DataSetBackendTest::SetUp();
    MakeNamesTable({"alpha", "bravo", "charlie", "delta", "echo"});
    ds_ = OpenTable("t");
    ds_->SetIndexFieldNames("id");
    source_.SetDataSet(ds_.get());
    grid_ = std::make_unique<TKvDBGrid>();
    grid_->View()->resize(400, 300);
    grid_->View()->show();
    grid_->SetDataSource(&source_);
    QApplication::processEvents();
  }
  void TearDown() override {
    grid_.reset();
    source_.SetDataSet(nullptr);
    ds_.reset();
    DataSetBackendTest::TearDown();
  }

  QTableView* View() { return grid_->View(); }
  TDBGridModel* Model() { return grid_->Model(); }
  QString Cell(int row, int column) { return Model()->index(row, column).data().toString(); }
  int Column(const QString& name) {
    for (int c = 0; c < Model()->columnCount(); ++c)
      if (Model()->headerData(c, Qt::Horizontal).toString() == name) return c;
    return -1;
  }

  // Opens the cell's editor as a double click would, puts text in it and presses Enter.
  void TypeInto(int row, int column, const QString& text) {
    const QModelIndex index = Model()->index(row, column);
    View()->setCurrentIndex(index);
    View()->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(grid_->Delegate()->OpenEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();  // the view commits and closes the editor queued
  }

  QString NameInDatabase(int id) {
    return Scalar(QStringLiteral("SELECT name FROM t WHERE id = %1").arg(id)).toString();
  }

  std::unique_ptr<TDataSet> ds_;
  TDataSource source_;
  std::unique_ptr<TKvDBGrid> grid_;
};

TEST_P(DBGridOnDatabase, NoStoredColumnsShowTheDataSetsColumnsAndEveryRow) {
  ASSERT_EQ(Model()->columnCount(), 3);
  EXPECT_EQ(Model()->headerData(0, Qt::Horizontal).toString(), "id");
  EXPECT_EQ(Model()->headerData(1, Qt::Horizontal).toString(), "name");
  EXPECT_EQ(Model()->headerData(2, Qt::Horizontal).toString(), "qty");
  ASSERT_EQ(Model()->rowCount(), 5);
  ds_->Last();
  // Reading every cell leaves the cursor where it is and fires no move.
  test::TSignalCount scrolls(ds_.get(), &TDataSet::afterScroll);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
    EXPECT_EQ(Cell(r, 2), QString::number((r + 1) * 10));
  }
  EXPECT_EQ(Cell(2, 1), "charlie");
  EXPECT_EQ(ds_->RecNo(), 5);
  EXPECT_EQ(scrolls.count(), 0);
  // Numbers sit on the right.
  EXPECT_TRUE(Model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

TEST_P(DBGridOnDatabase, CurrentRowFollowsTheCursorAndMovesIt) {
  EXPECT_EQ(View()->currentIndex().row(), 0);
  EXPECT_EQ(Model()->headerData(0, Qt::Vertical).toString(), TDBGridModel::IndicatorText(dsBrowse));
  ds_->Last();
  EXPECT_EQ(View()->currentIndex().row(), 4);
  EXPECT_EQ(Model()->headerData(4, Qt::Vertical).toString(), TDBGridModel::IndicatorText(dsBrowse));
  EXPECT_EQ(Model()->headerData(0, Qt::Vertical).toString(), "");
  View()->setCurrentIndex(Model()->index(2, 1));
  EXPECT_EQ(ds_->RecNo(), 3);
  EXPECT_EQ(ds_->FieldByName("name")->AsString(), "charlie");
  // Keys move the cursor the same way.
  View()->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(View(), &down);
  EXPECT_EQ(ds_->RecNo(), 4);
}

TEST_P(DBGridOnDatabase, TypingThenMovingToAnotherRowPostsTheRow) {
  const int name = Column("name");
  TypeInto(1, name, "Bravissimo");
  // The edit is pending: the data set edits, the database still has the old value.
  EXPECT_EQ(ds_->State(), dsEdit);
  EXPECT_EQ(Model()->headerData(1, Qt::Vertical).toString(), TDBGridModel::IndicatorText(dsEdit));
  EXPECT_EQ(Cell(1, name), "Bravissimo");
  EXPECT_EQ(NameInDatabase(2), "bravo");
  View()->setCurrentIndex(Model()->index(3, name));
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(ds_->RecNo(), 4);
  EXPECT_EQ(NameInDatabase(2), "Bravissimo");
  EXPECT_EQ(Cell(1, name), "Bravissimo");
}

TEST_P(DBGridOnDatabase, AKeystrokeStartsTheEditAndTheNavigatorPostsIt) {
  TKvDBNavigator nav;
  nav.SetDataSource(&source_);
  const int name = Column("name");
  View()->setFocus();
  View()->setCurrentIndex(Model()->index(2, name));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "Z");
  QApplication::sendEvent(View(), &key);
  auto* editor = qobject_cast<QLineEdit*>(grid_->Delegate()->OpenEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "Z");
  editor->setText("Zulu");
  // The editor is still open: posting takes its text first.
  ASSERT_TRUE(nav.Button(nbPost)->isEnabled() || ds_->State() == dsBrowse);
  EXPECT_TRUE(nav.BtnClick(nbPost));
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(NameInDatabase(3), "Zulu");
}

TEST_P(DBGridOnDatabase, CancelRestoresTheRow) {
  TKvDBNavigator nav;
  nav.SetDataSource(&source_);
  const int name = Column("name");
  TypeInto(3, name, "Changed");
  EXPECT_EQ(Cell(3, name), "Changed");
  EXPECT_TRUE(nav.Button(nbCancel)->isEnabled());
  EXPECT_TRUE(nav.BtnClick(nbCancel));
  EXPECT_EQ(Cell(3, name), "delta");
  EXPECT_EQ(ds_->State(), dsBrowse);
  // Escape in the grid does the same.
  TypeInto(0, name, "Other");
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(View(), &esc);
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(Cell(0, name), "alpha");
  // Nothing of it reached the database, even after moving on.
  View()->setCurrentIndex(Model()->index(4, name));
  EXPECT_EQ(NameInDatabase(4), "delta");
  EXPECT_EQ(NameInDatabase(1), "alpha");
}

TEST_P(DBGridOnDatabase, InsertedRowShowsInPlaceAndPostsOnLeaving) {
  ds_->SetRecNo(3);
  ASSERT_TRUE(grid_->InsertRecord());
  ASSERT_EQ(Model()->rowCount(), 6);
  EXPECT_EQ(View()->currentIndex().row(), 2);
  EXPECT_EQ(Model()->headerData(2, Qt::Vertical).toString(), TDBGridModel::IndicatorText(dsInsert));
  EXPECT_EQ(Cell(3, Column("name")), "charlie");  // the rows below moved down one
  TypeInto(2, Column("id"), "42");
  TypeInto(2, Column("name"), "newcomer");
  View()->setCurrentIndex(Model()->index(0, 0));
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(Model()->rowCount(), 6);
  EXPECT_EQ(NameInDatabase(42), "newcomer");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t").toInt(), 6);
  EXPECT_EQ(ds_->RecNo(), 1);
}

TEST_P(DBGridOnDatabase, AnUntouchedInsertIsDroppedWhenTheCursorLeaves) {
  ds_->SetRecNo(2);
  ASSERT_TRUE(grid_->InsertRecord());
  ASSERT_EQ(Model()->rowCount(), 6);
  // Row 4 of the grid is row 3 of the data once the empty insert is gone.
  View()->setCurrentIndex(Model()->index(4, 1));
  EXPECT_EQ(Model()->rowCount(), 5);
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(ds_->FieldByName("name")->AsString(), "delta");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t").toInt(), 5);
}

// Down on the last row adds a record when the grid may insert; Esc drops one nothing was
// typed into, and Down on such a record adds no second one.
TEST_P(DBGridOnDatabase, DownOnTheLastRowAppendsAndEscapeDropsTheUntouchedRecord) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  auto press = [this](int key) {
    QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(View(), &k);
  };
  View()->setFocus();
  ds_->Last();
  press(Qt::Key_Down);
  EXPECT_EQ(ds_->State(), dsInsert);
  ASSERT_EQ(Model()->rowCount(), 6);
  EXPECT_EQ(View()->currentIndex().row(), 5);
  EXPECT_EQ(Model()->headerData(5, Qt::Vertical).toString(), TDBGridModel::IndicatorText(dsInsert));
  press(Qt::Key_Down);
  EXPECT_EQ(Model()->rowCount(), 6) << "an untouched new record gets no second one";
  press(Qt::Key_Escape);
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(Model()->rowCount(), 5);
  EXPECT_EQ(View()->currentIndex().row(), 4);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t").toInt(), 5);

  // Typed into, the new record is posted by the next Down, which adds another.
  press(Qt::Key_Down);
  TypeInto(5, Column("id"), "77");
  TypeInto(5, Column("name"), "golf");
  press(Qt::Key_Down);
  EXPECT_EQ(NameInDatabase(77), "golf");
  EXPECT_EQ(ds_->State(), dsInsert);
  EXPECT_EQ(Model()->rowCount(), 7);
  press(Qt::Key_Escape);
  EXPECT_EQ(Model()->rowCount(), 6);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t").toInt(), 6);

  // Down elsewhere only moves; a grid that may not edit never adds a record.
  ds_->First();
  press(Qt::Key_Down);
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(ds_->RecNo(), 2);
  grid_->Settings.ReadOnly = true;
  grid_->ApplySettings();
  ds_->Last();
  press(Qt::Key_Down);
  EXPECT_EQ(ds_->State(), dsBrowse);
  EXPECT_EQ(Model()->rowCount(), 6);
  EXPECT_TRUE(ui.requests().empty());
}

TEST_P(DBGridOnDatabase, DeleteAsksFirstAndRemovesTheRow) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  ds_->SetRecNo(2);
  ui.ui().QueueAnswer(mbCancel);
  EXPECT_FALSE(grid_->DeleteRecord());
  EXPECT_EQ(Model()->rowCount(), 5);
  ui.ui().QueueAnswer(mbOk);
  EXPECT_TRUE(grid_->DeleteRecord());
  ASSERT_EQ(ui.requests().size(), 2u);
  EXPECT_EQ(ui.requests()[0].text, "Delete record?");
  EXPECT_EQ(Model()->rowCount(), 4);
  EXPECT_EQ(Cell(1, 1), "charlie");
  EXPECT_EQ(View()->currentIndex().row(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t WHERE id = 2").toInt(), 0);
}

TEST_P(DBGridOnDatabase, ARefusedPostIsReportedAndTheRowStaysCurrent) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  const int id = Column("id");
  // Another row has id 5 already: the key clash makes the database refuse the update.
  TypeInto(1, id, "5");
  View()->setCurrentIndex(Model()->index(3, id));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].title, "Error");
  EXPECT_EQ(ds_->State(), dsEdit);
  EXPECT_EQ(View()->currentIndex().row(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t WHERE id = 2").toInt(), 1);
  ds_->Cancel();
  EXPECT_EQ(Cell(1, id), "2");
}

TEST_P(DBGridOnDatabase, CustomisedColumnsPickListsAndReadOnlyColumns) {
  TDBGridColumn name = SampleColumn("name", "Label", 90);
  name.ReadOnly = false;
  TDBGridColumn qty = SampleColumn("qty", "", 50);
  qty.PickList.clear();  // read-only, no pick list
  TDBGridColumn missing = SampleColumn("nosuch", "Gone", 30);
  grid_->Settings.Columns = {name, qty, missing};
  grid_->ApplySettings();
  ASSERT_EQ(Model()->columnCount(), 3);
  EXPECT_EQ(Model()->headerData(0, Qt::Horizontal).toString(), "Label");
  EXPECT_EQ(Model()->headerData(1, Qt::Horizontal).toString(), "qty");  // no caption: the field's label
  EXPECT_EQ(Cell(0, 0), "alpha");
  EXPECT_EQ(Cell(0, 2), "");  // a column naming no field shows nothing
  EXPECT_FALSE(Model()->flags(Model()->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(Model()->flags(Model()->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_TRUE(Model()->flags(Model()->index(0, 0)) & Qt::ItemIsEditable);
  // The pick list column edits in a drop-down of its entries.
  const QModelIndex cell = Model()->index(1, 0);
  View()->setCurrentIndex(cell);
  View()->edit(cell);
  auto* combo = qobject_cast<QComboBox*>(grid_->Delegate()->OpenEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->maxVisibleItems(), 3);
  EXPECT_EQ(combo->currentText(), "bravo");
  combo->setCurrentIndex(1);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(combo, &enter);
  QApplication::processEvents();
  ds_->Post();
  EXPECT_EQ(NameInDatabase(2), "green");
}

TEST_P(DBGridOnDatabase, ClosingAndReopeningStartsOverAndNoSourceShowsNothing) {
  ds_->Close();
  EXPECT_EQ(Model()->rowCount(), 0);
  EXPECT_EQ(Model()->columnCount(), 0);
  ds_->Open();
  EXPECT_EQ(Model()->rowCount(), 5);
  EXPECT_EQ(Model()->columnCount(), 3);
  Exec("INSERT INTO t (id, name, qty) VALUES (6, 'foxtrot', 60)");
  ds_->Refresh();
  EXPECT_EQ(Model()->rowCount(), 6);
  grid_->SetDataSource(nullptr);
  EXPECT_EQ(Model()->rowCount(), 0);
}

TEST_P(DBGridOnDatabase, RowsAreReadAsTheViewAndTheCursorReachThem) {
  constexpr int kRows = 500;
  Exec("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(20))");
  Exec(Pg() ? QStringLiteral("INSERT INTO big SELECT g, 'row ' || g FROM generate_series(1, %1) g").arg(kRows)
            : QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                             "INSERT INTO big SELECT g, 'row ' || g FROM s")
                  .arg(kRows));
  auto big = NewDataSet();
  big->SetFetchPageSize(20);
  big->SetCommandText("SELECT * FROM big ORDER BY id");
  big->Open();
  source_.SetDataSet(big.get());
  QApplication::processEvents();
  // The model shows the rows read so far: the first page, and what the view asked for
  // to fill itself.
  EXPECT_EQ(Model()->rowCount(), big->FetchedRecordCount());
  EXPECT_GE(Model()->rowCount(), 20);
  EXPECT_LT(Model()->rowCount(), kRows);
  EXPECT_TRUE(Model()->canFetchMore({}));
  EXPECT_EQ(Cell(19, 1), "row 20");

  // Scrolled to its end, the view asks for the next page.
  const int before = Model()->rowCount();
  View()->verticalScrollBar()->setValue(View()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_GT(Model()->rowCount(), before);
  EXPECT_EQ(Model()->rowCount(), big->FetchedRecordCount());

  // The cursor moved past the rows shown: the grid grows and its current row follows.
  big->SetRecNo(250);
  EXPECT_GE(Model()->rowCount(), 250);
  EXPECT_EQ(View()->currentIndex().row(), 249);
  EXPECT_EQ(Cell(249, 1), "row 250");
  // Down on the last row shown goes on to the next (the view may have read on already
  // to show the rows below the current one).
  big->SetRecNo(big->FetchedRecordCount());
  QApplication::processEvents();
  const int at = big->RecNo();
  View()->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(View(), &down);
  EXPECT_EQ(big->RecNo(), at + 1);
  EXPECT_EQ(View()->currentIndex().row(), at);
  EXPECT_EQ(Cell(at, 1), QStringLiteral("row %1").arg(at + 1));

  // Last reads everything; so does a count asked for elsewhere.
  big->Last();
  EXPECT_EQ(Model()->rowCount(), kRows);
  EXPECT_FALSE(Model()->canFetchMore({}));
  EXPECT_EQ(View()->currentIndex().row(), kRows - 1);
  EXPECT_EQ(Cell(kRows - 1, 1), "row 500");
  source_.SetDataSet(nullptr);
}

OVARO_BOTH_BACKENDS(DBGridOnDatabase);

// --- binding on a loaded form ------------------------------------------------------------

TEST(DBGridBinding, BoundByNameAndAMissingNameShowsNothingSilently) {
  RegisterComponentKinds();
  ResetProject(false, atNormal);
  InstallDataBindingHooks();
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  QTemporaryDir dir;
  const QString file = dir.filePath("shop.db");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grid-binding-setup");
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("create table items (id integer primary key, name varchar(20))"));
    ASSERT_TRUE(q.exec("insert into items values (1, 'one'), (2, 'two'), (3, 'three')"));
    db.close();
  }
  QSqlDatabase::removeDatabase("grid-binding-setup");
  auto connection = std::make_unique<TKvDBConnection>();
  connection->Settings.DBConnectionName = "Shop";
  connection->Settings.DBConnectionType = dctAccess;
  connection->Settings.DBConnectionString = file;
  TKvDBConnection* live = connection.get();
  DBConnections().push_back(std::move(connection));
  ASSERT_TRUE(live->DoOpen(1));

  QByteArray bytes;
  {
    TKivoForm design;
    design.InitForm("Grid");
    TKvObject& root = *design.PanelObject;
    TKvObject* table = AddKvObject(root, otDBTable, 8, &design, 8);
    TKvObject* good = AddKvObject(root, otDBGrid, 8, &design, 40);
    TKvObject* bad = AddKvObject(root, otDBGrid, 300, &design, 40);
    TKvObject* nav = AddKvObject(root, otDBNavigator, 8, &design, 240);
    ASSERT_TRUE(table && good && bad && nav);
    table->ObjectName = "Items";
    good->ObjectName = "Good";
    bad->ObjectName = "Bad";
    nav->ObjectName = "Nav";
    auto* t = dynamic_cast<TKvDBTable*>(table->ObjectControl.get());
    ASSERT_NE(t, nullptr);
    t->Settings.DatabaseName = "Shop";
    t->Settings.TableName = "items";
    t->ApplySettings();
    ASSERT_TRUE(t->DoActive(true, 1));
    dynamic_cast<TKvDBGrid*>(good->ObjectControl.get())->Settings.DataSetName = "Items";
    dynamic_cast<TKvDBGrid*>(bad->ObjectControl.get())->Settings.DataSetName = "NoSuchTable";
    dynamic_cast<TKvDBNavigator*>(nav->ObjectControl.get())->Settings.DataSetName = "Items";
    TMemoryStream out;
    ASSERT_TRUE(design.SaveToStream(&out));
    bytes = out.Data();
  }
  {
    TKivoForm form;
    form.FadeStepDelayMs = 0;
    TMemoryStream in(bytes);
    ASSERT_TRUE(form.LoadFromStream(&in, false));
    auto* good = dynamic_cast<TKvDBGrid*>(form.GetKvObjectFromName("Good")->ObjectControl.get());
    auto* bad = dynamic_cast<TKvDBGrid*>(form.GetKvObjectFromName("Bad")->ObjectControl.get());
    auto* nav = dynamic_cast<TKvDBNavigator*>(form.GetKvObjectFromName("Nav")->ObjectControl.get());
    ASSERT_TRUE(good && bad && nav);
    EXPECT_EQ(good->DataSource(), form.GetDataSourceFromName("Items"));
    ASSERT_EQ(good->Model()->rowCount(), 3);
    EXPECT_EQ(good->Model()->index(1, 1).data().toString(), "two");
    EXPECT_EQ(bad->DataSource(), nullptr);
    EXPECT_EQ(bad->Model()->rowCount(), 0);
    EXPECT_EQ(nav->DataSource(), form.GetDataSourceFromName("Items"));
    EXPECT_TRUE(nav->Button(nbNext)->isEnabled());
    EXPECT_TRUE(ui.requests().empty());

    // What a person sees: the grid on its form.
    QWidget* window = good->View()->window();
    window->resize(640, 360);
    window->show();
    QApplication::processEvents();
    const QString png = QString(OVARO_BINARY_DIR) + "/db_grid_form.png";
    EXPECT_TRUE(window->grab().save(png));
  }
  std::erase_if(DBConnections(), [live](const auto& c) { return c.get() == live; });
  ResetProject(false, atNormal);
}

}  // namespace
}  // namespace ovaro
