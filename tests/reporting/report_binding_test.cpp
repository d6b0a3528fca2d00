// A report on a real form: designed with a table, a master/detail query, a panel and a
// label, stored, loaded into a fresh runtime form whose binding pass links the report,
// then made into pages and exported.

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "components/containers/containers.h"
#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/kind_registry.h"
#include "components/reports/rep_controls.h"
#include "components/reports/report_kinds.h"
#include "data/data_set.h"
#include "data/display_format.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "reporting/page_document.h"
#include "reporting/report_preview.h"
#include "runtime/action_hooks.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/general_form.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// Sixty products are inserted, so the printed sequence holds these 60 names plus the three order
// lines: 63 entries in all.
constexpr int kRows = 60;

// The fixture writes a SQLite file with a products table and an orders table, then registers a
// connection named "Shop" in the global DBConnections() list; TearDown takes both away again.
class ReportBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kinds are registered before any object is created by kind, here through AddKvObject and
    // later through LoadFromStream.
    RegisterComponentKinds();
    // In Qt, closing the last window would otherwise quit the application, and the last test opens
    // and closes preview windows.
    QApplication::setQuitOnLastWindowClosed(false);
    // The project is reset here and again in TearDown, so each test starts from the same project
    // state.
    ResetProject(false, atNormal);
    // TearDown sets the DoDBObjects and CloseDataSets hooks back to null, so hooks from one test
    // do not carry into the next.
    InstallDataBindingHooks();
    file_ = dir_.filePath("shop.db");
    {
      // checker_ is a Qt connection of the test's own, used to build the file and, in SqlSum, to
      // compute the expected total apart from the report code.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("create table products (id integer primary key, name varchar(40), price real)"));
      ASSERT_TRUE(q.exec("create table orders (id integer primary key, product_id integer, what varchar(20))"));
      // All sixty inserts run in one transaction and are committed together below.
      db.transaction();
      for (int i = 1; i <= kRows; ++i) {
        q.prepare("insert into products values (?, ?, ?)");
        // Names are zero-padded to two digits, so 3 gives "Product03" and 40 gives "Product40",
        // the strings the later checks look for; the price is i*2.5+0.01, so product 3 costs 7.51.
        for (const QVariant& v : QVariantList{i, QString("Product%1").arg(i, 2, 10, QChar('0')), i * 2.5 + 0.01})
          q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
      // Product 3 gets two orders and product 40 gets one; the sub-detail check expects exactly
      // these after "Product03" and "Product40".
      ASSERT_TRUE(q.exec("insert into orders values (1, 3, 'first'), (2, 3, 'second'), (3, 40, 'third')"));
      db.commit();
    }
    // The connection is named "Shop" because the designed tables find it through DatabaseName. The
    // unique_ptr hands ownership to DBConnections(), while connection_ keeps a raw pointer for
    // TearDown and for the closed-connection case.
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Shop";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = file_;
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    // The connection must be open before DesignAndLoad activates the tables on it.
    ASSERT_TRUE(connection_->DoOpen(1));
  }

  void TearDown() override {
    // Teardown runs in reverse order of setup: first the form and its components, then the hooks,
    // then this fixture's connection.
    form_.reset();
    SetDoDBObjectsHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    // Only the entry whose pointer matches connection_ is erased; the list owns it through a
    // unique_ptr, so erasing it also destroys it.
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    general_.reset();  // after the connection left its list
    // database(name, false) fetches the connection without opening it again; it is closed before
    // it is removed.
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  // The report is built in a throwaway design form, saved to bytes and loaded into a fresh form_,
  // so the tests see only what survives the stream and the load.
  void DesignAndLoad() {
    QByteArray bytes;
    {
      TKivoForm design;
      design.InitForm("Reports");
      TKvObject& root = *design.PanelObject;
      // The lambda returns a value, so gtest's ASSERT macros cannot be used inside it and
      // EXPECT_NE is used instead. Note the order of AddKvObject's arguments: parent, kind, x,
      // form, then y.
      auto add = [&](TKvObject& parent, TObjectType kind, const char* name, int x = 8, int y = 8) {
        TKvObject* o = AddKvObject(parent, kind, x, &design, y);
        EXPECT_NE(o, nullptr);
        o->ObjectName = name;
        return o;
      };
      auto* products = dynamic_cast<TKvDBTable*>(add(root, otDBTable, "Products")->ObjectControl.get());
      ASSERT_NE(products, nullptr);
      products->Settings.DatabaseName = "Shop";
      products->Settings.TableName = "products";
      products->Settings.IndexFieldNames = "id";
      products->ApplySettings();
      // The table is activated at design time on connection "Shop", opened in SetUp.
      EXPECT_TRUE(products->DoActive(true, 1));
      auto* orders = dynamic_cast<TKvDBTable*>(add(root, otDBTable, "Orders")->ObjectControl.get());
      ASSERT_NE(orders, nullptr);
      orders->Settings.DatabaseName = "Shop";
      orders->Settings.TableName = "orders";
      // MasterFields "product_id=id" pairs orders.product_id with products.id, so while Product03
      // is current, Orders holds its two orders.
      orders->Settings.MasterSource = "Products";
      orders->Settings.MasterFields = "product_id=id";
      orders->ApplySettings();
      EXPECT_TRUE(orders->DoActive(true, 1));

      // The panel is resized to 60x30; the container test expects a picture of exactly that size.
      TKvObject* panel = add(root, otPanel, "Panel1", 300, 10);
      auto* panelComponent = dynamic_cast<TKvWidgetComponent*>(panel->ObjectControl.get());
      panelComponent->Widget()->resize(60, 30);
      // "Inside" sits in the panel's top-left corner, so the panel's background shows in its
      // bottom-right corner. Label1 is a plain text outside any panel.
      add(*panel, otSimpleText, "Inside", 2, 2);
      add(root, otSimpleText, "Label1", 300, 60);

      // The report iterates Products; its ReportTitle comes back through the load.
      TKvObject* report = add(root, otReport, "Report1", 0, 100);
      auto* reportComponent = dynamic_cast<TKvReport*>(report->ObjectControl.get());
      ASSERT_NE(reportComponent, nullptr);
      reportComponent->Settings.DataSetName = "Products";
      reportComponent->Settings.ReportTitle = "Products";

      // BandType is set only for plain otRepBand bands; the sub-detail band gets its role from its
      // kind. Each band is 700 wide.
      auto band = [&](TObjectType kind, const char* name, uint8_t type, int y, int height) {
        TKvObject* b = add(*report, kind, name, 0, y);
        auto* c = dynamic_cast<TKvRepBand*>(b->ObjectControl.get());
        if (kind == otRepBand) c->Settings.BandType = type;
        c->Widget()->resize(700, height);
        return b;
      };
      // Controls sit at y 1 in their band; the result is null if the component is not a
      // TKvRepControl.
      auto control = [&](TKvObject& parent, TObjectType kind, const char* name, int x) {
        TKvObject* o = add(parent, kind, name, x, 1);
        return dynamic_cast<TKvRepControl*>(o->ObjectControl.get());
      };
      // Bands are stacked at y 0, 20 and 40 in the design: detail, then sub-detail, then summary.
      TKvObject* detail = band(otRepBand, "DetailBand", rbDetail, 0, 20);
      TKvRepControl* name = control(*detail, otRepDBText, "NameText", 10);
      name->Settings.DataSetName = "Products";
      name->Settings.DataField = "name";
      // The sub-detail band iterates Orders, and WhatText prints its "what" field.
      TKvObject* sub = band(otRepSubDetailBand, "OrdersBand", rbSubDetail, 20, 18);
      dynamic_cast<TKvRepBand*>(sub->ObjectControl.get())->Settings.DataSetName = "Orders";
      TKvRepControl* what = control(*sub, otRepDBText, "WhatText", 40);
      what->Settings.DataSetName = "Orders";
      what->Settings.DataField = "what";
      TKvObject* summary = band(otRepBand, "SummaryBand", rbSummary, 40, 60);
      // Total names a data set and a field; after loading, the first test expects the expression
      // "SUM(Products.price)" to be derived from them.
      TKvRepControl* total = control(*summary, otRepExpr, "Total", 10);
      total->Settings.DataSetName = "Products";
      total->Settings.DataField = "price";
      total->Settings.Mask = "0.00";
      // NotData names Panel1, which is a panel and not a data set; the first test expects its
      // expression to stay empty.
      TKvRepControl* notData = control(*summary, otRepExpr, "NotData", 200);
      notData->Settings.DataSetName = "Panel1";
      notData->Settings.DataField = "price";
      // Two containers point at Panel1 and at Label1; the container test expects a picture only
      // for the panel.
      for (const auto& [objectName, shown, x] :
           std::vector<std::tuple<const char*, const char*, int>>{{"ShowsPanel", "Panel1", 300}, {"ShowsLabel", "Label1", 400}}) {
        TKvObject* c = add(*summary, otRepContainer, objectName, x, 0);
        dynamic_cast<TKvRepImage*>(c->ObjectControl.get())->Settings.ContainedObject = shown;
      }
      // The design form is destroyed at the closing brace, so the loaded form shares no objects
      // with it, only the saved bytes.
      TMemoryStream out;
      EXPECT_TRUE(design.SaveToStream(&out));
      bytes = out.Data();
    }
    form_ = std::make_unique<TKivoForm>();
    form_->FadeStepDelayMs = 0;
    TMemoryStream in(bytes);
    ASSERT_TRUE(form_->LoadFromStream(&in, false));
  }

  // Objects inside the report go by their qualified names ("Report1.Band.Control").
  TKvObject* Object(const char* name) { return form_->GetKvObjectFromName(name); }
  // The result is null both for an unknown name and for a component of another type, because of
  // the dynamic_cast.
  template <class C>
  C* Component(const char* name) {
    TKvObject* o = Object(name);
    return o ? dynamic_cast<C*>(o->ObjectControl.get()) : nullptr;
  }

  // The expected total comes from SQL over the checker connection: Σ(i*2.5 + 0.01) for i = 1..60 =
  // 4575 + 0.6 = 4575.60.
  double SqlSum() {
    QSqlQuery q(QSqlDatabase::database(checker_));
    EXPECT_TRUE(q.exec("select sum(price) from products"));
    EXPECT_TRUE(q.next());
    return q.value(0).toDouble();
  }

  test::ScopedMode mode_{test::ScopedMode::Desktop};
  // QTemporaryDir deletes the database and the exported PDFs when the fixture is destroyed.
  QTemporaryDir dir_;
  QString file_;
  const QString checker_ = "report-binding-checker";
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
  std::unique_ptr<TGeneralForm> general_;  // the shared form exports ask for their file
};

