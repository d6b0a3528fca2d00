/*
 * Turns the model's stored colours, pens, brushes and font sizes into Qt objects, and holds what
 * the series drawing and the legend share: the axis scale a series is drawn against, the base a
 * stacked series starts from, the x spacing bars are sized by, point markers, mark text and the
 * list of pie slices. The functions keep no state; each reads only the model, series or geometry
 * passed in. The legend takes its pie entries from PiePieces, so grouped points appear there only
 * as the other slice.
 */
#include "chart_paint.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/display_format.h"

namespace ovaro {

QColor ChartColor(TColor color) {
  // clChartNone becomes fully transparent, so a fill or pen in it draws nothing.
  if (color == clChartNone) return QColor(0, 0, 0, 0);
  return ToQColor(color);
}

QPen ChartQPen(const TChartPen& pen) {
  if (!pen.Visible || pen.Style == psClear) return QPen(Qt::NoPen);
  QPen q(ChartColor(pen.Color));
  q.setWidth(std::clamp(pen.Width, 1, 100));
  // Widths are clamped to 1..100; psInsideFrame, psUserStyle and unknown styles draw solid, and
  // psAlternate draws dotted.
  switch (pen.Style) {
    case psDash: q.setStyle(Qt::DashLine); break;
    case psDot: q.setStyle(Qt::DotLine); break;
    case psDashDot: q.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    case psAlternate: q.setStyle(Qt::DotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
  }
  return q;
}

QBrush ChartQBrush(uint8_t style, const QColor& color) {
  switch (style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(color, Qt::HorPattern);
    case bsVertical: return QBrush(color, Qt::VerPattern);
    case bsFDiagonal: return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(color, Qt::BDiagPattern);
    case bsCross: return QBrush(color, Qt::CrossPattern);
    case bsDiagCross: return QBrush(color, Qt::DiagCrossPattern);
    default: return QBrush(color);
  }
}

QColor ChartDarker(const QColor& color, int percent) {
  // Each channel is scaled by percent / 100 with integer division and alpha is kept: red 200 at 60
  // gives 120.
  return QColor(color.red() * percent / 100, color.green() * percent / 100, color.blue() * percent / 100,
                color.alpha());
}

QString ChartValueText(double value, const QString& pattern, bool isDateTime) {
  if (isDateTime) return FormatDateTimePattern(QString(), value);
  return FormatFloatPattern(pattern, value);
}

QFont ChartFont(const TKvFont& f, double zoom) {
  QFont font = f.ToQFont();
  // Point sizes become pixels at 96 per inch times zoom: 9 points at zoom 1 give 12 pixels, never
  // less than 1.
  font.setPixelSize(std::max(1, int(std::lround(f.Size * 96.0 / 72.0 * zoom))));
  return font;
}

const TAxisScale& SeriesValueScale(const TChartPaint& c, const TChartSeries& s) {
  // Horizontal bars swap the axes: values use the Top or Horizontal scale and positions the Right
  // or Vertical one. Any setting other than aTopAxis or aRightAxis picks Horizontal or Vertical.
  if (s.Kind == stHBar) return s.Common.HorizAxis == aTopAxis ? c.G.Top : c.G.Horizontal;
  return s.Common.VertAxis == aRightAxis ? c.G.Right : c.G.Vertical;
}

const TAxisScale& SeriesPositionScale(const TChartPaint& c, const TChartSeries& s) {
  if (s.Kind == stHBar) return s.Common.VertAxis == aRightAxis ? c.G.Right : c.G.Vertical;
  return s.Common.HorizAxis == aTopAxis ? c.G.Top : c.G.Horizontal;
}

std::vector<double> StackBase(const TChartModel& chart, const TChartSeries& series) {
  std::vector<double> base(series.Points.size(), 0.0);
  const bool bars = series.Kind == stBar || series.Kind == stHBar;
  const bool stacked = bars ? (series.Bar.MultiBar == TMultiBarMode::mbStacked ||
                               series.Bar.MultiBar == TMultiBarMode::mbStacked100)
                            : (series.Kind == stArea && series.Area.MultiArea != maNone);
  // Unstacked series start from zero at every point.
  if (!stacked) return base;
  // Stacked on the earlier active series of the same kind, point by point.
  for (const auto& other : chart.Series) {
    // Only series before this one in chart.Series stack under it, so their order sets the stack,
    // and a shorter series adds nothing past its end: A with Y {1, 2} and B with Y {3} give a
    // third series the base {4, 2}.
    if (other.get() == &series) break;
    if (!other->Common.Active || other->Kind != series.Kind) continue;
    for (size_t i = 0; i < base.size() && i < other->Points.size(); ++i) base[i] += other->Points[i].Y;
  }
  return base;
}

double BarSlot(const TChartModel& chart, TSeriesType kind) {
  std::vector<double> xs;
  for (const auto& s : chart.Series) {
    if (!s->Common.Active || s->Kind != kind) continue;
    for (const auto& pt : s->Points)
      if (std::isfinite(pt.X)) xs.push_back(pt.X);
  }
  // The slot is the smallest positive gap between the sorted x values of all active series of the
  // kind: x values 1, 1, 2 and 4 give gaps 0, 1 and 2, so 1. Fewer than two distinct x values give
  // 1.
  std::sort(xs.begin(), xs.end());
  double slot = 0;
  for (size_t i = 1; i < xs.size(); ++i) {
    const double gap = xs[i] - xs[i - 1];
    // Equal x values (side by side, stacked) share a slot.
    if (gap > 1e-9 * std::max(1.0, std::abs(xs[i])) && (slot == 0 || gap < slot)) slot = gap;
  }
  return slot > 0 ? slot : 1;
}

void PaintPointer(QPainter& p, const TSeriesPointer& ptr, const QPointF& centre, const QColor& color, bool view3D) {
  if (!ptr.Visible || ptr.Style == psNothing) return;
  // The marker spans 2 * HorizSize by 2 * VertSize around centre; sizes under 1 count as 1.
  const double w = std::max(1, ptr.HorizSize), h = std::max(1, ptr.VertSize);
  const QRectF box(centre.x() - w, centre.y() - h, 2 * w, 2 * h);
  p.setPen(ChartQPen(ptr.Pen));
  p.setBrush(color);
  auto poly = [&](std::initializer_list<QPointF> pts) { p.drawPolygon(QPolygonF(pts)); };
  switch (ptr.Style) {
    case psRectangle:
      if (view3D && ptr.Draw3D) {
        // A small cube: the front square with its top and side.
        const double d = std::max(2.0, w / 2);
        const QColor side = ptr.Dark3D ? ChartDarker(color) : color;
        p.setBrush(side);
        p.drawPolygon(QPolygonF({box.topRight(), box.topRight() + QPointF(d, -d), box.bottomRight() + QPointF(d, -d),
                                 box.bottomRight()}));
        p.drawPolygon(QPolygonF({box.topLeft(), box.topLeft() + QPointF(d, -d), box.topRight() + QPointF(d, -d),
                                 box.topRight()}));
        p.setBrush(color);
      }
      p.drawRect(box);
      break;
    case psCircle: p.drawEllipse(box); break;
    case psTriangle: poly({{box.left(), box.bottom()}, {centre.x(), box.top()}, box.bottomRight()}); break;
    case psDownTriangle: poly({box.topLeft(), box.topRight(), {centre.x(), box.bottom()}}); break;
    case psLeftTriangle: poly({{box.left(), centre.y()}, box.topRight(), box.bottomRight()}); break;
    case psRightTriangle: poly({box.topLeft(), {box.right(), centre.y()}, box.bottomLeft()}); break;
    case psDiamond:
      poly({{centre.x(), box.top()}, {box.right(), centre.y()}, {centre.x(), box.bottom()}, {box.left(), centre.y()}});
      break;
    case psHexagon:
      poly({{box.left() + w / 2, box.top()}, {box.right() - w / 2, box.top()}, {box.right(), centre.y()},
            {box.right() - w / 2, box.bottom()}, {box.left() + w / 2, box.bottom()}, {box.left(), centre.y()}});
      break;
    case psCross:
    case psDiagCross:
    case psStar: {
      // Line markers have no fill, so they are drawn in the point colour; a hidden pen is replaced
      // by a plain pen of that colour so the marker still shows.
      QPen pen = ChartQPen(ptr.Pen);
      if (pen.style() == Qt::NoPen) pen = QPen(color);
      else pen.setColor(color);
      p.setPen(pen);
      if (ptr.Style != psDiagCross) {
        p.drawLine(QPointF(box.left(), centre.y()), QPointF(box.right(), centre.y()));
        p.drawLine(QPointF(centre.x(), box.top()), QPointF(centre.x(), box.bottom()));
      }
      if (ptr.Style != psCross) {
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.topRight());
      }
      break;
    }
    case psSmallDot:
      p.setPen(color);
      p.drawPoint(centre);
      break;
    default: p.drawRect(box); break;
  }
}

// i must index a point of s.
QString MarkText(const TChartSeries& s, int i) { return MarkText(s, s.Points[size_t(i)], i); }

// The percent is of the sum of magnitudes over all points and the relative percent is of the
// largest magnitude; either gives 0 when its divisor is 0. An empty label falls back to the value
// text.
QString MarkText(const TChartSeries& s, const TChartPoint& pt, int i) {
  double total = 0, biggest = 0;
  for (const auto& q : s.Points) {
    total += std::abs(q.Y);
    biggest = std::max(biggest, std::abs(q.Y));
  }
  const QString value = ChartValueText(pt.Y, s.Common.ValueFormat, s.Common.YValues.DateTime);
  const QString percent = ChartValueText(total > 0 ? std::abs(pt.Y) * 100 / total : 0, s.Common.PercentFormat);
  const QString label = pt.Label.isEmpty() ? value : pt.Label;
  const QString ofTotal = percent + QStringLiteral(" of ") + ChartValueText(total, s.Common.ValueFormat);
  switch (s.Common.MarksStyle) {
    case smsValue: return value;
    case smsPercent: return percent;
    case smsLabel: return label;
    case smsLabelPercent: return label + QLatin1Char(' ') + percent;
    case smsLabelValue: return label + QLatin1Char(' ') + value;
    case smsLegend: return label;
    case smsPercentTotal: return ofTotal;
    case smsLabelPercentTotal: return label + QLatin1Char(' ') + ofTotal;
    case smsXValue: return ChartValueText(pt.X, s.Common.ValueFormat, s.Common.XValues.DateTime);
    case smsXY:
      return ChartValueText(pt.X, s.Common.ValueFormat, s.Common.XValues.DateTime) + QLatin1Char(' ') + value;
    case smsSeriesTitle: return s.Common.Title;
    case smsPointIndex: return QString::number(i);
    case smsPercentRelative:
      return ChartValueText(biggest > 0 ? std::abs(pt.Y) * 100 / biggest : 0, s.Common.PercentFormat);
    default: return value;
  }
}

// Kept slices keep their point, index and colour, so grouping one point does not recolour the
// others; the other slice, holding the summed magnitudes, comes last.
std::vector<TPiePiece> PiePieces(const TChartSeries& s) {
  std::vector<TPiePiece> pieces;
  double total = 0;
  for (const auto& pt : s.Points) total += std::abs(pt.Y);
  TPiePiece other;
  other.Point.Label = s.Pie.OtherText;
  bool grouped = false;
  for (size_t i = 0; i < s.Points.size(); ++i) {
    const double v = std::abs(s.Points[i].Y);
    const bool small = (s.Pie.OtherStyle == poBelowPercent && total > 0 && v * 100 / total < s.Pie.OtherValue) ||
                       (s.Pie.OtherStyle == poBelowValue && v < s.Pie.OtherValue);
    if (small) {
      other.Point.Y += v;
      grouped = true;
      continue;
    }
    pieces.push_back({s.Points[i], ChartColor(ChartPointColor(s, int(i))), int(i)});
  }
  if (grouped) {
    // The other slice takes the first palette colour after the points' own that no kept
    // slice shows.
    std::set<QRgb> taken;
    for (const TPiePiece& p : pieces) taken.insert(p.Color.rgb());
    // The search starts past the points' own palette indices and stops after 16 tries: 3 points in
    // palette colours 0 to 2 with the middle one grouped leave 0 and 2 taken, so the other slice
    // gets colour 3.
    int index = int(s.Points.size());
    for (int tries = 0; tries < 16 && taken.count(ChartColor(ChartPaletteColor(index)).rgb()); ++tries) ++index;
    other.Color = ChartColor(ChartPaletteColor(index));
    pieces.push_back(other);
  }
  return pieces;
}

}  // namespace ovaro
