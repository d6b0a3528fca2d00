// Charts on a stored form: after loading, each series is filled from its data source; a
// single-record series follows its table's current row, a series on a detail table
// follows its master, a series over rows follows posts, deletes and refreshes, and
// actions reach the chart's named properties.
#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "charting/chart_renderer.h"
#include "charting/chart_series_data.h"
#include "components/charts/db_chart.h"
#include "components/data_sets/db_query.h"
#include "components/data_sets/db_table.h"
#include "components/kind_registry.h"
#include "data/data_set.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "platform/byte_stream.h"
#include "runtime/action_hooks.h"
#include "runtime/binding_charts.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "runtime/property_access.h"
#include "support/scripted_ui.h"

// Gives gtest a quoted, readable form of a QString for failure messages, such as the label and
// error-text checks below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

// Each test runs against a fresh SQLite file with customers, orders and sales, reached at run time
// through the connection "Main". A test designs a form, stores it and checks the chart on the form
// loaded back from those bytes.
class ChartBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentKinds();
    // Keeps the application's event loop from ending when a form's window closes during a test.
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    // Installed before any form loads, so the binding pass runs on every load. TearDown clears the
    // data-object and close-data-set hooks again.
    InstallDataBindingHooks();
    file_ = dir_.filePath("shop.db");
    {
      // A second, named connection to the same file. The refresh test uses it to write rows that
      // the runtime's data sets do not see until they refresh.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // The expected numbers come from these rows. Ann (id 1) has orders 10 and 20 for Jan and
      // Feb, and Bob has 30, 40 and 50. Sales sum to 40 for January, 20+10=30 for February and 60
      // for March.
      for (const char* sql :
           {"create table customers (id integer primary key, name text, north real, south real)",
            "create table orders (id integer primary key, customer_id integer, amount real, month text)",
            "create table sales (id integer primary key, day date, amount real)",
            "insert into sales (day, amount) values ('2024-01-10', 40), ('2024-02-03', 20), "
            "('2024-02-20', 10), ('2024-03-15', 60)",
            "insert into customers values (1, 'Ann', 5, 7), (2, 'Bob', 11, 13)",
            "insert into orders values (1, 1, 10, 'Jan'), (2, 1, 20, 'Feb'), (3, 2, 30, 'Jan'), "
            "(4, 2, 40, 'Feb'), (5, 2, 50, 'Mar')"})
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    auto connection = std::make_unique<TKvDBConnection>();
    connection->Settings.DBConnectionName = "Main";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = file_;
    // Raw pointer kept so TearDown removes exactly this connection from the shared list.
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    // Opened before any form loads, so tables stored open can open when their form is loaded.
    ASSERT_TRUE(connection_->DoOpen(1));
  }

  void TearDown() override {
    // The loaded form goes first, while the hooks and the connection its data sets were bound with
    // still exist.
    form_.reset();
    SetDoDBObjectsHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  // Designs a form with design(form, add), where add(kind, name) puts an object on it,
  // stores the form and loads it as the runtime does; chart_ is its object "Chart".
  using TAdd = std::function<TKvObject*(TObjectType, const char*)>;
  // The designed form lives only inside the inner block and only its bytes leave it. The chart and
  // its sources are therefore checked as the loaded form rebuilt them, not as they were designed.
  void StoreAndLoad(const std::function<void(TKivoForm&, const TAdd&)>& design) {
    QByteArray bytes;
    {
      TKivoForm form;
      form.InitForm("Shop");
      int y = 8;
      // Each added object is placed 30 pixels below the previous one.
      const TAdd add = [&](TObjectType kind, const char* name) {
        TKvObject* o = AddKvObject(*form.PanelObject, kind, 8, &form, y);
        EXPECT_NE(o, nullptr);
        o->ObjectName = name;
        y += 30;
        return o;
      };
      design(form, add);
      TMemoryStream out;
      EXPECT_TRUE(form.SaveToStream(&out));
      bytes = out.Data();
    }
    form_ = std::make_unique<TKivoForm>();
    form_->FadeStepDelayMs = 0;
    TMemoryStream in(bytes);
    ASSERT_TRUE(form_->LoadFromStream(&in, false));
    chart_ = dynamic_cast<TKvDBChart*>(form_->GetKvObjectFromName("Chart")->ObjectControl.get());
    ASSERT_NE(chart_, nullptr);
  }

  // An open table object on the main connection.
  static TKvDBTable* AddTable(const TAdd& add, const char* name, const char* table, const char* master = nullptr,
                              const char* masterFields = nullptr) {
    // The index on id puts rows in id order, and the expected point orders depend on that. With a
    // master, masterFields such as "customer_id=id" links the detail to its master's current row.
    auto* t = dynamic_cast<TKvDBTable*>(add(otDBTable, name)->ObjectControl.get());
    t->Settings.DatabaseName = "Main";
    t->Settings.TableName = table;
    t->Settings.IndexFieldNames = "id";
    if (master) {
      t->Settings.MasterSource = master;
      t->Settings.MasterFields = masterFields;
    }
    t->ApplySettings();
    // Opened while designing so the table is stored open and opens again on load.
    EXPECT_TRUE(t->DoActive(true, 1));
    return t;
  }

  // Customers, their orders as a detail, and a chart with a series of each source kind.
  void DesignAndLoad(const QString& badText = QString()) {
    // Four series, one per source kind. Bars come from every Orders row, which is a detail of
    // Customers. The pie reads north and south from Customers' current row. The line comes from
    // its own text, and the points name the chart itself, which is no data set, so they load
    // nothing.
    StoreAndLoad([&](TKivoForm&, const TAdd& add) {
      AddTable(add, "Customers", "customers");
      AddTable(add, "Orders", "orders", "Customers", "customer_id=id");
      auto* chart = dynamic_cast<TKvDBChart*>(add(otDBChart, "Chart")->ObjectControl.get());
      ASSERT_NE(chart, nullptr);
      TChartSeries* rows = chart->AddChartSeries(stBar);
      rows->DataSourceType = dstDataSet;
      rows->DataSetName = "Orders";
      rows->Common.YValues.ValueSource = "amount";
      rows->Common.XLabelsSource = "month";
      TChartSeries* single = chart->AddChartSeries(stPie);
      single->DataSourceType = dstSingleRecord;
      single->DataSetName = "Customers";
      single->Common.YValues.ValueSource = "north;south";
      TChartSeries* text = chart->AddChartSeries(stLine);
      // Each text line is x,y,label: "1,2,a" gives the point (1,2) and "2,3,b" gives (2,3). A
      // badText replaces this to test reporting.
      text->DataString = badText.isEmpty() ? QStringLiteral("1,2,a\r\n2,3,b") : badText;
      TChartSeries* nowhere = chart->AddChartSeries(stPoint);
      nowhere->DataSourceType = dstCalculated;
      nowhere->DataSetName = "Chart";  // not a table or query
    });
    // All four series survive the store and load.
    ASSERT_EQ(chart_->Chart().SeriesCount(), 4);
  }

  // The sales table and a flat bar chart of its amounts summed by month.
  void DesignSalesChartAndLoad() {
    StoreAndLoad([&](TKivoForm&, const TAdd& add) {
      AddTable(add, "Sales", "sales");
      auto* chart = dynamic_cast<TKvDBChart*>(add(otDBChart, "Chart")->ObjectControl.get());
      ASSERT_NE(chart, nullptr);
      TChartModel& c = chart->Chart();
      c.View3D = false;
      c.Legend.Visible = false;
      // With the automatic scale off and a fixed maximum, the value axis does not rescale when a
      // value grows. The bar heights then stay proportional to their values.
      c.LeftAxis.Automatic = c.LeftAxis.AutomaticMaximum = c.LeftAxis.AutomaticMinimum = false;
      c.LeftAxis.Maximum = 100;
      TChartSeries* bars = chart->AddChartSeries(stBar);
      bars->DataSourceType = dstCalculated;
      bars->DataSetName = "Sales";
      // Sums amount per month of day. The stored rows give Jan 40, Feb 30 and Mar 60, labelled
      // like "Feb 2024".
      bars->Common.YValues.ValueSource = "#SUM#amount";
      bars->Common.XLabelsSource = "#MONTH#day";
      // BarHeight scans for Qt::red pixels, so the bar colour must be drawn as that red. Hiding
      // the pen keeps a border colour out of the scanned column.
      bars->Common.SeriesColor = 0x000000FF;
      bars->Bar.BarPen.Visible = false;
    });
  }

  // Y of every point of one series, in point order.
  std::vector<double> Ys(int series) {
    std::vector<double> out;
    for (const auto& p : chart_->Chart().SeriesAt(series)->Points) out.push_back(p.Y);
    return out;
  }

  TDataSet* Customers() { return DataSetOfObject(form_->GetKvObjectFromName("Customers")); }

  // Desktop mode for each test, restored when the fixture is destroyed.
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  QTemporaryDir dir_;
  QString file_;
  const QString checker_ = "chart-binding-checker";
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
  TKvDBChart* chart_ = nullptr;
};

