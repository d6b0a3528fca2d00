// One report on a real form, taken through every output: the exports a print-report
// command can choose and printing itself. Each output is read back by an outside tool and
// must carry the same detail values, page numbers and total as the engine's pages and the
// database.

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/data_sets/db_table.h"
#include "components/kind_registry.h"
#include "components/reports/rep_controls.h"
#include "components/reports/report_kinds.h"
#include "data/display_format.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "reporting/export_test_document.h"
#include "reporting/export_wmf.h"
#include "reporting/page_document.h"
#include "reporting/report_output.h"
#include "reporting/report_page_setup.h"
#include "runtime/action_hooks.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::ReadFileBytes;
using test::RunTool;

constexpr int kRows = 100;

// Three-digit zero padding gives every name the same length, so no name is a prefix of another:
// for example, 7 gives "Product007" and 100 gives "Product100". Without the padding, "Product1"
// would also be found inside "Product10" by the indexOf searches below.
QString ProductName(int i) { return QStringLiteral("Product%1").arg(i, 3, 10, QChar('0')); }

// These are the detail values in the order the report should print them: ids 1 to kRows, which is
// the table's IndexFieldNames order.
QStringList ProductNames() {
  QStringList names;
  for (int i = 1; i <= kRows; ++i) names << ProductName(i);
  return names;
}

// Every value appears in text, each after the one before it; a failure names the first
// value that is missing or out of place.
void ExpectInOrder(const QString& text, const QStringList& values, const char* what) {
  // The search start moves past each match, so the values must appear in list order. For example,
  // the values "A", "B" against the text "BA" fail at "B", because the search for it begins after
  // the "A" at index 1.
  qsizetype from = 0;
  for (const QString& v : values) {
    const qsizetype at = text.indexOf(v, from);
    ASSERT_GE(at, 0) << what << ": " << v.toStdString() << " missing or out of order";
    // Moving the start past the whole match also stops a value from being matched inside the text
    // of the value before it.
    from = at + v.size();
  }
}

// The page footer reads "Page <n>"; a whole-word match so page 1 is not found in page 10.
bool HasPageNumber(const QString& text, int page) {
  // The word boundaries make "Page 1" fail against "Page 10": after the "1" comes a "0", which is
  // not a boundary.
  return text.contains(QRegularExpression(QStringLiteral("\\bPage %1\\b").arg(page)));
}

int PdfPageCount(const QString& path) {
  const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {path}));
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  // The result is -1 when the tool prints no "Pages:" line. That value never equals a real page
  // count, so the callers' EXPECT_EQ fails instead of passing by accident.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfText(const QString& path) {
  // The "-" output argument makes pdftotext write to standard output, which RunTool returns as
  // bytes.
  return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
}

