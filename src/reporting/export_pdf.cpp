/*
 * Replays recorded page pictures onto a paged paint device, used here to write PDF files.
 * ApplyPageDocumentLayout must run before painting starts, because it fixes the paper size and
 * orientation the device opens with. PaintPageDocument then draws each page through
 * DrawPagePicture, which scales design pixels (96 per inch) to the device's resolution.
 */
#include "reporting/export_pdf.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <algorithm>

#include "platform/error_report.h"
#include "reporting/export_document.h"

namespace ovaro {

namespace {

constexpr double kDesignDpi = 96.0;

QSizeF DocumentPageSize(const TPageDocument& document) {
  // A document without a size (nothing was laid out) still prints on A4.
  if (document.PageSize.width() <= 0 || document.PageSize.height() <= 0) return QSizeF(794, 1123);
  return document.PageSize;
}

}  // namespace

void DrawPagePicture(QPainter& painter, const QPicture& picture, double devicePixelsPerDesignPixel) {
  const QPaintDevice* device = painter.device();
  // Example: with a 1200 dpi writer and a picture recorded at 96 dpi, automatic is 12.5.
  // PaintPageDocument also passes 12.5, so the painter's own scale is 1, and QPainter's built-in
  // ratio alone maps one design pixel to 12.5 device pixels.
  const double automatic =
      device && picture.logicalDpiX() > 0 ? double(device->logicalDpiX()) / picture.logicalDpiX() : 1.0;
  const double automaticY =
      device && picture.logicalDpiY() > 0 ? double(device->logicalDpiY()) / picture.logicalDpiY() : 1.0;
  painter.save();
  painter.scale(devicePixelsPerDesignPixel / automatic, devicePixelsPerDesignPixel / automaticY);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

void ApplyPageDocumentLayout(QPagedPaintDevice& device, const TPageDocument& document) {
  const QSizeF size = DocumentPageSize(document);
  const bool landscape = size.width() > size.height();
  // The page size is given upright and turned by the orientation, so a printer feeds
  // the paper it holds.
  const QSizeF upright = landscape ? size.transposed() : size;
  // Example: a 1123 by 794 page is landscape and is turned to 794 by 1123, about 8.27 by 11.70
  // inches. ExactMatch keeps this size instead of snapping to a nearby standard one. Full-page
  // mode puts the painting origin at the paper's corner.
  const QSizeF inches(upright.width() / kDesignDpi, upright.height() / kDesignDpi);
  QPageLayout layout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  layout.setMode(QPageLayout::FullPageMode);
  device.setPageLayout(layout);
}

bool PaintPageDocument(QPagedPaintDevice& device, const TPageDocument& document, int fromPage,
                       int toPage, int copies) {
  const int count = document.PageCount();
  if (count == 0) return false;
  // Example: with 5 pages, fromPage 0 and toPage 9 give pages 1 to 5. fromPage 4 and toPage 2 give
  // page 4 alone, since last never falls below first.
  const int first = std::clamp(fromPage <= 0 ? 1 : fromPage, 1, count);
  const int last = std::clamp(toPage <= 0 ? count : toPage, first, count);
  copies = std::max(1, copies);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double scale = device.logicalDpiX() / kDesignDpi;
  bool firstPage = true;
  for (int copy = 0; copy < copies; ++copy) {
    for (int page = first; page <= last; ++page) {
      // The device opens with one page, so newPage is called only between pages. If it fails, the
      // painter is ended before returning.
      if (!firstPage && !device.newPage()) {
        painter.end();
        return false;
      }
      firstPage = false;
      DrawPagePicture(painter, document.Pages[static_cast<size_t>(page - 1)].picture, scale);
    }
  }
  return painter.end();
}

bool ExportPdf(const TPageDocument& document, const QString& fileName) {
  return WriteExportFile(fileName, kCodeExportPdf, [&](QIODevice& out) {
    QPdfWriter writer(&out);
    // This resolution becomes the writer's logical DPI, which is the base of the scale in
    // PaintPageDocument.
    writer.setResolution(1200);
    writer.setTitle(document.Title);
    writer.setCreator(QStringLiteral("Ovaro"));
    ApplyPageDocumentLayout(writer, document);
    if (document.PageCount() == 0) {
      // An empty report still gives a valid (blank, one-page) PDF.
      QPainter painter(&writer);
      return painter.end();
    }
    if (!PaintPageDocument(writer, document)) {
      // EIO is set before the report, so the error reported is an I/O error.
      SetLastSystemError(EIO);
      ReportFileError(kCodeExportPdf, fileName);
      return false;
    }
    return true;
  });
}

}  // namespace ovaro
