/*
 * Renders a chart model with a QPainter into a rectangle and returns a TChartGeometry saying where
 * everything landed. PaintChart drives the whole pass: background, title and foot, legend, then
 * either a single pie, or axes planned in two layout passes, walls, series, series marks and a
 * final axis pass. The painter state is saved on entry and restored on each return path, and the
 * geometry is filled in as layout proceeds so later steps read earlier results. RenderChart wraps
 * this for a fresh image.
 */
#include "chart_renderer.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "charting/chart_axes.h"
#include "charting/chart_paint.h"

namespace ovaro {

namespace {

// --- background, titles --------------------------------------------------------------

void PaintBackground(QPainter& p, const TChartModel& c, const QRect& r) {
  // Without a gradient the chart colour fills the rect; with one, the direction picks a linear
  // gradient's end points or the radial one.
  if (!c.GradientVisible) {
    p.fillRect(r, ChartColor(c.Color));
  } else {
    const QColor a = ChartColor(c.GradientStartColor), b = ChartColor(c.GradientEndColor);
    // Stays null except for the centre case, where it points at the radial gradient built above.
    QGradient* g = nullptr;
    QLinearGradient linear;
    QRadialGradient radial(QPointF(r.center()), std::max(r.width(), r.height()) / 2.0);
    switch (c.GradientDirection) {
      case gdBottomTop: linear = QLinearGradient(r.bottomLeft(), r.topLeft()); break;
      case gdLeftRight: linear = QLinearGradient(r.topLeft(), r.topRight()); break;
      case gdRightLeft: linear = QLinearGradient(r.topRight(), r.topLeft()); break;
      case gdFromTopLeft: linear = QLinearGradient(r.topLeft(), r.bottomRight()); break;
      case gdFromBottomLeft: linear = QLinearGradient(r.bottomLeft(), r.topRight()); break;
      case gdFromCenter: g = &radial; break;
      // Any other direction, top to bottom included, runs from the top edge down.
      default: linear = QLinearGradient(r.topLeft(), r.bottomLeft()); break;
    }
    if (!g) g = &linear;
    // From centre: the start colour is in the middle.
    g->setColorAt(0, a);
    g->setColorAt(1, b);
    p.fillRect(r, QBrush(*g));
  }
  if (c.BorderStyle == kChartBorderSingle) {
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel frame on the rect's last row and column rather than
    // just outside them.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

// Lays out a title at the top (or, for the foot, bottom) of area, draws it and takes its
// height away from area.
QRect PaintTitle(QPainter& p, const TChartTitle& t, QRect& area, bool atBottom) {
  // A hidden title or an empty one takes no room and yields an empty rect.
  if (!t.Visible || t.Text.isEmpty()) return {};
  // Stored as lines each ending in CR LF: the last line break ends the last line.
  QString text = t.Text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // For example "A\r\nB\r\n" becomes "A\nB", two lines, instead of three with an empty last line.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  if (text.isEmpty()) return {};
  const QStringList lines = text.split(QLatin1Char('\n'));
  const QFont font = ChartFont(t.Font);
  const QFontMetricsF fm(font);
  double width = 0;
  for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
  // Two lines with a line height of 15 give ceil(30) + 6 = 36 pixels; the box below is 2 pixels
  // inside the band on top and bottom.
  const int height = int(std::ceil(fm.height() * lines.size())) + 6;
  QRect band(area.left(), atBottom ? area.bottom() - height + 1 : area.top(), area.width(), height);
  if (atBottom) area.setBottom(band.top() - 1);
  else area.setTop(band.bottom() + 1);

  // A fitted frame is the widest line plus 8; otherwise the box spans the band less 4 pixels on
  // each side.
  const int boxWidth = t.AdjustFrame ? int(std::ceil(width)) + 8 : band.width() - 8;
  int left = band.left() + (band.width() - boxWidth) / 2;
  if (t.Alignment == kTitleLeftJustify) left = band.left() + 4;
  else if (t.Alignment == kTitleRightJustify) left = band.right() - 4 - boxWidth;
  const QRect box(left, band.top() + 2, boxWidth, height - 4);
  if (!t.Transparent) {
    // The shadow is drawn first, offset down and right, so the box covers all but its offset edge.
    if (t.ShadowSize > 0) p.fillRect(box.translated(t.ShadowSize, t.ShadowSize), ChartColor(t.ShadowColor));
    p.fillRect(box, ChartColor(t.Color));
    // A pattern brush is laid over the plain colour rather than replacing it.
    if (t.Brush.Style != bsSolid) p.fillRect(box, ChartQBrush(t.Brush.Style, ChartColor(t.Brush.Color)));
    p.setPen(ChartQPen(t.Frame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
  }
  p.setFont(font);
  p.setPen(ChartColor(t.Font.Color));
  Qt::Alignment align = Qt::AlignHCenter;
  if (t.Alignment == kTitleLeftJustify) align = Qt::AlignLeft;
  else if (t.Alignment == kTitleRightJustify) align = Qt::AlignRight;
  p.drawText(box.adjusted(4, 0, -4, 0), int(align | Qt::AlignVCenter), lines.join(QLatin1Char('\n')));
  return box;
}

// --- walls ---------------------------------------------------------------------------

int WallThickness(const TChartModel& c, const TChartWall& w) {
  // Zero unless 3-D walls are on and the wall is opaque; otherwise the size is clamped to 0..200.
  return c.View3DWalls && !w.Transparent ? std::clamp(w.Size, 0, 200) : 0;
}

void PaintWall(TChartPaint& c, const TChartWall& w, const QPolygonF& face, bool side) {
  if (w.Transparent) return;
  QColor color = ChartColor(w.Color);
  // Side faces of a slab are darkened when Dark3D is set, so they read as depth.
  if (side && w.Dark3D) color = ChartDarker(color, 80);
  c.P.setPen(ChartQPen(w.Pen));
  c.P.setBrush(color);
  c.P.drawPolygon(face);
  // A hatch pattern is painted again over the filled face with no pen, keeping the outline from
  // the first pass.
  if (w.Brush.Style != bsSolid && w.Brush.Style != bsClear) {
    c.P.setPen(Qt::NoPen);
    c.P.setBrush(ChartQBrush(w.Brush.Style, ChartColor(w.Brush.Color)));
    c.P.drawPolygon(face);
  }
}

QPolygonF Box(double left, double top, double width, double height) {
  return QPolygonF(QRectF(left, top, width, height));
}

// The walls behind and under the plot. A wall with a size is a slab that thick: the left
// one left of the plot, the bottom one under it, the back one behind it (3-D); flat
// charts show the left and bottom ones as bands along the axes.
void PaintWalls(TChartPaint& c) {
  const TChartModel& m = c.Chart;
  if (!m.View3DWalls) return;
  const QRect& r = c.G.PlotRect;
  // One is added to x on the right because QRect::right() is the last pixel inside the plot.
  const QPointF bl = r.bottomLeft(), br = r.bottomRight() + QPointF(1, 0), tl = r.topLeft();
  const QPointF tr = r.topRight() + QPointF(1, 0);
  const int left = WallThickness(m, m.LeftWall), bottom = WallThickness(m, m.BottomWall);
  if (c.View3D) {
    PaintWall(c, m.LeftWall, QPolygonF({bl, tl, c.Back(tl, 1), c.Back(bl, 1)}), true);
    PaintWall(c, m.BottomWall, QPolygonF({bl, br, c.Back(br, 1), c.Back(bl, 1)}), true);
    if (left > 0) {
      const QPointF outer = tl - QPointF(left, 0);
      // The front face runs down past the plot by the bottom wall's size, filling the corner where
      // the two slabs meet.
      PaintWall(c, m.LeftWall, Box(outer.x(), tl.y(), left, bl.y() - tl.y() + bottom), false);
      PaintWall(c, m.LeftWall, QPolygonF({outer, tl, c.Back(tl, 1), c.Back(outer, 1)}), true);
    }
    if (bottom > 0) {
      // Starts one pixel below the plot and reaches left by the left wall's size to meet the left
      // slab.
      PaintWall(c, m.BottomWall, Box(bl.x() - left, bl.y() + 1, br.x() - bl.x() + left, bottom), false);
      const QPointF low = br + QPointF(0, bottom);
      PaintWall(c, m.BottomWall, QPolygonF({br, low, c.Back(low, 1), c.Back(br, 1)}), true);
    }
  } else {
    // Flat charts draw only bands; the left one is made taller by the bottom band so the corner is
    // covered.
    if (left > 0) PaintWall(c, m.LeftWall, Box(tl.x() - left, tl.y(), left, bl.y() - tl.y() + 1 + bottom), false);
    if (bottom > 0) PaintWall(c, m.BottomWall, Box(bl.x(), bl.y() + 1, br.x() - bl.x(), bottom), false);
  }
  PaintWall(c, m.BackWall, QPolygonF({c.Back(bl, 1), c.Back(tl, 1), c.Back(tr, 1), c.Back(br, 1)}), false);
  const int behind = WallThickness(m, m.BackWall);
  if (c.View3D && behind > 0) {
    // The back slab's top and right faces, behind the back plane.
    const QPointF d(behind, -behind);
    const QPointF btl = c.Back(tl, 1), btr = c.Back(tr, 1), bbr = c.Back(br, 1);
    PaintWall(c, m.BackWall, QPolygonF({btl, btr, btr + d, btl + d}), true);
    PaintWall(c, m.BackWall, QPolygonF({btr, bbr, bbr + d, btr + d}), true);
  }
}

}  // namespace

double TAxisScale::Map(double value) const {
  double t;
  if (Logarithmic) {
    // Zero and negative values have no logarithm; they land on Min's pixel end.
    if (value <= 0) return Inverted ? To : From;
    t = (std::log10(value) - std::log10(Min)) / (std::log10(Max) - std::log10(Min));
  } else {
    // For Min 0, Max 10, From 300, To 100: value 2 gives t 0.2 and pixel 260, or t 0.8 and pixel
    // 140 when inverted.
    t = (value - Min) / (Max - Min);
  }
  if (Inverted) t = 1 - t;
  return From + (To - From) * t;
}

TChartGeometry PaintChart(QPainter& p, const TChartModel& chart, const QRect& rect) {
  TChartGeometry g;
  g.ChartRect = rect;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setClipRect(rect);
  PaintBackground(p, chart, rect);

  // A 4-pixel margin around titles and legend, and another 4 inside what they leave.
  QRect area = rect.adjusted(4, 4, -4, -4);
  g.TitleRect = PaintTitle(p, chart.Title, area, false);
  g.FootRect = PaintTitle(p, chart.Foot, area, true);
  g.LegendRect = PaintLegend(p, chart, area, g);
  area.adjust(4, 4, -4, -4);

  TChartPaint c{p, chart, g, chart.View3D};
  const TChartView3D& v = chart.View;
  // Text is scaled with the zoom only in 3-D with ZoomText; 150 gives 1.5.
  if (c.View3D && v.ZoomText) c.TextZoom = std::clamp(v.Zoom, 1, 500) / 100.0;
  const TChartSeries* pie = nullptr;
  // Only the first active series decides: the chart is a pie just when that series is one.
  for (const auto& s : chart.Series)
    if (s->Common.Active) {
      if (s->Kind == stPie) pie = s.get();
      break;
    }
  if (pie) {
    g.PieMode = true;
    g.PlotRect = area;
    PaintPie(c, *pie, area);
    p.restore();
    return g;
  }

  const TChartNeeds needs = ChartNeeds(chart);
  const TAxisNeeds& left = needs.Side[sideLeft];
  const TAxisNeeds& bottom = needs.Side[sideBottom];
  // An axis without series of its own follows its opposite one.
  const TAxisNeeds& right = needs.Side[sideRight].Data.Empty() ? left : needs.Side[sideRight];
  const TAxisNeeds& top = needs.Side[sideTop].Data.Empty() ? bottom : needs.Side[sideTop];
  TAxisPlan plans[4];
  auto plan = [&](TAxisSide side, const TChartAxis& axis, TAxisScale& scale, bool used, const TAxisNeeds& need) {
    TAxisPlan& a = plans[side];
    a.Axis = &axis;
    a.Scale = &scale;
    a.Side = side;
    // An axis with data still stays unused when the chart hides its axes.
    a.Used = used && chart.AxisVisible;
    a.Needs = need;
    a.TextZoom = c.TextZoom;
    ResolveRange(axis, need, scale);
  };
  // The left axis is used when it has data or the right has none, so a vertical axis is always
  // planned as used; the bottom axis follows the same rule against the top.
  plan(sideLeft, chart.LeftAxis, g.Vertical, !left.Data.Empty() || needs.Side[sideRight].Data.Empty(), left);
  plan(sideRight, chart.RightAxis, g.Right, !needs.Side[sideRight].Data.Empty(), right);
  plan(sideTop, chart.TopAxis, g.Top, !needs.Side[sideTop].Data.Empty(), top);
  plan(sideBottom, chart.BottomAxis, g.Horizontal, !bottom.Data.Empty() || needs.Side[sideTop].Data.Empty(), bottom);
  plans[sideLeft].WallOffset = WallThickness(chart, chart.LeftWall);
  plans[sideBottom].WallOffset = WallThickness(chart, chart.BottomWall);

  // Two passes: the room the labels need depends on how many fit, which depends on the
  // plot's size.
  QRect plot = area;
  // The second pass plans labels against the plot size the first pass produced.
  for (int pass = 0; pass < 2; ++pass) {
    int room[4] = {0, 0, 0, 0};
    for (TAxisPlan& a : plans) {
      PlanAxis(chart, a, a.Horizontal() ? plot.width() : plot.height());
      a.Room = AxisRoom(a);
      room[a.Side] = a.Room;
    }
    // Walls take their thickness even where no axis shows; the end labels of an axis
    // take what they need beyond its ends.
    room[sideLeft] = std::max(room[sideLeft], plans[sideLeft].WallOffset);
    room[sideBottom] = std::max(room[sideBottom], plans[sideBottom].WallOffset);
    for (const TAxisPlan& a : plans) {
      int before = 0, after = 0;
      AxisOverhang(a, a.Horizontal() ? plot.width() : plot.height(), before, after);
      // End labels of a horizontal axis push into left and right room; those of a vertical axis
      // into bottom and top.
      TAxisSide low = a.Horizontal() ? sideLeft : sideBottom, high = a.Horizontal() ? sideRight : sideTop;
      room[low] = std::max(room[low], before);
      room[high] = std::max(room[high], after);
    }
    plot = area.adjusted(room[sideLeft], room[sideTop], -room[sideRight], -room[sideBottom]);
  }
  // 3-D: the back plane sits up and to the right of the front one, the back wall's slab
  // behind it.
  if (c.View3D) {
    // A 400×300 plot at 15 percent and no perspective gives depth 45; perspective 100 raises it to
    // 67.5.
    const double depth = std::min(plot.width(), plot.height()) * std::clamp(v.Chart3DPercent, 1, 100) / 100.0 *
                         (1 + std::clamp(v.Perspective, 0, 100) / 200.0);
    double fx = 1, fy = 1;
    if (!v.Orthogonal) {
      // Rotation 345 becomes 344 after the modulo steps, then 360 − 344 = 16 degrees; sin 16° ×
      // 2.5 ≈ 0.69, and angles from about 24 degrees up give the full factor 1.
      const double yaw = std::clamp((360 - (v.Rotation % 361 + 360) % 361) % 360, 0, 90) * M_PI / 180.0;
      const double pitch = std::clamp((360 - (v.Elevation % 361 + 360) % 361) % 360, 0, 90) * M_PI / 180.0;
      fx = std::min(1.0, std::sin(yaw) * 2.5);
      fy = std::min(1.0, std::sin(pitch) * 2.5);
    }
    g.Depth = QPoint(int(std::lround(depth * fx)), int(std::lround(depth * fy)));
    const int behind = WallThickness(chart, chart.BackWall);
    // The plot gives up its top and right by the depth plus the back slab, leaving room for the
    // back plane.
    plot.adjust(0, g.Depth.y() + behind, -g.Depth.x() - behind, 0);
  }
  // Zoom and offsets move the plot within its room.
  if (c.View3D && (v.Zoom != 100 || v.HorizOffset || v.VertOffset)) {
    const double z = std::clamp(v.Zoom, 1, 500) / 100.0;
    const QPointF centre = QRectF(plot).center();
    QRectF zoomed(0, 0, plot.width() * z, plot.height() * z);
    zoomed.moveCenter(centre + QPointF(v.HorizOffset, v.VertOffset));
    plot = zoomed.toRect();
  }
  // A plot squeezed below 2 pixels either way falls back to a 2×2 box so scales keep a nonzero
  // span.
  if (plot.width() < 2 || plot.height() < 2) plot = QRect(area.topLeft(), QSize(2, 2));
  g.PlotRect = plot;

  auto span = [](const TChartAxis& ax, double a, double b, TAxisScale& s) {
    // Start 20 and end 80 on a plot from x 100 to 500 give From 180 and To 420; an end not past
    // the start means the far edge.
    const double start = std::clamp(ax.StartPosition, 0.0, 100.0) / 100.0;
    const double end = std::clamp(ax.EndPosition, 0.0, 100.0) / 100.0;
    s.From = a + (b - a) * start;
    s.To = a + (b - a) * (end > start ? end : 1.0);
  };
  span(chart.BottomAxis, plot.left(), plot.right(), g.Horizontal);
  span(chart.TopAxis, plot.left(), plot.right(), g.Top);
  // Vertical spans run from bottom to top, so larger values sit higher.
  span(chart.LeftAxis, plot.bottom(), plot.top(), g.Vertical);
  span(chart.RightAxis, plot.bottom(), plot.top(), g.Right);
  // Pointers at the data's ends stay whole: automatic axes widen by their size.
  for (TAxisPlan& a : plans) InflateForPointers(*a.Axis, a.Needs, *a.Scale);

  PaintWalls(c);
  // PaintAxis runs with true before the series and with false after them, so what the first call
  // draws lies under the data.
  for (TAxisPlan& a : plans) {
    // Labels again for the final plot size.
    PlanAxis(chart, a, a.Horizontal() ? plot.width() : plot.height());
    PaintAxis(c, a, true);
  }
  p.save();
  // The series clip is the plot widened by the depth up and right plus one pixel, intersected with
  // the chart clip.
  p.setClipRect(QRect(plot.topLeft(), plot.size()).adjusted(-1, -g.Depth.y() - 1, g.Depth.x() + 1, 1),
                Qt::IntersectClip);
  PaintSeries(c);
  p.restore();
  // Marks are drawn after the clip is restored, so they may reach past the plot.
  PaintSeriesMarks(c);
  for (TAxisPlan& a : plans) PaintAxis(c, a, false);
  p.restore();
  return g;
}

QImage RenderChart(const TChartModel& chart, const QSize& size, TChartGeometry* geometry) {
  // A zero or negative size still gives at least a 1×1 image, filled white before painting.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  const TChartGeometry g = PaintChart(p, chart, image.rect());
  // The painter is ended before the image is returned or copied out.
  p.end();
  if (geometry) *geometry = g;
  return image;
}

}  // namespace ovaro
