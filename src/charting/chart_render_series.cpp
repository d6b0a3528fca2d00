// The series painters: bars (both directions), lines, areas, points, pies and marks.

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "charting/chart_paint.h"

namespace ovaro {

namespace {

// A point of a bar in its own frame: u along the positions, v along the values (both in
// pixels); horizontal bars swap them on screen.
struct TBarFrame {
  // True for stHBar (set in PaintBars), which makes every shape point swap to (value, position) on
  // screen.
  bool Horizontal = false;
  // Example: with Horizontal set, u = 10 and v = 50 give the screen point (50, 10); otherwise they
  // give (10, 50).
  QPointF operator()(double u, double v) const { return Horizontal ? QPointF(v, u) : QPointF(u, v); }
};

// Where a series' points end up on screen: position along its position axis, value
// (stacked onto base) along its value axis.
QPointF PointAt(const TChartPaint& c, const TChartSeries& s, double position, double value) {
  // Both scales map straight to pixels. Callers add any stack base into value themselves, as
  // LinePoints does with base[i] + Y.
  const double u = SeriesPositionScale(c, s).Map(position);
  const double v = SeriesValueScale(c, s).Map(value);
  // A horizontal bar series puts the value on x: position → 120 px and value → 80 px give (80,
  // 120).
  return s.Kind == stHBar ? QPointF(v, u) : QPointF(u, v);
}

// Values of a stacked-100% series become percents of each position's total.
std::vector<double> PercentTotals(const TChartModel& chart, const TChartSeries& series) {
  // One total per point of this series, matched by index rather than by X, summed over every
  // active series of the same kind including this one. Example: A at 2 and B at 6 at index 0 give
  // a total of 8, so A becomes 2 × 100 / 8 = 25.
  std::vector<double> totals(series.Points.size(), 0.0);
  for (const auto& other : chart.Series) {
    if (!other->Common.Active || other->Kind != series.Kind) continue;
    for (size_t i = 0; i < totals.size() && i < other->Points.size(); ++i) totals[i] += other->Points[i].Y;
  }
  return totals;
}

// Builds the bar's outline in its own frame from BarStyle, draws its depth faces in 3-D, then
// draws the front with the style's fill. u0/u1 are the pixel ends across the bar and vBase/vValue
// the pixel ends along the value.
void PaintBarShape(TChartPaint& c, const TChartSeries& s, const TBarFrame& f, double u0, double u1, double vBase,
                   double vValue, const QColor& color) {
  QPainter& p = c.P;
  const TBarSeriesData& b = s.Bar;
  const QPen pen = ChartQPen(b.BarPen);
  const QBrush fill = ChartQBrush(b.BarBrush.Style, color);
  // Faces turned away take the darker shade only with Dark3D; otherwise they share the front
  // colour.
  const QColor dark = b.Dark3D ? ChartDarker(color) : color;
  const double um = (u0 + u1) / 2;
  QPolygonF shape;
  switch (b.BarStyle) {
    case bsPyramid:
    // Cones and pyramids share the flat triangle with its apex at the value end; the inverted
    // styles put the apex at the base.
    case bsCone: shape << f(u0, vBase) << f(u1, vBase) << f(um, vValue); break;
    case bsInvPyramid:
    case bsInvCone: shape << f(u0, vValue) << f(u1, vValue) << f(um, vBase); break;
    case bsDiamond: {
      const double vm = (vBase + vValue) / 2;
      shape << f(um, vBase) << f(u1, vm) << f(um, vValue) << f(u0, vm);
      break;
    }
    case bsArrow:
    case bsInvArrow: {
      // The head is at most half the bar's length and at most its width. Example: u0 = 0, u1 = 20,
      // vBase = 100, vValue = 40 give head = min(30, 20) = 20, dir = 1 and w = 5. That makes a
      // shaft spanning 5..15 up to y 60, wings out to 0 and 20, and the tip at (10, 40).
      const double head = std::min(std::abs(vValue - vBase) / 2, (u1 - u0));
      const double dir = vValue < vBase ? 1 : -1;  // from the value end back towards the base
      const double w = (u1 - u0) / 4;
      // The inverted arrow swaps the ends: its shaft starts at the value end and its tip points at
      // the base.
      if (b.BarStyle == bsArrow)
        shape << f(u0 + w, vBase) << f(u1 - w, vBase) << f(u1 - w, vValue + dir * head) << f(u1, vValue + dir * head)
              << f(um, vValue) << f(u0, vValue + dir * head) << f(u0 + w, vValue + dir * head);
      else
        shape << f(u0 + w, vValue) << f(u1 - w, vValue) << f(u1 - w, vBase - dir * head) << f(u1, vBase - dir * head)
              << f(um, vBase) << f(u0, vBase - dir * head) << f(u0 + w, vBase - dir * head);
      break;
    }
    case bsSlantCube: {
      // A parallelogram whose value end is shifted a quarter of the width towards u1.
      const double slant = (u1 - u0) / 4;
      shape << f(u0, vBase) << f(u1 - slant, vBase) << f(u1, vValue) << f(u0 + slant, vValue);
      break;
    }
    default: shape << f(u0, vBase) << f(u1, vBase) << f(u1, vValue) << f(u0, vValue); break;
  }
  // The bounding box stands in for the shape wherever a rectangle is needed: the 3-D sides of the
  // box styles, the ellipse, the gradients and the bevel lines.
  const QRectF front = shape.boundingRect();
  if (c.View3D) {
    // Depth faces: the back copy first, then the top and right sides, then the front.
    p.setPen(pen);
    p.setBrush(dark);
    // Box-like styles show only the right side and the top, from front to back. Other shapes get a
    // back copy plus one face per edge, with the modulo joining the last point to the first. All
    // are drawn before the front, which covers whatever lies behind it.
    if (b.BarStyle == bsRectangle || b.BarStyle == bsRectGradient || b.BarStyle == bsBevel ||
        b.BarStyle == bsCilinder) {
      p.drawPolygon(c.Face(front.topRight(), front.bottomRight(), 0, 1));
      p.drawPolygon(c.Face(front.topLeft(), front.topRight(), 0, 1));
    } else {
      QPolygonF back;
      for (const QPointF& pt : shape) back << c.Back(pt, 1);
      p.drawPolygon(back);
      for (int i = 0; i < shape.size(); ++i) {
        const QPointF a = shape[i], z = shape[(i + 1) % shape.size()];
        p.drawPolygon(c.Face(a, z, 0, 1));
      }
    }
  }
  // Each case below sets its own brush, replacing the dark one the 3-D block may have left.
  p.setPen(pen);
  switch (b.BarStyle) {
    // The ellipse fills the bounding box, not the polygon.
    case bsEllipse:
      p.setBrush(fill);
      p.drawEllipse(front);
      return;
    case bsRectGradient:
    case bsCilinder: {
      // Cylinder shading runs across the bar: left to right for vertical bars, top to bottom for
      // horizontal ones. The gradient style replaces it with one along the bar, from the colour at
      // the top (or right) end to white.
      QLinearGradient g = f.Horizontal ? QLinearGradient(front.topLeft(), front.bottomLeft())
                                       : QLinearGradient(front.topLeft(), front.topRight());
      if (b.BarStyle == bsRectGradient) {
        g = f.Horizontal ? QLinearGradient(front.topRight(), front.topLeft())
                         : QLinearGradient(front.topLeft(), front.bottomLeft());
        g.setColorAt(0, color);
        g.setColorAt(1, Qt::white);
      } else {
        g.setColorAt(0, ChartDarker(color, 70));
        g.setColorAt(0.4, color.lighter(130));
        g.setColorAt(1, ChartDarker(color, 60));
      }
      p.setBrush(g);
      p.drawPolygon(shape);
      return;
    }
    case bsBevel: {
      p.setBrush(fill);
      p.drawPolygon(shape);
      // The bevel line is at most 3 px wide and no wider than a quarter of the smaller side, so a
      // 20 × 8 bar gets 2 px. Lines sit half a width inside the edges: light on the top and left,
      // dark on the bottom and right.
      const double inset = std::min(3.0, std::min(front.width(), front.height()) / 4);
      p.setPen(QPen(color.lighter(160), inset));
      p.drawLine(front.topLeft() + QPointF(inset / 2, inset / 2), front.topRight() + QPointF(-inset / 2, inset / 2));
      p.drawLine(front.topLeft() + QPointF(inset / 2, inset / 2), front.bottomLeft() + QPointF(inset / 2, -inset / 2));
      p.setPen(QPen(ChartDarker(color), inset));
      p.drawLine(front.bottomLeft() + QPointF(inset / 2, -inset / 2),
                 front.bottomRight() + QPointF(-inset / 2, -inset / 2));
      p.drawLine(front.topRight() + QPointF(-inset / 2, inset / 2),
                 front.bottomRight() + QPointF(-inset / 2, -inset / 2));
      return;
    }
    default:
      p.setBrush(fill);
      p.drawPolygon(shape);
      return;
  }
}

// Where each bar of a series stands: the middle of its slot share and its ends along the
// values, in pixels.
struct TBarPlace {
  double Centre = 0;
  double Width = 0;
  double From = 0;
  double To = 0;
};

std::vector<TBarPlace> BarPlaces(const TChartPaint& c, const TChartSeries& s) {
  // Series of the same kind side by side share each position's slot.
  int sideCount = 0, sideIndex = 0;
  // sideCount counts the active same-kind series in side mode. sideIndex is how many of them come
  // before s, so the second of three side series gets index 1.
  for (const auto& other : c.Chart.Series) {
    if (!other->Common.Active || other->Kind != s.Kind) continue;
    const uint8_t mode = other->Bar.MultiBar;
    const bool side = mode == TMultiBarMode::mbSide || mode == TMultiBarMode::mbSideAll;
    if (other.get() == &s) sideIndex = side ? sideCount : 0;
    if (side) ++sideCount;
  }
  const uint8_t mode = s.Bar.MultiBar;
  const bool side = mode == TMultiBarMode::mbSide || mode == TMultiBarMode::mbSideAll;
  // A series not in side mode takes the whole slot, whatever the other series do.
  if (!side) {
    sideCount = 1;
    sideIndex = 0;
  }
  const TAxisScale& pos = SeriesPositionScale(c, s);
  const TAxisScale& val = SeriesValueScale(c, s);
  // A bar's slot is the distance to its neighbours (the smallest between any two), so
  // dates, tens or tenths give bars of the same share.
  const double slot = BarSlot(c.Chart, s.Kind);
  // The width share of the slot, with the percent clamped to 1..100 and split among the side
  // series: 70 % with two side series gives 0.35.
  const double share = std::clamp(s.Bar.BarWidthPercent, 1, 100) / 100.0 / std::max(1, sideCount);
  const std::vector<double> base = StackBase(c.Chart, s);
  const bool percent = mode == TMultiBarMode::mbStacked100;
  const std::vector<double> totals = percent ? PercentTotals(c.Chart, s) : std::vector<double>();
  std::vector<TBarPlace> places;
  places.reserve(s.Points.size());
  for (size_t i = 0; i < s.Points.size(); ++i) {
    const TChartPoint& pt = s.Points[i];
    // Each bar runs from its stack base to base + Y in value units before mapping.
    double from = base[i], to = base[i] + pt.Y;
    if (percent) {
      // A zero total makes both ends 0 instead of dividing by zero.
      const double t = totals[i] != 0 ? 100 / totals[i] : 0;
      from *= t;
      to *= t;
    }
    // Unless stacked, a bar starts at YOrigin when UseYOrigin is set, else at the value axis
    // minimum.
    if (!(mode == TMultiBarMode::mbStacked || percent)) from = s.Bar.UseYOrigin ? s.Bar.YOrigin : val.Min;
    // The pixel width of one slot around the point, times the share. Example: slot 1 on a scale of
    // 40 px per unit with share 0.35 gives 14 px.
    double width = std::abs(pos.Map(pt.X + slot / 2) - pos.Map(pt.X - slot / 2)) * share;
    // CustomBarWidth is in pixels, and only vertical bars have it.
    if (s.Kind == stBar && s.Bar.CustomBarWidth > 0) width = s.Bar.CustomBarWidth;
    // Side series spread about the point: with two 14 px bars, index 0 sits 7 px before it and
    // index 1 sits 7 px after. OffsetPercent then shifts the bar by that share of its width.
    const double centre = pos.Map(pt.X) + (sideIndex - (sideCount - 1) / 2.0) * width +
                          width * s.Bar.OffsetPercent / 100.0;
    places.push_back({centre, width, val.Map(from), val.Map(to)});
  }
  return places;
}

void PaintBars(TChartPaint& c, const TChartSeries& s) {
  const TBarFrame frame{s.Kind == stHBar};
  const std::vector<TBarPlace> places = BarPlaces(c, s);
  for (size_t i = 0; i < places.size(); ++i) {
    const TBarPlace& b = places[i];
    // Ends are rounded to whole pixels; centre 10.5 with width 5 gives u0 = round(8) = 8 and u1 =
    // round(13) = 13.
    const double u0 = std::round(b.Centre - b.Width / 2), u1 = std::round(b.Centre + b.Width / 2);
    PaintBarShape(c, s, frame, u0, u1, std::round(b.From), std::round(b.To), ChartColor(ChartPointColor(s, int(i))));
  }
}

// The values a stacked-100% series shows: each position's share of its total, on top of
// the shares before it. Others as they are, on their stack.
void StackedValues(const TChartModel& chart, const TChartSeries& s, std::vector<double>& base,
                   std::vector<double>& top) {
  // top[i] = base[i] + Y. For percent series both are then multiplied by 100 / total, or by 0 when
  // the total is 0.
  base = StackBase(chart, s);
  top.resize(s.Points.size());
  for (size_t i = 0; i < s.Points.size(); ++i) top[i] = base[i] + s.Points[i].Y;
  // Only bars with mbStacked100 and areas with maStacked100 are percent series; lines and points
  // keep their raw values.
  const bool percent = ((s.Kind == stBar || s.Kind == stHBar) && s.Bar.MultiBar == TMultiBarMode::mbStacked100) ||
                       (s.Kind == stArea && s.Area.MultiArea == maStacked100);
  if (!percent) return;
  const std::vector<double> totals = PercentTotals(chart, s);
  for (size_t i = 0; i < s.Points.size(); ++i) {
    const double t = totals[i] != 0 ? 100 / totals[i] : 0;
    base[i] *= t;
    top[i] *= t;
  }
}

// The path of a line through the points, with stairs when asked for.
QPolygonF LinePoints(const TChartPaint& c, const TChartSeries& s, const std::vector<double>& base, bool stairs,
                     bool inverted) {
  // Point i maps at base[i] + Y. With stairs, each point after the first is preceded by a corner,
  // so n points give 2n − 1 vertices with point i at vertex 2i; PaintLine and PaintArea rely on
  // that layout.
  QPolygonF out;
  for (size_t i = 0; i < s.Points.size(); ++i) {
    const QPointF pt = PointAt(c, s, s.Points[i].X, base[i] + s.Points[i].Y);
    if (stairs && !out.isEmpty()) {
      const QPointF last = out.last();
      // Plain stairs go across first, with the corner at the new x and old y; inverted stairs go
      // up first, at the old x and new y.
      out << (inverted ? QPointF(last.x(), pt.y()) : QPointF(pt.x(), last.y()));
    }
    out << pt;
  }
  return out;
}

void PaintLine(TChartPaint& c, const TChartSeries& s) {
  QPainter& p = c.P;
  // Lines are not stacked: every point sits at its own Y.
  const std::vector<double> base(s.Points.size(), 0.0);
  const QPolygonF line = LinePoints(c, s, base, s.Line.Stairs, s.Line.InvertedStairs);
  // A hidden or clear line pen draws no line on a flat chart: the points alone show.
  const bool flatLine = ChartQPen(s.Line.LinePen).style() != Qt::NoPen;
  if (!c.View3D && !flatLine) {
    // Nothing between the points.
  } else if (s.Line.LineBrushStyle != bsClear && !c.View3D && !s.Common.ColorEachPoint) {
    // One colour all along: one polyline, far cheaper than a line per segment.
    QPen pen = ChartQPen(s.Line.LinePen);
    // The single polyline takes point 0's colour, with a pen width of at least 1.
    pen.setColor(ChartColor(ChartPointColor(s, 0)));
    pen.setWidth(std::max(1, s.Line.LinePen.Width));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
  } else if (s.Line.LineBrushStyle != bsClear) {
    for (int i = 0; i + 1 < line.size(); ++i) {
      // A segment takes the colour of the point it leads to when each point has one.
      const int pointIndex = s.Line.Stairs ? (i + 1) / 2 : i + 1;
      const QColor color = ChartColor(ChartPointColor(s, s.Common.ColorEachPoint ? pointIndex : 0));
      if (c.View3D) {
        // A ribbon from the front to the back plane, outlined by the line pen.
        p.setPen(ChartQPen(s.Line.LinePen));
        p.setBrush(ChartQBrush(s.Line.LineBrushStyle, s.Line.Dark3D ? ChartDarker(color, 80) : color));
        // The ribbon spans from z 0 to 0.6 of the depth.
        p.drawPolygon(c.Face(line[i], line[i + 1], 0, 0.6));
      } else {
        QPen pen = ChartQPen(s.Line.LinePen);
        pen.setColor(color);
        pen.setWidth(std::max(1, s.Line.LinePen.Width));
        p.setPen(pen);
        p.drawLine(line[i], line[i + 1]);
      }
    }
  }
  // Pointers are drawn last, at the points themselves rather than at stairs corners, so the line
  // never covers them.
  for (size_t i = 0; i < s.Points.size(); ++i)
    PaintPointer(p, s.Pointer, PointAt(c, s, s.Points[i].X, s.Points[i].Y), ChartColor(ChartPointColor(s, int(i))),
                 c.View3D);
}

void PaintArea(TChartPaint& c, const TChartSeries& s) {
  QPainter& p = c.P;
  // top.last() and bottom.last() below need at least one point.
  if (s.Points.empty()) return;
  std::vector<double> base, tops;
  StackedValues(c.Chart, s, base, tops);
  // Working copies with changed Y let LinePoints draw both the stacked top and the floor. scaled
  // holds each point's own share, percent-scaled when stacked to 100 %.
  TChartSeries scaled = s;
  for (size_t i = 0; i < s.Points.size(); ++i) scaled.Points[i].Y = tops[i] - base[i];
  const QPolygonF top = LinePoints(c, scaled, base, s.Area.Stairs, s.Area.InvertedStairs);
  std::vector<double> zero(s.Points.size(), 0.0);
  TChartSeries floor = scaled;
  // An unstacked area rests on 0 held within the value axis: an axis of 20..80 gives 20, −10..50
  // gives 0, and −50..−10 gives −10.
  const double origin = std::max(SeriesValueScale(c, s).Min, std::min(0.0, SeriesValueScale(c, s).Max));
  // A stacked area rests on the top of the stack below it.
  for (size_t i = 0; i < floor.Points.size(); ++i) floor.Points[i].Y = s.Area.MultiArea != maNone ? base[i] : origin;
  const QPolygonF bottom = LinePoints(c, floor, zero, s.Area.Stairs, s.Area.InvertedStairs);
  QPolygonF shape = top;
  // The top runs left to right, then the floor runs right to left, closing one polygon.
  for (int i = bottom.size() - 1; i >= 0; --i) shape << bottom[i];

  // AreaColor is used unless it is automatic or each point has its own colour; in those cases
  // point 0's colour fills the whole area.
  const QColor color =
      ChartColor(s.Area.AreaColor != clChartAutomatic && !s.Common.ColorEachPoint ? s.Area.AreaColor
                                                                                  : ChartPointColor(s, 0));
  // In 3-D the top surface is one face per top segment, and the right end is closed from the last
  // top vertex to the last floor vertex.
  if (c.View3D) {
    p.setPen(ChartQPen(s.Area.LinePen));
    p.setBrush(ChartDarker(color, 80));
    for (int i = 0; i + 1 < top.size(); ++i) p.drawPolygon(c.Face(top[i], top[i + 1], 0, 1));
    p.setBrush(ChartDarker(color));
    p.drawPolygon(c.Face(top.last(), bottom.last(), 0, 1));
  }
  if (s.Area.DrawArea) {
    // The fill has no outline; the top line is drawn separately below.
    p.setPen(Qt::NoPen);
    p.setBrush(ChartQBrush(s.Area.AreaBrushStyle, color));
    p.drawPolygon(shape);
  }
  // Drop lines run from each point's top to its floor, at the points only, not at stairs corners.
  if (s.Area.AreaLinesPen.Visible) {
    p.setPen(ChartQPen(s.Area.AreaLinesPen));
    for (size_t i = 0; i < s.Points.size(); ++i) {
      const QPointF a = PointAt(c, s, s.Points[i].X, base[i] + scaled.Points[i].Y);
      const QPointF b = PointAt(c, s, s.Points[i].X, floor.Points[i].Y);
      p.drawLine(a, b);
    }
  }
  p.setPen(ChartQPen(s.Area.LinePen));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(top);
  // Pointers sit on the top line, and with stairs point i is vertex 2i of top.
  for (size_t i = 0; i < s.Points.size(); ++i)
    PaintPointer(p, s.Pointer, top[int(s.Area.Stairs ? i * 2 : i)], ChartColor(ChartPointColor(s, int(i))),
                 c.View3D);
}

void PaintPoints(TChartPaint& c, const TChartSeries& s) {
  for (size_t i = 0; i < s.Points.size(); ++i)
    PaintPointer(c.P, s.Pointer, PointAt(c, s, s.Points[i].X, s.Points[i].Y), ChartColor(ChartPointColor(s, int(i))),
                 c.View3D);
}

// A mark: its text in a box ArrowLength away from anchor in the direction, joined to the
// anchor by the arrow.
void PaintMark(TChartPaint& c, const TSeriesCommon& m, const QPointF& anchor, const QPointF& direction,
               const QString& text) {
  QPainter& p = c.P;
  const QFont font = ChartFont(m.MarksFont, c.TextZoom);
  const QFontMetricsF fm(font);
  // The box is the text's advance plus 6 px wide and its line height plus 2 px tall.
  const QSizeF size(fm.horizontalAdvance(text) + 6, fm.height() + 2);
  const QPointF tip = anchor + direction * m.MarksArrowLength;
  QRectF box(QPointF(0, 0), size);
  // The box is pushed half its size further along the direction, so its near edge meets the tip.
  // Example: direction (0, −1), length 10 and height 20 put the tip 10 px above the anchor and the
  // box centre 20 px above.
  box.moveCenter(tip + QPointF(direction.x() * size.width() / 2, direction.y() * size.height() / 2));
  // A length of 0 puts the box against the anchor, and only a positive length draws the arrow.
  if (m.MarksArrowLength > 0) {
    p.setPen(ChartQPen(m.MarksArrow));
    p.drawLine(anchor, tip);
  }
  if (!m.MarksTransparent) {
    p.setPen(ChartQPen(m.MarksFrame));
    p.setBrush(ChartColor(m.MarksBackColor));
    p.drawRect(box);
  }
  p.setFont(font);
  p.setPen(ChartColor(m.MarksFont.Color));
  p.drawText(box, Qt::AlignCenter, text);
  // Each mark's anchor, box and text are kept in the geometry after drawing.
  c.G.Marks.push_back({anchor, box, text});
}

}  // namespace

void PaintSeries(TChartPaint& c) {
  // Later series are nearer to the viewer in the chart's own order of drawing.
  for (const auto& sp : c.Chart.Series) {
    const TChartSeries& s = *sp;
    // Inactive series draw nothing; a pie is painted by PaintPie instead.
    if (!s.Common.Active) continue;
    switch (s.Kind) {
      case stBar:
      case stHBar: PaintBars(c, s); break;
      case stLine: PaintLine(c, s); break;
      case stArea: PaintArea(c, s); break;
      case stPoint: PaintPoints(c, s); break;
      case stPie: break;  // a pie among axis series is not drawn on the axes
    }
  }
}

void PaintSeriesMarks(TChartPaint& c) {
  for (const auto& sp : c.Chart.Series) {
    const TChartSeries& s = *sp;
    // Pie marks are drawn by PaintPie, not here.
    if (!s.Common.Active || !s.Common.MarksVisible || s.Kind == stPie) continue;
    // save/restore keeps the MarksClip clip from reaching the next series.
    c.P.save();
    if (s.Common.MarksClip) c.P.setClipRect(c.G.PlotRect, Qt::IntersectClip);
    // Each mark sits at the end of its own segment: on its bar among bars side by side,
    // on its share of a stacked-100% bar or area.
    std::vector<double> base, tops;
    // Tops are percent-aware, so the mark of a stacked-100 % area sits at the top of its share.
    StackedValues(c.Chart, s, base, tops);
    const std::vector<TBarPlace> bars =
        s.Kind == stBar || s.Kind == stHBar ? BarPlaces(c, s) : std::vector<TBarPlace>();
    for (size_t i = 0; i < s.Points.size(); ++i) {
      QPointF at = PointAt(c, s, s.Points[i].X, tops[i]);
      if (!bars.empty()) at = s.Kind == stHBar ? QPointF(bars[i].To, bars[i].Centre) : QPointF(bars[i].Centre, bars[i].To);
      // Marks point away from the base by the sign of the raw Y. Vertical marks go up (screen y
      // falling) for non-negative values and down for negative ones; horizontal bars go right or
      // left.
      const bool negative = s.Points[i].Y < 0;
      QPointF dir = s.Kind == stHBar ? QPointF(negative ? -1 : 1, 0) : QPointF(0, negative ? 1 : -1);
      PaintMark(c, s.Common, at, dir, MarkText(s, int(i)));
    }
    c.P.restore();
  }
}

void PaintPie(TChartPaint& c, const TChartSeries& s, const QRect& area) {
  QPainter& p = c.P;
  const std::vector<TPiePiece> pieces = PiePieces(s);
  double total = 0;
  // The total is of absolute values, so a negative point takes a slice by its size.
  for (const TPiePiece& piece : pieces) total += piece.Value();

  const bool marks = s.Common.MarksVisible;
  // The room left for marks around the pie is arrow length (0 if negative) + font height + 4, e.g.
  // 8 + 14 + 4 = 26 px. Twice that is kept on the left and right.
  const double markRoom =
      marks ? std::max(0, s.Common.MarksArrowLength) + QFontMetricsF(ChartFont(s.Common.MarksFont, c.TextZoom)).height() + 4
            : 4;
  QRectF room = QRectF(area).adjusted(markRoom * 2, markRoom, -markRoom * 2, -markRoom);
  // Example: a 400 × 300 area with 26 px of room leaves 296 × 248, so radii 148 and 124; Circled
  // makes both 124.
  double rx = room.width() / 2, ry = room.height() / 2;
  if (s.Pie.Circled) rx = ry = std::min(rx, ry);
  // Custom radii replace the computed ones outright and are not fitted into the area.
  if (s.Pie.CustomXRadius > 0) rx = s.Pie.CustomXRadius;
  if (s.Pie.CustomYRadius > 0) ry = s.Pie.CustomYRadius;
  int thickness = 0;
  QPointF centre = room.center();
  if (c.View3D) {
    // Seen from above at an angle: flatter, with a side as thick as the 3-D percent asks.
    if (s.Pie.CustomYRadius <= 0) ry *= 0.7;
    // The thickness is the 3-D percent (clamped to 1..100) of the flattened height, and at least 1
    // px. Example: ry 124 × 0.7 = 86.8, and 15 % gives 173.6 × 0.15 ≈ 26 px. The centre then rises
    // by half that, 13 px.
    thickness = std::max(1, int(std::lround(ry * 2 * std::clamp(c.Chart.View.Chart3DPercent, 1, 100) / 100.0)));
    centre.ry() -= thickness / 2.0;
  }
  rx = std::max(1.0, rx);
  ry = std::max(1.0, ry);
  const QRectF ellipse(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
  c.G.PieRect = ellipse;
  c.G.PieThickness = thickness;

  double biggest = -1;
  int biggestAt = -1;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].Value() > biggest) {
      biggest = pieces[i].Value();
      biggestAt = int(i);
    }
  double angle = s.Pie.RotationAngle;
  struct TPlaced {
    QRectF Rect;
    double Start, Span;
  };
  std::vector<TPlaced> placed;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Angles are in degrees, starting at RotationAngle and running on with each slice; a zero
    // total gives every slice a span of 0.
    const double span = total > 0 ? pieces[i].Value() * 360.0 / total : 0;
    QRectF r = ellipse;
    if (int(i) == biggestAt && s.Pie.ExplodeBiggest > 0) {
      const double mid = (angle + span / 2) * M_PI / 180.0;
      // The exploded slice moves outward along its middle angle by ExplodeBiggest percent of each
      // radius. y is negated because screen y grows down while the angles run counter-clockwise.
      r.translate(std::cos(mid) * rx * s.Pie.ExplodeBiggest / 100.0, -std::sin(mid) * ry * s.Pie.ExplodeBiggest / 100.0);
    }
    placed.push_back({r, angle, span});
    c.G.Slices.push_back({angle, span, pieces[i].Color, pieces[i].Point.Label, pieces[i].Value()});
    angle += span;
  }
  if (thickness > 0) {
    // The side: each slice pushed down, darker, from the bottom up.
    p.setPen(Qt::NoPen);
    // The bottom layer comes first: each row, from thickness down to 1, redraws every slice one
    // pixel higher, so upper rows cover lower ones. That is thickness × slices draw calls.
    for (int t = thickness; t >= 1; --t)
      for (size_t i = 0; i < placed.size(); ++i) {
        p.setBrush(s.Pie.Dark3D ? ChartDarker(pieces[i].Color) : pieces[i].Color);
        // Qt takes pie angles in sixteenths of a degree.
        p.drawPie(placed[i].Rect.translated(0, t), int(std::lround(placed[i].Start * 16)),
                  int(std::lround(placed[i].Span * 16)));
      }
  }
  p.setPen(ChartQPen(s.Pie.PiePen));
  for (size_t i = 0; i < placed.size(); ++i) {
    // With patterns, fills cycle through six brush styles counted from bsHorizontal.
    p.setBrush(s.Pie.UsePatterns ? ChartQBrush(uint8_t(bsHorizontal + i % 6), pieces[i].Color)
                                 : QBrush(pieces[i].Color));
    p.drawPie(placed[i].Rect, int(std::lround(placed[i].Start * 16)), int(std::lround(placed[i].Span * 16)));
  }
  if (marks) {
    for (size_t i = 0; i < placed.size(); ++i) {
      const double mid = (placed[i].Start + placed[i].Span / 2) * M_PI / 180.0;
      const QPointF dir(std::cos(mid), -std::sin(mid));
      // The anchor lies on the slice's own ellipse edge at its middle angle, so an exploded
      // slice's mark moves with it. The other slice passes Index −1 to MarkText.
      const QPointF edge = placed[i].Rect.center() + QPointF(dir.x() * rx, dir.y() * ry);
      PaintMark(c, s.Common, edge, dir, MarkText(s, pieces[i].Point, pieces[i].Index));
    }
  }
}

}  // namespace ovaro
