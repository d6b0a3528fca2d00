// The rich-text and Excel exports, read back by unrtf, LibreOffice Writer and python3-xlrd.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtEndian>

#include "platform/rtf.h"
#include "reporting/export_excel.h"
#include "reporting/export_rtf.h"
#include "reporting/export_test_document.h"
#include "reporting/report_output.h"

namespace ovaro {
namespace {

using test::RunTool;
using test::ScratchDir;

TEST(ExportRichText, UnrtfReadsEveryValueInOrder) {
  const auto document = test::MakeThreePageDocument();
  const QString file = ScratchDir(QStringLiteral("rtf")) + QStringLiteral("/customers.rtf");
  ASSERT_TRUE(ExportPageDocument(*document, roRichText, file));
  int code = 0;
  const QString text = QString::fromUtf8(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), file}, &code));
  ASSERT_EQ(code, 0);
  qsizetype at = 0;
  int n = 1;
  for (int p = 1; p <= test::kFixturePages; ++p) {
    for (int r = 0; r < test::kFixtureRowsPerPage; ++r, ++n) {
      // unrtf writes characters past ASCII in its own code page; our reader checks those.
      const QString customer = n == 7 ? QStringLiteral(" Trading") : test::FixtureCustomer(n);
      for (const QString& value : {customer, test::FixtureAmount(n)}) {
        const qsizetype found = text.indexOf(value, at);
        ASSERT_GE(found, at) << value.toStdString() << " in\n" << text.toStdString();
        at = found;
      }
    }
    const qsizetype footer = text.indexOf(QStringLiteral("Page %1 of 3").arg(p), at);
    ASSERT_GE(footer, at);
    at = footer;
  }
  EXPECT_TRUE(text.contains(QStringLiteral("Smith, \"Jr\" & Co")));
}

TEST(ExportRichText, FramesCarryPositionFontAndPageBreaks) {
  const auto document = test::MakeThreePageDocument();
  const QByteArray rtf = PageDocumentToRtf(*document);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(rtf.contains("\\paperw11910\\paperh16845"));
  // The header title: 56 px from the left and 52 px from the top, in twips.
  EXPECT_TRUE(rtf.contains("\\pvpg\\phpg\\posx840\\posy780\\absw4500\\ql{\\f1\\fs20\\cf1\\b Customer list}\\par"))
      << rtf.left(600).toStdString();
  EXPECT_EQ(rtf.count("\\page\\par\r\n"), 2);
  EXPECT_TRUE(rtf.contains("\\qr{"));
  EXPECT_TRUE(rtf.contains("Port\\line Harbour"));
  EXPECT_TRUE(rtf.contains("\\u321?\\'f3d\\u378? Trading"));  // Ł and ź are outside code page 1252
  // Our own reader agrees on the text.
  const QString plain = RtfToPlainText(rtf);
  EXPECT_TRUE(plain.contains(QStringLiteral("Łódź Trading")));
  EXPECT_TRUE(plain.contains(QStringLiteral("Smith, \"Jr\" & Co")));
}

// Each page of a PDF as pdftotext -layout lays it out: its non-blank lines, each as its
// cells (runs of text set apart by two spaces or more).
std::vector<std::vector<QStringList>> LayoutPages(const QString& pdf) {
  const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf,
                                                                                 QStringLiteral("-")}));
  std::vector<std::vector<QStringList>> pages;
  QStringList sheets = text.split(QLatin1Char('\f'));
  if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();  // after the last page
  static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
  for (const QString& sheet : sheets) {
    std::vector<QStringList> rows;
    for (const QString& line : sheet.split(QLatin1Char('\n'))) {
      const QStringList cells = line.trimmed().split(gap, Qt::SkipEmptyParts);
      if (!cells.isEmpty()) rows.push_back(cells);
    }
    pages.push_back(rows);
  }
  return pages;
}

