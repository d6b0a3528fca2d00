/*
 * Holds the process-wide hidden form. Its constructor records itself as the instance GeneralForm
 * returns, and its destructor empties the shared connection list. It also draws and caches stock
 * pictures for object kinds that have no look of their own. A report export is driven through the
 * save dialog, using a fixed table that maps outputs to a filter and extension.
 */
#include "general_form.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "components/reports/report_commands.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {
// The constructor sets this and the destructor clears it only while it still points at that
// instance. So a newer form replaces an older one, and the older one's destruction leaves the
// pointer alone.
TGeneralForm* g_generalForm = nullptr;

// Shapes only, no text: the pictures look the same whatever fonts the machine has.
QImage NewPicture(int size) {
  // The image is premultiplied ARGB filled with transparency, so only the drawn shapes cover the
  // background the picture lands on.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage DrawTimer() {
  QImage image = NewPicture(24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
  p.setBrush(QColor(0xFF, 0xFF, 0xF0));
  p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, 12), QPointF(12, 6));
  p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, 12), QPointF(17, 14));
  return image;
}

// A small sheet of rows and columns with a coloured heading row.
void DrawGrid(QPainter& p, const QRect& r, const QColor& heading) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setBrush(heading);
  p.drawRect(QRect(r.left(), r.top(), r.width(), 4));
  p.setPen(QColor(0x60, 0x60, 0x60));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  // Row lines are drawn every 4 pixels below the heading. For DrawTable's rectangle (top 3, bottom
  // 20) they fall at y = 7, 11, 15 and 19.
  for (int y = r.top() + 4; y < r.bottom(); y += 4) p.drawLine(r.left(), y, r.right(), y);
  // Column lines step by a third of the width. For a width of 20 the step is 6, giving lines at x
  // = 8 and 14. x = 20 fails the r.right() - 1 bound, so no line lands on the outline.
  for (int x = r.left() + r.width() / 3; x < r.right() - 1; x += r.width() / 3) p.drawLine(x, r.top(), x, r.bottom());
}

QImage DrawTable() {
  QImage image = NewPicture(24);
  QPainter p(&image);
  DrawGrid(p, QRect(2, 3, 20, 18), QColor(0x30, 0x60, 0xC0));
  return image;
}

QImage DrawQuery() {
  QImage image = NewPicture(24);
  QPainter p(&image);
  DrawGrid(p, QRect(1, 1, 17, 17), QColor(0x20, 0x90, 0x50));
  // A lens over the sheet: a query picks rows out of tables.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
  p.setBrush(QColor(0xD0, 0xE8, 0xFF, 0xC0));
  p.drawEllipse(QRectF(10.5, 10.5, 8, 8));
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(18, 18), QPointF(22, 22));
  return image;
}

QImage DrawButtonGlyph() {
  QImage image = NewPicture(16);
  QPainter p(&image);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(QColor(0xB8, 0xDC, 0xFF));
  p.drawRect(QRect(0, 1, 15, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF0, 0xC0, 0x20));
  p.drawEllipse(QRect(9, 3, 4, 4));
  QPainterPath hill;
  hill.moveTo(1, 14);
  hill.lineTo(6, 7);
  hill.lineTo(10, 11);
  hill.lineTo(15, 8);
  hill.lineTo(15, 14);
  hill.closeSubpath();
  p.setBrush(QColor(0x30, 0x90, 0x30));
  p.drawPath(hill);
  return image;
}
}  // namespace

TGeneralForm::TGeneralForm() {
  setObjectName(QStringLiteral("GeneralForm"));
  g_generalForm = this;
}

TGeneralForm::~TGeneralForm() {
  auto& list = DBConnections();
  // Connections are taken from the back. Each one deactivates its data sets and closes before
  // pop_back destroys it.
  while (!list.empty()) {
    list.back()->DeactivateDataSets();
    list.back()->Close();
    list.pop_back();
  }
  if (g_generalForm == this) g_generalForm = nullptr;
}

std::vector<std::unique_ptr<TKvDBConnectionBase>>& TGeneralForm::DBConnections() const {
  return ovaro::DBConnections();
}

QImage TGeneralForm::StockPicture(TObjectType kind) const {
  // The cache is mutable so a const call can fill it. Only the four drawn kinds are stored; any
  // other kind returns a null image and leaves the map unchanged.
  auto found = stockPictures_.find(kind);
  if (found != stockPictures_.end()) return found->second;
  QImage image;
  switch (kind) {
    case otTimer:
      image = DrawTimer();
      break;
    case otDBQuery:
      image = DrawQuery();
      break;
    case otDBTable:
      image = DrawTable();
      break;
    case otImageButton:
      image = DrawButtonGlyph();
      break;
    default:
      return QImage();
  }
  stockPictures_[kind] = image;
  return image;
}

bool ReportExportFilter(int output, QString* filter, QString* extension) {
  struct TExport {
    int output;
    const char* filter;
    const char* extension;
  };
  static const TExport kExports[] = {
      {roPDF, "PDF Files (*.pdf)|*.pdf", "pdf"},       {roRichText, "RichText Files (*.rtf)|*.rtf", "rtf"},
      {roExcel, "Excel Files (*.xls)|*.xls", "xls"},   {roText, "Text Files (*.txt)|*.txt", "txt"},
      {roWMF, "WMF Files (*.wmf)|*.wmf", "wmf"},       {roCSV, "CSV Files (*.csv)|*.csv", "csv"},
  };
  // This is a linear scan of six outputs. Both out parameters are written only on a match;
  // otherwise neither is touched and false is returned.
  for (const TExport& e : kExports) {
    if (e.output != output) continue;
    *filter = QString::fromLatin1(e.filter);
    *extension = QString::fromLatin1(e.extension);
    return true;
  }
  return false;
}

bool TGeneralForm::ExportReport(TReportCommands& report, int output) {
  TFileDialogRequest request;
  if (!ReportExportFilter(output, &request.filter, &request.defaultExt)) return false;
  request.save = true;
  request.filterIndex = 1;
  // A cancelled dialog and an empty file name both end the export before anything is written.
  if (!Ui().FileDialog(&request) || request.fileName.isEmpty()) return false;
  QString fileName = request.fileName;
  // The dialog may or may not add the extension to a bare name; the file gets it here.
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += QLatin1Char('.') + request.defaultExt;
  // The int reaches the report as a TReportOutput only after the table accepted it, so only the
  // six export outputs get here.
  return report.ExportReport(static_cast<TReportOutput>(output), fileName);
}

TGeneralForm* GeneralForm() { return g_generalForm; }

}  // namespace ovaro
