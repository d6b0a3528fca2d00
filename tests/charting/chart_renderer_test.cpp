// The renderer draws on worker threads: pixel probes of bars, pies, legend, foot and the
// 3-D faces, and the sample images of every kind.

#include <QDate>
#include <QDir>
#include <QtConcurrent/QtConcurrent>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "charting/chart_paint.h"
#include "charting/chart_renderer.h"
#include "charting/chart_series_data.h"
#include "charting/plain_chart.h"

namespace ovaro {
namespace {

// The tests compare rendered pixels with Qt::red, Qt::green, Qt::blue, Qt::cyan and Qt::magenta,
// so each of these constants must convert to exactly the matching QColor for the probes to pass.
constexpr TColor kRed = 0x000000FF;
constexpr TColor kGreen = 0x0000FF00;
constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kCyan = 0x00FFFF00;
constexpr TColor kMagenta = 0x00FF00FF;

// Keeps the image together with the geometry the renderer reported for it, so a test can turn data
// values into pixel positions through the same scales the drawing used.
struct TRendered {
  QImage Image;
  TChartGeometry Geometry;
};

// Renders on a pool thread, as web sessions do.
TRendered RenderOffThread(const TChartModel& chart, QSize size = QSize(400, 300)) {
  // The lambda holds chart by reference; that reference stays valid because result() below blocks
  // until the pool thread has returned.
  QFuture<TRendered> f = QtConcurrent::run([&chart, size] {
    TRendered r;
    // RenderChart returns the image and fills the geometry through the out pointer in the same
    // call.
    r.Image = RenderChart(chart, size, &r.Geometry);
    return r;
  });
  return f.result();
}

using test::FixAxis;
using test::PlainChart;

// Adds a series of the given kind whose points sit at x = 0, 1, 2, … with the listed y values,
// empty labels and one colour. The bar pen is hidden so that bar fills can be probed right up to
// their edges without hitting an outline.
TChartSeries& SeriesWith(TChartModel& c, TSeriesType kind, std::initializer_list<double> ys, TColor color) {
  TChartSeries& s = *AddChartSeries(c, kind);
  // Cleared so the series holds exactly the listed points, whatever AddChartSeries put there.
  s.Points.clear();
  int x = 0;
  for (double y : ys) s.AddPoint(x++, y, QString());
  s.Common.SeriesColor = color;
  s.Bar.BarPen.Visible = false;
  return s;
}

// Rounds the floating position to the nearest pixel before sampling, so probes derived from the
// scale maps land on whole columns and rows; for example (10.5, 3.2) reads pixel (11, 3).
QColor Pixel(const QImage& img, QPointF at) { return img.pixelColor(int(std::lround(at.x())), int(std::lround(at.y()))); }

TEST(ChartRenderer, BarHeightsFollowTheirValues) {
  TChartModel c = PlainChart();
  // A fixed 0..100 range makes each value a known fraction of the plot height.
  FixAxis(c.LeftAxis, 0, 100);
  // This vector duplicates the initializer list on the next line, and the two must stay in step.
  const std::vector<double> values = {20, 50, 80, 100};
  TChartSeries& s = SeriesWith(c, stBar, {20, 50, 80, 100}, kRed);
  (void)s;
  const TRendered r = RenderOffThread(c);
  const TChartGeometry& g = r.Geometry;
  const int bottom = g.PlotRect.bottom();
  // From is the pixel row of the axis minimum and To the row of the maximum; because rows grow
  // downward, From - To is the plot height in pixels.
  const double plotHeight = g.Vertical.From - g.Vertical.To;
  ASSERT_GT(plotHeight, 100);
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const int x = int(std::lround(g.Horizontal.Map(double(i))));
    // Starts one row above the plot bottom, and the loop below climbs while the pixel above is
    // still red, so top ends on the bar's highest red row.
    int top = bottom - 1;
    while (top > 0 && r.Image.pixelColor(x, top - 1) == QColor(Qt::red)) --top;
    // The height is measured from the axis-minimum row, so a value of 50 on the 0..100 axis must
    // give half the plot height, within 2 pixels.
    const double height = g.Vertical.From - top;
    EXPECT_NEAR(height, values[i] / 100 * plotHeight, 2.0);
    // Just above the bar is background.
    EXPECT_NE(r.Image.pixelColor(x, top - 2), QColor(Qt::red));
  }
}

TEST(ChartRenderer, HorizontalBarsGrowToTheRight) {
  TChartModel c = PlainChart();
  // The bottom axis is fixed by hand to 0..10 here instead of through FixAxis, which means
  // clearing all three automatic flags.
  c.BottomAxis.Automatic = false;
  c.BottomAxis.AutomaticMinimum = c.BottomAxis.AutomaticMaximum = false;
  c.BottomAxis.Minimum = 0;
  c.BottomAxis.Maximum = 10;
  SeriesWith(c, stHBar, {2, 9}, kBlue);
  const TRendered r = RenderOffThread(c);
  const TChartGeometry& g = r.Geometry;
  for (int i = 0; i < 2; ++i) {
    // For horizontal bars the vertical scale maps the point index to a row, so the bar of point i
    // is centred on Vertical.Map(i).
    const int y = int(std::lround(g.Vertical.Map(i)));
    // Starts two pixels inside the plot's left edge, clear of the edge itself, and the loop below
    // walks right while the next pixel is still blue.
    int right = g.PlotRect.left() + 2;
    while (right < r.Image.width() - 1 && r.Image.pixelColor(right + 1, y) == QColor(Qt::blue)) ++right;
    // The right end must reach the mapped value, which is 2 for the first bar and 9 for the
    // second, within 2 pixels.
    EXPECT_NEAR(right, g.Horizontal.Map(i == 0 ? 2 : 9), 2.0);
  }
}

TEST(ChartRenderer, StackedBarsSitOnEachOther) {
  TChartModel c = PlainChart();
  FixAxis(c.LeftAxis, 0, 10);
  // Both series are stacked, so the red bar covers 0..3 and the green one rests on it from 3 to 7.
  SeriesWith(c, stBar, {3}, kRed).Bar.MultiBar = TMultiBarMode::mbStacked;
  SeriesWith(c, stBar, {4}, kGreen).Bar.MultiBar = TMultiBarMode::mbStacked;
  const TRendered r = RenderOffThread(c);
  const TChartGeometry& g = r.Geometry;
  const double x = g.Horizontal.Map(0);
  // The probes at 1.5, 5 and 8 fall inside the red bar, inside the green bar and above the stack's
  // top of 7.
  EXPECT_EQ(Pixel(r.Image, {x, g.Vertical.Map(1.5)}), QColor(Qt::red));
  EXPECT_EQ(Pixel(r.Image, {x, g.Vertical.Map(5)}), QColor(Qt::green));
  EXPECT_NE(Pixel(r.Image, {x, g.Vertical.Map(8)}), QColor(Qt::green));
}

// The point at angle degrees (counter-clockwise from 3 o'clock) at a fraction of the radii.
QPointF OnPie(const QRectF& ellipse, double degrees, double fraction) {
  // Converts degrees to radians. The y term is negated because image rows grow downward, which
  // makes positive angles turn counter-clockwise on screen; 90 degrees at fraction 1 gives the top
  // of the ellipse.
  const double a = degrees * M_PI / 180;
  return ellipse.center() + QPointF(std::cos(a) * ellipse.width() / 2 * fraction,
                                    -std::sin(a) * ellipse.height() / 2 * fraction);
}

TEST(ChartRenderer, PieSlicesSitAtTheirAngles) {
  struct Case {
    const char* name;
    int rotation;
    uint8_t otherStyle;
    double otherValue;
    std::vector<double> values;
    std::vector<double> expectedSpans;  // after grouping
  };
  // Spans are degrees of 360. In "plain" the total is 10, so 1 gives 36 degrees. In "grouped" the
  // total is 20 and 15 % is 3; 1 and 2 fall below it and become one other slice of 3 (54 degrees),
  // placed after c (54) and d (252). In "below a value", 1 and 2 are under 2.5 and merge into 54,
  // while 10 gives 180 and 7 gives 126.
  const std::vector<Case> cases = {
      {"plain", 0, poNone, 0, {1, 2, 3, 4}, {36, 72, 108, 144}},
      {"rotated", 90, poNone, 0, {1, 1}, {180, 180}},
      {"small ones grouped", 0, poBelowPercent, 15, {1, 2, 3, 14}, {54, 252, 54}},
      {"below a value", 30, poBelowValue, 2.5, {1, 2, 10, 7}, {180, 126, 54}},
  };
  const TColor colours[] = {kRed, kGreen, kBlue, kMagenta};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TChartModel c = PlainChart();
    TChartSeries& s = *AddChartSeries(c, stPie);
    s.Points.clear();
    // Each point takes its colour from colours[] by index, so that array needs at least as many
    // entries as the longest values list, which is four.
    for (size_t i = 0; i < k.values.size(); ++i) s.AddPoint(double(i), k.values[i], QString(), colours[i]);
    s.Pie.Circled = true;
    s.Pie.RotationAngle = k.rotation;
    s.Pie.OtherStyle = k.otherStyle;
    s.Pie.OtherValue = k.otherValue;
    s.Pie.PiePen.Visible = false;
    const TRendered r = RenderOffThread(c);
    // The slice checks below only make sense if the renderer took the pie path.
    ASSERT_TRUE(r.Geometry.PieMode);
    ASSERT_EQ(r.Geometry.Slices.size(), k.expectedSpans.size());
    // Each slice starts where the previous one ended, beginning at the rotation angle. Each probe
    // goes to the middle of its span at 60 % of the radius, away from the slice edges.
    double start = k.rotation;
    for (size_t i = 0; i < k.expectedSpans.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(r.Geometry.Slices[i].Span, k.expectedSpans[i], 1e-9);
      // The expected colour is read from the geometry rather than from the points, because a
      // grouped other slice has a colour that none of the points carries.
      const QColor expected = r.Geometry.Slices[i].Color;
      EXPECT_EQ(Pixel(r.Image, OnPie(r.Geometry.PieRect, start + k.expectedSpans[i] / 2, 0.6)), expected);
      start += k.expectedSpans[i];
    }
    // Kept slices keep the points' own colours, in order.
    EXPECT_EQ(r.Geometry.Slices.back().Color == ToQColor(colours[k.values.size() - 1]),
              k.otherStyle == poNone);
  }
}

