/*
 * Builds the hand-made page document that the export and preview tests compare against.
 * AppendFixturePage draws each page into its QPicture and, through AddText, records every text it
 * paints as a TReportTextItem, so picture-based and text-based exports see the same content. The
 * Fixture functions give each row's printed values, so a test can rebuild the expected output from
 * row numbers alone. The serial counter is passed by reference through all pages, giving each band
 * a number unique in the document. ScratchDir, ReadFileBytes and RunTool are file and process
 * helpers for the tests.
 */
#include "reporting/export_test_document.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace ovaro::test {

namespace {

// Page margin in pixels; with the A4 width of 794 the bands span 794 - 2 * 48 = 698 pixels.
constexpr double kLeft = 48;
constexpr double kTop = 48;
// Height of one detail row; a row whose city has a line break takes twice this.
constexpr double kRowHeight = 24;

// Paints the text with the same rect, font, colour and alignment it records in the page's text
// list, so the item always matches what was drawn; serial and bandType tag the band the item
// belongs to.
void AddText(TReportPage& page, QPainter& painter, const QRectF& rect, const QString& text, int serial,
             int bandType, int alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  font.setBold(bold);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(rect, alignment, text);
  TReportTextItem item;
  item.rect = rect;
  item.text = text;
  item.font = font;
  item.color = Qt::black;
  item.alignment = alignment;
  item.bandSerial = serial;
  item.bandType = bandType;
  page.texts.push_back(item);
}

}  // namespace

QString FixtureCustomer(int n) {
  // Row 2 holds a comma, double quotes and an ampersand, and row 7 a character outside code page
  // 1252, so the exports' quoting and encoding get exercised.
  if (n == 2) return QStringLiteral("Smith, \"Jr\" & Co");
  if (n == 7) return QStringLiteral("Łódź Trading");
  return QStringLiteral("Customer %1").arg(n);
}

QString FixtureCity(int n) {
  // Row 3's city spans two lines, which makes that row double height.
  if (n == 3) return QStringLiteral("Port\nHarbour");
  return QStringLiteral("City%1").arg(n);
}

// Row n's amount is 1000 + 11n followed by ".50"; row 2 gives "1022.50".
QString FixtureAmount(int n) { return QStringLiteral("%1.50").arg(1000 + n * 11); }

void AppendFixturePage(TPageDocument& document, int pageNumber, int total, int rowsPerPage, int& serial) {
  TReportPage page;
  QPainter painter(&page.picture);
  const double width = document.PageSize.width() - 2 * kLeft;
  // Header band: a frame and the title.
  ++serial;
  painter.setPen(QPen(Qt::darkBlue, 2));
  painter.setBrush(QColor(220, 230, 250));
  painter.drawRect(QRectF(kLeft, kTop, width, 32));
  AddText(page, painter, QRectF(kLeft + 8, kTop + 4, 300, 24), QStringLiteral("Customer list"), serial, 1,
          Qt::AlignLeft | Qt::AlignVCenter, true);
  // A shape and an image in the header's right end.
  painter.setPen(QPen(Qt::darkGreen, 1));
  painter.setBrush(Qt::green);
  painter.drawEllipse(QRectF(kLeft + width - 60, kTop + 6, 20, 20));
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  painter.drawImage(QRectF(kLeft + width - 30, kTop + 8, 16, 16), image);

  double y = kTop + 48;
  // Rows are numbered across pages, so page 2 with five rows per page starts at row 6.
  const int firstRow = (pageNumber - 1) * rowsPerPage + 1;
  for (int r = 0; r < rowsPerPage; ++r) {
    const int n = firstRow + r;
    ++serial;
    const double height = FixtureCity(n).contains('\n') ? 2 * kRowHeight : kRowHeight;
    // All three texts of a row share one serial and band type 4, making them one detail band.
    AddText(page, painter, QRectF(kLeft, y, 220, height), FixtureCustomer(n), serial, 4);
    AddText(page, painter, QRectF(kLeft + 240, y, 180, height), FixtureCity(n), serial, 4);
    AddText(page, painter, QRectF(kLeft + 440, y, 160, height), FixtureAmount(n), serial, 4,
            Qt::AlignRight | Qt::AlignVCenter);
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    painter.drawLine(QPointF(kLeft, y + height), QPointF(kLeft + width, y + height));
    // Rows stack by their own heights, so every row after row 3 sits 24 px lower than a uniform
    // grid would put it.
    y += height;
  }
  // Footer band at the page's bottom.
  ++serial;
  // The footer sits kTop above the bottom edge: 1123 - 48 - 24 = 1051 on A4.
  AddText(page, painter, QRectF(kLeft, document.PageSize.height() - kTop - kRowHeight, width, kRowHeight),
          QStringLiteral("Page %1 of %2").arg(pageNumber).arg(total), serial, 7, Qt::AlignHCenter | Qt::AlignVCenter);
  // Ends the recording into this local page's picture before the page is moved into the document.
  painter.end();
  document.Pages.push_back(std::move(page));
}

std::shared_ptr<TPageDocument> MakeThreePageDocument() {
  auto document = std::make_shared<TPageDocument>();
  document->Title = QStringLiteral("Customers");
  document->PageSize = QSizeF(794, 1123);  // A4 at 96 dpi
  document->PaperOrdinal = 9;
  int serial = 0;
  // One serial runs through all three pages, so band serials never repeat within the document.
  for (int p = 1; p <= kFixturePages; ++p) AppendFixturePage(*document, p, kFixturePages, kFixtureRowsPerPage, serial);
  document->Percent = 100;
  document->Finished = true;
  return document;
}

QString ScratchDir(const QString& name) {
  const QString path = QStringLiteral(OVARO_BINARY_DIR) + QStringLiteral("/test-scratch/reporting/") + name;
  // Removing first and then creating empties anything an earlier run left under the same name.
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  // An unreadable file and an empty file both give an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray RunTool(const QString& program, const QStringList& arguments, int* exitCode) {
  QProcess process;
  process.start(program, arguments);
  // Waits up to 60 seconds; a timeout or a program that fails to start reports -1.
  if (!process.waitForFinished(60000)) {
    if (exitCode) *exitCode = -1;
    return QByteArray();
  }
  // A crashed process also reports -1.
  if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Output is returned only for a normal exit with code 0.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return QByteArray();
  return process.readAllStandardOutput();
}

}  // namespace ovaro::test
