/*
 * Prints a page document through a QPrinter configured from a TPrintRequest, either on a native
 * printer or into a PDF file, and leaves the page painting to PaintPageDocument. PrintRequestFor
 * overwrites a request's title, page bounds and orientation from the document. The dialog path
 * runs PrintRequestFor, then Ui().PrintDialog, then PrintPageDocument. Printer set-up only runs
 * the dialog and hands back the choice.
 */
#include "reporting/report_printer.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "reporting/export_pdf.h"
#include "reporting/report_output.h"

namespace ovaro {

// A non-empty output file name wins; the printer name is then ignored.
void ConfigurePrinter(QPrinter& printer, const TPrintRequest& request) {
  if (!request.outputFileName.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(request.outputFileName);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    if (!request.printerName.isEmpty()) printer.setPrinterName(request.printerName);
  }
  // Copies are painted page by page, so every printer and the PDF file get them alike.
  printer.setCopyCount(1);
  printer.setDocName(request.title);
  // Full-page mode places the painter's origin at the paper's corner instead of the printable
  // area's corner.
  printer.setFullPage(true);
}

// A given base is copied first, so its printer, range and copies survive; an empty document still
// gets maxPage 1.
TPrintRequest PrintRequestFor(const TPageDocument& document, const TPrintRequest* base) {
  TPrintRequest request = base ? *base : TPrintRequest();
  request.title = document.Title;
  request.minPage = 1;
  request.maxPage = std::max(1, document.PageCount());
  request.landscape = document.PageSize.width() > document.PageSize.height();
  return request;
}

bool PrintPageDocument(const TPageDocument& document, const TPrintRequest& request) {
  // Returns false before any printer is created when there are no pages, or when printing to a
  // printer but the system lists none.
  if (document.PageCount() == 0) return false;
  if (request.outputFileName.isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  ConfigurePrinter(printer, request);
  ApplyPageDocumentLayout(printer, document);
  // The PDF export writes at 1200 dpi; printing into a file matches it page for page.
  if (printer.outputFormat() == QPrinter::PdfFormat) printer.setResolution(1200);
  return PaintPageDocument(printer, document, request.fromPage, request.toPage, request.copies);
}

bool PrintPageDocumentWithDialog(const TPageDocument& document, QWidget* /*owner*/,
                                 TPrintRequest* settings) {
  TPrintRequest request = PrintRequestFor(document, settings);
  if (!Ui().PrintDialog(&request, true)) return false;
  // The caller's settings change only when the dialog is accepted.
  if (settings) *settings = request;
  return PrintPageDocument(document, request);
}

bool ReportPrinterSetup(TPrintRequest* settings, QWidget* /*owner*/) {
  TPrintRequest request = settings ? *settings : TPrintRequest();
  if (!Ui().PrintDialog(&request, false)) return false;
  if (settings) *settings = request;
  return true;
}

}  // namespace ovaro
