#pragma once
// One printed band: its controls' values resolved for the current record and page,
// measured (auto size, auto stretch) and painted, with the text items the text exports
// read.

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "reporting/page_document.h"
#include "reporting/report_model.h"

class QTextDocument;

namespace ovaro {

// What the band's controls show besides their data fields.
struct TBandValues {
  int PageNumber = 1;
  int DetailNo = 0;
  int DetailCount = 0;
  QString Title;
  TDateTime Now = 0;
  // The text of an expression control (its running or final sum).
  std::function<QString(const TRepItemModel&)> ExpressionText;
};

struct TPreparedItem {
  const TRepItemModel* Item = nullptr;
  QRectF Rect;  // inside the band, paper pixels
  QString Text;
  bool IsText = false;
  std::shared_ptr<QTextDocument> Document;  // rich text
  QImage Image;
};

struct TPreparedBand {
  std::vector<TPreparedItem> Items;
  double Height = 0;  // paper pixels, stretched
  double Scale = 1;   // paper pixels per design pixel
};

// The font a control prints with: the stored point size as pixels at 96 dpi.
QFont PrintFont(const TKvFont& font);

// The text a data text shows for its data set's current record, through its mask.
QString DataFieldText(const TRepItemModel& item);

TPreparedBand PrepareBand(const TRepBandModel& band, double scale, double width, const TBandValues& values);

// Paints the band's background, controls and frame with its top-left corner at origin,
// and appends its text items (x order) with the given serial.
void PaintBand(QPainter& painter, const TRepBandModel& band, const TPreparedBand& prepared, QPointF origin,
               double width, int serial, std::vector<TReportTextItem>& texts);

// A shape control in rect.
void PaintRepShape(QPainter& painter, const TRepControlSettings& shape, const QRectF& rect);

// The frame of a band or control, sides in the stored order.
void PaintFrame(QPainter& painter, const TRepFrame& frame, const QRectF& rect);

}  // namespace ovaro
