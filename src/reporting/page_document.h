#pragma once
// The page document: what a report run produces and what the preview, printing and every
// export read. One recorded picture per page (everything drawn: frames, shapes, images,
// text) plus the positioned text items of that page, so the text-based exports (CSV, text,
// Excel, rich text) need not take pictures apart.
//
// Units: design pixels at 96 per inch on the page (zoom already applied), origin at the
// page's top-left corner (margins included in the coordinates).
//
// The generator appends pages on the GUI thread; readers on the GUI thread may read the
// pages made so far while generation goes on. The document is shared (std::shared_ptr) so
// a preview window keeps its pages after the form and report that made them are gone.

#include <QColor>
#include <QFont>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <vector>

namespace ovaro {

struct TReportTextItem {
  QRectF rect;          // the printed control's rectangle
  QString text;         // as printed (masks applied); may hold several lines
  QFont font;
  QColor color;
  int alignment = 0;    // Qt::Alignment flags
  bool wordWrap = false;
  int bandSerial = 0;   // the same for every item of one printed band instance
  int bandType = 0;     // the band's stored type ordinal
};

struct TReportPage {
  QPicture picture;                    // replayed at 96 dpi device pixels
  std::vector<TReportTextItem> texts;  // in band, then x order
};

class TPageDocument {
 public:
  QString Title;
  QSizeF PageSize;          // in design pixels (96 per inch), orientation applied
  bool Landscape = false;
  int PaperOrdinal = 0;     // the stored paper size ordinal
  std::vector<TReportPage> Pages;
  // Set by the generator when it is done (finished or cancelled).
  bool Finished = false;
  // Set by a reader to ask the generator to stop after the page it is making.
  std::atomic<bool> CancelRequested{false};
  bool Cancelled = false;   // the generator stopped early on request
  int Percent = 0;          // generation progress 0..100

  int PageCount() const { return static_cast<int>(Pages.size()); }
};

}  // namespace ovaro
