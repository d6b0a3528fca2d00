// The form-level data wiring over a real SQLite file: a form with tables and a query is
// designed, stored and loaded into a fresh runtime form, whose binding pass then opens,
// defines and links the data sets; calculated fields, display formats, locating and
// the data-set events are checked on the loaded form.
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/kind_registry.h"
#include "data/data_set.h"
#include "data/field.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "platform/byte_stream.h"
#include "runtime/action_hooks.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::MakeAction;

// Each row-wise check walks all of these rows.
constexpr int kRows = 50;

// Rows 7 and 9 share the prefix "smith" with different case for the locate cases. Every other row
// is Person<i>.
QString NameOfRow(int i) {
  if (i == 7) return "Smithson";
  if (i == 9) return "smithy";
  return QString("Person%1").arg(i);
}

// One calculated-field term: the multiplier, the field or constant, and the divisor, in that
// order.
TCalFieldParam Term(const QString& multiply, const QString& field, const QString& divide) {
  return TCalFieldParam{multiply, field, divide};
}

// Each test runs against a fresh SQLite file with 50 products and two orders, reached through the
// connection "Shop". Actions are not run but recorded, so a test can see which event lists fired.
class DataBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    InstallDataBindingHooks();
    // Records each action's Param1 instead of running it and reports it done. The message texts
    // "scrolled", "inserted" and "calculated" then show which list fired.
    SetDoActionHook([this](TKivoForm*, TKvAction& a) {
      ran_.append(a.Param1);
      return true;
    });
    file_ = dir_.filePath("shop.db");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // Row i holds price 1.5i, discount 0.25i, weight as the text i+11, and qty 3i. Row 1 is
      // price 1.5, weight "12" and qty 3.
      ASSERT_TRUE(q.exec("create table products (id integer primary key, name varchar(40), price real, "
                         "discount real, weight varchar(10), qty integer)"))
          << q.lastError().text().toStdString();
      ASSERT_TRUE(q.exec("create table orders (id integer primary key, product_id integer)"));
      // One transaction for all 50 inserts.
      db.transaction();
      for (int i = 1; i <= kRows; ++i) {
        q.prepare("insert into products values (?, ?, ?, ?, ?, ?)");
        for (const QVariant& v : QVariantList{i, NameOfRow(i), i * 1.5, i * 0.25, QString::number(i + 11), i * 3})
          q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
      // Order 1 points at product 7 (Smithson) and order 2 at product 3.
      ASSERT_TRUE(q.exec("insert into orders values (1, 7), (2, 3)"));
      db.commit();
    }
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Shop";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = file_;
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    // Opened before loading, so data sets stored open can open while the form loads.
    ASSERT_TRUE(connection_->DoOpen(1));
  }

  void TearDown() override {
    // The loaded form goes first, while the hooks and connection it was bound with still exist.
    form_.reset();
    SetDoActionHook(nullptr);
    SetDoDBObjectsHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  // Designs the form, stores it and loads the stored bytes into form_. Products and
  // Inner are stored open; Orders is stored closed.
  void DesignAndLoad(bool closeConnectionBeforeLoad = false) {
    QByteArray bytes;
    {
      TKivoForm design;
      design.InitForm("Data");
      TKvObject& root = *design.PanelObject;
      auto add = [&](TKvObject& parent, TObjectType kind, const char* name) {
        TKvObject* o = AddKvObject(parent, kind, 8, &design, 8);
        EXPECT_NE(o, nullptr);
        o->ObjectName = name;
        return o;
      };
      TKvObject* productsObject = add(root, otDBTable, "Products");
      // The tests show these lists running after a scroll, on insert and on calculation, and each
      // list is told apart by its message text.
      productsObject->OnMouseUpActions.Actions.push_back(MakeAction(ctMessage, "scrolled"));
      productsObject->OnMouseDownActions.Actions.push_back(MakeAction(ctMessage, "inserted"));
      productsObject->OnLeaveActions.Actions.push_back(MakeAction(ctMessage, "calculated"));
      auto* products = dynamic_cast<TKvDBTable*>(productsObject->ObjectControl.get());
      auto* orders = dynamic_cast<TKvDBQuery*>(add(root, otDBQuery, "Orders")->ObjectControl.get());
      TKvObject* panel = add(root, otPanel, "Panel1");
      auto* inner = dynamic_cast<TKvDBTable*>(add(*panel, otDBTable, "Inner")->ObjectControl.get());
      EXPECT_TRUE(products && orders && inner);
      if (!products || !orders || !inner) return;

      products->Settings.DatabaseName = "Shop";
      products->Settings.TableName = "products";
      products->Settings.IndexFieldNames = "id";
      // Net is the plus term 2*Price minus the minus term Discount; row 4 gives 2*6-1=11. The term
      // name "Price" still finds the column price. Zero divides by 0 and comes out 0. Cur is the
      // constant rounded to four places, 1.2346. Per is qty/price, 3i/1.5i=2, since the unknown
      // minus term counts 0. Text holds qty/4 as text, such as "0.75" for row 1.
      products->Settings.CalFields = {
          TTableCalField{"qty", ftFloat, 0, {Term("", "1", "")}, {}},  // a column's name: skipped
          TTableCalField{"Net", ftFloat, 0, {Term("2", "Price", "")}, {Term("", "Discount", "")}},
          TTableCalField{"Zero", ftFloat, 0, {Term("", "price", "0")}, {}},
          TTableCalField{"Cur", ftCurrency, 0, {Term("", "1.23456", "")}, {}},
          TTableCalField{"Per", ftFloat, 0, {Term("qty", "", "price")}, {Term("nothing", "", "")}},
          TTableCalField{"Text", ftString, 20, {Term("", "qty", "4")}, {}},
      };
      // The ~ marks where the value goes, so row 1's weight shows "12 kg" and its price "1.50".
      // "Name" matches no field name exactly and changes nothing.
      products->Settings.FieldFormats = {{"weight", "~ kg"}, {"price", "0.00"}, {"Name", "<~>"}};
      products->ApplySettings();
      EXPECT_TRUE(products->DoActive(true, 1));

      orders->Settings.DatabaseName = "Shop";
      orders->Settings.SQL = "select id, product_id from orders order by id";
      // Looks up product_id in Products' id and returns its name, so order 1 gets Smithson.
      orders->Settings.Fields = {
          TTableField{"ProductName", ftString, 40, "product_id", "Products", "id", "name"}};
      // Never activated here, so the query is stored closed.
      orders->ApplySettings();

      inner->Settings.DatabaseName = "Shop";
      inner->Settings.TableName = "products";
      // Sits inside a panel. The tests show that after loading it has no master, no calculated
      // field and stays closed.
      inner->Settings.MasterSource = "Products";
      inner->Settings.CalFields = {TTableCalField{"Net", ftFloat, 0, {Term("", "price", "")}, {}}};
      inner->ApplySettings();
      EXPECT_TRUE(inner->DoActive(true, 1));

      auto* detail = dynamic_cast<TKvDBTable*>(add(root, otDBTable, "Detail")->ObjectControl.get());
      EXPECT_NE(detail, nullptr);
      if (!detail) return;
      detail->Settings.DatabaseName = "Shop";
      detail->Settings.TableName = "orders";
      detail->Settings.MasterSource = "Products";
      // Detail rows are those whose product_id equals the current product's id.
      detail->Settings.MasterFields = "product_id=id";
      detail->ApplySettings();
      EXPECT_TRUE(detail->DoActive(true, 1));

      TMemoryStream out;
      EXPECT_TRUE(design.SaveToStream(&out));
      bytes = out.Data();
    }
    // The binding pass then cannot open anything. DefinitionsComeBackAtEveryOpen checks the
    // definitions still appear on later opens.
    if (closeConnectionBeforeLoad) connection_->DoClose();
    form_ = std::make_unique<TKivoForm>();
    form_->FadeStepDelayMs = 0;
    TMemoryStream in(bytes);
    ASSERT_TRUE(form_->LoadFromStream(&in, false));
  }

  // An object inside the panel may be named either "Panel1.Inner" or "Inner", so the tests try
  // both.
  TKvObject* Object(const char* name) { return form_->GetKvObjectFromName(name); }
  TDataSet* Data(const char* name) { return DataSetOfObject(Object(name)); }

  test::ScopedMode mode_{test::ScopedMode::Desktop};
  QTemporaryDir dir_;
  QString file_;
  const QString checker_ = "binding-checker";
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
  QStringList ran_;
};

