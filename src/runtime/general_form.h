#pragma once
// The shared hidden form: never shown, it holds what the whole process shares, above all
// the project's live database connections.

#include <QImage>
#include <QObject>
#include <map>

#include "model/db_connection.h"
#include "model/enums.h"

namespace ovaro {

class TReportCommands;

// The save dialog's filter and extension (without the dot) for a print-report output;
// false for an output that is no export.
bool ReportExportFilter(int output, QString* filter, QString* extension);

class TGeneralForm : public QObject {
 public:
  TGeneralForm();
  ~TGeneralForm() override;  // closes and frees every connection still held

  // The shared connection list (designer and desktop applications).
  std::vector<std::unique_ptr<TKvDBConnectionBase>>& DBConnections() const;

  // The pictures the design surface shows for kinds that have no look of their own
  // (timers, queries, tables) and the glyph a new image button starts with; a null
  // image for every other kind. Drawn once, on first use.
  QImage StockPicture(TObjectType kind) const;

  // Asks for the file to export report to in the format of output (a print-report output
  // other than printing) through the save dialog, and exports it there. The file carries
  // the format's extension unless the name chosen has one. False when output is no
  // export, the dialog was cancelled or the export failed.
  bool ExportReport(TReportCommands& report, int output);

 private:
  mutable std::map<int, QImage> stockPictures_;
};

// The one instance while it exists, else nullptr.
TGeneralForm* GeneralForm();

}  // namespace ovaro
