#pragma once
// Rich text: every text item becomes a paragraph in an absolutely positioned frame
// (\pvpg\phpg\posx\posy\absw, in twips from the page's corner) carrying its font, size,
// style, colour and alignment. Each page's frames are followed by an empty ordinary
// paragraph that anchors them, and pages are separated by a paragraph holding \page. The
// page size goes into \paperw/\paperh with no margins, so a word processor shows the
// items where the report printed them.

#include <QByteArray>
#include <QString>

#include "reporting/page_document.h"

namespace ovaro {

QByteArray PageDocumentToRtf(const TPageDocument& document);
bool ExportRichText(const TPageDocument& document, const QString& fileName);

}  // namespace ovaro
