// The banded engine on a real SQLite file: what it lays out page by page.

#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <cmath>

#include "data/data_set.h"
#include "data/display_format.h"
#include "reporting/export_pdf.h"
#include "reporting/report_band_painter.h"
#include "reporting/report_engine.h"
#include "reporting/report_page_setup.h"

namespace ovaro {
namespace {

// One hundred customers, enough for several pages at the band heights below.
constexpr int kRows = 100;

// The fixture gives each test a SQLite file with 100 customers and 5 orders, plus helpers that
// build data sets, bands and a full customer report model for RunReport.
class ReportEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // A UUID makes the Qt connection name unique, so it cannot clash with one left over from
    // another test.
    connection_ = QStringLiteral("report-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(dir_.filePath(QStringLiteral("report.db")));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, amount REAL)"));
    ASSERT_TRUE(q.exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, item TEXT)"));
    db.transaction();
    for (int i = 1; i <= kRows; ++i) {
      q.prepare("INSERT INTO customers (id, name, amount) VALUES (?, ?, ?)");
      q.addBindValue(i);
      q.addBindValue(QStringLiteral("Customer %1").arg(i, 3, 10, QLatin1Char('0')));
      // The amount is i*1.25 + (i%7)*0.1: customer 1 has 1.35, customer 7 has 8.75, and the sum
      // over 100 rows is 6312.5 + 29.7 = 6342.20.
      q.addBindValue(i * 1.25 + (i % 7) * 0.1);
      ASSERT_TRUE(q.exec());
    }
    // Customers 2 and 5 have orders; the others none.
    int order = 0;
    // Order ids run 1 to 5 in the order listed; customer 2 gets two orders, customer 5 gets three.
    for (const auto& [customer, item] : std::vector<std::pair<int, const char*>>{
             {2, "apples"}, {2, "pears"}, {5, "plums"}, {5, "figs"}, {5, "dates"}}) {
      q.prepare("INSERT INTO orders (id, customer_id, item) VALUES (?, ?, ?)");
      q.addBindValue(++order);
      q.addBindValue(customer);
      q.addBindValue(QString::fromLatin1(item));
      ASSERT_TRUE(q.exec());
    }
    db.commit();
  }

  // The data sets are destroyed before their Qt connection is closed and removed.
  void TearDown() override {
    customers_.reset();
    orders_.reset();
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }

  // Each call replaces customers_ with a newly opened data set, so a model from an earlier call
  // points at a destroyed object.
  TDataSet* Customers() {
    customers_ = std::make_unique<TDataSet>();
    customers_->SetDatabaseConnectionName(connection_);
    customers_->SetCommandText(QStringLiteral("SELECT id, name, amount FROM customers ORDER BY id"));
    EXPECT_TRUE(customers_->Open()) << customers_->LastError().toStdString();
    return customers_.get();
  }

  // This must come after Customers(), because it links to whatever customers_ holds at call time;
  // with master fields customer_id=id, it shows only the current customer's orders.
  TDataSet* Orders() {
    orders_ = std::make_unique<TDataSet>();
    orders_->SetDatabaseConnectionName(connection_);
    orders_->SetCommandText(QStringLiteral("SELECT id, customer_id, item FROM orders ORDER BY id"));
    orders_->SetMasterSource(customers_.get());
    orders_->SetMasterFields(QStringLiteral("customer_id=id"));
    EXPECT_TRUE(orders_->Open()) << orders_->LastError().toStdString();
    return orders_.get();
  }

  // A sub-detail band over the orders of the current customer, printing each item.
  TRepBandModel OrdersBand() {
    // The kind marks the band as a sub-detail; its one text, at x 40, prints each order's item.
    TRepBandModel sub;
    sub.Kind = otRepSubDetailBand;
    sub.Height = 18;
    sub.Settings.SubDetail = true;
    sub.DataSet = Orders();
    TRepItemModel item = Item(otRepDBText, QRect(40, 0, 150, 17));
    item.Settings.DataField = QStringLiteral("item");
    item.DataSet = sub.DataSet;
    sub.Items.push_back(item);
    return sub;
  }

  double SqlSum() {
    QSqlQuery q(QSqlDatabase::database(connection_));
    EXPECT_TRUE(q.exec("SELECT SUM(amount) FROM customers"));
    EXPECT_TRUE(q.next());
    return q.value(0).toDouble();
  }

  // Only the kind and bounds are set; everything else keeps its default.
  static TRepItemModel Item(int kind, QRect bounds) {
    TRepItemModel item;
    item.Settings.Kind = kind;
    item.Bounds = bounds;
    return item;
  }
  static TRepItemModel Label(const QString& caption, QRect bounds) {
    TRepItemModel item = Item(otRepLabel, bounds);
    item.Settings.Caption = caption;
    return item;
  }
  static TRepBandModel Band(uint8_t type, int height) {
    TRepBandModel band;
    band.Settings.BandType = type;
    band.Height = height;
    return band;
  }

  // Page header, title, column header, detail (name, amount), summary (sum), page footer
  // (page number), in a child order that is not the print order.
  TReportModel CustomerReport() {
    TReportModel m;
    m.Settings.ReportTitle = QStringLiteral("Customer list");
    m.DataSet = Customers();
    // Bands go in at indices 0 footer, 1 detail, 2 summary, 3 page header, 4 title, 5 column
    // header; other tests reach the detail as Bands[1] and the summary as Bands[2].
    TRepBandModel footer = Band(rbPageFooter, kFooter);
    TRepItemModel page = Item(otRepSysData, QRect(10, 2, 120, 17));
    page.Settings.SysData = qrsPageNumber;
    page.Settings.Text = QStringLiteral("Page ");
    footer.Items.push_back(page);
    m.Bands.push_back(footer);

    TRepBandModel detail = Band(rbDetail, kDetail);
    TRepItemModel amount = Item(otRepDBText, QRect(300, 1, 100, 17));
    amount.Settings.DataField = QStringLiteral("amount");
    amount.Settings.Mask = QStringLiteral("0.00");
    amount.DataSet = m.DataSet;
    TRepItemModel name = Item(otRepDBText, QRect(10, 1, 200, 17));
    name.Settings.DataField = QStringLiteral("name");
    name.DataSet = m.DataSet;
    // The amount is listed before the name, yet the layout test expects the name (x 10) before the
    // amount (x 300) in each band's texts.
    detail.Items = {amount, name};
    m.Bands.push_back(detail);

    TRepBandModel summary = Band(rbSummary, kSummary);
    TRepItemModel total = Item(otRepExpr, QRect(300, 5, 100, 17));
    total.Settings.Mask = QStringLiteral("0.00");
    // The data comes from the item's DataSet. SumFieldOf takes the field after the last dot, so
    // the "qCustomers" prefix is never matched against a name.
    total.Expression = QStringLiteral("SUM(qCustomers.amount)");
    total.DataSet = m.DataSet;
    summary.Items.push_back(total);
    m.Bands.push_back(summary);

    TRepBandModel header = Band(rbPageHeader, kHeader);
    header.Items.push_back(Label(QStringLiteral("Header"), QRect(10, 5, 100, 17)));
    m.Bands.push_back(header);
    TRepBandModel title = Band(rbTitle, kTitle);
    TRepItemModel titleText = Item(otRepSysData, QRect(10, 5, 300, 17));
    titleText.Settings.SysData = qrsReportTitle;
    title.Items.push_back(titleText);
    m.Bands.push_back(title);
    TRepBandModel columns = Band(rbColumnHeader, kColumnHeader);
    columns.Items.push_back(Label(QStringLiteral("Name"), QRect(10, 1, 100, 17)));
    m.Bands.push_back(columns);
    return m;
  }

  // Band heights in design pixels, shared by the model and by ExpectedPages.
  static constexpr int kHeader = 30, kTitle = 40, kColumnHeader = 20, kDetail = 20, kSummary = 30, kFooter = 25;

  // Pages the band heights imply: every page keeps the footer's room, the first also
  // holds the title; a detail that does not fit opens the next page.
  static int ExpectedPages(double contentHeight, int rows, int titleHeight, int detailHeight, int summaryHeight) {
    int pages = 1;
    // The first page starts below the header, title and column header: 30 + 40 + 20 = 90. The
    // footer's 25 are kept free at the bottom.
    double y = kHeader + titleHeight + kColumnHeader;
    const double bottom = contentHeight - kFooter;
    for (int r = 0; r < rows; ++r) {
      // Example for a content height of 1000: the bottom is 975, so page 1 holds rows starting at
      // y 90 to 950, which is 44 rows.
      if (y + detailHeight > bottom) {
        ++pages;
        // Later pages have no title and start at 30 + 20 = 50, so they hold 46 rows; 100 rows then
        // fill 44 + 46 + 10.
        y = kHeader + kColumnHeader;
      }
      y += detailHeight;
    }
    // On the third page y = 50 + 200 = 250, and 250 + 30 ≤ 975, so the summary fits and the count
    // stays 3.
    if (y + summaryHeight > bottom) ++pages;
    return pages;
  }

  // The pointers point into page.texts and stay valid only while the document lives.
  static std::vector<const TReportTextItem*> TextsOf(const TReportPage& page, uint8_t bandType) {
    std::vector<const TReportTextItem*> out;
    for (const TReportTextItem& t : page.texts)
      if (t.bandType == bandType) out.push_back(&t);
    return out;
  }

  QTemporaryDir dir_;
  QString connection_;
  std::unique_ptr<TDataSet> customers_;
  std::unique_ptr<TDataSet> orders_;
};