TEST_F(ReportBindingTest, TheBindingLinksTheReportToTheFormsData) {
  DesignAndLoad();
  auto* report = Component<TKvReport>("Report1");
  ASSERT_NE(report, nullptr);
  // The report must hold the very data set object of the form's Products table; the pointers are
  // compared, not the contents.
  EXPECT_EQ(report->DataSet.data(), DataSetOfObject(Object("Products")));
  EXPECT_TRUE(report->RuntimeTitleBand);
  auto* sub = Component<TKvRepBand>("Report1.OrdersBand");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->DataSet.data(), DataSetOfObject(Object("Orders")));
  EXPECT_TRUE(sub->MasterBand.isEmpty());  // follows the report
  // The loaded Total control carries an expression built from its DataSetName and DataField.
  EXPECT_EQ(Component<TKvRepControl>("Report1.SummaryBand.Total")->Binding.Expression, QStringLiteral("SUM(Products.price)"));
  // An expression whose data-set name is no table or query stays empty.
  EXPECT_TRUE(Component<TKvRepControl>("Report1.SummaryBand.NotData")->Binding.Expression.isEmpty());
  // The detail text is bound to the same Products object as the report.
  EXPECT_EQ(Component<TKvRepControl>("Report1.DetailBand.NameText")->Binding.DataSet.data(), DataSetOfObject(Object("Products")));
}

