#pragma once
// Page pictures replayed onto a paged device: the PDF export and printing share this, so a
// printout into a PDF file and the PDF export carry the same pages.

#include <QString>

#include "reporting/page_document.h"

class QPagedPaintDevice;
class QPainter;
class QPicture;

namespace ovaro {

// Replays a page picture so that one design pixel covers devicePixelsPerDesignPixel device
// pixels. QPainter scales a picture by the ratio of the device's resolution to the
// picture's own, which is the screen's when it was recorded, so that ratio is taken out.
void DrawPagePicture(QPainter& painter, const QPicture& picture, double devicePixelsPerDesignPixel);

// The document's page layout (its size, orientation and no margins) for a paged device.
void ApplyPageDocumentLayout(QPagedPaintDevice& device, const TPageDocument& document);

// Paints pages fromPage..toPage (1-based, clamped to the document; 0 means from the first
// or to the last) copies times onto the device, one device page each. False when nothing
// could be painted (no pages, or the device would not start).
bool PaintPageDocument(QPagedPaintDevice& device, const TPageDocument& document, int fromPage = 0,
                       int toPage = 0, int copies = 1);

bool ExportPdf(const TPageDocument& document, const QString& fileName);

}  // namespace ovaro