// True when line holds the cells in their order.
bool LineHoldsInOrder(const QStringList& line, const QStringList& cells) {
  const QString text = line.join(QStringLiteral("  "));
  qsizetype at = 0;
  for (const QString& cell : cells) {
    const qsizetype found = text.indexOf(cell, at);
    if (found < 0) return false;
    at = found + cell.size();
  }
  return true;
}

TEST(ExportRichText, LibreOfficeShowsEveryItemWhereOurPdfHasIt) {
  QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
  if (office.isEmpty()) office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty())
    GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh installs libreoffice-writer-nogui): "
                    "the rich-text export was not checked in a word processor";
  const auto document = test::MakeThreePageDocument();
  const QString dir = ScratchDir(QStringLiteral("rtf-office"));
  const QString ours = dir + QStringLiteral("/ours.pdf");
  const QString rtf = dir + QStringLiteral("/customers.rtf");
  ASSERT_TRUE(ExportPageDocument(*document, roPDF, ours));
  ASSERT_TRUE(ExportPageDocument(*document, roRichText, rtf));

  // A profile of its own, so the conversion neither needs nor touches the user's.
  QProcess convert;
  convert.setWorkingDirectory(dir);
  convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile"),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                         QStringLiteral("--outdir"), dir + QStringLiteral("/office"), rtf});
  ASSERT_TRUE(convert.waitForFinished(240000)) << "LibreOffice did not finish";
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
  const QString theirs = dir + QStringLiteral("/office/customers.pdf");
  ASSERT_TRUE(QFile::exists(theirs)) << convert.readAllStandardOutput().toStdString();

  // Page by page, every line of our PDF is found on one line of the word processor's,
  // with its cells in the same order, and those lines come in the same order: rows line
  // up and nothing moved to another page or to the top of one.
  const auto expected = LayoutPages(ours);
  const auto seen = LayoutPages(theirs);
  ASSERT_EQ(expected.size(), size_t(test::kFixturePages));
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t p = 0; p < expected.size(); ++p) {
    SCOPED_TRACE(p + 1);
    size_t at = 0;
    for (const QStringList& row : expected[p]) {
      size_t found = at;
      while (found < seen[p].size() && !LineHoldsInOrder(seen[p][found], row)) ++found;
      ASSERT_LT(found, seen[p].size()) << "not lined up: " << row.join(QStringLiteral(" | ")).toStdString();
      at = found;
    }
  }
}

// The workbook's cells as xlrd reads them: [[sheet, row, col, text], ...].
QJsonArray XlrdCells(const QString& file) {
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
      "                out.append([s, r, c, v])\n"
      "print(json.dumps(out))\n");
  // The system's interpreter, which holds the distribution's xlrd.
  const QByteArray json = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
  return QJsonDocument::fromJson(json).array();
}

TEST(ExportExcel, XlrdReadsTheCellsByPosition) {
  const auto document = test::MakeThreePageDocument();
  const QString file = ScratchDir(QStringLiteral("xls")) + QStringLiteral("/customers.1");
  QString written;
  ASSERT_TRUE(ExportPageDocument(*document, roExcel, file, &written));
  EXPECT_TRUE(written.endsWith(QStringLiteral("/customers.xls")));
  const QJsonArray cells = XlrdCells(written);
  ASSERT_FALSE(cells.isEmpty()) << "xlrd could not read " << written.toStdString();

  // Columns: the left edges 48 (customer, footer), 56 (title), 288 (city), 488 (amount).
  QJsonArray expected;
  int row = 0, n = 1;
  for (int p = 1; p <= test::kFixturePages; ++p) {
    expected.append(QJsonArray{0, row++, 1, QStringLiteral("Customer list")});
    for (int r = 0; r < test::kFixtureRowsPerPage; ++r, ++n, ++row) {
      expected.append(QJsonArray{0, row, 0, test::FixtureCustomer(n)});
      expected.append(QJsonArray{0, row, 2, test::FixtureCity(n)});
      expected.append(QJsonArray{0, row, 3, test::FixtureAmount(n)});
    }
    expected.append(QJsonArray{0, row++, 0, QStringLiteral("Page %1 of 3").arg(p)});
  }
  EXPECT_EQ(cells, expected) << QJsonDocument(cells).toJson(QJsonDocument::Compact).toStdString();
}