// Each test gets a fresh SQLite file of kRows products, a project connection named "Stock" on it,
// and a form loaded from a saved design whose Report1 lists the table.
class ReportOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kinds are registered and the hooks installed before DesignAndLoad, because designing and
    // loading the form create objects of these kinds and run the binding pass.
    RegisterComponentKinds();
    QApplication::setQuitOnLastWindowClosed(false);
    ResetProject(false, atNormal);
    InstallDataBindingHooks();
    InstallActionInterpreter();
    ASSERT_TRUE(dir_.isValid());
    file_ = dir_.filePath("products.db");
    {
      // A second, separately named Qt connection fills the file and later computes the expected
      // total. The numbers are therefore checked against SQLite directly, not through the
      // connection under test. The block ends the db handle's life before anything else uses the
      // file.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", checker_);
      db.setDatabaseName(file_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("create table products (id integer primary key, name varchar(40), price real)"));
      // All kRows inserts go in one transaction.
      db.transaction();
      for (int i = 1; i <= kRows; ++i) {
        q.prepare("insert into products values (?, ?, ?)");
        // Each price is i*2.5+0.01: row 1 is 2.51 and row 100 is 250.01. The sum is 2.5*5050 +
        // 100*0.01 = 12626.00, which is the total every output must show.
        for (const QVariant& v : QVariantList{i, ProductName(i), i * 2.5 + 0.01}) q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
      db.commit();
    }
    auto connection = std::make_unique<TKvDBConnection>();
    // The name "Stock" is the link the designed table uses through its DatabaseName.
    connection->Settings.DBConnectionName = "Stock";
    connection->Settings.DBConnectionType = dctAccess;
    connection->Settings.DBConnectionString = file_;
    // A raw pointer is kept so TearDown can erase exactly this entry from the shared connection
    // list after ownership moves into it.
    connection_ = connection.get();
    DBConnections().push_back(std::move(connection));
    ASSERT_TRUE(connection_->DoOpen(1));
    DesignAndLoad();
    // report_ points into form_'s object tree, so it is valid only while form_ lives. A null form_
    // yields nullptr here, and the ASSERT ends SetUp.
    report_ = form_ ? dynamic_cast<TKvReport*>(form_->GetKvObjectFromName("Report1")->ObjectControl.get()) : nullptr;
    ASSERT_NE(report_, nullptr);
  }

  void TearDown() override {
    // The form goes first, while the hooks and the "Stock" connection its data sets name are still
    // in place. Then the hooks are cleared and only this test's connection is removed.
    form_.reset();
    SetDoActionHook(nullptr);
    SetDoDBObjectsHook(nullptr);
    SetCloseDataSetsHook(nullptr);
    std::erase_if(DBConnections(), [this](const auto& c) { return c.get() == connection_; });
    // database(name, false) fetches the checker connection without reopening it, so it can be
    // closed before Qt removes it.
    QSqlDatabase::database(checker_, false).close();
    QSqlDatabase::removeDatabase(checker_);
    ResetProject(false, atNormal);
  }

  // A table, and a report with a detail band (name and id), a page footer with the page
  // number and a summary with the total of the prices; stored with the kinds' own writers
  // and loaded into a fresh form, whose binding pass links the report to the table.
  void DesignAndLoad() {
    // The saved design crosses out of the block where the design form is destroyed. A separate
    // form then loads it, as a project form would be loaded.
    QByteArray bytes;
    {
      TKivoForm design;
      design.InitForm("Stock");
      TKvObject& root = *design.PanelObject;
      // AddKvObject takes x before the form and y after it. The name is set so later lookups such
      // as "Report1" and "Products" find the object.
      auto add = [&](TKvObject& parent, TObjectType kind, const char* name, int x, int y) {
        TKvObject* o = AddKvObject(parent, kind, x, &design, y);
        EXPECT_NE(o, nullptr);
        if (o) o->ObjectName = name;
        return o;
      };
      auto* products = dynamic_cast<TKvDBTable*>(add(root, otDBTable, "Products", 8, 8)->ObjectControl.get());
      ASSERT_NE(products, nullptr);
      products->Settings.DatabaseName = "Stock";
      products->Settings.TableName = "products";
      products->Settings.IndexFieldNames = "id";
      products->ApplySettings();
      // The table is opened in the design, so it is stored open.
      EXPECT_TRUE(products->DoActive(true, 1));

      TKvObject* report = add(root, otReport, "Report1", 0, 100);
      auto* reportComponent = dynamic_cast<TKvReport*>(report->ObjectControl.get());
      ASSERT_NE(reportComponent, nullptr);
      // The report finds its data by the table's object name "Products", not by the SQL table
      // name.
      reportComponent->Settings.DataSetName = "Products";
      reportComponent->Settings.ReportTitle = "Stock list";

      // Bands are 700 wide and stacked by y: detail 0–36, footer 36–60 and summary 60–100. Each
      // band gets the type that decides where the engine prints it.
      auto band = [&](const char* name, uint8_t type, int y, int height) {
        TKvObject* b = add(*report, otRepBand, name, 0, y);
        auto* c = dynamic_cast<TKvRepBand*>(b->ObjectControl.get());
        c->Settings.BandType = type;
        c->Widget()->resize(700, height);
        return b;
      };
      auto control = [&](TKvObject& parent, TObjectType kind, const char* name, int x) {
        TKvObject* o = add(parent, kind, name, x, 1);
        return dynamic_cast<TKvRepControl*>(o->ObjectControl.get());
      };
      TKvObject* detail = band("DetailBand", rbDetail, 0, 36);
      // The name is at x=10 and the id at x=300. The CSV test relies on this order when it expects
      // "Product001,1" for each row.
      for (const auto& [objectName, field, x] :
           std::vector<std::tuple<const char*, const char*, int>>{{"NameText", "name", 10}, {"IdText", "id", 300}}) {
        TKvRepControl* c = control(*detail, otRepDBText, objectName, x);
        c->Settings.DataSetName = "Products";
        c->Settings.DataField = field;
      }
      TKvObject* footer = band("FooterBand", rbPageFooter, 36, 24);
      TKvRepControl* pageNumber = control(*footer, otRepSysData, "PageNo", 10);
      pageNumber->Settings.SysData = qrsPageNumber;
      // With the "Page " prefix the footer text reads "Page <n>", which is the form HasPageNumber
      // and EnginePages look for.
      pageNumber->Settings.Text = "Page ";
      TKvObject* summary = band("SummaryBand", rbSummary, 60, 40);
      TKvRepControl* total = control(*summary, otRepExpr, "Total", 10);
      total->Settings.DataSetName = "Products";
      total->Settings.DataField = "price";
      // The mask is the same "0.00" pattern SqlTotal uses, so the report's total and the SQL total
      // compare as strings.
      total->Settings.Mask = "0.00";
      TMemoryStream out;
      EXPECT_TRUE(design.SaveToStream(&out));
      bytes = out.Data();
    }
    form_ = std::make_unique<TKivoForm>();
    form_->FadeStepDelayMs = 0;
    TMemoryStream in(bytes);
    ASSERT_TRUE(form_->LoadFromStream(&in, false));
  }

  QString SqlTotal() {
    QSqlQuery q(QSqlDatabase::database(checker_));
    EXPECT_TRUE(q.exec("select sum(price) from products"));
    EXPECT_TRUE(q.next());
    // The total is formatted with the report's mask, giving "12626.00" for the rows SetUp writes.
    return FormatFloatPattern("0.00", q.value(0).toDouble());
  }

  // The engine's page count, after checking the engine's own pages hold what the outputs
  // are compared against: every name once, the total and a footer on each page.
  int EnginePages() {
    const auto doc = report_->MakeDocument();
    EXPECT_TRUE(doc->Finished);
    QStringList names;
    QString total;
    int footers = 0;
    for (const TReportPage& page : doc->Pages)
      for (const TReportTextItem& t : page.texts) {
        // Only texts starting with "Product" are kept, so the id column of the detail band is left
        // out.
        if (t.bandType == rbDetail && t.text.startsWith("Product")) names << t.text;
        // Only the last summary text is kept.
        if (t.bandType == rbSummary) total = t.text;
        // A footer counts only if it reads the next page number in sequence: with footers at 0,
        // only "Page 1" matches. A missing or repeated number stops the count, so the comparison
        // with PageCount fails.
        if (t.bandType == rbPageFooter && t.text == QStringLiteral("Page %1").arg(footers + 1)) ++footers;
      }
    EXPECT_EQ(names, ProductNames());
    EXPECT_EQ(total, SqlTotal());
    EXPECT_EQ(footers, doc->PageCount());
    return doc->PageCount();
  }

  // Exports through the report's own command and returns the path written.
  QString Export(TReportOutput output) {
    // The chosen name has no extension. The file actually written is derived from it by
    // ReportExportFileName, and that derived path is returned.
    const QString chosen = dir_.filePath(QStringLiteral("out_%1").arg(int(output)));
    EXPECT_TRUE(report_->ExportReport(output, chosen)) << "output " << int(output);
    const QString written = ReportExportFileName(chosen, output);
    EXPECT_TRUE(QFileInfo::exists(written)) << written.toStdString();
    return written;
  }

  // As the first member, the mode is set before the other members are built and restored after
  // they are destroyed.
  test::ScopedMode mode_{test::ScopedMode::Desktop};
  QTemporaryDir dir_;
  QString file_;
  const QString checker_ = "report-outputs-checker";
  TKvDBConnection* connection_ = nullptr;
  std::unique_ptr<TKivoForm> form_;
  TKvReport* report_ = nullptr;
};

