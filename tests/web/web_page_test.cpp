// Pages built from saved forms: the flat object list, the data sets opened and bound as
// stored, the data-aware controls showing and changing the current record, and the forms
// a page refuses.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "components/containers/containers.h"
#include "components/data_aware/db_check_box.h"
#include "components/data_aware/db_edits.h"
#include "components/data_aware/db_grid.h"
#include "components/data_aware/db_lists.h"
#include "components/data_aware/db_navigator.h"
#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/inputs/check_box.h"
#include "components/inputs/edit.h"
#include "model/project_body.h"
#include "runtime/kivo_form.h"
#include "support/scripted_ui.h"
#include "web/controls/web_data_sets.h"
#include "web/controls/web_grid.h"
#include "web/web_fixture.h"
#include "web/web_test_support.h"

namespace ovaro {
namespace {

using test::TFormDesign;

// Each test starts from a 25-row items table and a connected project, adds its forms, and then
// builds a page from the saved project.
class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.CreateDatabase(25);
    fixture_.BeginProject();
  }

  std::unique_ptr<TWebForm> Build(int formIndex = 0) {
    // project_ keeps the saved project alive for the whole test, so tests that build a TWebForm
    // themselves can share it.
    project_ = fixture_.Save();
    auto page = std::make_unique<TWebForm>(project_);
    page->LoadFromFormData(formIndex);
    return page;
  }

  std::unique_ptr<test::THtmlNode> Parse(const TWebForm& page) {
    QString error;
    // A parse failure is reported with its error text, and the null result is still returned for
    // the caller's ASSERT.
    auto dom = test::ParseHtml(page.Render(), &error);
    EXPECT_TRUE(dom) << error.toStdString();
    return dom;
  }