TEST_F(ChartBindingTest, SeriesLoadTheirDataAndFollowIt) {
  // Catches message boxes. An empty request list below means loading reported nothing.
  test::ScopedScriptedUi ui;
  DesignAndLoad();
  EXPECT_TRUE(ui.requests().empty());
  // Ann's orders, Ann's row, the series' own text, and nothing for a name that is no data set.
  EXPECT_EQ(Ys(0), (std::vector<double>{10, 20}));
  EXPECT_EQ(chart_->Chart().SeriesAt(0)->Points[1].Label, QStringLiteral("Feb"));
  EXPECT_EQ(Ys(1), (std::vector<double>{5, 7}));
  EXPECT_EQ(Ys(2), (std::vector<double>{2, 3}));
  EXPECT_TRUE(Ys(3).empty());

  // Moving the master refreshes the detail's series and the single record follows.
  Customers()->Next();
  // Bob's three orders, after the detail followed its master to row 2.
  EXPECT_EQ(Ys(0), (std::vector<double>{30, 40, 50}));
  EXPECT_EQ(Ys(1), (std::vector<double>{11, 13}));
  Customers()->First();
  EXPECT_EQ(Ys(0), (std::vector<double>{10, 20}));
  EXPECT_EQ(Ys(1), (std::vector<double>{5, 7}));
}