TEST_F(ReportOutputsTest, PdfHoldsEveryPageNumberValueAndTheTotal) {
  const int pages = EnginePages();
  // The engine must report at least three pages before the PDF is compared against it.
  ASSERT_GE(pages, 3);  // enough pages for the footer and page breaks to repeat
  const QString pdf = Export(roPDF);
  // The PDF must have exactly the engine's page count.
  EXPECT_EQ(PdfPageCount(pdf), pages);
  const QString text = PdfText(pdf);
  // All hundred names and then the SQL total must appear in that order.
  ExpectInOrder(text, ProductNames() << SqlTotal(), "pdf");
  // pdftotext ends every page with a form feed.
  const QStringList pageTexts = text.split(QLatin1Char('\f'));
  // Splitting on the trailing form feed leaves one more, empty piece, so at least pages pieces are
  // required.
  ASSERT_GE(pageTexts.size(), pages);
  for (int p = 1; p <= pages; ++p) EXPECT_TRUE(HasPageNumber(pageTexts[p - 1], p)) << "pdf page " << p;
}

// The report's own frame reaches the exported pages: the PDF, rendered, shows it along
// the margins of every page.
TEST_F(ReportOutputsTest, TheReportsFrameIsOnEveryPdfPage) {
  // A 4-wide red frame on all four sides makes the frame easy to find in the rendered pixels.
  report_->Settings.Frame.Color = clRed;
  report_->Settings.Frame.Width = 4;
  report_->Settings.Frame.DrawLeft = report_->Settings.Frame.DrawRight = true;
  report_->Settings.Frame.DrawTop = report_->Settings.Frame.DrawBottom = true;
  const int pages = EnginePages();
  const QString pdf = Export(roPDF);
  // The content rectangle from the page setup is used as pixel coordinates of the 96 dpi rendering
  // below.
  const QRect content = MakePageSetup(report_->Settings).Content.toRect();
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE(p);
    const QString png = dir_.filePath(QStringLiteral("frame%1").arg(p));
    // With -f and -l equal and -singlefile, only page p is rendered, to png plus ".png".
    RunTool("pdftoppm", {"-r", "96", "-png", "-f", QString::number(p), "-l", QString::number(p), "-singlefile", pdf,
                         png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    auto red = [&](int x, int y) {
      const QRgb c = page.pixel(x, y);
      // The thresholds accept near-red pixels from anti-aliasing but reject black text and white
      // paper.
      return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
    };
    EXPECT_TRUE(red(content.left() + 2, content.center().y()));
    EXPECT_TRUE(red(content.right() - 2, content.center().y()));
    EXPECT_TRUE(red(content.center().x(), content.top() + 2));
    EXPECT_TRUE(red(content.center().x(), content.bottom() - 2));
    // A point 6 pixels outside the content's left edge must not be red, so the frame lies on the
    // content margins and does not fill the page.
    EXPECT_FALSE(red(content.left() - 6, content.center().y()));
  }
}

TEST_F(ReportOutputsTest, CsvHasALinePerValueInOrderAndTheTotal) {
  const QString csv = QString::fromUtf8(ReadFileBytes(Export(roCSV)));
  // Lines end in CRLF, and empty lines are dropped before matching.
  const QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QStringList nameLines;
  for (const QString& line : lines)
    if (line.startsWith("Product")) nameLines << line;
  QStringList expected;
  // Each detail row is expected as name, comma, id, in id order: "Product001,1" through
  // "Product100,100".
  for (int i = 1; i <= kRows; ++i) expected << ProductName(i) + ',' + QString::number(i);
  EXPECT_EQ(nameLines, expected);
  // The total must be a line of its own. On failure, the last 300 characters of the file are
  // shown.
  EXPECT_TRUE(lines.contains(SqlTotal())) << csv.right(300).toStdString();
  const int pages = EnginePages();
  for (int p = 1; p <= pages; ++p) EXPECT_TRUE(lines.contains(QStringLiteral("Page %1").arg(p))) << "csv page " << p;
}

TEST_F(ReportOutputsTest, TextHasAFormFeedBetweenPagesAndTheValues) {
  const int pages = EnginePages();
  const QString text = QString::fromUtf8(ReadFileBytes(Export(roText)));
  // Form feeds separate pages and do not end them: pages-1 of them, so the split gives exactly
  // pages pieces.
  EXPECT_EQ(text.count(QLatin1Char('\f')), pages - 1);
  ExpectInOrder(text, ProductNames() << SqlTotal(), "text");
  const QStringList pageTexts = text.split(QLatin1Char('\f'));
  ASSERT_EQ(pageTexts.size(), pages);
  for (int p = 1; p <= pages; ++p) EXPECT_TRUE(HasPageNumber(pageTexts[p - 1], p)) << "text page " << p;
}

TEST_F(ReportOutputsTest, UnrtfReadsTheValuesInOrder) {
  const int pages = EnginePages();
  int code = -1;
  // RunTool returns unrtf's plain-text output and stores its exit status in code.
  const QString text = QString::fromUtf8(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), Export(roRichText)}, &code));
  ASSERT_EQ(code, 0);
  ExpectInOrder(text, ProductNames() << SqlTotal(), "rtf");
  // The RTF text is not split by page, so each page number is only looked for somewhere in the
  // whole text.
  for (int p = 1; p <= pages; ++p) EXPECT_TRUE(HasPageNumber(text, p)) << "rtf page " << p;
}