TEST_F(DataBindingTest, CalculatedFieldsFollowTheTermRulesOnEveryRow) {
  DesignAndLoad();
  TDataSet* products = Data("Products");
  ASSERT_NE(products, nullptr);
  ASSERT_TRUE(products->Active());
  ASSERT_EQ(products->RecordCount(), kRows);
  int rows = 0;
  for (products->First(); !products->Eof(); products->Next()) {
    const int i = products->FieldByName("id")->AsInteger();
    SCOPED_TRACE(i);
    // Row 4, for example: 2*6 - 1 = 11.
    EXPECT_DOUBLE_EQ(products->FieldByName("Net")->AsFloat(), 2 * (i * 1.5) - i * 0.25);
    EXPECT_DOUBLE_EQ(products->FieldByName("Zero")->AsFloat(), 0.0);
    EXPECT_DOUBLE_EQ(products->FieldByName("Cur")->Value().toDouble(), 1.2346);
    // Multiply alone, divided by a field; the unresolved minus term counts 0.
    EXPECT_DOUBLE_EQ(products->FieldByName("Per")->AsFloat(), (i * 3) / (i * 1.5));
    // With 'g' and 15 digits, row 1 gives "0.75" and row 4 gives "3".
    EXPECT_EQ(products->FieldByName("Text")->AsString(), QString::number(i * 3 / 4.0, 'g', 15));
    // The calculated field named qty was skipped, so the column keeps its data kind and value.
    EXPECT_EQ(products->FieldByName("qty")->FieldKind(), fkData);
    EXPECT_EQ(products->FieldByName("qty")->AsInteger(), i * 3);
    ++rows;
  }
  EXPECT_EQ(rows, kRows);
  // The calculate list fired at least once while the rows were walked.
  EXPECT_TRUE(ran_.contains("calculated"));
}