TEST_F(ReportEngineTest, HundredRowsLayOutAsTheBandHeightsImply) {
  TReportModel m = CustomerReport();
  const TPageSetup setup = MakePageSetup(m.Settings);
  const auto doc = RunReport(m);
  ASSERT_TRUE(doc->Finished);
  EXPECT_FALSE(doc->Cancelled);
  EXPECT_EQ(doc->Percent, 100);
  // At least two pages are required, so the run really crosses a page break.
  const int expected = ExpectedPages(setup.Content.height(), kRows, kTitle, kDetail, kSummary);
  ASSERT_GE(expected, 2);
  EXPECT_EQ(doc->PageCount(), expected);
  // 210 × 297 mm at 96 pixels per 25.4 mm gives about 793.70 × 1122.52 pixels.
  EXPECT_NEAR(doc->PageSize.width(), 210 * 96 / 25.4, 0.01);
  EXPECT_NEAR(doc->PageSize.height(), 297 * 96 / 25.4, 0.01);

  // Every detail value, in order, name before amount in each band.
  std::vector<QString> names;
  int lastSerial = 0;
  for (const TReportPage& page : doc->Pages) {
    const auto details = TextsOf(page, rbDetail);
    // Each detail band yields two texts, name then amount, with the same bandSerial; serials grow
    // from band to band.
    for (size_t i = 0; i < details.size(); i += 2) {
      ASSERT_LT(i + 1, details.size());
      EXPECT_EQ(details[i]->bandSerial, details[i + 1]->bandSerial);
      EXPECT_GT(details[i]->bandSerial, lastSerial);
      lastSerial = details[i]->bandSerial;
      EXPECT_LT(details[i]->rect.left(), details[i + 1]->rect.left());
      names.push_back(details[i]->text);
      const int row = static_cast<int>(names.size());
      // The row number is rebuilt from the count of names so far: row 1 must read "1.35", row 7
      // "8.75".
      EXPECT_EQ(details[i + 1]->text, FormatFloatPattern(QStringLiteral("0.00"), row * 1.25 + (row % 7) * 0.1));
    }
  }
  ASSERT_EQ(names.size(), static_cast<size_t>(kRows));
  for (int i = 0; i < kRows; ++i) EXPECT_EQ(names[i], QStringLiteral("Customer %1").arg(i + 1, 3, 10, QLatin1Char('0')));

  // The page footer with its page number at the foot of every page; the header on every
  // page; the title only on the first.
  for (int p = 0; p < doc->PageCount(); ++p) {
    const auto footer = TextsOf(doc->Pages[p], rbPageFooter);
    ASSERT_EQ(footer.size(), 1u) << "page " << p + 1;
    EXPECT_EQ(footer[0]->text, QStringLiteral("Page %1").arg(p + 1));
    // The page-number item sits at y 2 inside the 25-high footer, which ends at the content's
    // bottom edge.
    EXPECT_NEAR(footer[0]->rect.top(), setup.Content.bottom() - kFooter + 2, 0.01);
    EXPECT_EQ(TextsOf(doc->Pages[p], rbPageHeader).size(), 1u);
    EXPECT_EQ(TextsOf(doc->Pages[p], rbTitle).size(), p == 0 ? 1u : 0u);
    // A column header is expected on every page, like the page header.
    EXPECT_EQ(TextsOf(doc->Pages[p], rbColumnHeader).size(), 1u);
    EXPECT_FALSE(doc->Pages[p].picture.isNull());
  }
  EXPECT_EQ(TextsOf(doc->Pages[0], rbTitle)[0]->text, QStringLiteral("Customer list"));

  // The summary total is SQL's sum.
  const auto summary = TextsOf(doc->Pages.back(), rbSummary);
  ASSERT_EQ(summary.size(), 1u);
  // The sum over 100 rows is 6342.20; the text must match both as a number and as formatted text.
  EXPECT_NEAR(summary[0]->text.toDouble(), SqlSum(), 0.005);
  EXPECT_EQ(summary[0]->text, FormatFloatPattern(QStringLiteral("0.00"), SqlSum()));
  // The data set is back where it was.
  EXPECT_EQ(customers_->RecNo(), 1);
}

