#pragma once
// Everything that reads a finished (or growing) page document: the preview window,
// printing and the exports. The report component calls these; the report engine only
// fills the document.
//
// The exports live in the widget-free library (ovaro_reporting) so a web session can
// export too; the preview, printing and printer set-up need widgets and live in
// ovaro_reporting_widgets.

#include <QString>
#include <memory>

class QWidget;

namespace ovaro {

class TPageDocument;
class TRepPreviewForm;
struct TPrintRequest;

// Report outputs as the print-report command numbers them.
enum TReportOutput : int {
  roPDF = 0,
  roPrint = 1,
  roRichText = 2,
  roExcel = 3,
  roText = 4,
  roWMF = 5,
  roCSV = 6,
};

// --- widget-free (ovaro_reporting) ---

// The save dialog's filter for an export ("PDF Files (*.pdf)|*.pdf" ...); empty for roPrint
// and unknown values.
QString ReportExportFilter(TReportOutput output);
// The extension of an export without the dot ("pdf", "rtf", "xls", "txt", "wmf", "csv").
QString ReportExportExtension(TReportOutput output);
// The name an export is written to: a trailing ".1" (the save dialog's default extension)
// is dropped, and the output's extension is appended when the name does not already end
// with it.
QString ReportExportFileName(const QString& chosen, TReportOutput output);

// Writes the document in the format of output (any value but roPrint) to
// ReportExportFileName(fileName, output), atomically: a failed export leaves any earlier
// file of that name as it was. WMF writes one file per page (see export_wmf.h). False,
// after one system-error report, when the file could not be written; false without a
// report for roPrint and unknown outputs. *writtenPath (when given) gets the path written.
bool ExportPageDocument(const TPageDocument& document, TReportOutput output,
                        const QString& fileName, QString* writtenPath = nullptr);

// --- widgets (ovaro_reporting_widgets) ---

// Opens a new, non-modal "Report Preview" window that shares ownership of the document
// (so it keeps its pages after the form and report that made them are gone) and follows
// its growth. Closing the window asks the generator to stop. The window belongs to the
// application, not to owner, and frees itself when closed.
TRepPreviewForm* ShowReportPreview(std::shared_ptr<TPageDocument> document, QWidget* owner);

// Prints pages (request's range, copies, orientation) on the chosen printer, or into the
// PDF file request.outputFileName. False when the printer could not be started.
bool PrintPageDocument(const TPageDocument& document, const TPrintRequest& request);

// Asks for a printer through the UI services (starting from *settings when given, which
// receives the choice) and prints; false when the dialog was cancelled or printing failed.
bool PrintPageDocumentWithDialog(const TPageDocument& document, QWidget* owner,
                                 TPrintRequest* settings = nullptr);

// The printer set-up dialog through the UI services; true with the choice in *settings.
bool ReportPrinterSetup(TPrintRequest* settings, QWidget* owner);

}  // namespace ovaro