TEST_F(DataBindingTest, DisplayFormatsGoByExactFieldNameAndFieldKind) {
  DesignAndLoad();
  TDataSet* products = Data("Products");
  ASSERT_TRUE(products && products->Active());
  products->First();  // id 1: weight "12", price 1.5, name Person1
  EXPECT_EQ(products->FieldByName("weight")->DisplayText(), "12 kg");
  EXPECT_EQ(products->FieldByName("weight")->Text(), "12");
  EXPECT_EQ(products->FieldByName("price")->DisplayText(), "1.50");
  EXPECT_EQ(products->FieldByName("price")->Text(), "1.5");
  // "Name" differs from the field's "name" in case only: the text stays as it is.
  EXPECT_EQ(products->FieldByName("name")->DisplayText(), "Person1");
  // An empty number shows as empty text, not as a formatted 0.
  products->Append();
  // A fresh row has a null price.
  EXPECT_TRUE(products->FieldByName("price")->IsNull());
  EXPECT_EQ(products->FieldByName("price")->DisplayText(), "");
  products->Cancel();
}

TEST_F(DataBindingTest, QueryGetsItsLookupFieldAndStaysClosedAsStored) {
  DesignAndLoad();
  TDataSet* orders = Data("Orders");
  ASSERT_NE(orders, nullptr);
  EXPECT_FALSE(orders->Active());
  auto* query = dynamic_cast<TKvDBQuery*>(Object("Orders")->ObjectControl.get());
  // The finder lets the lookup field resolve "Products" on this form while the query opens.
  ASSERT_TRUE(query->DoActive([this](const QString& n) { return form_->GetKvObjectFromName(n); }, true, 1));
  QStringList names;
  for (const TField* f : orders->Fields()) names << f->FieldName();
  // The query's own columns come first, then the lookup field.
  EXPECT_EQ(names, QStringList({"id", "product_id", "ProductName"}));
  orders->First();
  EXPECT_EQ(orders->FieldByName("ProductName")->FieldKind(), fkLookup);
  EXPECT_EQ(orders->FieldByName("ProductName")->AsString(), "Smithson");
  orders->Next();
  EXPECT_EQ(orders->FieldByName("ProductName")->AsString(), "Person3");
}