TEST_F(ReportBindingTest, TheLoadedReportPrintsItsRecordsSubDetailsAndTotal) {
  DesignAndLoad();
  auto* report = Component<TKvReport>("Report1");
  ASSERT_NE(report, nullptr);
  // MakeDocument runs the whole report and returns the finished page document.
  const auto doc = report->MakeDocument();
  ASSERT_TRUE(doc->Finished);
  ASSERT_GE(doc->PageCount(), 1);
  QStringList sequence;
  QString total;
  // Texts are gathered page by page in print order, and sub-detail texts get two leading spaces so
  // they can be told apart. Of the summary texts, only the one left of x 200 is kept: Total sits
  // at x 10 and NotData at x 200, both shifted by the same margin.
  for (const TReportPage& page : doc->Pages) {
    for (const TReportTextItem& t : page.texts) {
      if (t.bandType == rbDetail) sequence << t.text;
      if (t.bandType == rbSubDetail) sequence << "  " + t.text;
      if (t.bandType == rbSummary && t.rect.left() < 200) total = t.text;
    }
  }
  // 60 product names plus 3 order lines.
  ASSERT_EQ(sequence.size(), kRows + 3);
  // Entries 0 and 1 are Product01 and Product02; entry 2 is Product03, followed by its two orders
  // and then Product04.
  EXPECT_EQ(sequence.mid(2, 4), (QStringList{"Product03", "  first", "  second", "Product04"}));
  // Product40's single order, "third", must come right after it.
  const int forty = sequence.indexOf("Product40");
  ASSERT_GE(forty, 0);
  EXPECT_EQ(sequence.value(forty + 1), QStringLiteral("  third"));
  // The total must read 4575.60, the SQL sum formatted with mask "0.00".
  EXPECT_EQ(total, FormatFloatPattern("0.00", SqlSum()));
}

