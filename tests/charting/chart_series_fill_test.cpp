// Series filled from data-set rows on SQLite: plain fields, the calculation forms the
// chart editor writes, sorted labels and the current row's fields.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "charting/chart_series_fill.h"
#include "data/data_set.h"

namespace ovaro {
namespace {

// Each test gets a fresh SQLite file in its own temporary directory with eight orders. It also
// gets a data set opened on the named connection. The rows are inserted in array order, so id
// order is array order, and 2023-12-31 is the seventh row.
class ChartSeriesFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    {
      // The inner block ends the database and query handles before SetUp returns. Qt's
      // removeDatabase in TearDown expects no handle to the connection to still be in use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
      db.setDatabaseName(dir_.filePath(QStringLiteral("orders.db")));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral(
          "CREATE TABLE orders (id INTEGER PRIMARY KEY, Date DATE, Amount REAL, Region TEXT, Colour INTEGER)")));
      struct Row {
        const char* date;
        double amount;
        const char* region;
        int colour;
      };
      const Row rows[] = {
          {"2024-01-05", 10, "North", 255},   {"2024-01-20", 15.5, "South", 65280}, {"2024-02-02", 7, "North", 255},
          {"2024-03-11", 30, "East", 16711680}, {"2024-03-12", 2.25, "South", 65280}, {"2024-03-30", 40, "North", 255},
          {"2023-12-31", 99, "West", 0},      {"2024-02-29", 1, "East", 16711680},
      };
      for (const Row& r : rows) {
        // Re-preparing for each row clears the previous row's positional bindings before
        // addBindValue appends the next four.
        q.prepare(QStringLiteral("INSERT INTO orders (Date, Amount, Region, Colour) VALUES (?, ?, ?, ?)"));
        q.addBindValue(QString::fromLatin1(r.date));
        q.addBindValue(r.amount);
        q.addBindValue(QString::fromLatin1(r.region));
        q.addBindValue(r.colour);
        ASSERT_TRUE(q.exec());
      }
    }
    // The data set is opened only after all inserts, so it sees all eight rows.
    ds_ = std::make_unique<TDataSet>();
    ds_->SetDatabaseConnectionName(kName);
    ds_->SetCommandText(QStringLiteral("SELECT * FROM orders ORDER BY id"));
    ASSERT_TRUE(ds_->Open()) << ds_->LastError().toStdString();
  }

  void TearDown() override {
    // The data set is released before its connection is removed.
    ds_.reset();
    QSqlDatabase::removeDatabase(kName);
  }

  // month "yyyy-MM" -> aggregate, straight from SQL.
  std::map<QString, double> GroupByMonth(const QString& aggregate) {
    // This gives the expected values straight from SQL, independent of the code under test.
    std::map<QString, double> out;
    QSqlQuery q(QSqlDatabase::database(kName));
    // The strftime keys are zero-padded "yyyy-MM" strings, so SQLite's ORDER BY and std::map both
    // sort them chronologically.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT strftime('%Y-%m', Date) AS m, %1 FROM orders GROUP BY m ORDER BY m")
                           .arg(aggregate)));
    while (q.next()) out[q.value(0).toString()] = q.value(1).toDouble();
    return out;
  }

  static QString MonthLabel(const QString& yearMonth) {
    const QDate d = QDate::fromString(yearMonth + QStringLiteral("-01"), Qt::ISODate);
    return ChartGroupLabel(cgMonth, QDate(1899, 12, 30).daysTo(d));
  }

  static constexpr const char* kName = "chart_fill_test";
  QTemporaryDir dir_;
  std::unique_ptr<TDataSet> ds_;
};