TEST_F(ReportEngineTest, ExpressionInTheDetailBandIsARunningTotal) {
  TReportModel m = CustomerReport();
  // A second expression at x 450 in the detail band; written in lower case and with spaces, it
  // must still count as a sum.
  TRepItemModel running = Item(otRepExpr, QRect(450, 1, 100, 17));
  running.Settings.Mask = QStringLiteral("0.00");
  running.Expression = QStringLiteral("sum( qCustomers.amount )");
  running.DataSet = m.DataSet;
  m.Bands[1].Items.push_back(running);
  const auto doc = RunReport(m);
  double total = 0;
  int row = 0;
  for (const TReportPage& page : doc->Pages) {
    for (const TReportTextItem* t : TextsOf(page, rbDetail)) {
      // Only the running total is kept: the margin in mm is converted to pixels, and only items at
      // design x above 440 pass.
      if (t->rect.left() < m.Settings.LeftMargin.ToDouble() * 96 / 25.4 + 440) continue;
      ++row;
      // The expected running total after each row: row 1 gives 1.35, row 2 adds 2.70 for 4.05.
      total += row * 1.25 + (row % 7) * 0.1;
      EXPECT_EQ(t->text, FormatFloatPattern(QStringLiteral("0.00"), total)) << "row " << row;
    }
  }
  EXPECT_EQ(row, kRows);
}

TEST_F(ReportEngineTest, FirstPageHeaderAndLastPageFooterRules) {
  struct Case {
    uint8_t options;
    bool headerOnFirst, footerOnLast;
  };
  // Each option bit is tried alone and both together; without FirstPageHeader, the first page has
  // no page header, and without LastPageFooter, the last page has no footer.
  for (const Case& c : {Case{0, false, false}, Case{FirstPageHeader, true, false}, Case{LastPageFooter, false, true},
                        Case{FirstPageHeader | LastPageFooter, true, true}}) {
    SCOPED_TRACE(int(c.options));
    TReportModel m = CustomerReport();
    m.Settings.Options = c.options;
    const auto doc = RunReport(m);
    ASSERT_GE(doc->PageCount(), 2);
    EXPECT_EQ(TextsOf(doc->Pages.front(), rbPageHeader).size(), c.headerOnFirst ? 1u : 0u);
    // Whatever the options, page 2 has its header and page 1 its footer.
    EXPECT_EQ(TextsOf(doc->Pages[1], rbPageHeader).size(), 1u);
    EXPECT_EQ(TextsOf(doc->Pages.back(), rbPageFooter).size(), c.footerOnLast ? 1u : 0u);
    EXPECT_EQ(TextsOf(doc->Pages.front(), rbPageFooter).size(), 1u);
  }
}

TEST_F(ReportEngineTest, SubDetailRowsFollowTheirMaster) {
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "before" : "after");
    TReportModel m = CustomerReport();
    TRepBandModel sub = OrdersBand();
    // PrintBefore decides whether a customer's orders come before or after its detail line.
    sub.Settings.PrintBefore = before;
    m.Bands.push_back(sub);
    const auto doc = RunReport(m);

    // The detail and sub-detail texts in print order, as "D:name" and "S:item".
    QStringList sequence;
    for (const TReportPage& page : doc->Pages)
      for (const TReportTextItem& t : page.texts) {
        if (t.bandType == rbSubDetail) sequence << QStringLiteral("S:") + t.text;
        // Only detail texts starting "Customer" are names; right(3) keeps the number, so the
        // amounts are left out.
        if (t.bandType == rbDetail && t.text.startsWith(QLatin1String("Customer")))
          sequence << QStringLiteral("D:") + t.text.right(3);
      }
    const int two = sequence.indexOf(QStringLiteral("D:002"));
    const int five = sequence.indexOf(QStringLiteral("D:005"));
    ASSERT_GE(two, 0);
    ASSERT_GE(five, 0);
    const QStringList twoOrders{"S:apples", "S:pears"};
    const QStringList fiveOrders{"S:plums", "S:figs", "S:dates"};
    if (before) {
      // With PrintBefore, customer 2's two orders are the two entries right before "D:002".
      EXPECT_EQ(sequence.mid(two - 2, 2), twoOrders);
      EXPECT_EQ(sequence.mid(five - 3, 3), fiveOrders);
    } else {
      EXPECT_EQ(sequence.mid(two + 1, 2), twoOrders);
      EXPECT_EQ(sequence.mid(five + 1, 3), fiveOrders);
    }
    EXPECT_EQ(sequence.filter(QStringLiteral("S:")).size(), 5);
    // Orders print only for customers 2 and 5: 5 sub-detail lines and 100 names in all.
    EXPECT_EQ(sequence.filter(QStringLiteral("D:")).size(), kRows);
  }
}

