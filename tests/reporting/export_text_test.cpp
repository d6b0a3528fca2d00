// The CSV and plain-text exports of the three-page fixture and of hand-placed items.

#include <gtest/gtest.h>

#include <QFile>

#include "reporting/export_csv.h"
#include "reporting/export_test_document.h"
#include "reporting/export_text.h"
#include "reporting/report_output.h"

namespace ovaro {
namespace {

using test::ScratchDir;

// Builds a 16 px high item in band serial; font and colour keep their defaults.
TReportTextItem Item(double x, double y, const QString& text, int serial, int alignment = Qt::AlignLeft,
                     double width = 100) {
  TReportTextItem item;
  item.rect = QRectF(x, y, width, 16);
  item.text = text;
  item.alignment = alignment;
  item.bandSerial = serial;
  return item;
}

// CsvField quotes a field only when it holds a comma, a double quote, a line feed or a carriage
// return, and doubles each quote inside; empty and space-padded fields stay as they are.
TEST(ExportCsv, FieldsAreQuotedAsRfc4180Asks) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"plain", "plain"},         {"a,b", "\"a,b\""},        {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""}, {"cr\rhere", "\"cr\rhere\""}, {"", ""},
               {" spaced ", " spaced "}};
  // Streaming the input names the failing case.
  for (const auto& c : cases) EXPECT_EQ(CsvField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ExportCsv, ALinePerPrintedBandWithFieldsInXOrder) {
  const auto document = test::MakeThreePageDocument();
  const QString file = ScratchDir(QStringLiteral("csv")) + QStringLiteral("/customers");
  QString written;
  // The file is given without an extension; written receives the actual path, which ends in
  // ".csv".
  ASSERT_TRUE(ExportPageDocument(*document, roCSV, file, &written));
  EXPECT_TRUE(written.endsWith(QStringLiteral("customers.csv")));
  const QString csv = QString::fromUtf8(test::ReadFileBytes(written));

  // Each page gives one line for the header, one per detail row and one for the footer, each ended
  // by CRLF; the three texts of a row join with commas in left-to-right order.
  QString expected;
  int n = 1;
  for (int p = 1; p <= test::kFixturePages; ++p) {
    expected += QStringLiteral("Customer list\r\n");
    for (int r = 0; r < test::kFixtureRowsPerPage; ++r, ++n) {
      expected += CsvField(test::FixtureCustomer(n)) + ',' + CsvField(test::FixtureCity(n)) + ',' +
                  test::FixtureAmount(n) + QStringLiteral("\r\n");
    }
    expected += QStringLiteral("Page %1 of 3\r\n").arg(p);
  }
  EXPECT_EQ(csv, expected);
  // Row 2: the name is quoted with its inner quotes doubled, and the amount is 1000 + 2 * 11 =
  // 1022.50.
  EXPECT_TRUE(csv.contains(QStringLiteral("\"Smith, \"\"Jr\"\" & Co\",City2,1022.50\r\n")));
  // The line break inside a quoted field stays a bare LF while records end with CRLF.
  EXPECT_TRUE(csv.contains(QStringLiteral("Customer 3,\"Port\nHarbour\",1033.50\r\n")));
  // Read back as UTF-8, the name with the non-1252 character must survive.
  EXPECT_TRUE(csv.contains(QStringLiteral("Łódź Trading")));
}

TEST(ExportCsv, ItemsOfABandAreOrderedByTheirLeftEdgeNotTheirListOrder) {
  TPageDocument document;
  TReportPage page;
  page.texts = {Item(300, 10, "third", 1), Item(10, 10, "first", 1), Item(150, 10, "second", 1),
                Item(10, 40, "next band", 2)};
  document.Pages.push_back(page);
  // The serial 1 items form one line sorted by x (10, 150, 300); serial 2 starts a new line.
  EXPECT_EQ(PageDocumentToCsv(document), QByteArray("first,second,third\r\nnext band\r\n"));
}