// Each "#OP#Field" form groups rows by the "#MONTH#" label and aggregates per group. For example,
// COUNT gives 1, 2, 2, 3 for 2023-12 through 2024-03, and SUM for March is 30 + 2.25 + 40 = 72.25.
TEST_F(ChartSeriesFillTest, CalculatedValuesByMonthEqualGroupByQueries) {
  struct Case {
    const char* source;
    const char* aggregate;
  };
  const Case cases[] = {{"#SUM#Amount", "SUM(Amount)"},  {"#COUNT#Amount", "COUNT(*)"}, {"#HIGH#Amount", "MAX(Amount)"},
                        {"#LOW#Amount", "MIN(Amount)"}, {"#AVG#Amount", "AVG(Amount)"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    TChartSeries s;
    s.Kind = stBar;
    s.Common.YValues.ValueSource = QString::fromLatin1(k.source);
    s.Common.XLabelsSource = QStringLiteral("#MONTH#Date");
    FillSeriesFromDataSet(s, *ds_);
    const std::map<QString, double> expected = GroupByMonth(QString::fromLatin1(k.aggregate));
    ASSERT_EQ(s.Points.size(), expected.size());
    size_t i = 0;
    for (const auto& [month, value] : expected) {
      SCOPED_TRACE(month.toStdString());
      EXPECT_EQ(s.Points[i].Label, MonthLabel(month));
      EXPECT_DOUBLE_EQ(s.Points[i].Y, value);
      // X is the group's position, not its date.
      EXPECT_EQ(s.Points[i].X, double(i));
      ++i;
    }
  }
  EXPECT_EQ(MonthLabel(QStringLiteral("2024-03")), QStringLiteral("Mar 2024"));
}

// Plain field names give one point per row in data-set order, with X as the row index. Row two is
// 15.5, "South" and 65280.
TEST_F(ChartSeriesFillTest, PlainFieldsGiveOnePointPerRowWithLabelAndColour) {
  TChartSeries s;
  s.Common.YValues.ValueSource = QStringLiteral("Amount");
  s.Common.XLabelsSource = QStringLiteral("Region");
  s.Common.ColorSource = QStringLiteral("Colour");
  FillSeriesFromDataSet(s, *ds_);
  ASSERT_EQ(s.Points.size(), 8u);
  EXPECT_EQ(s.Points[1].Y, 15.5);
  EXPECT_EQ(s.Points[1].Label, QStringLiteral("South"));
  EXPECT_EQ(s.Points[1].Color, 65280);
  EXPECT_EQ(s.Points[1].X, 1);
  // The reading never moved the data set.
  EXPECT_EQ(ds_->RecNo(), 1);
}

// "#SORTDES#Region" with a sum gives one point per distinct region, in descending region order.
// With plain Amount, the eight rows are reordered by region, so West's single row (99) comes last
// in ascending order.
TEST_F(ChartSeriesFillTest, SortedLabelsAndUnknownForms) {
  TChartSeries s;
  s.Common.YValues.ValueSource = QStringLiteral("#SUM#Amount");
  s.Common.XLabelsSource = QStringLiteral("#SORTDES#Region");
  FillSeriesFromDataSet(s, *ds_);
  QStringList labels;
  for (const auto& p : s.Points) labels << p.Label;
  EXPECT_EQ(labels, QStringList({"West", "South", "North", "East"}));
  EXPECT_DOUBLE_EQ(s.Points[2].Y, 57);  // North: 10 + 7 + 40

  s.Common.YValues.ValueSource = QStringLiteral("Amount");
  s.Common.XLabelsSource = QStringLiteral("#SORTASC#Region");
  FillSeriesFromDataSet(s, *ds_);
  ASSERT_EQ(s.Points.size(), 8u);
  EXPECT_EQ(s.Points.front().Label, QStringLiteral("East"));
  EXPECT_EQ(s.Points.back().Label, QStringLiteral("West"));
  EXPECT_EQ(s.Points.back().Y, 99);

  // An operator nobody knows leaves the text as a field name, which is not there.
  const TChartValueSource odd = ParseChartValueSource(QStringLiteral("#MEDIAN#Amount"));
  // An unknown operator is not a form: the whole text, hashes included, becomes the field name.
  EXPECT_EQ(odd.Calc, ccNone);
  EXPECT_EQ(odd.Field, QStringLiteral("#MEDIAN#Amount"));
  // Without the second '#' there is no field part, so "#SUM" is also left as a plain field name.
  const TChartValueSource noSecond = ParseChartValueSource(QStringLiteral("#SUM"));
  EXPECT_EQ(noSecond.Calc, ccNone);
  EXPECT_EQ(noSecond.Field, QStringLiteral("#SUM"));
  s.Common.YValues.ValueSource = QStringLiteral("#MEDIAN#Amount");
  s.Common.XLabelsSource.clear();
  // The field does not exist, yet one point per row still appears, each with Y 0.
  FillSeriesFromDataSet(s, *ds_);
  ASSERT_EQ(s.Points.size(), 8u);
  EXPECT_EQ(s.Points[0].Y, 0);
}

// Sorted labels order by the field's typed value but show its display text. Num sorts 9, 10, 100
// rather than as text. Dates sort chronologically. Names sort apple, Banana, cherry, not by
// character code, where the capital would lead.
TEST_F(ChartSeriesFillTest, SortedLabelsFollowTheFieldsValuesAndShowItsDisplayText) {
  {
    QSqlQuery q(QSqlDatabase::database(kName));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, Num INTEGER, Day DATE, Name TEXT, "
                                      "Price REAL)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO items (Num, Day, Name, Price) VALUES "
                                      "(10, '2024-03-01', 'apple', 1.5), (9, '2023-12-05', 'cherry', 2), "
                                      "(100, '2024-01-15', 'Banana', 3.25)")));
  }
  TDataSet items;
  items.SetDatabaseConnectionName(QString::fromLatin1(kName));
  items.SetCommandText(QStringLiteral("SELECT * FROM items ORDER BY id"));
  ASSERT_TRUE(items.Open());
  // Display formats as the form's field formats install them.
  items.FieldByName(QStringLiteral("Day"))->OnGetText = [](TField& f, QString& text, bool display) {
    // Null fields keep their default text; only non-null displayed values are reformatted.
    if (display && !f.IsNull()) text = f.Value().toDate().toString(QStringLiteral("dd/MM/yyyy"));
  };
  items.FieldByName(QStringLiteral("Price"))->OnGetText = [](TField& f, QString& text, bool display) {
    if (display && !f.IsNull()) text = QString::number(f.AsFloat(), 'f', 2) + QStringLiteral(" EUR");
  };
  struct Case {
    const char* label;
    std::vector<const char*> labels;
  };
  const Case cases[] = {
      {"#SORTASC#Num", {"9", "10", "100"}},
      {"#SORTDES#Num", {"100", "10", "9"}},
      {"#SORTASC#Day", {"05/12/2023", "15/01/2024", "01/03/2024"}},
      {"#SORTDES#Day", {"01/03/2024", "15/01/2024", "05/12/2023"}},
      {"#SORTASC#Name", {"apple", "Banana", "cherry"}},
      {"#SORTDES#Name", {"cherry", "Banana", "apple"}},
      {"Price", {"1.50 EUR", "2.00 EUR", "3.25 EUR"}},
      {"#SORTDES#Price", {"3.25 EUR", "2.00 EUR", "1.50 EUR"}},
  };
  // Each label value occurs once, so plain and summed y must give the same labels and order.
  for (const char* y : {"Num", "#SUM#Num"}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(y) + " " + k.label);
      TChartSeries s;
      s.Common.YValues.ValueSource = QString::fromLatin1(y);
      s.Common.XLabelsSource = QString::fromLatin1(k.label);
      FillSeriesFromDataSet(s, items);
      QStringList got, want;
      for (const auto& p : s.Points) got << p.Label;
      for (const char* l : k.labels) want << QString::fromLatin1(l);
      EXPECT_EQ(got, want);
      // The points take their places along x in their new order.
      for (size_t i = 0; i < s.Points.size(); ++i) EXPECT_EQ(s.Points[i].X, double(i));
    }
  }
}