TEST(ExportExcel, LongTextsAndManyStringsSpanContinueRecords) {
  TPageDocument document;
  TReportPage page;
  const QString longText = QString(20000, QLatin1Char('x')) + QStringLiteral("END");
  for (int i = 0; i < 3000; ++i) {
    TReportTextItem item;
    item.rect = QRectF(i % 2 ? 200 : 10, (i / 2) * 20, 100, 16);
    item.text = i == 1500 ? longText : QStringLiteral("value %1 ĳ").arg(i);
    item.bandSerial = i / 2;
    page.texts.push_back(item);
  }
  document.Pages.push_back(page);
  const QString file = ScratchDir(QStringLiteral("xls-long")) + QStringLiteral("/long.xls");
  ASSERT_TRUE(ExportPageDocument(document, roExcel, file));
  const QJsonArray cells = XlrdCells(file);
  ASSERT_EQ(cells.size(), 3000);
  EXPECT_EQ(cells[1500].toArray()[3].toString(), longText);
  EXPECT_EQ(cells[2999].toArray()[3].toString(), QStringLiteral("value 2999 ĳ"));
  EXPECT_EQ(cells[2999].toArray()[1].toInt(), 1499);
  EXPECT_EQ(cells[2999].toArray()[2].toInt(), 1);
}

TEST(ExportExcel, RowsPastASheetsLimitContinueOnTheNextSheet) {
  TPageDocument document;
  TReportPage page;
  for (int i = 0; i < 65536 + 3; ++i) {
    TReportTextItem item;
    item.rect = QRectF(10, i * 20, 100, 16);
    item.text = QString::number(i % 7);
    item.bandSerial = i;
    page.texts.push_back(item);
  }
  document.Pages.push_back(page);
  const QString file = ScratchDir(QStringLiteral("xls-sheets")) + QStringLiteral("/many.xls");
  ASSERT_TRUE(ExportPageDocument(document, roExcel, file));
  const QJsonArray cells = XlrdCells(file);
  ASSERT_EQ(cells.size(), 65536 + 3);
  const QJsonArray last = cells.last().toArray();
  EXPECT_EQ(last[0].toInt(), 1);
  EXPECT_EQ(last[1].toInt(), 2);
  EXPECT_EQ(last[3].toString(), QString::number((65536 + 2) % 7));
}

TEST(ExportExcel, TheCompoundDocumentHeaderAndChains) {
  // A stream big enough to need more than 109 FAT sectors, so the DIFAT is used too.
  const QByteArray stream(8 * 1024 * 1024, 'z');
  const QByteArray file = CompoundDocumentWithStream(QStringLiteral("Workbook"), stream);
  ASSERT_EQ(file.left(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
  EXPECT_EQ(file.size() % 512, 0);
  const auto u32 = [&](int at) { return qFromLittleEndian<uint32_t>(file.constData() + at); };
  const uint32_t fatSectors = u32(44);
  EXPECT_GT(fatSectors, 109u);
  EXPECT_EQ(u32(72), (fatSectors - 109 + 126) / 127);  // DIFAT sectors
  // The stream's chain in the FAT runs sector 0, 1, 2, ... to the end marker.
  const uint32_t firstFat = u32(76);
  const uint32_t dataSectors = stream.size() / 512;
  const int fatAt = 512 + static_cast<int>(firstFat) * 512;
  EXPECT_EQ(u32(fatAt), 1u);
  EXPECT_EQ(u32(fatAt + 4 * 100), 101u);
  // The directory names the stream with its size.
  const int dirAt = 512 + static_cast<int>(dataSectors) * 512;
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + dirAt + 128), 8),
            QStringLiteral("Workbook"));
  EXPECT_EQ(u32(dirAt + 128 + 120), static_cast<uint32_t>(stream.size()));
}

}  // namespace
}  // namespace ovaro