TEST_F(ReportEngineTest, ASubDetailFollowsTheSubDetailNamedItsMaster) {
  TReportModel m = CustomerReport();
  TRepBandModel orders;
  orders.Kind = otRepSubDetailBand;
  orders.Height = 18;
  orders.Settings.SubDetail = true;
  orders.DataSet = Orders();
  TRepItemModel item = Item(otRepDBText, QRect(40, 0, 150, 17));
  item.Settings.DataField = QStringLiteral("item");
  item.DataSet = orders.DataSet;
  orders.Items.push_back(item);
  m.Bands.push_back(orders);
  // The index of the orders band, used below as echo's Master.
  const int ordersIndex = static_cast<int>(m.Bands.size()) - 1;

  // The same order again through a second data set that follows the orders.
  auto again = std::make_unique<TDataSet>();
  again->SetDatabaseConnectionName(connection_);
  // upper(item) makes each echo distinguishable from its order; oid=id ties one echo row to the
  // current order.
  again->SetCommandText(QStringLiteral("SELECT id AS oid, upper(item) AS loud FROM orders ORDER BY id"));
  again->SetMasterSource(orders_.get());
  again->SetMasterFields(QStringLiteral("oid=id"));
  ASSERT_TRUE(again->Open()) << again->LastError().toStdString();
  TRepBandModel echo = orders;
  echo.DataSet = again.get();
  // Master points at the orders band, so echo prints after each order record instead of after each
  // customer.
  echo.Master = ordersIndex;
  echo.Items[0].Settings.DataField = QStringLiteral("loud");
  echo.Items[0].DataSet = again.get();
  m.Bands.push_back(echo);

  const auto doc = RunReport(m);
  QStringList sequence;
  for (const TReportPage& page : doc->Pages)
    for (const TReportTextItem& t : page.texts)
      if (t.bandType == rbSubDetail) sequence << t.text;
  // The expected sequence interleaves each order with its echo, in order id order.
  EXPECT_EQ(sequence, (QStringList{"apples", "APPLES", "pears", "PEARS", "plums", "PLUMS", "figs", "FIGS", "dates",
                                   "DATES"}));
}

TEST_F(ReportEngineTest, ForcedNewPageStartsTheBandOnAFreshPage) {
  TReportModel plain = CustomerReport();
  const int plainPages = RunReport(plain)->PageCount();
  TReportModel m = CustomerReport();
  // Index 2 is the summary, per CustomerReport's band order.
  m.Bands[2].Settings.ForceNewPage = true;  // the summary
  const auto doc = RunReport(m);
  ASSERT_EQ(doc->PageCount(), plainPages + 1);
  const TReportPage& last = doc->Pages.back();
  EXPECT_EQ(TextsOf(last, rbDetail).size(), 0u);
  ASSERT_EQ(TextsOf(last, rbSummary).size(), 1u);
  // Right under the page header and column header.
  const TPageSetup setup = MakePageSetup(m.Settings);
  // On a page after the first, the summary sits below the 30-high page header and 20-high column
  // header, plus its item's own y of 5; there is no title there.
  EXPECT_NEAR(TextsOf(last, rbSummary)[0]->rect.top(), setup.Content.top() + kHeader + kColumnHeader + 5, 0.01);
}

TEST_F(ReportEngineTest, TwoColumnsFillTheLeftColumnFirst) {
  TReportModel one = CustomerReport();
  const int onePages = RunReport(one)->PageCount();
  TReportModel m = CustomerReport();
  m.Settings.Columns = 2;
  // A column space of 5, in the report's units.
  m.Settings.ColumnSpace = TExtended80::FromDouble(5);
  const TPageSetup setup = MakePageSetup(m.Settings);
  ASSERT_EQ(setup.Columns, 2);
  const auto doc = RunReport(m);
  EXPECT_LT(doc->PageCount(), onePages);
  // The second column starts one column width and one column space to the right; names sit at x 10
  // inside each column.
  const double secondLeft = setup.Content.left() + setup.ColumnWidth + setup.ColumnSpace;
  // On page 1 the names run down the left column, then the right one, both from the top.
  std::vector<const TReportTextItem*> names;
  for (const TReportTextItem* t : TextsOf(doc->Pages[0], rbDetail))
    if (t->text.startsWith(QLatin1String("Customer"))) names.push_back(t);
  ASSERT_GT(names.size(), 2u);
  const double columnTop = names.front()->rect.top();
  size_t split = 0;
  while (split < names.size() && names[split]->rect.left() < secondLeft) ++split;
  ASSERT_GT(split, 0u);
  ASSERT_LT(split, names.size());
  // The right-hand column starts at the same top as the left one.
  EXPECT_NEAR(names[split]->rect.left(), secondLeft + 10, 0.01);
  EXPECT_NEAR(names[split]->rect.top(), columnTop, 0.01);
  // Down the left column, rows are one detail height (20) apart.
  for (size_t i = 1; i < split; ++i) EXPECT_NEAR(names[i]->rect.top() - names[i - 1]->rect.top(), kDetail, 0.01);
  // A column header over each column.
  EXPECT_EQ(TextsOf(doc->Pages[0], rbColumnHeader).size(), 2u);
  // The names stay in order across columns and pages.
  int n = 0;
  for (const TReportPage& page : doc->Pages) {
    for (const TReportTextItem* t : TextsOf(page, rbDetail)) {
      if (t->text.startsWith(QLatin1String("Customer"))) {
        EXPECT_EQ(t->text, QStringLiteral("Customer %1").arg(++n, 3, 10, QLatin1Char('0')));
      }
    }
  }
  EXPECT_EQ(n, kRows);
}

