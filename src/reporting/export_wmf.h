#pragma once
// Windows metafiles: one placeable WMF per page. The page picture is replayed into our own
// paint engine, which turns each drawing call into metafile records (pens, brushes and
// fonts as objects, polygons and polylines for paths, text as ExtTextOut, images as
// StretchDIB) in twips (1440 per inch). Clipping, transparency and gradients have no
// counterpart here: clips are dropped, colours are written opaque and a gradient paints in
// its first colour.
//
// Page 1 goes to the chosen file; page n > 1 to "<name>_n.wmf" beside it.

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include "reporting/page_document.h"

namespace ovaro {

inline constexpr int kWmfUnitsPerInch = 1440;

QByteArray PageToWmf(const TReportPage& page, const QSizeF& pageSize);
QString WmfPageFileName(const QString& fileName, int pageNumber);
bool ExportWmf(const TPageDocument& document, const QString& fileName);

}  // namespace ovaro
