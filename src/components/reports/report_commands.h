#pragma once
// What the action interpreter asks of a report object: preview, print, export and
// printer set-up. The report component implements it; anything else named by a report
// command is not a report.

#include <QString>

#include "reporting/report_output.h"

class QWidget;

namespace ovaro {

// A report whose data cannot be read throws (EDatabaseError for a data set that cannot
// be opened or read) out of each command, once, for the action interpreter to show; an
// open preview then ends with the pages made before, or closes when there are none.
class TReportCommands {
 public:
  virtual ~TReportCommands() = default;
  // Opens the (non-modal) preview window, which owns the pages it shows.
  virtual void PreviewReport(QWidget* owner) = 0;
  // Prints through the print dialog; false when the dialog was cancelled or printing failed.
  virtual bool PrintReport(QWidget* owner) = 0;
  // Writes the report to fileName in the format of output (any value but roPrint); false
  // when the report could not be made or the file not written.
  virtual bool ExportReport(TReportOutput output, const QString& fileName) = 0;
  // The printer set-up dialog; the choice is kept for the report's next print.
  virtual void PrinterSetup(QWidget* owner) = 0;
};

}  // namespace ovaro