TEST_F(DataBindingTest, DataSetInsideAPanelIsLeftAlone) {
  DesignAndLoad();
  TDataSet* inner = Data("Panel1.Inner");
  if (!inner) inner = Data("Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(inner->Active());  // stored open, yet not activated
  EXPECT_EQ(inner->MasterSource(), nullptr);
  auto* table = dynamic_cast<TKvDBTable*>(Object("Panel1.Inner") ? Object("Panel1.Inner")->ObjectControl.get()
                                                                  : Object("Inner")->ObjectControl.get());
  ASSERT_TRUE(table->DoActive(true, 1));
  EXPECT_EQ(inner->FindField("Net"), nullptr);
  // Just the table's six columns: no calculated Net was defined for a panel's table.
  EXPECT_EQ(inner->FieldCount(), 6);
}

TEST_F(DataBindingTest, RootTableFollowsItsStoredMaster) {
  DesignAndLoad();
  TDataSet* products = Data("Products");
  TDataSet* detail = Data("Detail");
  ASSERT_TRUE(products && detail && detail->Active());
  EXPECT_EQ(detail->MasterSource(), products);
  ASSERT_TRUE(products->Locate("id", 7));
  // Product 7 has only order 1. Product 8 has none, so the detail empties.
  EXPECT_EQ(detail->RecordCount(), 1);
  EXPECT_EQ(detail->FieldByName("id")->AsInteger(), 1);
  ASSERT_TRUE(products->Locate("id", 8));
  EXPECT_EQ(detail->RecordCount(), 0);
}

TEST_F(DataBindingTest, DataSourcesResolveByNameOnly) {
  DesignAndLoad();
  auto* products = dynamic_cast<TKvDBTable*>(Object("Products")->ObjectControl.get());
  // Only data sets give a data source. The panel, an unknown name and an empty name give none.
  EXPECT_EQ(form_->GetDataSourceFromName("Products"), products->DataSource());
  EXPECT_EQ(form_->GetDataSourceFromName("Panel1"), nullptr);
  EXPECT_EQ(form_->GetDataSourceFromName("Missing"), nullptr);
  EXPECT_EQ(form_->GetDataSourceFromName(""), nullptr);
}

TEST_F(DataBindingTest, LocateFindsByPartialKeyCaseSensitivelyAndFiresAfterScrollOnce) {
  DesignAndLoad();
  TDataSet* products = Data("Products");
  ASSERT_TRUE(products && products->Active());
  products->First();
  struct Case {
    QString key;
    bool partial;
    bool found;
    int id;
  } cases[] = {
      {"Smith", true, true, 7},     // Smithson, not the lower-case smithy
      {"Smith", false, false, 7},   // the whole key must match: stays where it was
      {"smith", true, true, 9},
      {"SMITH", true, false, 9},
      {"Person12", false, true, 12},
  };
  // Cases run in order from wherever the previous one stopped, so a failed locate leaves the row
  // unchanged at 7 or 9. The after-scroll list fires exactly once per successful locate and not at
  // all otherwise.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    ran_.clear();
    auto action = MakeAction(ctDataSetLocate, "Products", "[Constant String]", "name", c.key, c.partial);
    EXPECT_EQ(form_->DoDataSetLocateValueAction(*action), c.found);
    EXPECT_EQ(products->FieldByName("id")->AsInteger(), c.id);
    EXPECT_EQ(ran_.count("scrolled"), c.found ? 1 : 0);
  }
  // An unknown field, a closed data set and another kind of object locate nothing.
  auto noField = MakeAction(ctDataSetLocate, "Products", "[Constant String]", "nope", "x");
  EXPECT_FALSE(DoDataSetLocateValueAction(*form_, *noField));
  auto closed = MakeAction(ctDataSetLocate, "Orders", "[Constant Integer]", "id", "1");
  EXPECT_FALSE(DoDataSetLocateValueAction(*form_, *closed));
  auto panel = MakeAction(ctDataSetLocate, "Panel1", "[Constant Integer]", "id", "1");
  EXPECT_FALSE(DoDataSetLocateValueAction(*form_, *panel));
  // A numeric key on id finds row 40.
  auto byNumber = MakeAction(ctDataSetLocate, "Products", "[Constant Integer]", "id", "40");
  EXPECT_TRUE(DoDataSetLocateValueAction(*form_, *byNumber));
  EXPECT_EQ(products->FieldByName("name")->AsString(), "Person40");
}

