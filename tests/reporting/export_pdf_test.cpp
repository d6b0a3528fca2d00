// The PDF export and printing: pages, page size and text read back with poppler's tools;
// printing into a PDF through the scripted print dialog gives the export's pages; the
// export's file naming and failures.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <unistd.h>

#include "reporting/export_pdf.h"
#include "reporting/export_test_document.h"
#include "reporting/report_output.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::RunTool;
using test::ScratchDir;

// Returns -1 when pdfinfo prints no Pages line, for example for an unreadable file, so comparisons
// with real counts fail.
int PdfPages(const QString& file) {
  const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}));
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The first page's size in points, as pdfinfo reports it.
QSizeF PdfPageSize(const QString& file) {
  const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}));
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
  // An empty QSizeF on no match makes the size checks fail rather than crash.
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The PDF's media box holds whole points.
void ExpectPoints(const QSizeF& size, double width, double height) {
  // A tolerance of 0.51 lets 595.5 match either 595 or 596.
  EXPECT_NEAR(size.width(), width, 0.51);
  EXPECT_NEAR(size.height(), height, 0.51);
}

QString PdfPageText(const QString& file, int page) {
  // -f and -l limit the text to one page, and "-" sends it to standard output.
  return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                    QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")}));
}

TEST(ExportPdf, ThreePagesWithEveryValueInOrderAndTheFooterOnEachPage) {
  const auto document = test::MakeThreePageDocument();
  const QString dir = ScratchDir(QStringLiteral("pdf"));
  QString written;
  ASSERT_TRUE(ExportPageDocument(*document, roPDF, dir + QStringLiteral("/customers.pdf"), &written));
  EXPECT_EQ(written, dir + QStringLiteral("/customers.pdf"));
  EXPECT_EQ(PdfPages(written), 3);
  // A4 at 96 dpi is 794 x 1123 pixels: 595.5 x 842.25 points.
  ExpectPoints(PdfPageSize(written), 595.5, 842.25);
  for (int p = 1; p <= test::kFixturePages; ++p) {
    const QString text = PdfPageText(written, p);
    ASSERT_FALSE(text.isEmpty()) << "page " << p;
    EXPECT_TRUE(text.contains(QStringLiteral("Customer list"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(p))) << text.toStdString();
    // Each amount is searched from the previous hit onward, so a row out of order or missing
    // fails.
    qsizetype at = 0;
    for (int r = 1; r <= test::kFixtureRowsPerPage; ++r) {
      const int n = (p - 1) * test::kFixtureRowsPerPage + r;
      const qsizetype found = text.indexOf(test::FixtureAmount(n), at);
      ASSERT_GE(found, at) << "row " << n << " missing or out of order on page " << p;
      at = found;
    }
  }
  EXPECT_TRUE(PdfPageText(written, 1).contains(QStringLiteral("Smith, \"Jr\" & Co")));
  // The quotes, the ampersand and letters outside Latin-1 reach the PDF text intact.
  EXPECT_TRUE(PdfPageText(written, 2).contains(QStringLiteral("Łódź Trading")));
}

TEST(ExportPdf, AnEmptyDocumentStillWritesAReadablePdf) {
  TPageDocument empty;
  // The size is in pixels at 96 dpi, as in the three-page fixture.
  empty.PageSize = QSizeF(794, 1123);
  const QString file = ScratchDir(QStringLiteral("pdf-empty")) + QStringLiteral("/empty.pdf");
  ASSERT_TRUE(ExportPageDocument(empty, roPDF, file));
  // A document without pages still yields one page.
  EXPECT_EQ(PdfPages(file), 1);
}

TEST(ExportPdf, LandscapePagesKeepTheirWidth) {
  auto document = std::make_shared<TPageDocument>();
  document->PageSize = QSizeF(1123, 794);
  int serial = 0;
  test::AppendFixturePage(*document, 1, 1, 3, serial);
  const QString file = ScratchDir(QStringLiteral("pdf-landscape")) + QStringLiteral("/wide.pdf");
  ASSERT_TRUE(ExportPageDocument(*document, roPDF, file));
  // Width and height are swapped against the A4 portrait size, so the page is not turned back to
  // portrait.
  ExpectPoints(PdfPageSize(file), 842.25, 595.5);
}

TEST(PrintReport, PrintingIntoAPdfGivesTheExportsPages) {
  const auto document = test::MakeThreePageDocument();
  const QString dir = ScratchDir(QStringLiteral("print"));
  const QString exported = dir + QStringLiteral("/exported.pdf");
  const QString printed = dir + QStringLiteral("/printed.pdf");
  ASSERT_TRUE(ExportPageDocument(*document, roPDF, exported));

  test::ScopedScriptedUi ui;
  // The scripted dialog accepts and prints into this file.
  ui.ui().QueuePrint(printed);
  TPrintRequest kept;
  ASSERT_TRUE(PrintPageDocumentWithDialog(*document, nullptr, &kept));
  // The dialog is asked once, with the document's title and its page range 1 to 3.
  ASSERT_EQ(ui.ui().PrintRequests().size(), 1u);
  const TPrintRequest asked = ui.ui().PrintRequests()[0].request;
  EXPECT_TRUE(ui.ui().PrintRequests()[0].print);
  EXPECT_EQ(asked.title, QStringLiteral("Customers"));
  EXPECT_EQ(asked.minPage, 1);
  EXPECT_EQ(asked.maxPage, 3);
  // The accepted request is copied back into kept.
  EXPECT_EQ(kept.outputFileName, printed);

  EXPECT_EQ(PdfPages(printed), PdfPages(exported));
  EXPECT_EQ(PdfPageSize(printed), PdfPageSize(exported));
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(PdfPageText(printed, p), PdfPageText(exported, p)) << "page " << p;
    // Rendered pages match pixel for pixel.
    const QString base = dir + QStringLiteral("/p%1").arg(p);
    for (const QString& which : {QStringLiteral("exported"), QStringLiteral("printed")}) {
      // At 30 dpi, -singlefile writes base + which + ".png" with no page suffix, which is the name
      // read back below.
      RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                           QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                                           QString::number(p), QStringLiteral("-singlefile"),
                                           dir + QLatin1Char('/') + which + QStringLiteral(".pdf"),
                                           base + which});
    }
    const QImage a(base + QStringLiteral("exported.png"));
    const QImage b(base + QStringLiteral("printed.png"));
    ASSERT_FALSE(a.isNull());
    // QImage equality compares every pixel, so any rendering difference fails.
    EXPECT_EQ(a, b) << "page " << p;
  }
}

