#pragma once
// Excel: a BIFF8 workbook in a compound document (the .xls of Excel 97 and later). Each
// printed band becomes a row (a band whose items sit at several heights becomes one row per
// height) and each item goes to the column of its left edge; the columns are the distinct
// left edges of the whole document (edges closer than kExcelColumnSnap pixels share one).
// Texts go into the shared string table, so long memo texts are kept whole. Rows past a
// sheet's 65,536 continue on the next sheet.

#include <QByteArray>
#include <QString>
#include <vector>

#include "reporting/page_document.h"

namespace ovaro {

inline constexpr double kExcelColumnSnap = 4.0;

struct TExcelCell {
  int row = 0;
  int col = 0;
  QString text;
};

// The cells of the document in row order, as the export lays them out.
std::vector<TExcelCell> PageDocumentToCells(const TPageDocument& document);
// The workbook bytes.
QByteArray PageDocumentToXls(const TPageDocument& document);
bool ExportExcel(const TPageDocument& document, const QString& fileName);

// A compound document holding one stream (name, bytes), as the workbook needs.
QByteArray CompoundDocumentWithStream(const QString& streamName, const QByteArray& stream);

}  // namespace ovaro