  // The texts of the grid's body cells, row by row.
  static QStringList GridRows(const TWebControl& grid) {
    QStringList rows;
    auto node = test::RenderedNode(grid);
    for (const test::THtmlNode* tr : node->FindAll("tr")) {
      QStringList cells;
      for (const test::THtmlNode* td : tr->FindAll("td")) cells << td->Text();
      // Rows without any td cell are skipped. Each kept row is its cells joined by '|', for
      // example "1|Item 1|10".
      if (!cells.isEmpty()) rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }

  // The value of a field of the items table as another connection reads it.
  QString Stored(const QString& sql) {
    const QString name = QStringLiteral("checker");
    QString value;
    {
      // A separate named connection reads the file, so the check does not go through the page's
      // own connection.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(fixture_.DatabasePath());
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      if (q.exec(sql) && q.next()) value = q.value(0).toString();
    }
    // The QSqlDatabase handle and the query go out of scope first, because Qt expects no live
    // handle when a connection is removed.
    QSqlDatabase::removeDatabase(name);
    return value;
  }

  test::TWebProjectFixture fixture_;
  std::shared_ptr<const TWebProject> project_;
};

TEST_F(WebPageTest, APageHoldsTheFormsObjectsInStreamOrderWithItsDataOpen) {
  fixture_.AddForm("Main", [](TFormDesign& f) { test::BuildItemsForm(f, 5); });
  auto page = Build();
  ASSERT_FALSE(page->BuildError);
  const QStringList names = [&] {
    QStringList n;
    for (const auto& r : page->WebObjects->Objects) n << r->ObjectName;
    return n;
  }();
  // Objects keep the form's stream order, and the non-visual query "Items" comes first at index 0.
  EXPECT_EQ(names, (QStringList{"Items", "Grid", "NameEdit", "Input", "Go", "Caption"}));
  // Each control's Tag equals its index in the object list, which is the index HandleEvent takes.
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(page->Control(i)->Tag, i);
  EXPECT_TRUE(page->Control(4)->ClickWired);   // the button has a click action
  EXPECT_FALSE(page->Control(3)->ClickWired);  // an edit reports no clicks
  auto* items = page->ControlNamed("Items")->AsDataSet();
  ASSERT_TRUE(items);
  EXPECT_TRUE(items->DataSet()->Active());
  EXPECT_EQ(GridRows(*page->ControlNamed("Grid")),
            (QStringList{"1|Item 1|10", "2|Item 2|20", "3|Item 3|30", "4|Item 4|40", "5|Item 5|50"}));

  auto dom = Parse(*page);
  ASSERT_TRUE(dom);
  EXPECT_EQ(dom->Find("title")->Text(), "Main");
  const test::THtmlNode* body = dom->FindBy("id", "kv-page");
  ASSERT_TRUE(body);
  // The data set is not on the page; the others are, in order.
  QStringList ids;
  for (const auto& child : body->Children) ids << child->Attr("id");
  // The ids c1 to c5 are the indices of the five visual objects. The query at index 0 puts nothing
  // in the page body.
  EXPECT_EQ(ids, (QStringList{"c1", "c2", "c3", "c4", "c5"}));
  // c2 is the data-aware name edit, showing the current record's name.
  EXPECT_EQ(body->FindBy("id", "c2")->Find("input")->Attr("value"), "Item 1");
  // The only script is our own file.
  for (const test::THtmlNode* script : dom->FindAll("script")) {
    EXPECT_EQ(script->Attr("src"), "/ovaro.js");
    EXPECT_TRUE(script->Text().trimmed().isEmpty());
  }
}

TEST_F(WebPageTest, AFormWithAKindWithoutPageControlCannotBeShown) {
  fixture_.AddForm("Main", [](TFormDesign& f) {
    f.Add(otEdit, "Before", QRect(8, 8, 100, 24));
    f.Add(otPanel, "Panel", QRect(8, 40, 200, 100));
    f.Add(otEdit, "After", QRect(8, 150, 100, 24));
  });
  project_ = fixture_.Save();
  TWebForm page(project_);
  // Loading stops at the panel, a kind with no page control. So only "Before" is in the list,
  // "After" is never reached, and the page renders the create error as an alert.
  EXPECT_FALSE(page.InitMainPage());
  EXPECT_TRUE(page.BuildError);
  ASSERT_EQ(page.WebObjects->Objects.size(), 1u);
  EXPECT_EQ(page.WebObjects->Objects[0]->ObjectName, "Before");
  auto dom = Parse(page);
  const test::THtmlNode* message = dom->FindBy("role", "alert");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Text(), kCreateWebPageErrorText);
}

TEST_F(WebPageTest, TheGridShowsRowLimitRowsFromTheCurrentOrTheFirstRecord) {
  fixture_.AddForm("Main", [](TFormDesign& f) { test::BuildItemsForm(f, 10); });
  auto page = Build();
  auto* grid = static_cast<TWebDBGrid*>(page->ControlNamed("Grid"));
  TDataSet* items = page->ControlNamed("Items")->AsDataSet()->DataSet();
  // MoveBy(12) from record 1 lands on record 13. With a row limit of 10 the grid shows records 13
  // to 22.
  items->MoveBy(12);  // record 13
  QStringList rows = GridRows(*grid);
  ASSERT_EQ(rows.size(), 10);
  EXPECT_EQ(rows.first(), "13|Item 13|130");
  EXPECT_EQ(rows.last(), "22|Item 22|220");
  auto node = test::RenderedNode(*grid);
  const test::THtmlNode* current = node->FindBy("class", "kv-current");
  ASSERT_TRUE(current);
  // data-row is the zero-based record index, so record 13 is row 12. The row after it gets the
  // alternate colour.
  EXPECT_EQ(current->Attr("data-row"), "12");
  EXPECT_EQ(current->Style()["background-color"], ToCssColor(grid->RowCurrentColor));
  EXPECT_EQ(node->FindBy("data-row", "13")->Style()["background-color"], ToCssColor(grid->RowAlternateColor));

  // Near the end the rows left are shown.
  items->Last();
  // On record 25 only one row is left, so only one is shown.
  rows = GridRows(*grid);
  EXPECT_EQ(rows, (QStringList{"25|Item 25|250"}));

  // FromStart starts the window at record 1 whatever the current record is. RowLimit 0 removes the
  // limit, so all 25 rows show.
  grid->FromStart = true;
  rows = GridRows(*grid);
  ASSERT_EQ(rows.size(), 10);
  EXPECT_EQ(rows.first(), "1|Item 1|10");
  grid->RowLimit = 0;
  EXPECT_EQ(GridRows(*grid).size(), 25);
}