TEST_F(ReportOutputsTest, XlrdFindsTheValuesInTheCells) {
  // The script prints every non-empty cell of every sheet as one JSON array, row by row and column
  // by column, so the cell order follows the sheet layout.
  const QString script = QStringLiteral(
      "import json, sys, xlrd\n"
      "book = xlrd.open_workbook(sys.argv[1])\n"
      "out = []\n"
      "for s in range(book.nsheets):\n"
      "    sheet = book.sheet_by_index(s)\n"
      "    for r in range(sheet.nrows):\n"
      "        for c in range(sheet.ncols):\n"
      "            v = sheet.cell_value(r, c)\n"
      "            if v != '':\n"
      "                out.append(v)\n"
      "print(json.dumps(out))\n");
  // The system's interpreter, which holds the distribution's xlrd.
  const QJsonArray cells =
      QJsonDocument::fromJson(RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, Export(roExcel)})).array();
  ASSERT_FALSE(cells.isEmpty()) << "xlrd could not read the workbook";
  QStringList names;
  bool totalFound = false;
  const QString total = SqlTotal();
  for (const QJsonValue& v : cells) {
    // Numeric cells arrive as JSON doubles. They are formatted with "0.00" so a numeric total cell
    // can equal the SQL total string.
    const QString s = v.isDouble() ? FormatFloatPattern("0.00", v.toDouble()) : v.toString();
    if (s.startsWith("Product")) names << s;
    totalFound = totalFound || s == total;
  }
  EXPECT_EQ(names, ProductNames());
  EXPECT_TRUE(totalFound) << total.toStdString();
}