TEST_F(ReportEngineTest, AMemoThatStretchesGrowsItsBand) {
  TReportModel m = CustomerReport();
  TRepItemModel memo = Item(otRepMemo, QRect(450, 1, 100, 17));
  // Four CRLF-separated lines with a trailing break; the expected text below has plain newlines
  // and no trailing break.
  memo.Settings.Text = QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\n");
  memo.Settings.AutoStretch = true;
  m.Bands[1].Items.push_back(memo);
  const auto doc = RunReport(m);
  const auto details = TextsOf(doc->Pages[0], rbDetail);
  ASSERT_GE(details.size(), 6u);
  // In each band's texts, the name comes first, then the amount, then the memo at x 450, so index
  // 2 is the first record's memo.
  const TReportTextItem* firstMemo = details[2];
  ASSERT_EQ(firstMemo->text, QStringLiteral("one\ntwo\nthree\nfour"));
  // Four lines of the memo's font, at least.
  EXPECT_GE(firstMemo->rect.height(), 4 * PrintFont(memo.Settings.Font).pixelSize());
  // The next record's band starts below the stretched memo.
  const double bandTop = details[0]->rect.top() - 1;
  const double nextTop = details[3]->rect.top() - 1;
  // The second band starts where the stretched memo ends, which is more than the usual 20 below.
  EXPECT_NEAR(nextTop - bandTop, firstMemo->rect.bottom() - bandTop, 0.01);
  EXPECT_GT(nextTop - bandTop, kDetail);
  // Fewer records per page than without the memo.
  TReportModel plain = CustomerReport();
  EXPECT_GT(doc->PageCount(), RunReport(plain)->PageCount());
}

TEST_F(ReportEngineTest, AnEmptyDataSetPrintsOnlyWhenAsked) {
  TReportModel m = CustomerReport();
  QSqlQuery(QSqlDatabase::database(connection_)).exec("DELETE FROM customers");
  // The data set is closed and reopened so that it reads the table after the DELETE.
  m.DataSet->Close();
  ASSERT_TRUE(m.DataSet->Open());
  m.Settings.PrintIfEmpty = false;
  // With PrintIfEmpty off, an empty data set gives no pages at all.
  EXPECT_EQ(RunReport(m)->PageCount(), 0);
  m.Settings.PrintIfEmpty = true;
  const auto doc = RunReport(m);
  ASSERT_EQ(doc->PageCount(), 1);
  EXPECT_EQ(TextsOf(doc->Pages[0], rbDetail).size(), 0u);
  EXPECT_EQ(TextsOf(doc->Pages[0], rbTitle).size(), 1u);
  ASSERT_EQ(TextsOf(doc->Pages[0], rbSummary).size(), 1u);
  // With PrintIfEmpty on, one page holds the title and a summary that sums nothing, shown as
  // "0.00".
  EXPECT_EQ(TextsOf(doc->Pages[0], rbSummary)[0]->text, QStringLiteral("0.00"));
}

TEST_F(ReportEngineTest, CancellingStopsAfterTheCurrentPage) {
  TReportModel m = CustomerReport();
  auto doc = std::make_shared<TPageDocument>();
  TReportEngine engine(m, doc);
  int pagesSeen = 0;
  // OnPage runs after each finished page; asking to cancel in the first call must stop the run
  // right there.
  engine.OnPage = [&](TPageDocument& d) {
    ++pagesSeen;
    d.CancelRequested = true;
  };
  engine.Run();
  EXPECT_EQ(pagesSeen, 1);
  EXPECT_EQ(doc->PageCount(), 1);
  EXPECT_TRUE(doc->Cancelled);
  EXPECT_TRUE(doc->Finished);
}

TEST_F(ReportEngineTest, SystemDataAndAlignToBottom) {
  TReportModel m = CustomerReport();
  // A fixed moment for the date and time texts, so the expected strings can be computed.
  m.Now = DateAndTimeToDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
  TRepBandModel& summary = m.Bands[2];
  summary.Settings.AlignToBottom = true;
  // Five system-data texts are placed across the summary at x 0, 60, 120, 180 and 240.
  const uint8_t kinds[] = {qrsDetailCount, qrsDetailNo, qrsDate, qrsTime, qrsPageNumber};
  int x = 0;
  for (uint8_t k : kinds) {
    TRepItemModel item = Item(otRepSysData, QRect(x, 5, 60, 17));
    item.Settings.SysData = k;
    summary.Items.push_back(item);
    x += 60;
  }
  const auto doc = RunReport(m);
  const auto texts = TextsOf(doc->Pages.back(), rbSummary);
  // The five new texts plus the total; texts come ordered by x, so the total at x 300 is last, and
  // index 0 is the detail count.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0]->text, QString::number(kRows));
  EXPECT_EQ(texts[1]->text, QString::number(kRows));
  EXPECT_EQ(texts[2]->text, FormatDateTimePattern(QStringLiteral("ddddd"), m.Now));
  EXPECT_EQ(texts[3]->text, FormatDateTimePattern(QStringLiteral("tt"), m.Now));
  EXPECT_EQ(texts[4]->text, QString::number(doc->PageCount()));
  // Aligned to the bottom: it ends where the footer's room begins.
  const TPageSetup setup = MakePageSetup(m.Settings);
  // The text's top minus its y of 5 is the band's top; adding the band height of 30 must land on
  // the content bottom minus the footer.
  EXPECT_NEAR(texts[0]->rect.top() - 5 + kSummary, setup.Content.bottom() - kFooter, 0.01);
}