TEST_F(WebPageTest, RowClicksAndLinkColumnsMoveTheDataSet) {
  fixture_.AddForm("Main", [](TFormDesign& f) {
    test::BuildItemsForm(f, 10);
    // Objects[1] is the grid, because BuildItemsForm adds the query "Items" first.
    auto* grid = dynamic_cast<TKvDBGrid*>(f.Form().PanelObject->Objects[1]->ObjectControl.get());
    TDBGridColumn id;
    id.FieldName = QStringLiteral("id");
    TDBGridColumn name;
    name.FieldName = QStringLiteral("name");
    // With this pick list the name column renders as links. Each link's data-link holds the column
    // index and the row's qty, as checked below.
    name.PickList = {QStringLiteral("qty"), QStringLiteral("more")};
    grid->Settings.Columns = {id, name};
    grid->Settings.WebRowClick = true;
    grid->ApplySettings();
  });
  auto page = Build();
  const int gridIndex = 1;
  TDataSet* items = page->ControlNamed("Items")->AsDataSet()->DataSet();
  page->Render();

  // The name column links by qty: its cells carry the qty of their row.
  auto node = test::RenderedNode(*page->Control(gridIndex));
  const auto links = node->FindAll("a");
  ASSERT_EQ(links.size(), 10u);
  // The fourth link belongs to record 4: column 1 and qty 40, shown with the text "Item 4".
  EXPECT_EQ(links[3]->Attr("data-link"), "1:40");
  EXPECT_EQ(links[3]->Text(), "Item 4");

  // The link value is looked up in qty. 40 is found on record 4, so RecNo (1-based) becomes 4.
  TPageEventResult r = page->HandleEvent(gridIndex, {QStringLiteral("link"), QStringLiteral("1:40")});
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(items->RecNo(), 4);
  // The grid and the data-aware edit show the new record.
  QStringList patched;
  for (const auto& [id, html] : r.Patches) patched << id;
  EXPECT_TRUE(patched.contains("c1"));
  EXPECT_TRUE(patched.contains("c2"));
  // Only the two bound controls are patched: the grid (c1) and the name edit (c2).
  EXPECT_TRUE(r.Patches.size() == 2) << patched.join(',').toStdString();
  // No such value: the data set stays where it is.
  page->HandleEvent(gridIndex, {QStringLiteral("link"), QStringLiteral("1:41")});
  EXPECT_EQ(items->RecNo(), 4);
  // A column without a link field takes no link clicks.
  EXPECT_FALSE(page->HandleEvent(gridIndex, {QStringLiteral("link"), QStringLiteral("0:1")}).Accepted);

  // The row value is zero-based: "6" moves to record 7. "25" is past the last index, 24, so it is
  // refused and the record is unchanged.
  EXPECT_TRUE(page->HandleEvent(gridIndex, {QStringLiteral("row"), QStringLiteral("6")}).Accepted);
  EXPECT_EQ(items->RecNo(), 7);
  EXPECT_FALSE(page->HandleEvent(gridIndex, {QStringLiteral("row"), QStringLiteral("25")}).Accepted);
  EXPECT_EQ(items->RecNo(), 7);
}