TEST(ChartRenderer, LegendGoesWhereItIsAlignedAndMakesRoom) {
  struct Case {
    uint8_t alignment;
    const char* name;
  };
  for (const Case& k : {Case{laLeft, "left"}, Case{laRight, "right"}, Case{laTop, "top"}, Case{laBottom, "bottom"}}) {
    SCOPED_TRACE(k.name);
    TChartModel c = PlainChart();
    c.Legend.Visible = true;
    c.Legend.Alignment = k.alignment;
    // A cyan legend background lets the probe just inside the frame tell the legend apart from the
    // chart around it.
    c.Legend.Color = kCyan;
    // With no shadow, nothing is drawn beside the frame that the rectangle checks could pick up.
    c.Legend.ShadowSize = 0;
    SeriesWith(c, stBar, {1, 2, 3}, kRed);
    SeriesWith(c, stBar, {3, 2, 1}, kGreen);
    const TRendered r = RenderOffThread(c);
    const QRect legend = r.Geometry.LegendRect;
    const QRect plot = r.Geometry.PlotRect;
    ASSERT_FALSE(legend.isEmpty());
    // The legend must take room away from the plot rather than lie over it.
    EXPECT_FALSE(legend.intersects(plot));
    switch (k.alignment) {
      case laLeft: EXPECT_LT(legend.right(), plot.left()); break;
      case laRight: EXPECT_GT(legend.left(), plot.right()); break;
      case laTop: EXPECT_LT(legend.bottom(), plot.top()); break;
      case laBottom: EXPECT_GT(legend.top(), plot.bottom()); break;
    }
    // The legend's own colour inside its frame, and both series' swatches.
    EXPECT_EQ(r.Image.pixelColor(legend.topLeft() + QPoint(2, 2)), QColor(Qt::cyan));
    // Counts swatch pixels over the whole legend rectangle; more than 10 of each colour shows that
    // both series have a swatch.
    int reds = 0, greens = 0;
    for (int y = legend.top(); y <= legend.bottom(); ++y)
      for (int x = legend.left(); x <= legend.right(); ++x) {
        reds += r.Image.pixelColor(x, y) == QColor(Qt::red);
        greens += r.Image.pixelColor(x, y) == QColor(Qt::green);
      }
    EXPECT_GT(reds, 10);
    EXPECT_GT(greens, 10);
  }
}