TEST_F(ReportEngineTest, ZoomScalesDesignPixelsOntoPaper) {
  TReportModel m = CustomerReport();
  m.Settings.Zoom = 50;  // every design pixel is two on paper
  const TPageSetup setup = MakePageSetup(m.Settings);
  // A zoom of 50 gives a design scale of 2.
  EXPECT_DOUBLE_EQ(setup.DesignScale, 2.0);
  const auto doc = RunReport(m);
  const auto details = TextsOf(doc->Pages[0], rbDetail);
  ASSERT_GE(details.size(), 4u);
  // Two texts per band, so details[2] is the next record's name, 2*20 below; the name's width of
  // 200 doubles as well.
  EXPECT_NEAR(details[2]->rect.top() - details[0]->rect.top(), 2 * kDetail, 0.01);
  EXPECT_NEAR(details[0]->rect.width(), 2 * 200, 0.01);
}

// A page as printed: its picture replayed at one device pixel per design pixel.
QImage PageImage(const TPageDocument& doc, int page) {
  QImage image(doc.PageSize.toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawPagePicture(painter, doc.Pages[size_t(page)].picture, 1.0);
  return image;
}

// The thresholds allow for antialiased or blended pixels near the lines.
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

// The report's own frame goes around the printable area of every page, the sides asked
// for only.
TEST_F(ReportEngineTest, TheReportsFramePrintsOnEveryPage) {
  TReportModel m = CustomerReport();
  m.Settings.Frame.Color = clRed;
  m.Settings.Frame.Width = 3;
  // A red frame, 3 wide, on the left, right and top sides only.
  m.Settings.Frame.DrawLeft = m.Settings.Frame.DrawRight = m.Settings.Frame.DrawTop = true;
  const auto doc = RunReport(m);
  ASSERT_GE(doc->PageCount(), 3);
  const QRect content = MakePageSetup(m.Settings).Content.toRect();
  for (int page = 0; page < doc->PageCount(); ++page) {
    SCOPED_TRACE(page);
    const QImage image = PageImage(*doc, page);
    // The sides are probed at the content's centre lines, just inside each edge.
    const int midY = content.center().y(), midX = content.center().x();
    EXPECT_TRUE(IsRed(image.pixel(content.left() + 1, midY)));
    EXPECT_TRUE(IsRed(image.pixel(content.right() - 1, midY)));
    EXPECT_TRUE(IsRed(image.pixel(midX, content.top() + 1)));
    EXPECT_FALSE(IsRed(image.pixel(midX, content.bottom() - 1))) << "no bottom side was asked for";
    // Three pixels left of the content edge must show no red: the frame stays within the printable
    // area.
    EXPECT_FALSE(IsRed(image.pixel(content.left() - 3, midY)));
  }
  // With style kPenClear, the frame is not drawn even though the sides are still set.
  m.Settings.Frame.Style = kPenClear;
  EXPECT_FALSE(IsRed(PageImage(*RunReport(m), 0).pixel(content.left() + 1, content.center().y())));
}

// A sub-detail band with a header and a footer prints the group header right before it
// and the group footer right after it around the records of each master record that has
// any; they no longer print once around the whole report.
TEST_F(ReportEngineTest, ASubDetailsHeaderAndFooterPrintAroundItsRecords) {
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "header and footer" : "neither");
    TReportModel m = CustomerReport();
    // The group header and footer are tied to the sub-detail only when its HasHeader and HasFooter
    // settings are set.
    TRepBandModel header = Band(rbGroupHeader, 16);
    header.ObjectName = QStringLiteral("OrdersHeader");
    header.Items.push_back(Label(QStringLiteral("Orders:"), QRect(20, 0, 100, 15)));
    TRepBandModel sub = OrdersBand();
    sub.ObjectName = QStringLiteral("Orders");
    sub.Settings.HasHeader = asked;
    sub.Settings.HasFooter = asked;
    TRepBandModel footer = Band(rbGroupFooter, 16);
    footer.ObjectName = QStringLiteral("OrdersFooter");
    footer.Items.push_back(Label(QStringLiteral("End of orders"), QRect(20, 0, 100, 15)));
    m.Bands.push_back(header);
    m.Bands.push_back(sub);
    m.Bands.push_back(footer);
    const auto doc = RunReport(m);
    QStringList sequence;
    for (const TReportPage& page : doc->Pages)
      for (const TReportTextItem& t : page.texts) {
        if (t.bandType == rbDetail && t.text.startsWith(QLatin1String("Customer"))) sequence << t.text.right(3);
        if (t.bandType == rbSubDetail || t.bandType == rbGroupHeader || t.bandType == rbGroupFooter) sequence << t.text;
      }
    if (asked) {
      EXPECT_EQ(sequence.mid(sequence.indexOf("002"), 6),
                (QStringList{"002", "Orders:", "apples", "pears", "End of orders", "003"}));
      EXPECT_EQ(sequence.mid(sequence.indexOf("005"), 7),
                (QStringList{"005", "Orders:", "plums", "figs", "dates", "End of orders", "006"}));
      // Only customers 2 and 5 have orders, so the header and footer appear twice.
      EXPECT_EQ(sequence.count("Orders:"), 2) << "only for customers with orders";
      EXPECT_EQ(sequence.count("End of orders"), 2);
    } else {
      // When not tied to the sub-detail, the group header prints once before everything else and
      // the footer once after.
      EXPECT_EQ(sequence.front(), "Orders:") << "a group header of the report's";
      EXPECT_EQ(sequence.back(), "End of orders");
      EXPECT_EQ(sequence.count("Orders:"), 1);
    }
  }
}