// X taken from a date field sorts the points by X, ascending by default. Row seven (99) therefore
// comes first. Descending puts it last, and loNone leaves it at index 6.
TEST_F(ChartSeriesFillTest, PointsFromAnXFieldComeInTheXOrder) {
  // Rows by id; the dates as x values are not in order (2023-12-31 is the seventh row).
  TChartSeries s;
  s.Common.YValues.ValueSource = QStringLiteral("Amount");
  s.Common.XValues.ValueSource = QStringLiteral("Date");
  FillSeriesFromDataSet(s, *ds_);
  ASSERT_EQ(s.Points.size(), 8u);
  EXPECT_EQ(s.Points.front().Y, 99);
  for (size_t i = 1; i < s.Points.size(); ++i) EXPECT_LE(s.Points[i - 1].X, s.Points[i].X);
  s.Common.XValues.Order = loDescending;
  FillSeriesFromDataSet(s, *ds_);
  EXPECT_EQ(s.Points.back().Y, 99);
  s.Common.XValues.Order = loNone;
  FillSeriesFromDataSet(s, *ds_);
  EXPECT_EQ(s.Points[6].Y, 99);
}

// Period forms group by year, quarter or day and order by time, not by row or text. All 2024 rows
// fall in January to March, so only Q4 2023 and Q1 2024 appear.
TEST_F(ChartSeriesFillTest, PeriodsGroupAndOrderByTime) {
  struct Case {
    const char* label;
    std::vector<const char*> labels;
  };
  const Case cases[] = {
      {"#YEAR#Date", {"2023", "2024"}},
      {"#QUARTER#Date", {"Q4 2023", "Q1 2024"}},
      {"#DAY#Date", {"2023-12-31", "2024-01-05", "2024-01-20", "2024-02-02", "2024-02-29", "2024-03-11",
                     "2024-03-12", "2024-03-30"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    TChartSeries s;
    s.Common.YValues.ValueSource = QStringLiteral("#COUNT#Amount");
    s.Common.XLabelsSource = QString::fromLatin1(k.label);
    FillSeriesFromDataSet(s, *ds_);
    QStringList got, want;
    for (const auto& p : s.Points) got << p.Label;
    for (const char* l : k.labels) want << QString::fromLatin1(l);
    EXPECT_EQ(got, want);
  }
}

// The single-record fill reads a ';'-separated field list from the current row. Empty entries and
// unknown fields give no point, so four entries yield two, each labelled with its field name. It
// follows Next, and a closed data set gives no points.
TEST_F(ChartSeriesFillTest, SingleRecordFollowsTheCurrentRow) {
  TChartSeries s;
  s.Kind = stPie;
  s.Common.YValues.ValueSource = QStringLiteral("Amount;;Colour;Missing");
  FillSeriesFromSingleRecord(s, *ds_);
  ASSERT_EQ(s.Points.size(), 2u);
  EXPECT_EQ(s.Points[0].Label, QStringLiteral("Amount"));
  EXPECT_EQ(s.Points[0].Y, 10);
  EXPECT_EQ(s.Points[1].Y, 255);
  ds_->Next();
  FillSeriesFromSingleRecord(s, *ds_);
  ASSERT_EQ(s.Points.size(), 2u);
  EXPECT_EQ(s.Points[0].Y, 15.5);
  EXPECT_EQ(s.Points[1].Y, 65280);
  ds_->Close();
  FillSeriesFromSingleRecord(s, *ds_);
  EXPECT_TRUE(s.Points.empty());
}

}  // namespace
}  // namespace ovaro