// The height of the bar of point i on the chart widget's picture: from the top of the
// red in its column down to the value axis' zero.
int BarHeight(TKvDBChart& chart, int point) {
  // Renders the chart model at the widget's size to get the same axis mapping the widget drew
  // with. Then it grabs what the widget shows.
  QWidget* widget = chart.Widget();
  TChartGeometry g;
  RenderChart(chart.Chart(), widget->size(), &g);
  const QImage shown = widget->grab().toImage();
  const int x = int(std::lround(g.Horizontal.Map(chart.Chart().SeriesAt(0)->Points[size_t(point)].X)));
  // Walks down the point's column from the plot's top. The first red pixel is the bar's top, and
  // the height is the pixel distance to where 0 maps. A column with no red gives 0.
  for (int y = g.PlotRect.top(); y <= g.PlotRect.bottom(); ++y)
    if (shown.pixelColor(x, y) == QColor(Qt::red)) return int(std::lround(g.Vertical.Map(0))) - y;
  return 0;
}

TEST_F(ChartBindingTest, ASeriesOverRowsFollowsPostsDeletesAndRefreshes) {
  DesignSalesChartAndLoad();
  TDataSet* sales = DataSetOfObject(form_->GetKvObjectFromName("Sales"));
  ASSERT_NE(sales, nullptr);
  // Three month sums in month order: 40, 20+10=30 and 60.
  ASSERT_EQ(Ys(0), (std::vector<double>{40, 30, 60}));
  ASSERT_EQ(chart_->Chart().SeriesAt(0)->Points[1].Label, QStringLiteral("Feb 2024"));
  // The size is set before measuring so the grab and the rendered geometry agree. More than 20
  // pixels keeps the ratio check meaningful.
  chart_->Widget()->resize(400, 300);
  const int february = BarHeight(*chart_, 1);
  ASSERT_GT(february, 20);

  // A row inserted through the data set: February's bar grows on the widget.
  sales->Append();
  // A new February row of 25 lifts February from 30 to 55.
  sales->FieldByName("day")->SetValue(QDate(2024, 2, 25));
  sales->FieldByName("amount")->SetValue(25.0);
  sales->Post();
  EXPECT_EQ(Ys(0), (std::vector<double>{40, 55, 60}));
  const int grown = BarHeight(*chart_, 1);
  // The tolerance of 0.1 absorbs the rounding to whole pixels in both heights.
  EXPECT_NEAR(double(grown) / february, 55.0 / 30, 0.1);
  // Saves a picture into the build tree for viewing. Nothing checks it.
  QDir().mkpath(QStringLiteral(OVARO_BINARY_DIR "/chart_samples"));
  chart_->Widget()->grab().save(QStringLiteral(OVARO_BINARY_DIR "/chart_samples/sales_after_insert.png"));

  // An edit posted, a row deleted, a change made behind the data set's back and refreshed.
  ASSERT_TRUE(sales->Locate("amount", 60));
  sales->Edit();
  sales->FieldByName("amount")->SetValue(70.0);
  sales->Post();
  EXPECT_EQ(Ys(0), (std::vector<double>{40, 55, 70}));
  ASSERT_TRUE(sales->Locate("amount", 40));
  sales->Delete();
  EXPECT_EQ(Ys(0), (std::vector<double>{55, 70}));
  {
    QSqlQuery q(QSqlDatabase::database(checker_));
    // Goes through the checker connection, so the chart keeps two points until Refresh brings in
    // the April point of 5.
    ASSERT_TRUE(q.exec("insert into sales (day, amount) values ('2024-04-01', 5)"));
  }
  EXPECT_EQ(Ys(0), (std::vector<double>{55, 70}));
  sales->Refresh();
  EXPECT_EQ(Ys(0), (std::vector<double>{55, 70, 5}));
}

