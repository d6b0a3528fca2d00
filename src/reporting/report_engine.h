#pragma once
// The banded engine: walks the report's data set and lays its bands out page by page
// into a page document. Widget-free; it reads data only through the data layer.
//
// Order on a page: overlay (drawn, takes no room), page header (not on the first page
// unless FirstPageHeader), the title on the first page, the column header at the top of
// each column, then details with their sub-details, the summary after the last record,
// and the page footer at the foot of every page (not on the last unless LastPageFooter).
// Group header and footer bands print once before and after the records, child bands
// after the band in front of them when that band has a child; wild bands do not print.
// A sub-detail band that has a header (footer) prints the group header band right before
// it (the group footer band right after it) in child order before (after) its records,
// for each record group that has records. A band whose LinkBandName names another band
// goes to the next page or column unless the bands linked to it, one after the other,
// fit under it too. The report's frame goes around the printable area of every page.

#include <functional>
#include <memory>

#include "reporting/page_document.h"
#include "reporting/report_model.h"

namespace ovaro {

class TReportEngine {
 public:
  TReportEngine(TReportModel& model, std::shared_ptr<TPageDocument> document);
  ~TReportEngine();
  TReportEngine(const TReportEngine&) = delete;
  TReportEngine& operator=(const TReportEngine&) = delete;

  // Called after every finished page (a preview shows it and lets events through; the
  // document's CancelRequested is read right after).
  std::function<void(TPageDocument&)> OnPage;

  // Makes every page. The data sets' positions are restored afterwards. The document
  // ends Finished, and Cancelled when a reader asked to stop. A data set that cannot be
  // opened or read throws EDatabaseError out of Run (other failures their own
  // exception); the document is then Finished all the same, with the pages made before,
  // and the positions are restored.
  void Run();

 private:
  void Lay();
  void Finish();

  struct TState;
  TReportModel& model_;
  std::shared_ptr<TPageDocument> document_;
  std::unique_ptr<TState> state_;
};

// Runs the engine over a model into a new document.
std::shared_ptr<TPageDocument> RunReport(TReportModel& model);

// The field an expression "SUM(object.field)" adds up; empty when the text is no sum.
QString SumFieldOf(const QString& expression);

}  // namespace ovaro
