#pragma once
// What the chart renderer's parts share: stored pens and brushes as Qt ones, value
// texts, the 3-D offset of a depth, and the state of one paint.

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <vector>

#include "charting/chart_model.h"
#include "charting/chart_renderer.h"

namespace ovaro {

QColor ChartColor(TColor color);
// The stored pen, or Qt::NoPen when it is hidden or clear.
QPen ChartQPen(const TChartPen& pen);
// A fill of the colour in the stored brush style (nothing for bsClear).
QBrush ChartQBrush(uint8_t style, const QColor& color);
// The darker shade of a face turned away from the light (the sides and tops of 3-D
// shapes with Dark3D).
QColor ChartDarker(const QColor& color, int percent = 60);

// A value as its series or axis format shows it.
QString ChartValueText(double value, const QString& pattern, bool isDateTime = false);

// A stored font at a fixed pixel size (images carry no screen), scaled by zoom.
QFont ChartFont(const TKvFont& font, double zoom = 1);

struct TChartPaint {
  QPainter& P;
  const TChartModel& Chart;
  TChartGeometry& G;
  bool View3D = false;
  // The 3-D zoom's share of the texts drawn with the plot (marks, axes): the zoom when
  // "Zoom Text" is on, else 1.
  double TextZoom = 1;

  // A point of the front plane pushed back by z (0 = front, 1 = back).
  QPointF Back(const QPointF& front, double z) const {
    return {front.x() + G.Depth.x() * z, front.y() - G.Depth.y() * z};
  }
  QPolygonF Face(const QPointF& a, const QPointF& b, double z0, double z1) const {
    return QPolygonF({Back(a, z0), Back(b, z0), Back(b, z1), Back(a, z1)});
  }
};

// Horizontal or vertical value axis of a series' points (the horizontal bar swaps them).
const TAxisScale& SeriesValueScale(const TChartPaint& c, const TChartSeries& s);
const TAxisScale& SeriesPositionScale(const TChartPaint& c, const TChartSeries& s);

// Draws the legend inside area and, when it resizes the chart, takes its room away from
// area (chart_legend.cpp).
QRect PaintLegend(QPainter& p, const TChartModel& chart, QRect& area, TChartGeometry& g);

// The series painters (chart_render_series.cpp).
void PaintSeries(TChartPaint& c);
// The marks of the axis series, over everything else.
void PaintSeriesMarks(TChartPaint& c);
void PaintPie(TChartPaint& c, const TChartSeries& pie, const QRect& area);
// The y values a stacked series starts from (its predecessors of the same kind summed).
std::vector<double> StackBase(const TChartModel& chart, const TChartSeries& series);
// The slot of a bar in x units: the smallest distance between neighbouring x values of the
// active series of that bar kind, 1 when they have fewer than two distinct x values.
double BarSlot(const TChartModel& chart, TSeriesType kind);
// The pointer shape at centre.
void PaintPointer(QPainter& p, const TSeriesPointer& ptr, const QPointF& centre, const QColor& color, bool view3D);
// The mark text of point i of the series, and of a point standing for several (the
// pie's other slice, index -1).
QString MarkText(const TChartSeries& s, int i);
QString MarkText(const TChartSeries& s, const TChartPoint& point, int index);

// A pie's slices in drawing order: the points kept, then the other slice (Index -1)
// holding the points its style groups, when there are any.
struct TPiePiece {
  TChartPoint Point;  // the other slice: its text as label, the grouped total as value
  QColor Color;
  int Index = -1;
  double Value() const { return std::abs(Point.Y); }
};
std::vector<TPiePiece> PiePieces(const TChartSeries& pie);

}  // namespace ovaro