TEST(ChartRenderer, TitleOnTopFootAtTheBottom) {
  TChartModel c = PlainChart();
  c.Title.Text = QStringLiteral("Orders");
  c.Foot.Text = QStringLiteral("per month");
  // An opaque magenta foot with AdjustFrame off gives a filled rectangle that the probe at its
  // left edge can recognise.
  c.Foot.Transparent = false;
  c.Foot.Color = kMagenta;
  c.Foot.AdjustFrame = false;
  SeriesWith(c, stLine, {1, 2, 3}, kRed);
  const TRendered r = RenderOffThread(c, QSize(300, 240));
  const TChartGeometry& g = r.Geometry;
  ASSERT_FALSE(g.TitleRect.isEmpty());
  ASSERT_FALSE(g.FootRect.isEmpty());
  EXPECT_LT(g.TitleRect.bottom(), g.PlotRect.top());
  EXPECT_GT(g.FootRect.top(), g.PlotRect.bottom());
  // The foot must end within 20 pixels of the image bottom, that is below row 220 on this
  // 240-pixel image.
  EXPECT_GT(g.FootRect.bottom(), 240 - 20);
  EXPECT_EQ(r.Image.pixelColor(g.FootRect.left() + 2, g.FootRect.center().y()), QColor(Qt::magenta));
  // The title's text is drawn in its font colour (blue by default) around its centre.
  int blue = 0;
  for (int y = g.TitleRect.top(); y <= g.TitleRect.bottom(); ++y)
    for (int x = g.TitleRect.left(); x <= g.TitleRect.right(); ++x) {
      const QColor px = r.Image.pixelColor(x, y);
      // Bluish pixels are counted with loose thresholds, since anti-aliased text edges are not
      // pure blue.
      blue += px.blue() > 150 && px.red() < 100 && px.green() < 100;
    }
  EXPECT_GT(blue, 5);
  // A hidden foot gives its room back.
  c.Foot.Visible = false;
  // The same chart is rendered again with only the foot hidden, so any change in PlotRect comes
  // from the room the foot used.
  const TRendered without = RenderOffThread(c, QSize(300, 240));
  EXPECT_TRUE(without.Geometry.FootRect.isEmpty());
  EXPECT_GT(without.Geometry.PlotRect.bottom(), g.PlotRect.bottom());
}

TEST(ChartRenderer, ThreeDimensionalViewDrawsTheDepthFaces) {
  TChartModel c = PlainChart();
  FixAxis(c.LeftAxis, 0, 10);
  c.View3DWalls = false;
  SeriesWith(c, stBar, {8}, kRed);
  // The side and top faces are expected in ChartDarker of the front colour.
  const QColor side = ChartDarker(QColor(Qt::red));

  c.View3D = true;
  const TRendered deep = RenderOffThread(c);
  const TChartGeometry& g = deep.Geometry;
  // Depth is the pixel offset of the back faces; at least 5 each way leaves room to probe at half
  // of it.
  ASSERT_GT(g.Depth.x(), 4);
  ASSERT_GT(g.Depth.y(), 4);
  // The right side of the bar: just right of its front face, half the depth in.
  const double x = g.Horizontal.Map(0);
  // Starts at the bar's centre column, and the loop below walks right along the row of value 4 to
  // the last red column of the front face.
  int right = int(std::lround(x));
  while (deep.Image.pixelColor(right + 1, int(g.Vertical.Map(4))) == QColor(Qt::red)) ++right;
  // Half the depth to the right of the front face and half the depth up lands inside the side
  // face, which recedes up and to the right.
  const QPointF probe(right + g.Depth.x() / 2.0, g.Vertical.Map(4) - g.Depth.y() / 2.0);
  EXPECT_EQ(Pixel(deep.Image, probe), side);
  // Its top face over the front's top edge.
  EXPECT_EQ(Pixel(deep.Image, QPointF(x, g.Vertical.Map(8) - g.Depth.y() / 2.0)), side);

  c.View3D = false;
  const TRendered flat = RenderOffThread(c);
  EXPECT_EQ(flat.Geometry.Depth, QPoint(0, 0));
  // The same probe on the flat render must not show the side colour, which proves the depth faces
  // drew it.
  EXPECT_NE(Pixel(flat.Image, probe), side);
}