// A band linked to another (LinkBandName) keeps it on the same page: when both do not
// fit where the first would go, both go to the next page.
TEST_F(ReportEngineTest, LinkedBandsStayOnOnePage) {
  // Returns the index of the first page holding exactly this text, or -1 if there is none.
  auto pageOf = [](const TPageDocument& doc, const QString& text) {
    for (int p = 0; p < doc.PageCount(); ++p)
      for (const TReportTextItem& t : doc.Pages[size_t(p)].texts)
        if (t.text == text) return p;
    return -1;
  };
  auto build = [&](int groupHeight, int summaryHeight, const QString& link) {
    TReportModel m = CustomerReport();
    // Index 2 is the summary; it is removed so that only the bands added below follow the records.
    m.Bands.erase(m.Bands.begin() + 2);  // no summary of its own
    TRepBandModel group = Band(rbGroupFooter, groupHeight);
    group.ObjectName = QStringLiteral("Totals");
    group.Settings.LinkBandName = link;
    group.Items.push_back(Label(QStringLiteral("Totals"), QRect(10, 0, 100, 15)));
    TRepBandModel summary = Band(rbSummary, summaryHeight);
    summary.ObjectName = QStringLiteral("Closing");
    summary.Items.push_back(Label(QStringLiteral("Closing words"), QRect(10, 0, 100, 15)));
    m.Bands.push_back(group);
    m.Bands.push_back(summary);
    return m;
  };
  // Where the last record ends on its page, to size the bands so that the group band
  // fits there, the summary does not fit under it, and both fit on a page of their own.
  TReportModel probe = build(1, 1, QString());
  const auto measured = RunReport(probe);
  const TPageSetup setup = MakePageSetup(probe.Settings);
  double lastBottom = 0;
  for (const TReportTextItem& t : measured->Pages.back().texts)
    if (t.bandType == rbDetail) lastBottom = std::max(lastBottom, t.rect.top() - 1 + kDetail);
  // Room is the space between the last record's bottom and the footer's room on the last page.
  const double room = setup.Content.bottom() - kFooter - lastBottom;
  ASSERT_GT(room, 40) << "the records end too low on their page for this test";
  const int groupHeight = int(room) / 2;
  // The group band takes half the room and the summary the rest plus 10, so together they overflow
  // by 10; with a room of 100, that is 50 + 60. Each still fits alone on a fresh page.
  const int summaryHeight = int(room) - groupHeight + 10;

  TReportModel apart = build(groupHeight, summaryHeight, QString());
  const auto a = RunReport(apart);
  // Unlinked, the group band fits after the last record and the summary moves to the next page
  // alone.
  ASSERT_EQ(pageOf(*a, "Totals") + 1, pageOf(*a, "Closing words")) << "unlinked, the summary goes on alone";
  TReportModel linked = build(groupHeight, summaryHeight, QStringLiteral("Closing"));
  const auto l = RunReport(linked);
  EXPECT_EQ(pageOf(*l, "Totals"), pageOf(*l, "Closing words"));
  // Linked, both move together to the page after the one where the group band fit alone.
  EXPECT_EQ(pageOf(*l, "Totals"), pageOf(*a, "Totals") + 1);
  // A link to itself or round in a circle counts each band once and still prints.
  TReportModel circle = build(groupHeight, summaryHeight, QStringLiteral("Closing"));
  circle.Bands.back().Settings.LinkBandName = QStringLiteral("Totals");
  EXPECT_EQ(pageOf(*RunReport(circle), "Totals"), pageOf(*l, "Totals"));
}

// A container shows its object's picture from its corner at the report's zoom, cut at
// its edges; stretching and centring apply to pictures only.
TEST_F(ReportEngineTest, AContainerPaintsItsObjectUnscaledFromTheCorner) {
  // A 200x100 picture: red on the left half (x below 100), blue on the right half.
  QImage shown(200, 100, QImage::Format_RGB32);
  shown.fill(Qt::red);
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x) shown.setPixel(x, y, qRgb(0, 0, 255));
  TReportModel m;
  TRepBandModel title = Band(rbTitle, 120);
  // The container is 150x50 at (10, 10); Stretch and Center are set but must not apply to it.
  TRepItemModel container = Item(otRepContainer, QRect(10, 10, 150, 50));
  container.Settings.Stretch = true;
  container.Settings.Center = true;
  container.ContainerPicture = shown;
  TRepItemModel picture = Item(otRepImage, QRect(300, 10, 150, 50));
  picture.Settings.Stretch = true;
  picture.Settings.Picture.AssignImage(shown);
  title.Items = {container, picture};
  m.Bands.push_back(title);
  const auto doc = RunReport(m);
  ASSERT_EQ(doc->PageCount(), 1);
  const QImage page = PageImage(*doc, 0);
  const QPointF at = MakePageSetup(m.Settings).Content.topLeft();
  // Offsets are from the content's top-left corner.
  auto px = [&](int x, int y) { return page.pixel(int(at.x()) + x, int(at.y()) + y); };
  EXPECT_TRUE(IsRed(px(12, 12))) << "the picture's corner at the control's corner";
  // Page x 105 is picture x 95 at the container's x of 10, still inside the red half.
  EXPECT_TRUE(IsRed(px(105, 55))) << "unscaled: x 95 of the picture is still red";
  EXPECT_TRUE(IsBlue(px(115, 30))) << "x 105 of the picture";
  // The container ends at x 160, so page x 165 shows neither colour.
  EXPECT_FALSE(IsBlue(px(165, 30)) || IsRed(px(165, 30))) << "cut at the control's right edge";
  EXPECT_FALSE(IsRed(px(30, 65))) << "cut at the control's foot";
  // The picture control stretches its picture into its bounds.
  EXPECT_TRUE(IsRed(px(300 + 70, 30)));
  EXPECT_TRUE(IsBlue(px(300 + 80, 30)));
}