TEST_F(WebPageTest, AChangedDataAwareEditPostedByTheNavigatorIsStored) {
  fixture_.AddForm("Main", [](TFormDesign& f) {
    test::BuildItemsForm(f, 5);
    auto& nav = f.Add<TKvDBNavigator>(otDBNavigator, "Nav", QRect(8, 320, 240, 25));
    nav.Settings.DataSetName = QStringLiteral("Items");
    nav.ApplySettings();
  });
  auto page = Build();
  page->Render();
  // The navigator comes after BuildItemsForm's six objects, so it is index 6. Index 2 is the
  // data-aware name edit.
  const int edit = 2, nav = 6;
  // The rendered navigator is read again on each call, so every lookup reflects the current state
  // of the data set.
  auto buttons = [&] {
    std::map<QString, bool> enabled;
    const auto node = test::RenderedNode(*page->Control(nav));
    for (const test::THtmlNode* b : node->FindAll("button"))
      enabled[b->Attr("data-button")] = !b->Has("disabled");
    return enabled;
  };
  // On the first record "first" is disabled. With nothing changed, "post" is disabled too.
  EXPECT_FALSE(buttons()["first"]);
  EXPECT_TRUE(buttons()["next"]);
  EXPECT_FALSE(buttons()["post"]);
  EXPECT_TRUE(page->HandleEvent(nav, {QStringLiteral("click"), QStringLiteral("next")}).Accepted);
  EXPECT_TRUE(buttons()["first"]);
  // A disabled button is refused.
  EXPECT_FALSE(page->HandleEvent(nav, {QStringLiteral("click"), QStringLiteral("post")}).Accepted);

  // A change on the data-aware edit puts the data set into edit state, which enables "post". The
  // markup in the text is kept as literal characters.
  TPageEventResult changed = page->HandleEvent(edit, {QStringLiteral("change"), QStringLiteral("Renamed <b>")});
  EXPECT_TRUE(changed.Accepted);
  EXPECT_EQ(page->ControlNamed("Items")->AsDataSet()->DataSet()->State(), dsEdit);
  EXPECT_TRUE(buttons()["post"]);
  EXPECT_TRUE(page->HandleEvent(nav, {QStringLiteral("click"), QStringLiteral("post")}).Accepted);
  // After "next" the current record is id 2. Reading it through another connection shows that
  // "post" wrote it to the file. The grid's row 1 then shows the same literal text.
  EXPECT_EQ(Stored("select name from items where id = 2"), "Renamed <b>");
  auto grid = test::RenderedNode(*page->Control(1));
  EXPECT_EQ(grid->FindBy("data-row", "1")->FindAll("td")[1]->Text(), "Renamed <b>");
}

