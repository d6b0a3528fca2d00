// The WMF export: one placeable metafile per page, each read by wmf2svg.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

#include "reporting/export_test_document.h"
#include "reporting/export_wmf.h"
#include "reporting/report_output.h"

namespace ovaro {
namespace {

using test::RunTool;
using test::ScratchDir;

// Exports the three pages and has wmf2svg convert each file, checking that texts, shapes and the
// image survive.
TEST(ExportWmf, OneFileAPageThatWmf2svgReads) {
  const auto document = test::MakeThreePageDocument();
  const QString dir = ScratchDir(QStringLiteral("wmf"));
  // The ".1" extension is replaced by ".wmf"; page 1 keeps the plain name and later pages get
  // "_<page>".
  ASSERT_TRUE(ExportPageDocument(*document, roWMF, dir + QStringLiteral("/customers.1")));
  const QStringList files = {dir + QStringLiteral("/customers.wmf"), dir + QStringLiteral("/customers_2.wmf"),
                             dir + QStringLiteral("/customers_3.wmf")};
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/customers_4.wmf")));
  int n = 1;
  for (int p = 0; p < 3; ++p) {
    ASSERT_TRUE(QFileInfo::exists(files[p])) << files[p].toStdString();
    const QString svgFile = files[p] + QStringLiteral(".svg");
    int code = 0;
    // Success is judged by the exit code; the SVG is then read from the file wmf2svg writes.
    RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svgFile, files[p]}, &code);
    ASSERT_EQ(code, 0) << files[p].toStdString();
    const QString svg = QString::fromUtf8(test::ReadFileBytes(svgFile));
    ASSERT_TRUE(svg.contains(QStringLiteral("<svg"))) << svg.left(300).toStdString();
    EXPECT_TRUE(svg.contains(QStringLiteral("Customer list")));
    EXPECT_TRUE(svg.contains(QStringLiteral("Page %1 of 3").arg(p + 1)));
    for (int r = 0; r < test::kFixtureRowsPerPage; ++r, ++n) {
      // Per row only the amounts are checked, as they are plain ASCII.
      EXPECT_TRUE(svg.contains(test::FixtureAmount(n))) << "row " << n;
    }
    // Shapes and the image come through as well.
    EXPECT_TRUE(svg.contains(QStringLiteral("<polygon")) || svg.contains(QStringLiteral("<path")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<image")));
  }
}

TEST(ExportWmf, ThePlaceableHeaderFramesThePageInTwips) {
  const auto document = test::MakeThreePageDocument();
  // Checks the header bytes of page 1's metafile directly.
  const QByteArray wmf = PageToWmf(document->Pages[0], document->PageSize);
  ASSERT_GT(wmf.size(), 40);
  const auto u16 = [&](int at) { return qFromLittleEndian<uint16_t>(wmf.constData() + at); };
  const auto u32 = [&](int at) { return qFromLittleEndian<uint32_t>(wmf.constData() + at); };
  EXPECT_EQ(u32(0), 0x9AC6CDD7u);
  // The frame is in twips at 1440 per inch; a 96 dpi pixel is 15 twips, so 794 px becomes 11910.
  EXPECT_EQ(u16(10), 794 * 15);   // right
  EXPECT_EQ(u16(12), 1123 * 15);  // bottom
  EXPECT_EQ(u16(14), 1440);
  uint16_t checksum = 0;
  // The checksum at offset 20 is the XOR of the ten 16-bit words before it.
  for (int i = 0; i < 10; ++i) checksum ^= u16(i * 2);
  EXPECT_EQ(u16(20), checksum);
  // The metafile header's size counts every word after the placeable header.
  EXPECT_EQ(u32(22 + 6) * 2, static_cast<uint32_t>(wmf.size() - 22));
  // It ends with the end-of-file record.
  EXPECT_EQ(wmf.right(6), QByteArray::fromHex("030000000000"));
}

TEST(ExportWmf, PageFileNames) {
  // Page 1 keeps the name unchanged; other pages insert "_<n>" before the extension.
  EXPECT_EQ(WmfPageFileName(QStringLiteral("/a/r.wmf"), 1), QStringLiteral("/a/r.wmf"));
  EXPECT_EQ(WmfPageFileName(QStringLiteral("/a/r.wmf"), 12), QStringLiteral("/a/r_12.wmf"));
  // A dot in a directory is not an extension, so the suffix goes at the end.
  EXPECT_EQ(WmfPageFileName(QStringLiteral("/a.b/r"), 2), QStringLiteral("/a.b/r_2"));
}

}  // namespace
}  // namespace ovaro
