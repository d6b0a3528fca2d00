/*
 * Holds the pieces every export shares. WriteExportFile runs an export's body against a QSaveFile
 * and turns each failure into one reported file error, and WriteAll makes a short write throw so
 * that path catches it. PrintedBandsOfPage groups a page's text items by band serial. The filter,
 * extension and file-name helpers map a TReportOutput to its dialog text and suffix, and
 * ExportPageDocument adjusts the name before dispatching to the format's exporter.
 */
#include "reporting/export_document.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "platform/error_report.h"
#include "reporting/export_csv.h"
#include "reporting/export_excel.h"
#include "reporting/export_pdf.h"
#include "reporting/export_rtf.h"
#include "reporting/export_text.h"
#include "reporting/export_wmf.h"
#include "reporting/report_output.h"

namespace ovaro {

bool WriteExportFile(const QString& fileName, int locationCode,
                     const std::function<bool(QIODevice&)>& body) {
  // QSaveFile replaces fileName only on a successful commit; cancelWriting drops whatever was
  // written so far.
  QSaveFile file(fileName);
  try {
    if (!file.open(QIODevice::WriteOnly)) {
      // When errno is zero, EACCES is used so the report always carries a nonzero error.
      SetLastSystemError(errno ? errno : EACCES);
      ReportFileError(locationCode, fileName);
      return false;
    }
    // A body that returns false has already said why, so the partial file is dropped without a
    // second report.
    if (!body(file)) {
      file.cancelWriting();
      return false;
    }
    // An earlier failed write also makes commit fail; the existing target is then left as it was.
    if (!file.commit()) {
      SetLastSystemError(errno ? errno : EIO);
      ReportFileError(locationCode, fileName);
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    SetLastSystemError(ENOMEM);
  } catch (const std::exception&) {
    SetLastSystemError(EIO);
  }
  // Reached only through one of the catches: discard the partial file and report once.
  file.cancelWriting();
  ReportFileError(locationCode, fileName);
  return false;
}

void WriteAll(QIODevice& out, const QByteArray& bytes) {
  // A short write throws, so WriteExportFile's catch reports it as EIO and cancels the file.
  if (out.write(bytes) != bytes.size()) throw std::runtime_error("short write");
}

std::vector<TPrintedBand> PrintedBandsOfPage(const TReportPage& page) {
  std::vector<TPrintedBand> bands;
  // Maps a band serial to its position in bands, so the bands keep the order of their first item.
  std::unordered_map<int, size_t> index;
  for (const TReportTextItem& item : page.texts) {
    auto [it, added] = index.try_emplace(item.bandSerial, bands.size());
    if (added) {
      TPrintedBand band;
      band.serial = item.bandSerial;
      band.top = item.rect.top();
      band.bottom = item.rect.bottom();
      bands.push_back(band);
    }
    // Widens the band's vertical extent to cover this item. Items are pointers into page.texts, so
    // the result is valid only while page lives unchanged.
    TPrintedBand& band = bands[it->second];
    band.top = std::min(band.top, item.rect.top());
    band.bottom = std::max(band.bottom, item.rect.bottom());
    band.items.push_back(&item);
  }
  for (TPrintedBand& band : bands) {
    // The sort is stable, so items with the same left and top keep their order from page.texts.
    std::stable_sort(band.items.begin(), band.items.end(),
                     [](const TReportTextItem* a, const TReportTextItem* b) {
                       if (a->rect.left() != b->rect.left()) return a->rect.left() < b->rect.left();
                       return a->rect.top() < b->rect.top();
                     });
  }
  return bands;
}

QStringList TextItemLines(const QString& text) {
  QString unified = text;
  // CRLF is folded first so it counts as one break rather than two. Example: "a\r\nb\r" gives
  // ["a", "b", ""]; an empty text gives one empty line.
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(QChar(u'\r'), QChar(u'\n'));
  unified.replace(QChar(0x2028), QChar(u'\n'));
  return unified.split(QChar(u'\n'));
}

QString ReportExportFilter(TReportOutput output) {
  // Filters use the description|pattern form; any other output gives an empty string.
  switch (output) {
    case roPDF: return QStringLiteral("PDF Files (*.pdf)|*.pdf");
    case roRichText: return QStringLiteral("RichText Files (*.rtf)|*.rtf");
    case roExcel: return QStringLiteral("Excel Files (*.xls)|*.xls");
    case roText: return QStringLiteral("Text Files (*.txt)|*.txt");
    case roWMF: return QStringLiteral("WMF Files (*.wmf)|*.wmf");
    case roCSV: return QStringLiteral("CSV Files (*.csv)|*.csv");
    default: return QString();
  }
}

// The empty result for other outputs makes ReportExportFileName keep the chosen name as it is.
QString ReportExportExtension(TReportOutput output) {
  switch (output) {
    case roPDF: return QStringLiteral("pdf");
    case roRichText: return QStringLiteral("rtf");
    case roExcel: return QStringLiteral("xls");
    case roText: return QStringLiteral("txt");
    case roWMF: return QStringLiteral("wmf");
    case roCSV: return QStringLiteral("csv");
    default: return QString();
  }
}

QString ReportExportFileName(const QString& chosen, TReportOutput output) {
  const QString ext = ReportExportExtension(output);
  if (ext.isEmpty() || chosen.isEmpty()) return chosen;
  QString name = chosen;
  // The shared save dialog's default extension is "1", which would otherwise give every
  // export a name no program opens.
  if (name.endsWith(QStringLiteral(".1"))) name.chop(2);
  // Appends the suffix unless the name already has it, ignoring case. Example for roPDF:
  // "report.1" becomes "report.pdf", "Report.PDF" stays, and "data.txt" becomes "data.txt.pdf".
  if (QFileInfo(name).suffix().compare(ext, Qt::CaseInsensitive) != 0) name += QLatin1Char('.') + ext;
  return name;
}

bool ExportPageDocument(const TPageDocument& document, TReportOutput output,
                        const QString& fileName, QString* writtenPath) {
  const QString target = ReportExportFileName(fileName, output);
  // The adjusted name is handed back before exporting, so the caller gets it even when the export
  // fails.
  if (writtenPath) *writtenPath = target;
  switch (output) {
    case roPDF: return ExportPdf(document, target);
    case roRichText: return ExportRichText(document, target);
    case roExcel: return ExportExcel(document, target);
    case roText: return ExportText(document, target);
    case roWMF: return ExportWmf(document, target);
    case roCSV: return ExportCsv(document, target);
    // Other outputs fail without writing a file or reporting an error.
    default: return false;
  }
}

}  // namespace ovaro