TEST(ExportText, APageOnACharacterGridWithFormFeedsBetweenPages) {
  const auto document = test::MakeThreePageDocument();
  const QString file = ScratchDir(QStringLiteral("text")) + QStringLiteral("/customers.txt");
  ASSERT_TRUE(ExportPageDocument(*document, roText, file));
  const QString text = QString::fromUtf8(test::ReadFileBytes(file));
  // Splitting on form feeds gives exactly three parts only if they separate pages and none follows
  // the last.
  const QStringList pages = text.split(QLatin1Char('\f'));
  ASSERT_EQ(pages.size(), 3);
  for (int p = 0; p < 3; ++p) {
    const QStringList lines = pages[p].split(QLatin1Char('\n'));
    // The title at column 48+8 px / 8 = 7, after 48/16 = 3 blank rows.
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[3], QStringLiteral("       Customer list"));
    for (int r = 1; r <= test::kFixtureRowsPerPage; ++r) {
      // Page p (counted from 0) holds rows 5p + 1 to 5p + 5.
      const int n = p * test::kFixtureRowsPerPage + r;
      const QString customer = test::FixtureCustomer(n);
      const auto row = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(customer); });
      ASSERT_NE(row, lines.end()) << customer.toStdString();
      // Customer at column 6, city at 36, amount right-aligned to column 81.
      EXPECT_EQ(row->indexOf(customer), 6);
      const QString firstCityLine = test::FixtureCity(n).split('\n').first();
      EXPECT_EQ(row->indexOf(firstCityLine), 36) << row->toStdString();
      EXPECT_TRUE(row->endsWith(test::FixtureAmount(n))) << row->toStdString();
      // A length of 81 means the right-aligned amount ends exactly at its rect's right edge, with
      // nothing after it.
      EXPECT_EQ(row->size(), 81);
    }
    // The footer is the last line and centred on the page.
    const QString footer = QStringLiteral("Page %1 of 3").arg(p + 1);
    QStringList nonEmpty = lines;
    // Dropping blank lines makes the footer the last entry even when empty lines trail the page.
    nonEmpty.removeAll(QString());
    EXPECT_EQ(nonEmpty.last().trimmed(), footer);
    // The footer's middle must lie within one column of 397 / 8, half the 794 px page width.
    EXPECT_NEAR(nonEmpty.last().indexOf(footer) + footer.size() / 2.0, 397 / 8.0, 1.0);
  }
  // The two-line city keeps its second line under the first.
  const QStringList first = pages[0].split('\n');
  const auto port = std::find_if(first.begin(), first.end(), [](const QString& l) { return l.contains("Port"); });
  ASSERT_NE(port, first.end());
  // Row 3's city continues on the next line at the same column 36.
  EXPECT_EQ((port + 1)->indexOf(QStringLiteral("Harbour")), 36);
}

TEST(ExportText, CloseOrOverlappingItemsNeverOverwriteEachOther) {
  TReportPage page;
  // At 8 px per column "XYZ" at 24 px would start at column 3, inside "abcdefghij", so the
  // expected output pushes it right behind one space.
  page.texts = {Item(0, 0, "abcdefghij", 1), Item(24, 0, "XYZ", 1),  // starts inside "abcdefghij"
                Item(0, 4, "second band", 2),                        // 4 px lower: its own row
                Item(0, 200, "far below", 3)};
  const QString text = PageToText(page);
  // The item at 4 px is in another band, so it takes row 1 instead of sharing row 0; "far below"
  // at 200 px falls on row 12 of the 16 px grid.
  EXPECT_EQ(text, QStringLiteral("abcdefghij XYZ\nsecond band\n\n\n\n\n\n\n\n\n\n\n\nfar below\n"));
}

TEST(ExportText, AnEmptyDocumentWritesAnEmptyFile) {
  TPageDocument empty;
  const QString file = ScratchDir(QStringLiteral("text-empty")) + QStringLiteral("/empty.txt");
  ASSERT_TRUE(ExportPageDocument(empty, roText, file));
  // A document without pages writes no bytes, not even a form feed.
  EXPECT_TRUE(test::ReadFileBytes(file).isEmpty());
}

}  // namespace
}  // namespace ovaro
