/*
 * Turns a page document into comma-separated text. Each printed band of each page becomes one line
 * of its items' texts, and ExportCsv passes the UTF-8 bytes to the shared export file writer.
 */
#include "reporting/export_csv.h"

#include <QIODevice>
#include <QStringList>

#include "reporting/export_document.h"

namespace ovaro {

// Quotes only when the value holds a comma, quote, LF or CR; anything else, the empty string
// included, comes back unchanged. Example: a"b becomes "a""b".
QString CsvField(const QString& value) {
  const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                     value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
  if (!quote) return value;
  QString escaped = value;
  escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray PageDocumentToCsv(const TPageDocument& document) {
  QString out;
  for (const TReportPage& page : document.Pages) {
    for (const TPrintedBand& band : PrintedBandsOfPage(page)) {
      QStringList fields;
      fields.reserve(static_cast<qsizetype>(band.items.size()));
      for (const TReportTextItem* item : band.items) fields << CsvField(item->text);
      out += fields.join(QLatin1Char(','));
      // Every line ends in CRLF, the last one included; line breaks inside a field stay inside its
      // quotes.
      out += QStringLiteral("\r\n");
    }
  }
  return out.toUtf8();
}

bool ExportCsv(const TPageDocument& document, const QString& fileName) {
  return WriteExportFile(fileName, kCodeExportCsv, [&](QIODevice& out) {
    WriteAll(out, PageDocumentToCsv(document));
    return true;
  });
}

}  // namespace ovaro