TEST_F(WebPageTest, AQueryOnAConnectionNotConnectedStaysClosedQuietly) {
  // This replaces the project with one whose "Db" connection is stored not connected.
  fixture_.BeginProject(false);
  fixture_.AddForm("Main", [](TFormDesign& f) {
    auto& query = f.Add<TKvDBQuery>(otDBQuery, "Items", QRect(500, 8, 24, 24));
    query.Settings.DatabaseName = QStringLiteral("Db");
    query.Settings.SQL = QStringLiteral("select * from items");
    query.ApplySettings();
    auto& grid = f.Add<TKvDBGrid>(otDBGrid, "Grid", QRect(8, 8, 300, 200));
    grid.Settings.DataSetName = QStringLiteral("Items");
    grid.ApplySettings();
  });
  project_ = fixture_.Save();
  // Stored inactive: open it as an action would, with boxes allowed in this process.
  test::ScopedMode desktop(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  TWebForm page(project_);
  ASSERT_TRUE(page.LoadFromFormData(0));
  auto* query = static_cast<TWebDBQuery*>(page.ControlNamed("Items"));
  // Opening the query and executing its SQL both report false, the query stays inactive, and the
  // grid has no rows.
  EXPECT_FALSE(query->DoActive(true));
  EXPECT_FALSE(query->Query()->Active());
  EXPECT_FALSE(query->DoExecuteSQL());
  EXPECT_TRUE(ui.requests().empty());
  EXPECT_TRUE(GridRows(*page.ControlNamed("Grid")).isEmpty());
}

TEST_F(WebPageTest, QueryParametersTakeThePageObjectsValuesAsBoundText) {
  fixture_.AddForm("Main", [](TFormDesign& f) {
    auto& input = f.Add<TKvEdit>(otEdit, "Input", QRect(8, 8, 100, 24));
    input.Settings.Text = QStringLiteral("Item 3");
    input.ApplySettings();
    auto& flag = f.Add<TKvCheckBox>(otCheckBox, "Flag", QRect(8, 40, 100, 24));
    flag.Settings.Checked = true;
    flag.Settings.State = cbChecked;  // the box applies its state after the flag
    flag.Settings.CheckedValue.clear();
    flag.ApplySettings();
    auto& query = f.Add<TKvDBQuery>(otDBQuery, "Found", QRect(500, 8, 24, 24));
    query.Settings.DatabaseName = QStringLiteral("Db");
    // :N takes the Input edit's text and :F takes the Flag box's value. Only record 3 is named
    // "Item 3".
    query.Settings.SQL = QStringLiteral("select id, ':F' as flag from items where name = :N");
    TSQLParam n;
    n.Name = QStringLiteral(":N");
    n.ObjectName = QStringLiteral("Input");
    TSQLParam fl;
    fl.Name = QStringLiteral(":F");
    fl.ObjectName = QStringLiteral("Flag");
    query.Settings.Params = {n, fl};
    query.ApplySettings();
  });
  auto page = Build();
  auto* query = static_cast<TWebDBQuery*>(page->ControlNamed("Found"));
  ASSERT_TRUE(query->DoActive(true));
  EXPECT_EQ(query->Query()->RecordCount(), 1);
  EXPECT_EQ(query->Query()->FieldByName("id")->AsString(), "3");
  // With CheckedValue cleared, the checked box supplies "true", as the flag column shows.
  EXPECT_EQ(query->Query()->FieldByName("flag")->AsString(), "true");
  // Text typed into the edit stays a value.
  ASSERT_TRUE(page->HandleEvent(0, {QStringLiteral("change"), QStringLiteral("x' or '1'='1")}).Accepted);
  ASSERT_TRUE(query->DoActive(true));
  EXPECT_EQ(query->Query()->RecordCount(), 0);
  // A parameter naming a missing object leaves the query closed.
  query->Settings.Params[0].ObjectName = QStringLiteral("Nowhere");
  EXPECT_FALSE(query->DoActive(true));
  EXPECT_FALSE(query->Query()->Active());
}

TEST_F(WebPageTest, EventsAreRefusedForHiddenDisabledAndUnknownControls) {
  fixture_.AddForm("Main", [](TFormDesign& f) {
    f.Add(otEdit, "Shown", QRect(8, 8, 100, 24));
    f.Add(otEdit, "Hidden", QRect(8, 40, 100, 24)).Visible = false;
    f.Add(otEdit, "Off", QRect(8, 72, 100, 24)).Enable = false;
  });
  auto page = Build();
  page->Render();
  const TBrowserValue value{QStringLiteral("change"), QStringLiteral("new")};
  EXPECT_TRUE(page->HandleEvent(0, value).Accepted);
  EXPECT_FALSE(page->HandleEvent(1, value).Accepted);
  EXPECT_FALSE(page->HandleEvent(2, value).Accepted);
  // Indices 3 and -1 name no control, so both are refused, just like the hidden and the disabled
  // edit.
  EXPECT_FALSE(page->HandleEvent(3, value).Accepted);
  EXPECT_FALSE(page->HandleEvent(-1, value).Accepted);
  for (int i : {1, 2}) {
    QString text;
    // The refused hidden and disabled edits keep their designed text, read back through
    // ParamValue.
    page->Control(i)->ParamValue(&text);
    EXPECT_NE(text, "new") << i;
  }
}

}  // namespace
}  // namespace ovaro