TEST_F(ChartBindingTest, ABadDataLineIsReportedWhenTheFormLoads) {
  test::ScopedScriptedUi ui;
  DesignAndLoad(QStringLiteral("1,2\r\n3"));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].text, QStringLiteral("Chart data error. (Line 2)"));
  EXPECT_EQ(Ys(2), (std::vector<double>{2}));
}

TEST_F(ChartBindingTest, ActionsReachTheChartsNamedProperties) {
  DesignAndLoad();
  TKvObject& object = *form_->GetKvObjectFromName("Chart");
  auto read = [&](const char* name) { return ReadKvObjectProperty(object, QString::fromLatin1(name), nullptr); };
  // Property names are passed with their brackets, and reading back goes through the same names.
  SetPropertyValue(object, "[Title]", TKvValue::OfString("Sales"));
  EXPECT_EQ(chart_->Chart().Title.Text, QStringLiteral("Sales"));
  EXPECT_EQ(read("[Title]")->String, QStringLiteral("Sales"));
  SetPropertyValue(object, "[GradientStartColor]", TKvValue::OfInteger(0x123456));
  EXPECT_EQ(read("[GradientStartColor]")->Integer, 0x123456);

  // Without cursors the point values are not there.
  EXPECT_FALSE(read("[YValue]").has_value());
  // Selects series 2, the text series, and its point 1, which is (2,3). Writing [YValue] then
  // changes that point's Y.
  SetPropertyValue(object, "[SeriesIndex]", TKvValue::OfInteger(2));
  SetPropertyValue(object, "[ValueIndex]", TKvValue::OfInteger(1));
  EXPECT_EQ(read("[YValue]")->Float, 3);
  EXPECT_EQ(read("[XValue]")->Float, 2);
  SetPropertyValue(object, "[YValue]", TKvValue::OfFloat(9.5));
  EXPECT_EQ(Ys(2), (std::vector<double>{2, 9.5}));

  // Adding a number appends a point and moves [ValueIndex] to it. Adding text appends a point with
  // Y 0 that carries the text as its label.
  SetPropertyValue(object, "[Add Value]", TKvValue::OfFloat(4.25));
  EXPECT_EQ(read("[ValueIndex]")->Integer, 2);
  SetPropertyValue(object, "[Add Value]", TKvValue::OfString("note"));
  ASSERT_EQ(Ys(2), (std::vector<double>{2, 9.5, 4.25, 0}));
  EXPECT_EQ(chart_->Chart().SeriesAt(2)->Points[3].Label, QStringLiteral("note"));
  // Index 0 removes the first point. Index 7 is past the end and changes nothing.
  SetPropertyValue(object, "[Delete Value]", TKvValue::OfInteger(0));
  SetPropertyValue(object, "[Delete Value]", TKvValue::OfInteger(7));  // out of range: nothing
  EXPECT_EQ(Ys(2), (std::vector<double>{9.5, 4.25, 0}));
  // Series 9 does not exist, so adding a value leaves series 2 at three points.
  SetPropertyValue(object, "[SeriesIndex]", TKvValue::OfInteger(9));
  SetPropertyValue(object, "[Add Value]", TKvValue::OfFloat(1));
  EXPECT_EQ(Ys(2).size(), 3u);
}

}  // namespace
}  // namespace ovaro