// A data set that cannot be opened, or a record that cannot be read, ends the run with
// its error: the document is finished with the pages made before, and every data set
// stands where it stood.
TEST_F(ReportEngineTest, AFailureEndsTheDocumentAndPutsThePositionsBack) {
  {
    TReportModel m = CustomerReport();
    TDataSet unopenable;
    // A data set with only a connection name cannot open; Run must throw EDatabaseError and still
    // mark the empty document finished.
    unopenable.SetDatabaseConnectionName(connection_);  // no table, no statement
    m.DataSet = &unopenable;
    auto doc = std::make_shared<TPageDocument>();
    TReportEngine engine(m, doc);
    EXPECT_THROW(engine.Run(), EDatabaseError);
    EXPECT_TRUE(doc->Finished);
    EXPECT_EQ(doc->PageCount(), 0);
  }
  TReportModel m = CustomerReport();
  TDataSet* customers = m.DataSet.data();
  customers->Close();
  // A calculated field is added while the data set is closed; its handler throws on record id 60,
  // so the run stops there.
  customers->AddCalculatedField(QStringLiteral("Twice"), ftFloat, 0);
  customers->OnCalcFields = [](TDataSet& ds) {
    if (ds.FieldByName("id")->AsInteger() == 60) throw EDatabaseError(QStringLiteral("Record 60 cannot be read."));
    ds.FieldByName("Twice")->SetValue(ds.FieldByName("amount")->AsFloat() * 2);
  };
  ASSERT_TRUE(customers->Open());
  customers->SetRecNo(7);
  TRepBandModel sub;
  sub.Kind = otRepSubDetailBand;
  sub.Height = 18;
  sub.Settings.SubDetail = true;
  sub.DataSet = Orders();
  m.Bands.push_back(sub);
  // Set again after Orders() opened, so the orders follow customer 7; the next line checks that it
  // has none.
  customers->SetRecNo(7);
  ASSERT_EQ(orders_->RecordCount(), 0) << "customer 7 has no orders";
  auto doc = std::make_shared<TPageDocument>();
  TReportEngine engine(m, doc);
  try {
    engine.Run();
    ADD_FAILURE() << "no failure";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Record 60 cannot be read.");
  }
  EXPECT_TRUE(doc->Finished);
  EXPECT_FALSE(doc->Cancelled);
  EXPECT_GE(doc->PageCount(), 1) << "the pages made before stay";
  for (const TReportPage& page : doc->Pages)
    for (const TReportTextItem& t : page.texts) EXPECT_NE(t.text, "Customer 060");
  // After the failure, the customers stand on record 7 again, as before the run.
  EXPECT_EQ(customers->RecNo(), 7);
  EXPECT_EQ(customers->FieldByName("id")->AsInteger(), 7);
}

TEST(ReportPageSetup, PaperOrientationMarginsAndCustomSizes) {
  struct Case {
    int paper;
    uint8_t orientation;
    double widthMM, lengthMM;  // custom measures
    double expectW, expectH;   // millimetres
  };
  // Each case gives a paper number, custom measures and the expected page size in mm; paper 0 with
  // zero measures expects 210 × 297, and landscape swaps width and length.
  const Case cases[] = {
      {9, poPortrait, 0, 0, 210, 297},        {9, poLandscape, 0, 0, 297, 210},
      {1, poPortrait, 0, 0, 215.9, 279.4},    {11, poPortrait, 0, 0, 148, 210},
      {0, poPortrait, 100, 150, 100, 150},    {69, poLandscape, 100, 150, 150, 100},
      {200, poPortrait, 120, 180, 120, 180},  {0, poPortrait, 0, 0, 210, 297},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    TReportSettings s;
    s.PaperSize = static_cast<uint8_t>(c.paper);
    s.Orientation = c.orientation;
    s.Width = TExtended80::FromDouble(c.widthMM);
    s.Length = TExtended80::FromDouble(c.lengthMM);
    s.LeftMargin = TExtended80::FromDouble(10.5);
    const TPageSetup setup = MakePageSetup(s);
    EXPECT_NEAR(setup.PageSize.width(), c.expectW * kPixelsPerMillimetre, 0.01);
    EXPECT_NEAR(setup.PageSize.height(), c.expectH * kPixelsPerMillimetre, 0.01);
    EXPECT_NEAR(setup.Content.left(), 10.5 * kPixelsPerMillimetre, 0.01);
    // The right edge lies 10 mm inside the page width, which is the right-margin default these
    // settings leave in place.
    EXPECT_NEAR(setup.Content.right(), (c.expectW - 10) * kPixelsPerMillimetre, 0.01);
  }
  TReportSettings inches;
  inches.Units = Inches;
  inches.TopMargin = TExtended80::FromDouble(1);
  // In inches, a top margin of 1 gives 96 pixels.
  EXPECT_NEAR(MakePageSetup(inches).Content.top(), 96, 0.01);
  TReportSettings columns;
  // Zero, negative and huge column counts must all still give at least one column of width at
  // least 1.
  for (int stored : {0, -5, 1000000}) {
    columns.Columns = stored;
    const TPageSetup setup = MakePageSetup(columns);
    EXPECT_GE(setup.Columns, 1);
    EXPECT_GE(setup.ColumnWidth, 1);
  }
}

// Only SUM of a dotted name counts: the field after the last dot is returned, with case and
// surrounding spaces ignored; COUNT, a bare field name or an empty string give an empty result.
TEST(ReportExpressions, OnlySumsOfAnObjectFieldCount) {
  EXPECT_EQ(SumFieldOf(QStringLiteral("SUM(q.amount)")), QStringLiteral("amount"));
  EXPECT_EQ(SumFieldOf(QStringLiteral(" sum( Form1.q.total ) ")), QStringLiteral("total"));
  EXPECT_EQ(SumFieldOf(QStringLiteral("COUNT(q.amount)")), QString());
  EXPECT_EQ(SumFieldOf(QStringLiteral("SUM(amount)")), QString());
  EXPECT_EQ(SumFieldOf(QString()), QString());
}

}  // namespace
}  // namespace ovaro