TEST(PrintReport, ACancelledDialogPrintsNothing) {
  const auto document = test::MakeThreePageDocument();
  test::ScopedScriptedUi ui;
  // std::nullopt scripts a cancelled dialog.
  ui.ui().QueuePrint(std::nullopt);
  TPrintRequest kept;
  kept.copies = 2;
  EXPECT_FALSE(PrintPageDocumentWithDialog(*document, nullptr, &kept));
  // A cancel leaves the caller's request untouched.
  EXPECT_EQ(kept.copies, 2);
  EXPECT_TRUE(kept.outputFileName.isEmpty());
}

TEST(PrintReport, RangeAndCopiesDecideThePagesPrinted) {
  const auto document = test::MakeThreePageDocument();
  const QString dir = ScratchDir(QStringLiteral("print-range"));
  struct Case {
    int from, to, copies, pages;
    QString firstFooter;
  } cases[] = {{0, 0, 1, 3, "Page 1 of 3"}, {2, 3, 1, 2, "Page 2 of 3"}, {3, 3, 2, 2, "Page 3 of 3"},
               {2, 9, 1, 2, "Page 2 of 3"}};
  int i = 0;
  for (const Case& c : cases) {
    TPrintRequest request;
    request.outputFileName = dir + QStringLiteral("/r%1.pdf").arg(i++);
    request.fromPage = c.from;
    request.toPage = c.to;
    request.copies = c.copies;
    ASSERT_TRUE(PrintPageDocument(*document, request));
    EXPECT_EQ(PdfPages(request.outputFileName), c.pages) << c.from << "-" << c.to << " x" << c.copies;
    EXPECT_TRUE(PdfPageText(request.outputFileName, 1).contains(c.firstFooter));
  }
}