TEST(ChartRenderer, ThreeDimensionalPieHasAThickSide) {
  TChartModel c = PlainChart();
  c.View3D = true;
  TChartSeries& s = *AddChartSeries(c, stPie);
  s.Points.clear();
  // A single point makes the pie one full green slice.
  s.AddPoint(0, 1, QString(), kGreen);
  s.Pie.PiePen.Visible = false;
  const TRendered r = RenderOffThread(c);
  ASSERT_GT(r.Geometry.PieThickness, 4);
  const QRectF e = r.Geometry.PieRect;
  // Half the thickness below the ellipse's bottom edge lies on the side band, drawn darker, while
  // the ellipse centre is the top face in the point's own colour.
  EXPECT_EQ(Pixel(r.Image, QPointF(e.center().x(), e.bottom() + r.Geometry.PieThickness / 2.0)),
            ChartDarker(QColor(Qt::green)));
  EXPECT_EQ(Pixel(r.Image, e.center()), QColor(Qt::green));
}

TEST(ChartRenderer, LinesFollowTheirPointsWithAndWithoutStairs) {
  struct Case {
    bool stairs, inverted;
    // A straight line from 2 to 8 passes 5 at the midpoint. Stairs hold 2 until the second x, so
    // they show 2 there, and inverted stairs step up first and show 8.
    double probeValue;  // the y the line has halfway between the two points
  };
  for (const Case& k : {Case{false, false, 5}, Case{true, false, 2}, Case{true, true, 8}}) {
    // The trace value packs the case as stairs * 2 + inverted, giving 0, 2 and 3.
    SCOPED_TRACE(k.stairs * 2 + k.inverted);
    TChartModel c = PlainChart();
    FixAxis(c.LeftAxis, 0, 10);
    TChartSeries& s = SeriesWith(c, stLine, {2, 8}, kRed);
    s.Line.Stairs = k.stairs;
    s.Line.InvertedStairs = k.inverted;
    s.Pointer.Visible = false;
    // A width of 3 makes sure a probe rounded to the line's centre still lands on it.
    s.Line.LinePen.Width = 3;
    const TRendered r = RenderOffThread(c);
    const double mx = (r.Geometry.Horizontal.Map(0) + r.Geometry.Horizontal.Map(1)) / 2;
    EXPECT_EQ(Pixel(r.Image, {mx, r.Geometry.Vertical.Map(k.probeValue)}), QColor(Qt::red));
  }
}

TEST(ChartRenderer, ALineRunsThroughItsPointsInXOrder) {
  // Given as x = 3, 1, 2: drawn 1 -> 2 -> 3, a peak in the middle; never straight from
  // 3 back to 1 along the bottom.
  TChartModel c = PlainChart();
  FixAxis(c.LeftAxis, 0, 40);
  TChartSeries& s = *AddChartSeries(c, stLine);
  s.Common.SeriesColor = kRed;
  s.Pointer.Visible = false;
  s.Line.LinePen.Width = 3;
  // Points are given as "x,y" rows separated by CR LF, deliberately out of x order.
  s.DataString = QStringLiteral("3,10\r\n1,10\r\n2,30");
  ASSERT_EQ(ParseChartDataString(s), 0);
  const TRendered r = RenderOffThread(c);
  const TChartGeometry& g = r.Geometry;
  // Midway between x 1 (value 10) and x 2 (value 30) the line passes 20, and the same holds
  // between x 2 and x 3. A segment from x 3 back to x 1 would cross (2, 10), so that pixel must
  // not be red.
  EXPECT_EQ(Pixel(r.Image, {g.Horizontal.Map(1.5), g.Vertical.Map(20)}), QColor(Qt::red));
  EXPECT_EQ(Pixel(r.Image, {g.Horizontal.Map(2.5), g.Vertical.Map(20)}), QColor(Qt::red));
  EXPECT_NE(Pixel(r.Image, {g.Horizontal.Map(2), g.Vertical.Map(10)}), QColor(Qt::red));
}

// The red run through x on row y: its first and last column.
std::pair<int, int> RedRun(const QImage& img, double x, double y) {
  // The run grows both ways from the rounded start column, stopping at the image edges.
  int left = int(std::lround(x)), right = left;
  const int row = int(std::lround(y));
  // Returns {0, -1} when the start pixel is not red, which gives callers computing right - left +
  // 1 a width of 0.
  if (img.pixelColor(left, row) != QColor(Qt::red)) return {0, -1};
  while (left > 0 && img.pixelColor(left - 1, row) == QColor(Qt::red)) --left;
  while (right + 1 < img.width() && img.pixelColor(right + 1, row) == QColor(Qt::red)) ++right;
  return {left, right};
}