TEST_F(ReportBindingTest, ContainersPaintAPanelAndNothingElse) {
  DesignAndLoad();
  auto* report = Component<TKvReport>("Report1");
  ASSERT_NE(report, nullptr);
  // BuildModel is called without running the engine; OnNeedData is invoked by hand so that the
  // container pictures get filled.
  TReportModel model = report->BuildModel();
  ASSERT_TRUE(model.OnNeedData);
  model.OnNeedData(model);
  QImage panel, label;
  for (const TRepBandModel& b : model.Bands)
    for (const TRepItemModel& item : b.Items) {
      if (item.ObjectName == "ShowsPanel") panel = item.ContainerPicture;
      if (item.ObjectName == "ShowsLabel") label = item.ContainerPicture;
    }
  // The panel yields a picture of its own 60x30 size; a label yields a null image, since only the
  // panel gives a picture.
  EXPECT_EQ(panel.size(), QSize(60, 30));
  EXPECT_TRUE(label.isNull());
  // The panel's own background shows in the picture.
  auto* panelComponent = Component<TKvWidgetComponent>("Panel1");
  ASSERT_NE(panelComponent, nullptr);
  const QColor background = panelComponent->Widget()->palette().color(QPalette::Window);
  // Pixel (58, 28) lies in the bottom-right corner, away from the "Inside" text at (2, 2), so only
  // background shows there.
  EXPECT_EQ(panel.pixelColor(58, 28).rgb(), background.rgb());
}

