#pragma once
// The axes of a chart for the renderer: the value ranges the series need, the scales,
// where labels, ticks and grid lines go, and painting them. Labels never overlap: value
// labels widen their step (a stored increment is the smallest step), point labels that
// would touch the one before are skipped.

#include <QFontMetricsF>
#include <QHash>
#include <limits>
#include <optional>
#include <vector>

#include "charting/chart_paint.h"

namespace ovaro {

struct TRange {
  double Min = std::numeric_limits<double>::max();
  double Max = std::numeric_limits<double>::lowest();
  bool Empty() const { return Min > Max; }
  void Add(double v);
};

// What the series need of each axis side.
struct TAxisNeeds {
  TRange Data;          // every value drawn along the axis
  TRange PointerData;   // the values carrying a pointer whose margins inflate the axis
  int PointerMargin = 0;  // pixels such a pointer reaches out from its value
  double Slot = 0;      // bars along the axis: their slot in axis units (0 when none)
  bool DateTime = false;
};
// Indexed by TAxisSide.
struct TChartNeeds {
  TAxisNeeds Side[4];
};
TChartNeeds ChartNeeds(const TChartModel& chart);

// The axis range: stored limits where the axis is not automatic, the data's otherwise
// (widened to whole steps, half a slot beyond the outer bars), never empty, never below
// zero on a logarithmic scale. The pixel span is set later.
void ResolveRange(const TChartAxis& axis, const TAxisNeeds& needs, TAxisScale& scale);

// Moves the automatic ends of a scale (with its pixel span set) out until the pointers
// at the data's extremes are whole inside the axis.
void InflateForPointers(const TChartAxis& axis, const TAxisNeeds& needs, TAxisScale& scale);

struct TAxisStop {
  double Value = 0;
  QString Text;  // lines separated by "\n"
};

struct TAxisPlan {
  const TChartAxis* Axis = nullptr;
  TAxisScale* Scale = nullptr;
  TAxisSide Side = sideLeft;
  bool Used = false;
  TAxisNeeds Needs;
  std::vector<TAxisStop> Labels;  // the labels shown
  std::vector<double> Ticks;      // values with a tick
  double TextZoom = 1;            // the 3-D zoom's share of the label and title fonts
  int WallOffset = 0;             // a wall's thickness between the plot and the axis
  int Room = 0;                   // pixels outside the plot it needs

  bool Horizontal() const { return Side == sideTop || Side == sideBottom; }
  // A label's size in the axis' label font, turned by its angle; measured once per text
  // (text shaping is the dearest part of laying an axis out).
  QSizeF LabelBox(const QString& text) const;

 private:
  mutable std::optional<QFontMetricsF> metrics_;
  mutable QHash<QString, QSizeF> sizes_;
};

// Labels and ticks for an axis of pixelSpan pixels.
void PlanAxis(const TChartModel& chart, TAxisPlan& plan, double pixelSpan);
// The room outside the plot the planned axis needs (labels, title, ticks, wall).
int AxisRoom(const TAxisPlan& plan);
// How far the end labels of a planned axis of pixelSpan pixels reach past its ends: before
// the left or bottom end, after the right or top one.
void AxisOverhang(const TAxisPlan& plan, double pixelSpan, int& before, int& after);
// The grid pass draws the grid lines (under the series); the other pass the axis line,
// ticks, labels and title (over them), and records them in the geometry.
void PaintAxis(TChartPaint& c, const TAxisPlan& plan, bool gridPass);

// A label's size with its lines, turned by angle degrees.
QSizeF LabelSize(const QFontMetricsF& fm, const QString& text, int angle);
// Draws text (lines separated by "\n") turned by angle degrees, its aligned edge at anchor.
void DrawRotatedText(QPainter& p, const QPointF& anchor, const QString& text, int angle, Qt::Alignment align);

}  // namespace ovaro