TEST(ChartRenderer, BarsTakeTheirShareOfTheDistanceToTheirNeighbours) {
  struct Case {
    const char* name;
    std::vector<double> xs;
    bool dates;
  };
  // 2024-01-01, -02-01, -03-01, -04-01: the closest neighbours are 29 days apart.
  const Case cases[] = {
      {"steps of ten", {0, 10, 20, 30}, false},
      {"tenths", {0.1, 0.2, 0.3, 0.4}, false},
      {"months", {45292, 45323, 45352, 45383}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TChartModel c = PlainChart();
    FixAxis(c.LeftAxis, 0, 10);
    // An empty list gives an empty series, and the case's x values are then added with y 5.
    TChartSeries& s = SeriesWith(c, stBar, {}, kRed);
    s.Common.XValues.DateTime = k.dates;
    for (double x : k.xs) s.AddPoint(x, 5);
    const TRendered r = RenderOffThread(c);
    const TChartGeometry& g = r.Geometry;
    // slot is the smallest gap between neighbouring x values: 10, 0.1, or the shortest gap between
    // the month values.
    double slot = 1e300;
    for (size_t i = 1; i < k.xs.size(); ++i) slot = std::min(slot, k.xs[i] - k.xs[i - 1]);
    // Each bar must take 70 % of the pixel width of the smallest gap; if that gap maps to 40
    // pixels, the bar should be 28 pixels wide, within 2.
    const double expected = 0.7 * (g.Horizontal.Map(slot) - g.Horizontal.Map(0));
    // An expected width above 20 pixels keeps the 2-pixel tolerance meaningful.
    EXPECT_GT(expected, 20);
    // lastRight starts at the plot's left edge, so the first bar must begin inside the plot.
    int lastRight = g.PlotRect.left();
    for (double x : k.xs) {
      SCOPED_TRACE(x);
      // Measured along the row of value 2.5, halfway up bars of height 5.
      const auto [left, right] = RedRun(r.Image, g.Horizontal.Map(x), g.Vertical.Map(2.5));
      EXPECT_NEAR(right - left + 1, expected, 2.0);
      // Whole bars inside the plot, apart from each other.
      EXPECT_GT(left, lastRight);
      EXPECT_LT(right, g.PlotRect.right());
      lastRight = right;
    }
  }
}

TEST(ChartRenderer, PointersAtTheEndsOfTheDataAreWhole) {
  for (TSeriesType kind : {stLine, stPoint}) {
    for (bool inflate : {true, false}) {
      // The trace value packs the case as kind * 2 + inflate.
      SCOPED_TRACE(int(kind) * 2 + inflate);
      TChartModel c = PlainChart();
      TChartSeries& s = SeriesWith(c, kind, {10, 40, 70, 20}, kRed);
      // With the line pen hidden, only the pointers paint red.
      s.Line.LinePen.Visible = false;
      // With sizes of 6, the checks below require 6 pixels of room around the end points and probe
      // 4 pixels outward, inside the pointer.
      s.Pointer.HorizSize = s.Pointer.VertSize = 6;
      s.Pointer.InflateMargins = inflate;
      const TRendered r = RenderOffThread(c);
      const TChartGeometry& g = r.Geometry;
      const QRect plot = g.PlotRect;
      // These are the leftmost point (x 0, y 10), the rightmost (x 3, y 20) and the highest (x 2,
      // y 70); the first point is also the lowest, which is why the bottom check uses first.
      const QPointF first(g.Horizontal.Map(0), g.Vertical.Map(10));
      const QPointF last(g.Horizontal.Map(3), g.Vertical.Map(20));
      const QPointF top(g.Horizontal.Map(2), g.Vertical.Map(70));
      if (inflate) {
        EXPECT_GE(first.x() - 6, plot.left());
        EXPECT_LE(last.x() + 6, plot.right());
        EXPECT_GE(top.y() - 6, plot.top());
        EXPECT_LE(first.y() + 6, plot.bottom());
        // The outer halves of the end pointers are drawn.
        EXPECT_EQ(Pixel(r.Image, first - QPointF(4, 0)), QColor(Qt::red));
        EXPECT_EQ(Pixel(r.Image, last + QPointF(4, 0)), QColor(Qt::red));
        EXPECT_EQ(Pixel(r.Image, top - QPointF(0, 4)), QColor(Qt::red));
      } else {
        // Without inflated margins the axes end at the data (as stored).
        EXPECT_NEAR(first.x(), plot.left(), 1);
        EXPECT_NEAR(last.x(), plot.right(), 1);
      }
    }
  }
}

TEST(ChartRenderer, AClearLinePenDrawsOnlyThePoints) {
  struct Case {
    const char* name;
    uint8_t style;
    bool visible;
    bool eachPoint;
  };
  // Three ways of leaving the line undrawn are tried: the psClear style, an invisible pen, and
  // psClear with ColorEachPoint on.
  const Case cases[] = {{"clear", psClear, true, false}, {"hidden", psSolid, false, false},
                        {"clear, a colour per point", psClear, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TChartModel c = PlainChart();
    FixAxis(c.LeftAxis, 0, 10);
    TChartSeries& s = SeriesWith(c, stLine, {2, 8}, kRed);
    s.Common.ColorEachPoint = k.eachPoint;
    // Each point's own colour is also set to red, so that per-point colouring still paints red
    // pointers.
    for (auto& p : s.Points) p.Color = kRed;
    s.Line.LinePen.Style = k.style;
    s.Line.LinePen.Visible = k.visible;
    s.Line.LinePen.Width = 3;
    const TRendered r = RenderOffThread(c);
    const TChartGeometry& g = r.Geometry;
    // The segment's midpoint at (0.5, 5) must stay background, while both pointers on their points
    // must be red.
    EXPECT_NE(Pixel(r.Image, {g.Horizontal.Map(0.5), g.Vertical.Map(5)}), QColor(Qt::red));
    EXPECT_EQ(Pixel(r.Image, {g.Horizontal.Map(0), g.Vertical.Map(2)}), QColor(Qt::red));
    EXPECT_EQ(Pixel(r.Image, {g.Horizontal.Map(1), g.Vertical.Map(8)}), QColor(Qt::red));
  }
}

// Pixels of the colour inside rect.
int CountColour(const QImage& img, const QRect& rect, const QColor& colour) {
  // The rectangle is clamped to the image, so only its overlap with the image is counted; an empty
  // or fully outside rectangle yields 0.
  int n = 0;
  for (int y = std::max(0, rect.top()); y <= std::min(img.height() - 1, rect.bottom()); ++y)
    for (int x = std::max(0, rect.left()); x <= std::min(img.width() - 1, rect.right()); ++x)
      n += img.pixelColor(x, y) == colour;
  return n;
}

TEST(ChartRenderer, ThePiesOtherSliceHasOneLegendEntryAndOneMark) {
  TChartModel c = PlainChart();
  c.Legend.Visible = true;
  c.Legend.TextStyle = ltsRightValue;
  c.Legend.ShadowSize = 0;
  TChartSeries& s = *AddChartSeries(c, stPie);
  s.Points.clear();
  // The total is 20 and 15 % of it is 3; a and b (1 and 2) fall below that and merge into an other
  // slice of 3, the same as c's value.
  const TColor colours[] = {kRed, kGreen, kBlue, kMagenta};
  const char* labels[] = {"a", "b", "c", "d"};
  const double values[] = {1, 2, 3, 14};
  for (int i = 0; i < 4; ++i) s.AddPoint(i, values[i], QString::fromLatin1(labels[i]), colours[i]);
  s.Pie.OtherStyle = poBelowPercent;
  s.Pie.OtherValue = 15;  // a (5 %) and b (10 %)
  s.Common.MarksVisible = true;
  s.Common.MarksStyle = smsLabelValue;
  const TRendered r = RenderOffThread(c, QSize(480, 320));
  const TChartGeometry& g = r.Geometry;
  ASSERT_EQ(g.Slices.size(), 3u);
  // The other slice's colour comes from the geometry; it must differ from red and green so the
  // legend counts below can tell it apart from a and b.
  const QColor other = g.Slices[2].Color;
  EXPECT_NE(other, QColor(Qt::red));
  EXPECT_NE(other, QColor(Qt::green));
  // The legend shows the slices as drawn: c, d and the other slice, never a or b.
  EXPECT_EQ(CountColour(r.Image, g.LegendRect, QColor(Qt::red)), 0);
  EXPECT_EQ(CountColour(r.Image, g.LegendRect, QColor(Qt::green)), 0);
  EXPECT_GT(CountColour(r.Image, g.LegendRect, QColor(Qt::blue)), 10);
  EXPECT_GT(CountColour(r.Image, g.LegendRect, other), 10);
  ASSERT_EQ(g.LegendEntries.size(), 3u);
  // With ltsRightValue an entry reads its label followed by its value, and the other slice carries
  // the summed value 3.
  EXPECT_EQ(g.LegendEntries[0].Text, QStringLiteral("c 3"));
  EXPECT_EQ(g.LegendEntries[2].Text, QStringLiteral("Other 3"));
  EXPECT_EQ(g.LegendEntries[2].Color, other);
  // One mark per slice; the other slice's shows its own label and value.
  ASSERT_EQ(g.Marks.size(), 3u);
  EXPECT_EQ(g.Marks[0].Text, QStringLiteral("c 3"));
  EXPECT_EQ(g.Marks[2].Text, QStringLiteral("Other 3"));
}

TEST(ChartRenderer, MarksSitOnTheirOwnSegments) {
  struct Case {
    const char* name;
    TSeriesType kind;
    uint8_t mode;  // multi-bar mode, or multi-area mode for areas
    std::vector<double> expectedTops;  // per series, along the value axis
  };
  // Each series holds two points, of value 1 and of value 3. Stacked to 100 %, the first tops at 1
  // / (1 + 3) = 25 and the second at 100. Plainly stacked, they top at 1 and 4. Side by side, each
  // tops at its own value.
  const Case cases[] = {
      {"stacked 100% bars", stBar, TMultiBarMode::mbStacked100, {25, 100}},
      {"stacked 100% areas", stArea, maStacked100, {25, 100}},
      {"stacked bars", stBar, TMultiBarMode::mbStacked, {1, 4}},
      {"bars side by side", stBar, TMultiBarMode::mbSide, {1, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TChartModel c = PlainChart();
    TChartSeries& a = SeriesWith(c, k.kind, {1, 1}, kRed);
    TChartSeries& b = SeriesWith(c, k.kind, {3, 3}, kGreen);
    for (TChartSeries* s : {&a, &b}) {
      s->Bar.MultiBar = k.mode;
      // The case's mode is written to both the bar field and the area field, so one table serves
      // bars and areas alike.
      s->Area.MultiArea = k.mode;
      s->Common.MarksVisible = true;
      s->Common.MarksStyle = smsValue;
    }
    const TRendered r = RenderOffThread(c, QSize(480, 360));
    const TChartGeometry& g = r.Geometry;
    // Two series of two points give four marks, ordered series by series, so m / 2 is the series
    // index.
    ASSERT_EQ(g.Marks.size(), 4u);
    for (size_t m = 0; m < 4; ++m) {
      SCOPED_TRACE(m);
      const size_t series = m / 2;
      EXPECT_NEAR(g.Marks[m].Anchor.y(), g.Vertical.Map(k.expectedTops[series]), 1.5);
      if (k.kind == stBar) {
        // Over the middle of its own bar.
        const QColor own = series == 0 ? QColor(Qt::red) : QColor(Qt::green);
        // Three pixels below the anchor must lie in the fill of the mark's own bar.
        EXPECT_EQ(Pixel(r.Image, g.Marks[m].Anchor + QPointF(0, 3)), own);
      }
    }
  }
}

TEST(ChartRenderer, ALegendAcrossWrapsItsEntriesIntoRowsInsideTheChart) {
  // Twelve distinct colours, one per series; the check below needs the swatch of each to appear
  // inside the legend.
  const TColor colours[] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FF00FF, 0x0000FFFF, 0x00FFFF00,
                            0x00000080, 0x00008000, 0x00800000, 0x00800080, 0x00008080, 0x00808000};
  for (uint8_t alignment : {laTop, laBottom}) {
    SCOPED_TRACE(int(alignment));
    TChartModel c = PlainChart();
    c.Legend.Visible = true;
    c.Legend.Alignment = alignment;
    c.Legend.ShadowSize = 0;
    for (int i = 0; i < 12; ++i) {
      TChartSeries& s = SeriesWith(c, stLine, {1, 2}, colours[i]);
      // Long titles make twelve entries too wide for a single row on a 360-pixel image.
      s.Common.Title = QStringLiteral("Monthly revenue %1").arg(i + 1);
    }
    const TRendered r = RenderOffThread(c, QSize(360, 300));
    const TChartGeometry& g = r.Geometry;
    // The legend width is streamed out to help diagnose a failure.
    EXPECT_TRUE(g.ChartRect.contains(g.LegendRect)) << g.LegendRect.width();
    EXPECT_FALSE(g.LegendRect.intersects(g.PlotRect));
    // Every series' swatch is inside the legend's frame.
    for (TColor colour : colours) {
      const QColor q = ToQColor(colour);
      EXPECT_GT(CountColour(r.Image, g.LegendRect, q), 10) << q.name().toStdString();
    }
    ASSERT_EQ(g.LegendEntries.size(), 12u);
    // Distinct top edges of the entry rectangles count the rows; more than one row shows the
    // entries wrapped.
    std::set<int> rows;
    for (const auto& e : g.LegendEntries) {
      EXPECT_TRUE(g.LegendRect.contains(e.Rect));
      rows.insert(e.Rect.top());
    }
    EXPECT_GT(rows.size(), 1u);
  }
}

TEST(ChartRenderer, TitleLinesEndingInALineBreakHaveNoEmptyLineAfterThem) {
  struct Case {
    const char* stored;
    const char* same;
  };
  // Each stored text ends in CR LF and must lay out exactly like the same text without the
  // trailing break.
  for (const Case& k : {Case{"Sales\r\n", "Sales"}, Case{"Sales\r\n2024\r\n", "Sales\r\n2024"}}) {
    SCOPED_TRACE(k.stored);
    TChartModel c = PlainChart();
    SeriesWith(c, stLine, {1, 2}, kRed);
    c.Title.Text = QString::fromLatin1(k.stored);
    c.Foot.Text = QString::fromLatin1(k.stored);
    const TRendered stored = RenderOffThread(c);
    c.Title.Text = QString::fromLatin1(k.same);
    c.Foot.Text = QString::fromLatin1(k.same);
    const TRendered same = RenderOffThread(c);
    // Equal title, foot and plot rectangles show that no empty line took any room.
    EXPECT_EQ(stored.Geometry.TitleRect, same.Geometry.TitleRect);
    EXPECT_EQ(stored.Geometry.FootRect, same.Geometry.FootRect);
    EXPECT_EQ(stored.Geometry.PlotRect, same.Geometry.PlotRect);
  }
}

TEST(ChartRenderer, AxisScalesMapLinearLogarithmicAndInverted) {
  struct Case {
    bool log, inverted;
    double min, max, value, expected;
  };
  // A linear 0..100 axis maps 25 to 25, and inverted to 75. A logarithmic 1..1000 axis spans three
  // decades, so 10 sits at one third (33.3) and 100 at two thirds; inverted, 10 sits at 66.7.
  const Case cases[] = {
      {false, false, 0, 100, 25, 25},  {false, true, 0, 100, 25, 75},  {true, false, 1, 1000, 10, 100 / 3.0},
      {true, false, 1, 1000, 100, 200 / 3.0}, {true, true, 1, 1000, 10, 200 / 3.0},
  };
  for (const Case& k : cases) {
    TAxisScale s;
    s.Logarithmic = k.log;
    s.Inverted = k.inverted;
    s.Min = k.min;
    s.Max = k.max;
    // A pixel span of 0 to 100 lets the expected values read as percentages of the axis.
    s.From = 0;
    s.To = 100;
    EXPECT_NEAR(s.Map(k.value), k.expected, 1e-9);
  }
}

TEST(ChartRenderer, AutomaticAxesCoverTheData) {
  TChartModel c = PlainChart();
  SeriesWith(c, stLine, {-3, 47, 12}, kRed);
  const TRendered r = RenderOffThread(c);
  // The automatic range must include -3 and 47 on the value axis and x 0 to 2 on the horizontal
  // axis.
  EXPECT_LE(r.Geometry.Vertical.Min, -3);
  EXPECT_GE(r.Geometry.Vertical.Max, 47);
  EXPECT_LE(r.Geometry.Horizontal.Min, 0);
  EXPECT_GE(r.Geometry.Horizontal.Max, 2);
}

// One chart per kind, flat and in 3-D, saved for looking at; each must show its series
// colour over a good share of the plot.
TEST(ChartRenderer, SampleImagesOfEveryKind) {
  // OVARO_BINARY_DIR must be a string-literal macro for it to join the path literal at compile
  // time.
  const QString dir = QStringLiteral(OVARO_BINARY_DIR "/chart_samples");
  QDir().mkpath(dir);
  const char* names[] = {"line", "bar", "hbar", "area", "point", "pie"};
  // Kinds are iterated by value and used to index names[], which assumes stLine to stPie are the
  // values 0 to 5 in the order of that array.
  for (int kind = stLine; kind <= stPie; ++kind) {
    for (bool three : {false, true}) {
      SCOPED_TRACE(names[kind]);
      // A default-constructed model is used rather than PlainChart, so the samples show the
      // default look.
      TChartModel c;
      c.View3D = three;
      c.Title.Text = QString::fromLatin1(names[kind]) + (three ? " 3-D" : " flat");
      c.Foot.Text = QStringLiteral("foot");
      TChartSeries& s = *AddChartSeries(c, kind);
      s.DataString = QStringLiteral("0,120,Jan\r\n1,340,Feb\r\n2,210,Mar\r\n3,460,Apr\r\n4,380,May\r\n5,90,Jun");
      // The parse result is not checked here, unlike in the x-order test.
      ParseChartDataString(s);
      s.Common.MarksVisible = kind == stBar || kind == stPie;
      if (kind == stBar) {
        // The bar sample gets a second series, so its image shows two sets of bars.
        TChartSeries& t = *AddChartSeries(c, stBar);
        t.DataString = QStringLiteral("0,60\r\n1,200\r\n2,330\r\n3,150\r\n4,240\r\n5,310");
        ParseChartDataString(t);
      }
      const TRendered r = RenderOffThread(c, QSize(480, 320));
      ASSERT_TRUE(r.Image.save(dir + QLatin1Char('/') + QString::fromLatin1(names[kind]) +
                               (three ? "_3d.png" : "_flat.png")));
      // The probe colour is whatever ChartPointColor gives the first point, since the sample sets
      // no colour of its own.
      const QColor colour = ToQColor(ChartPointColor(s, 0));
      int hits = 0;
      // Every second pixel each way is sampled, a quarter of the image, against thresholds of 20
      // for thin lines and points and 400 for filled kinds.
      for (int y = 0; y < r.Image.height(); y += 2)
        for (int x = 0; x < r.Image.width(); x += 2) hits += r.Image.pixelColor(x, y) == colour;
      EXPECT_GT(hits, kind == stPoint || kind == stLine ? 20 : 400);
    }
  }
}

// Charts that show this renderer's layout rules, saved for looking at: bars over dates,
// a points-only line, a pie with an other slice, a legend of many entries below.
TEST(ChartRenderer, SampleImagesOfLayouts) {
  const QString dir = QStringLiteral(OVARO_BINARY_DIR "/chart_samples");
  QDir().mkpath(dir);
  // Renders on the test thread rather than through RenderOffThread, keeps no geometry, and only
  // checks that the file saved.
  auto save = [&](const TChartModel& c, const char* name) {
    const QImage image = RenderChart(c, QSize(480, 320));
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + QString::fromLatin1(name)));
  };
  {
    TChartModel c;
    c.View3D = false;
    // The trailing CR LF in the title is the case covered by the line-break test.
    c.Title.Text = QStringLiteral("Orders per month\r\n");
    TChartSeries& s = *AddChartSeries(c, stBar);
    s.Points.clear();
    s.Common.XValues.DateTime = true;
    s.Common.MarksVisible = true;
    s.Common.MarksStyle = smsValue;
    const double values[] = {120, 340, 210, 460, 380, 90};
    // x values are QDate day counts from the fixed origin in the code to the first day of each of
    // six months, matching the DateTime x values.
    for (int m = 0; m < 6; ++m) s.AddPoint(double(QDate(1899, 12, 30).daysTo(QDate(2024, m + 1, 1))), values[m]);
    save(c, "layout_date_bars.png");
  }
  {
    TChartModel c;
    c.View3D = false;
    TChartSeries& s = *AddChartSeries(c, stLine);
    // Points are given out of x order, as in the x-order test.
    s.DataString = QStringLiteral("4,30\r\n0,12\r\n2,45\r\n1,20\r\n3,38\r\n5,8");
    ParseChartDataString(s);
    // The clear line pen together with circle pointers leaves only the points drawn.
    s.Line.LinePen.Style = psClear;
    s.Pointer.Style = psCircle;
    save(c, "layout_points_only.png");
  }
  {
    TChartModel c;
    TChartSeries& s = *AddChartSeries(c, stPie);
    // The total is 89 and 10 % of it is 8.9; East, West and Centre (4, 3 and 2) fall below that
    // and group into one other slice of 9.
    s.DataString = QStringLiteral("0,50,North\r\n1,30,South\r\n2,4,East\r\n3,3,West\r\n4,2,Centre");
    ParseChartDataString(s);
    s.Pie.OtherStyle = poBelowPercent;
    s.Pie.OtherValue = 10;
    s.Common.MarksVisible = true;
    save(c, "layout_pie_other.png");
  }
  {
    TChartModel c;
    c.View3D = false;
    c.Legend.Alignment = laBottom;
    // Ten long series titles in a bottom legend to bring the entries into several rows.
    for (int i = 0; i < 10; ++i) {
      TChartSeries& s = *AddChartSeries(c, stLine);
      s.Common.Title = QStringLiteral("Revenue of branch %1").arg(i + 1);
      s.Pointer.Visible = false;
    }
    save(c, "layout_legend_rows.png");
  }
}

}  // namespace
}  // namespace ovaro