TEST_F(ReportBindingTest, ExportToPdfGivesTheEnginesPages) {
  DesignAndLoad();
  auto* report = Component<TKvReport>("Report1");
  ASSERT_NE(report, nullptr);
  // The page count comes from a separate engine run and is compared with what pdfinfo reports for
  // the exported file.
  const int pages = report->MakeDocument()->PageCount();
  const QString path = dir_.filePath("products.pdf");
  ASSERT_TRUE(report->ExportReport(roPDF, path));
  ASSERT_TRUE(QFile::exists(path));
  QProcess info;
  // pdfinfo and pdftotext are external programs found on the PATH; if one cannot start,
  // waitForFinished returns false and the assertion stops the test.
  info.start("pdfinfo", {path});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  // The pattern matches the "Pages:" line, then whitespace, then the engine's page count and a
  // newline.
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << out.toStdString();
  QProcess text;
  // -layout keeps the text in page order, so the first-before-last check below holds; "-" writes
  // to standard output.
  text.start("pdftotext", {"-layout", path, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString words = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(words.contains("Product01"));
  EXPECT_TRUE(words.contains("Product60"));
  EXPECT_LT(words.indexOf("Product01"), words.indexOf("Product60"));
  // The PDF's text must contain the formatted SQL sum, 4575.60.
  EXPECT_TRUE(words.contains(FormatFloatPattern("0.00", SqlSum())));
}

// A report whose data set cannot open (its connection closed, or a data set without a
// statement) says so once, through the action's failure box; the preview it opened does
// not stay "Loading..." and the export writes no file.
TEST_F(ReportBindingTest, AReportWhoseDataCannotOpenSaysSoOnceAndLeavesNoPreviewLoading) {
  // The action interpreter runs the command lists below. general_ is created before loading,
  // because exports ask it for their file.
  InstallActionInterpreter();
  general_ = std::make_unique<TGeneralForm>();
  DesignAndLoad();
  auto* report = Component<TKvReport>("Report1");
  ASSERT_NE(report, nullptr);
  // A data set with neither a table name nor a SQL statement, used for the first case.
  TDataSet statementless;
  TDataSet* const products = report->DataSet.data();
  ASSERT_NE(products, nullptr);
  // Each case has a trace name, a change that breaks the report's data, and the text its one
  // failure message must contain.
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    QString message;
  };
  // The cases run in order, and the connection closed by the second case stays closed for the rest
  // of the test.
  const Case cases[] = {
      {"no statement", [&] { report->DataSet = &statementless; },
       "The data set has no table name and no SQL statement."},
      {"closed connection",
       [&] {
         // The first case pointed the report at statementless, so Products is put back before the
         // connection is closed.
         report->DataSet = products;
         connection_->DoClose();
       },
       "The database connection is not open."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt();
    // Each case is run both as a preview (output 0) and as a print to PDF (output roPDF).
    for (const auto& [command, output] : {std::pair{ctPreviewPreport, 0}, std::pair{ctPrintReport, int(roPDF)}}) {
      // The scripted UI records every request; QueueFile answers the next file question with
      // target.
      test::ScopedScriptedUi ui;
      const QString target = dir_.filePath(QStringLiteral("report_%1.pdf").arg(int(command)));
      ui.ui().QueueFile(target);
      TKvActions list;
      // A message action follows the report action. Exactly one request is expected, so the
      // failure box must be the only prompt and the list must stop before the "after" message.
      list.Actions.push_back(test::MakeAction(command, "Report1", {}, {}, {}, false, output));
      list.Actions.push_back(test::MakeAction(ctMessage, "[Constant String]", {}, "after", {}, false, 1));
      form_->RunEventActions(list);
      ASSERT_EQ(ui.requests().size(), 1u) << "once, and the list ends there";
      EXPECT_TRUE(ui.requests()[0].text.contains(c.message)) << ui.requests()[0].text.toStdString();
      // Widgets deleted with deleteLater go away first, so the scan below sees only previews that
      // are still alive.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // Any preview left over must not be visible while still showing "Loading"; it is deleted so
      // the next run starts without it.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<TRepPreviewForm*>(w)) {
          EXPECT_FALSE(preview->isVisible() && preview->LoadCellText().startsWith("Loading"))
              << preview->LoadCellText().toStdString();
          delete preview;
        }
      // Each command gets its own file name, so a file left by one command cannot satisfy the
      // other's check.
      EXPECT_FALSE(QFile::exists(target));
    }
  }
}

}  // namespace
}  // namespace ovaro