TEST_F(DataBindingTest, InsertRunsItsActionsAtRunTimeOnly) {
  DesignAndLoad();
  TDataSet* products = Data("Products");
  ASSERT_TRUE(products && products->Active());
  ran_.clear();
  products->Append();
  EXPECT_EQ(ran_.count("inserted"), 1);
  products->Cancel();
  {
    // In designer mode none of the three lists fires, even for an insert, a field change and a
    // scroll.
    test::ScopedMode designer(test::ScopedMode::Designer);
    ran_.clear();
    products->Append();
    products->FieldByName("price")->SetAsFloat(2);
    products->Cancel();
    products->Next();
    EXPECT_FALSE(ran_.contains("inserted"));
    EXPECT_FALSE(ran_.contains("scrolled"));
    EXPECT_FALSE(ran_.contains("calculated"));
  }
}

// The binding pass defines lookup and calculated fields while opening; a data set it
// could not open (its connection closed at load) or one closed and opened again later
// must still have them.
TEST_F(DataBindingTest, DefinitionsComeBackAtEveryOpen) {
  // First with the connection open at load, then with it closed at load and opened afterwards.
  for (const bool connectedAtLoad : {true, false}) {
    SCOPED_TRACE(connectedAtLoad ? "connected at load" : "connection opened later");
    {
      // Absorbs the messages from data sets failing to open on the closed connection.
      test::ScopedScriptedUi ui;  // the closed connection's messages
      DesignAndLoad(!connectedAtLoad);
    }
    TDataSet* products = Data("Products");
    TDataSet* orders = Data("Orders");
    ASSERT_TRUE(products && orders);
    EXPECT_EQ(products->Active(), connectedAtLoad);
    if (!connectedAtLoad) {
      ASSERT_TRUE(connection_->DoOpen(1));
    }
    auto* table = dynamic_cast<TKvDBTable*>(Object("Products")->ObjectControl.get());
    auto* query = dynamic_cast<TKvDBQuery*>(Object("Orders")->ObjectControl.get());
    const auto finder = [this](const QString& n) { return form_->GetKvObjectFromName(n); };
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      // Two close-and-open rounds. Each must bring back Net (row 4: 11) and Cur, keep Net after a
      // refresh, and bring back the query's lookup field.
      table->DoActive(false, 0);
      ASSERT_FALSE(products->Active());
      ASSERT_TRUE(table->DoActive(true, 1));
      ASSERT_TRUE(products->Locate("id", 4));
      const TField* net = products->FindField("Net");
      ASSERT_NE(net, nullptr);
      EXPECT_EQ(net->FieldKind(), fkCalculated);
      EXPECT_DOUBLE_EQ(net->AsFloat(), 2 * (4 * 1.5) - 4 * 0.25);
      EXPECT_DOUBLE_EQ(products->FieldByName("Cur")->Value().toDouble(), 1.2346);
      products->Refresh();
      EXPECT_DOUBLE_EQ(products->FieldByName("Net")->AsFloat(), 2 * (4 * 1.5) - 4 * 0.25);

      query->DoActive(finder, false, 0);
      ASSERT_TRUE(query->DoActive(finder, true, 1));
      orders->First();
      ASSERT_NE(orders->FindField("ProductName"), nullptr);
      EXPECT_EQ(orders->FieldByName("ProductName")->AsString(), "Smithson");
    }
    // Each definition once, whatever the number of opens.
    int nets = 0;
    // Counts the fields named Net after all the reopenings.
    for (const TField* f : products->Fields()) nets += f->FieldName() == "Net";
    EXPECT_EQ(nets, 1);
    // The panel's table still gets none, however often it opens.
    auto* inner = dynamic_cast<TKvDBTable*>(Object("Panel1.Inner") ? Object("Panel1.Inner")->ObjectControl.get()
                                                                    : Object("Inner")->ObjectControl.get());
    // Opened, closed and opened again; the panel's table still gets no Net.
    ASSERT_TRUE(inner->DoActive(true, 1));
    inner->DoActive(false, 0);
    ASSERT_TRUE(inner->DoActive(true, 1));
    EXPECT_EQ(DataSetOfObject(inner->KvObject)->FindField("Net"), nullptr);
    form_.reset();
  }
}

TEST_F(DataBindingTest, ClosingTheFormClosesItsRootDataSets) {
  DesignAndLoad();
  ASSERT_TRUE(Data("Products")->Active());
  // Closes the form's root data sets, so Products is no longer active.
  CloseFormDataSets(form_.get());
  EXPECT_FALSE(Data("Products")->Active());
}

}  // namespace
}  // namespace ovaro