TEST(PrintReport, PrinterSetUpKeepsTheChoiceOnlyWhenAccepted) {
  test::ScopedScriptedUi ui;
  // The first dialog is accepted and the second cancelled.
  ui.ui().QueuePrint(QStringLiteral("/tmp/chosen.pdf"));
  ui.ui().QueuePrint(std::nullopt);
  TPrintRequest settings;
  EXPECT_TRUE(ReportPrinterSetup(&settings, nullptr));
  EXPECT_EQ(settings.outputFileName, QStringLiteral("/tmp/chosen.pdf"));
  // A cancel returns false and keeps the earlier choice.
  EXPECT_FALSE(ReportPrinterSetup(&settings, nullptr));
  EXPECT_EQ(settings.outputFileName, QStringLiteral("/tmp/chosen.pdf"));
  ASSERT_EQ(ui.ui().PrintRequests().size(), 2u);
  // Setup asks the dialog without printing.
  EXPECT_FALSE(ui.ui().PrintRequests()[0].print);
}

TEST(ExportFileName, TheFileGetsTheChosenFiltersExtension) {
  const struct {
    const char* chosen;
    TReportOutput output;
    const char* expected;
  } cases[] = {
      {"/d/report.1", roPDF, "/d/report.pdf"},      {"/d/report", roCSV, "/d/report.csv"},
      {"/d/report.xls", roExcel, "/d/report.xls"},  {"/d/report.XLS", roExcel, "/d/report.XLS"},
      {"/d/report.txt", roRichText, "/d/report.txt.rtf"}, {"/d/a.b/report", roText, "/d/a.b/report.txt"},
      {"/d/report.1", roWMF, "/d/report.wmf"},      {"/d/report", roPrint, "/d/report"},
  };
  for (const auto& c : cases) {
    // ".1" is replaced, ".XLS" is kept as it is, ".txt" for rich text stays with ".rtf" after it,
    // the dot in "a.b" is not taken as an extension, and print leaves the name unchanged.
    EXPECT_EQ(ReportExportFileName(QString::fromUtf8(c.chosen), c.output), QString::fromUtf8(c.expected)) << c.chosen;
  }
  // A filter is "description|pattern", and print has none.
  EXPECT_EQ(ReportExportFilter(roExcel), QStringLiteral("Excel Files (*.xls)|*.xls"));
  EXPECT_TRUE(ReportExportFilter(roPrint).isEmpty());
}

TEST(ExportFailure, AnUnwritableTargetFailsWithOneErrorAndKeepsTheOldFile) {
  const auto document = test::MakeThreePageDocument();
  test::ScopedMode mode(test::ScopedMode::Desktop);
  test::ScopedScriptedUi ui;
  // No such folder.
  EXPECT_FALSE(ExportPageDocument(*document, roCSV, QStringLiteral("/nonexistent-folder/x/report.csv")));
  // Exactly one error box, naming the file.
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].title, QStringLiteral("Error"));
  EXPECT_TRUE(ui.requests()[0].text.contains(QStringLiteral("report.csv")));
  // Print is not an export: false and no box.
  EXPECT_FALSE(ExportPageDocument(*document, roPrint, QStringLiteral("/tmp/x")));
  EXPECT_EQ(ui.requests().size(), 1u);

  // A read-only folder keeps the file that was there.
  const QString dir = ScratchDir(QStringLiteral("readonly"));
  const QString file = dir + QStringLiteral("/report.txt");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
  }
  // Read and execute without write stops a new file from being made in the folder.
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const bool wrote = ExportPageDocument(*document, roText, file);
  // Permissions come back right after the export, before any ASSERT can end the test early.
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // root ignores permission bits, so the write may succeed there and is checked only for other
  // users.
  if (getuid() != 0) {
    EXPECT_FALSE(wrote);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents"));
    // The failure added a second error box.
    EXPECT_EQ(ui.requests().size(), 2u);
  }
}

}  // namespace
}  // namespace ovaro
