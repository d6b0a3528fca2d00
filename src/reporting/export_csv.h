#pragma once
// Comma-separated values: one line per printed band, its fields in x order, quoted as RFC
// 4180 asks (CRLF line ends, quotes doubled, fields with commas, quotes or line breaks in
// quotes). UTF-8 without a byte-order mark.

#include <QByteArray>
#include <QString>

#include "reporting/page_document.h"

namespace ovaro {

QString CsvField(const QString& value);
QByteArray PageDocumentToCsv(const TPageDocument& document);
bool ExportCsv(const TPageDocument& document, const QString& fileName);

}  // namespace ovaro