TEST_F(ReportOutputsTest, Wmf2svgReadsOnePageFileAPage) {
  const int pages = EnginePages();
  const QString first = Export(roWMF);
  // The export writes one WMF file per page, so no file may exist for the page after the last.
  EXPECT_FALSE(QFileInfo::exists(WmfPageFileName(first, pages + 1)));
  QString all;
  for (int p = 1; p <= pages; ++p) {
    const QString wmf = WmfPageFileName(first, p);
    ASSERT_TRUE(QFileInfo::exists(wmf)) << wmf.toStdString();
    const QString svgFile = wmf + QStringLiteral(".svg");
    int code = -1;
    // wmf2svg turns the page file into SVG. A nonzero exit code fails the test for that page.
    RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svgFile, wmf}, &code);
    ASSERT_EQ(code, 0) << wmf.toStdString();
    const QString svg = QString::fromUtf8(ReadFileBytes(svgFile));
    ASSERT_TRUE(svg.contains(QStringLiteral("<svg"))) << svg.left(300).toStdString();
    EXPECT_TRUE(HasPageNumber(svg, p)) << "wmf page " << p;
    // The pages' SVG is joined in page order so the in-order check can span page breaks.
    all += svg;
  }
  ExpectInOrder(all, ProductNames() << SqlTotal(), "wmf");
}

TEST_F(ReportOutputsTest, ThePrintCommandPrintsWhatThePdfExportHolds) {
  const int pages = EnginePages();
  const QString exported = PdfText(Export(roPDF));
  ASSERT_FALSE(exported.isEmpty());

  test::ScopedScriptedUi scripted;
  const QString printed = dir_.filePath("printed.pdf");
  // The scripted UI answers the print request by writing to this PDF path, so the printout can be
  // read back like an export.
  scripted.ui().QueuePrint(printed);
  TKvAction action;
  action.Command = ctPrintReport;
  action.Param1 = "Report1";
  // roPrint as the option makes the print-report command print instead of export.
  action.OptionInt = roPrint;
  DoAction(form_.get(), action);
  ASSERT_EQ(scripted.ui().PrintRequests().size(), 1u);
  EXPECT_TRUE(scripted.ui().PrintRequests()[0].print);
  EXPECT_TRUE(scripted.requests().empty());  // nothing went wrong on the way
  ASSERT_TRUE(QFileInfo::exists(printed));
  EXPECT_EQ(PdfPageCount(printed), pages);
  // The printed PDF's text must match the exported PDF's text exactly, along with its page count.
  EXPECT_EQ(PdfText(printed), exported);
}

}  // namespace
}  // namespace ovaro
