#pragma once
// Shared pieces of the exports: the file writing every export goes through, the error
// location codes, and the page's text items grouped into printed bands.

#include <QString>
#include <functional>
#include <vector>

#include "reporting/page_document.h"

class QIODevice;

namespace ovaro {

// Location codes of the export failures (shown in the error box).
enum : int {
  kCodeExportPdf = 7100,
  kCodeExportRichText = 7102,
  kCodeExportExcel = 7103,
  kCodeExportText = 7104,
  kCodeExportWmf = 7105,
  kCodeExportCsv = 7106,
};

// Writes fileName through a QSaveFile, so a failure keeps any earlier file whole. body
// writes into the device and returns false to abandon the file (after saying why).
// Failures to open, write or commit, and exceptions out of body, are reported once as a
// file error with locationCode; the result is then false.
bool WriteExportFile(const QString& fileName, int locationCode,
                     const std::function<bool(QIODevice&)>& body);

// Writes all of bytes or throws (std::runtime_error), which WriteExportFile reports.
void WriteAll(QIODevice& out, const QByteArray& bytes);

// One printed band instance of a page: its text items in x order (then y).
struct TPrintedBand {
  int serial = 0;
  double top = 0;     // the highest item's top
  double bottom = 0;  // the lowest item's bottom
  std::vector<const TReportTextItem*> items;
};

// The printed bands of a page in the order their first item appears.
std::vector<TPrintedBand> PrintedBandsOfPage(const TReportPage& page);

// The lines of an item's text ("\r\n", "\r" and "\n" all break; U+2028 too).
QStringList TextItemLines(const QString& text);

}  // namespace ovaro
