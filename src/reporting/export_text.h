#pragma once
// Plain text: each page laid on a character grid (a cell is kTextCellWidth by
// kTextCellHeight design pixels), a form feed between pages, UTF-8, "\n" line ends.
//
// Bands stack downwards in print order and never share a row, so two bands closer than a
// text row apart do not overwrite each other; a gap of whole rows between bands stays
// as blank lines. Inside a band an item goes to the column of its left edge (right edge
// when right-aligned, centre when centred); an item that would run into the one before it
// on its row moves right past it, so no text is lost.

#include <QString>

#include "reporting/page_document.h"

namespace ovaro {

inline constexpr double kTextCellWidth = 8.0;
inline constexpr double kTextCellHeight = 16.0;

QString PageToText(const TReportPage& page);
QString PageDocumentToText(const TPageDocument& document);
bool ExportText(const TPageDocument& document, const QString& fileName);

}  // namespace ovaro
