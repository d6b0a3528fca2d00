// Axis labels, ticks and grid as the renderer lays them out: labels never overlap, a
// stored increment is the smallest step, and the axis settings (minor grid, position,
// centred grid, labels on the axis, multi-line labels, ticks, exact date-times, label
// styles, wall size, zoomed text) show.

#include <QDate>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

#include "charting/chart_paint.h"
#include "charting/chart_renderer.h"
#include "charting/chart_series_data.h"
#include "charting/plain_chart.h"

// Lets gtest show QString values as quoted text in failure messages instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ovaro {
namespace {

// TColor holds red in the low byte and blue in the third. The tests compare kBlue with Qt::blue
// and kMagenta with Qt::magenta.
constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kMagenta = 0x00FF00FF;

using test::PlainChart;

// Removes the points AddChartSeries adds, and hides the bar pen and the pointer. Each test's
// points and colours are then the only ones drawn.
TChartSeries& Series(TChartModel& c, TSeriesType kind, TColor colour = kRed) {
  TChartSeries& s = *AddChartSeries(c, kind);
  s.Points.clear();
  s.Common.SeriesColor = colour;
  s.Bar.BarPen.Visible = false;
  s.Pointer.Visible = false;
  return s;
}

TChartGeometry Render(const TChartModel& c, QSize size = QSize(400, 300), QImage* image = nullptr) {
  TChartGeometry g;
  // RenderChart fills g with the laid-out geometry. The image is kept only when the caller asks
  // for it.
  const QImage shown = RenderChart(c, size, &g);
  if (image) *image = shown;
  return g;
}

// Neighbouring labels leave room between them along the axis.
void ExpectApart(const TAxisGeometry& axis, bool horizontal) {
  for (size_t i = 1; i < axis.Labels.size(); ++i) {
    const QRectF a = axis.Labels[i - 1].Rect, b = axis.Labels[i].Rect;
    // Horizontal labels need a strict gap between them. Vertical labels only must not intersect.
    if (horizontal) EXPECT_LT(a.right(), b.left()) << axis.Labels[i].Text.toStdString();
    else EXPECT_FALSE(a.intersects(b)) << axis.Labels[i].Text.toStdString();
  }
}

// Coordinates are rounded to the nearest pixel before reading.
QColor At(const QImage& img, double x, double y) { return img.pixelColor(int(std::lround(x)), int(std::lround(y))); }

// A line of the colour through (x, y) within a pixel, across (dx, dy).
bool LineNear(const QImage& img, double x, double y, const QColor& colour, int dx, int dy) {
  // Checks the pixel and its two neighbours across the line, so a line drawn one pixel off still
  // counts.
  for (int d = -1; d <= 1; ++d)
    if (At(img, x + d * dx, y + d * dy) == colour) return true;
  return false;
}

TEST(ChartAxes, LabelsNeverOverlapAndAnIncrementIsTheSmallestStep) {
  {
    SCOPED_TRACE("200 labelled bars");
    TChartModel c = PlainChart();
    TChartSeries& s = Series(c, stBar);
    // Two hundred labelled bars cannot all fit in 400 pixels. Labels are skipped, but the first is
    // always kept.
    for (int i = 0; i < 200; ++i) s.AddPoint(i, 1 + i % 7, QStringLiteral("Label %1").arg(i));
    const TChartGeometry g = Render(c);
    const TAxisGeometry& bottom = g.Axes[sideBottom];
    EXPECT_GT(bottom.Labels.size(), 2u);
    EXPECT_LT(bottom.Labels.size(), 40u);
    EXPECT_EQ(bottom.Labels.front().Text, QStringLiteral("Label 0"));
    ExpectApart(bottom, true);
  }
  {
    SCOPED_TRACE("increment 1 over 0 .. 10000");
    TChartModel c = PlainChart();
    // An increment of 1 over 0 to 10000 would need ten thousand labels. The step grows to a whole
    // number of at least 1 until the labels fit.
    c.LeftAxis.Increment = 1;
    TChartSeries& s = Series(c, stLine);
    s.AddPoint(0, 0);
    s.AddPoint(1, 10000);
    const TChartGeometry g = Render(c);
    const TAxisGeometry& left = g.Axes[sideLeft];
    ASSERT_GT(left.Labels.size(), 2u);
    EXPECT_LT(left.Labels.size(), 30u);
    const double step = left.Labels[1].Value - left.Labels[0].Value;
    EXPECT_GE(step, 1);
    EXPECT_NEAR(step, std::round(step), 1e-9);
    ExpectApart(left, false);
  }
  {
    SCOPED_TRACE("increment 25 with room for it");
    TChartModel c = PlainChart();
    c.LeftAxis.Increment = 25;
    TChartSeries& s = Series(c, stLine);
    s.AddPoint(0, 0);
    s.AddPoint(1, 100);
    // At 600 pixels high there is room for every step of 25, giving exactly the five labels 0, 25,
    // 50, 75 and 100.
    const TChartGeometry g = Render(c, QSize(400, 600));
    std::vector<double> values;
    for (const auto& l : g.Axes[sideLeft].Labels) values.push_back(l.Value);
    EXPECT_EQ(values, (std::vector<double>{0, 25, 50, 75, 100}));
  }
  {
    SCOPED_TRACE("wide formatted numbers");
    TChartModel c = PlainChart();
    // Thousands separators and two decimals make labels as wide as "2,500,000.00".
    c.BottomAxis.AxisValuesFormat = QStringLiteral("#,##0.00");
    TChartSeries& s = Series(c, stPoint);
    s.AddPoint(0, 1);
    s.AddPoint(2500000, 2);
    const TChartGeometry g = Render(c);
    EXPECT_GT(g.Axes[sideBottom].Labels.size(), 1u);
    ExpectApart(g.Axes[sideBottom], true);
    // The chart makes room for the end labels: each is whole inside it.
    for (const auto& label : g.Axes[sideBottom].Labels)
      EXPECT_TRUE(QRectF(g.ChartRect).contains(label.Rect)) << label.Text.toStdString();
  }
  {
    SCOPED_TRACE("three years of dates");
    TChartModel c = PlainChart();
    TChartSeries& s = Series(c, stLine);
    s.Common.XValues.DateTime = true;
    // Day serials start at 45000 and step every five days for about three years.
    for (int d = 0; d < 3 * 365; d += 5) s.AddPoint(45000 + d, d % 17);
    const TChartGeometry g = Render(c);
    EXPECT_GT(g.Axes[sideBottom].Labels.size(), 1u);
    ExpectApart(g.Axes[sideBottom], true);
  }
}

// A chart with one line series over 0 .. 10 both ways, values as labels.
TChartModel LineChart() {
  TChartModel c = PlainChart();
  TChartSeries& s = Series(c, stLine);
  // Only the grid and axis lines are drawn, so the colour checks below see nothing else.
  s.Line.LinePen.Visible = false;
  for (int i = 0; i <= 10; ++i) s.AddPoint(i, i);
  for (TChartAxis* a : {&c.LeftAxis, &c.BottomAxis}) {
    // With both axes fixed to 0 to 10 and an increment of 2, the labels and ticks fall at 0, 2, 4,
    // 6, 8 and 10.
    test::FixAxis(*a, 0, 10);
    a->Increment = 2;
  }
  return c;
}

TEST(ChartAxes, TheMinorGridRunsBetweenTheTicks) {
  TChartModel c = LineChart();
  c.LeftAxis.MinorGrid = {kBlue, pmCopy, psSolid, true, 1};
  // One minor tick between each pair of major ticks puts minor grid lines at 1, 3, 5, 7 and 9.
  // That is five lines for the five gaps.
  c.LeftAxis.MinorTickCount = 1;
  QImage img;
  const TChartGeometry g = Render(c, QSize(400, 300), &img);
  const double x = g.PlotRect.center().x();
  EXPECT_TRUE(LineNear(img, x, g.Vertical.Map(3), QColor(Qt::blue), 0, 1));  // halfway between 2 and 4
  EXPECT_FALSE(LineNear(img, x, g.Vertical.Map(4), QColor(Qt::blue), 0, 1));
  EXPECT_EQ(g.Axes[sideLeft].MinorGrid.size(), 5u);
}

TEST(ChartAxes, ACentredGridRunsBetweenTheLabels) {
  TChartModel c = LineChart();
  c.BottomAxis.Grid = {kBlue, pmCopy, psSolid, true, 1};
  for (bool centred : {false, true}) {
    SCOPED_TRACE(centred);
    c.BottomAxis.GridCentered = centred;
    QImage img;
    const TChartGeometry g = Render(c, QSize(400, 300), &img);
    const double y = g.PlotRect.center().y() + 7;
    // Uncentred grid lines stand on the labels at even values. Centred lines move halfway between
    // them, to odd values such as 3.
    EXPECT_TRUE(LineNear(img, g.Horizontal.Map(centred ? 3 : 4), y, QColor(Qt::blue), 1, 0));
    EXPECT_FALSE(LineNear(img, g.Horizontal.Map(centred ? 4 : 3), y, QColor(Qt::blue), 1, 0));
  }
}

TEST(ChartAxes, ThePositionPercentMovesTheAxisIntoThePlot) {
  TChartModel c = LineChart();
  c.LeftAxis.AxisPen = {kMagenta, pmCopy, psSolid, true, 1};
  // At 50 percent the axis line sits halfway across the plot. For a plot from x = 50 and 300 wide,
  // that is x = 200.
  c.LeftAxis.PositionPercent = 50;
  QImage img;
  const TChartGeometry g = Render(c, QSize(400, 300), &img);
  const QRect plot = g.PlotRect;
  // Line holds the axis's x position, checked to within a pixel.
  EXPECT_NEAR(g.Axes[sideLeft].Line, plot.left() + plot.width() / 2.0, 1);
  EXPECT_TRUE(LineNear(img, plot.left() + plot.width() / 2.0, plot.center().y() + 5, QColor(Qt::magenta), 1, 0));
  EXPECT_FALSE(LineNear(img, plot.left(), plot.center().y() + 5, QColor(Qt::magenta), 1, 0));
  // Its labels stand beside it.
  ASSERT_FALSE(g.Axes[sideLeft].Labels.empty());
  EXPECT_GT(g.Axes[sideLeft].Labels.front().Rect.left(), plot.left());
}

TEST(ChartAxes, LabelsOffTheAxisStayWithinItsEnds) {
  TChartModel c = LineChart();
  // Six decimals make the labels wide enough for the end labels to pass the plot's sides when they
  // are centred on their ticks.
  c.BottomAxis.AxisValuesFormat = QStringLiteral("0.000000");
  for (bool onAxis : {true, false}) {
    SCOPED_TRACE(onAxis);
    c.BottomAxis.LabelsOnAxis = onAxis;
    const TChartGeometry g = Render(c);
    const auto& labels = g.Axes[sideBottom].Labels;
    ASSERT_FALSE(labels.empty());
    // The end labels reach past the plot's sides only when they may.
    const bool past = labels.front().Rect.left() < g.PlotRect.left() - 0.5 ||
                      labels.back().Rect.right() > g.PlotRect.right() + 0.5;
    EXPECT_EQ(past, onAxis);
  }
}

TEST(ChartAxes, MultiLineLabelsBreakAtSpaces) {
  TChartModel c = PlainChart();
  c.BottomAxis.LabelsMultiLine = true;
  TChartSeries& s = Series(c, stBar);
  s.AddPoint(0, 1, QStringLiteral("Jan 2024"));
  s.AddPoint(1, 2, QStringLiteral("Feb 2024"));
  const TChartGeometry g = Render(c);
  const auto& labels = g.Axes[sideBottom].Labels;
  ASSERT_EQ(labels.size(), 2u);
  // The space becomes a line break, so "Jan 2024" is laid out as two lines.
  EXPECT_EQ(labels[0].Text, QStringLiteral("Jan\n2024"));
  TChartModel single = c;
  single.BottomAxis.LabelsMultiLine = false;
  const TChartGeometry one = Render(single);
  ASSERT_EQ(one.Axes[sideBottom].Labels.size(), 2u);
  // Two lines stand about twice as tall as one and narrower than the whole text.
  EXPECT_NEAR(labels[0].Rect.height(), 2 * one.Axes[sideBottom].Labels[0].Rect.height(), 2);
  EXPECT_LT(labels[0].Rect.width(), one.Axes[sideBottom].Labels[0].Rect.width());
}

TEST(ChartAxes, TicksStandAtSkippedLabelsUnlessOnLabelsOnly) {
  TChartModel c = PlainChart();
  TChartSeries& s = Series(c, stBar);
  // Sixty labelled bars force skipped labels. Ticks then stand either at all 60 points or only
  // where a label stays.
  for (int i = 0; i < 60; ++i) s.AddPoint(i, 1, QStringLiteral("Item %1").arg(i));
  for (bool onLabelsOnly : {true, false}) {
    SCOPED_TRACE(onLabelsOnly);
    c.BottomAxis.TickOnLabelsOnly = onLabelsOnly;
    const TChartGeometry g = Render(c);
    const TAxisGeometry& bottom = g.Axes[sideBottom];
    EXPECT_LT(bottom.Labels.size(), 60u);
    EXPECT_EQ(bottom.Ticks.size(), onLabelsOnly ? bottom.Labels.size() : 60u);
  }
}

TEST(ChartAxes, MarkAndTextLabelStyles) {
  TChartModel c = PlainChart();
  TChartSeries& s = Series(c, stBar);
  s.Common.MarksStyle = smsValue;
  s.AddPoint(0, 120, QStringLiteral("Jan"));
  s.AddPoint(1, 340, QStringLiteral("Feb"));
  // The mark style takes its texts from the point marks, here the values 120 and 340, instead of
  // the point labels.
  c.BottomAxis.LabelStyle = talMark;
  QStringList texts;
  for (const auto& l : Render(c).Axes[sideBottom].Labels) texts << l.Text;
  EXPECT_EQ(texts, QStringList({"120", "340"}));
  // Text style shows the point labels only: unlabelled points give no value labels.
  c.BottomAxis.LabelStyle = talText;
  // Clearing every point label leaves the text style with nothing to show.
  for (auto& p : s.Points) p.Label.clear();
  EXPECT_TRUE(Render(c).Axes[sideBottom].Labels.empty());
  c.BottomAxis.LabelStyle = talAuto;
  // The automatic style falls back to values, giving one label per point.
  EXPECT_EQ(Render(c).Axes[sideBottom].Labels.size(), 2u);
}

// Days since 1899-12-30.
double Day(int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

TEST(ChartAxes, ExactDateTimesFallOnTheFirstOfTheMonth) {
  TChartModel c = PlainChart();
  TChartSeries& s = Series(c, stLine);
  s.Common.XValues.DateTime = true;
  // Points fall on the tenth of each month. With "d mmm", a label falls on a first only when its
  // text starts with "1 ".
  for (int m = 1; m <= 12; ++m) s.AddPoint(Day(2024, m, 10), m);
  s.AddPoint(Day(2025, 1, 20), 3);
  c.BottomAxis.DateTimeFormat = QStringLiteral("d mmm");
  for (bool exact : {true, false}) {
    SCOPED_TRACE(exact);
    c.BottomAxis.ExactDateTime = exact;
    const TChartGeometry g = Render(c, QSize(700, 300));
    const auto& labels = g.Axes[sideBottom].Labels;
    ASSERT_GT(labels.size(), 3u);
    int firsts = 0;
    for (const auto& l : labels) firsts += l.Text.startsWith(QStringLiteral("1 "));
    // Exact date-times place every label on the first of a month. Without them, some labels fall
    // elsewhere.
    if (exact) EXPECT_EQ(firsts, int(labels.size()));
    else EXPECT_LT(firsts, int(labels.size()));
    ExpectApart(g.Axes[sideBottom], true);
  }
}

TEST(ChartAxes, AWallsSizeMakesItThick) {
  TChartModel c = LineChart();
  c.View3D = true;
  // The magenta left wall is 12 pixels thick. Its pen is hidden, so only the wall's fill colours
  // the pixels beside the plot.
  c.LeftWall = {false, {}, kMagenta, 12, false, {}};
  c.LeftWall.Pen.Visible = false;
  QImage img;
  const TChartGeometry g = Render(c, QSize(400, 300), &img);
  const QRect plot = g.PlotRect;
  // A point 6 pixels left of the plot lies inside the 12-pixel wall.
  EXPECT_EQ(At(img, plot.left() - 6, plot.center().y()), QColor(Qt::magenta));
  // The axis labels stand clear of it.
  ASSERT_FALSE(g.Axes[sideLeft].Labels.empty());
  EXPECT_LT(g.Axes[sideLeft].Labels.front().Rect.right(), plot.left() - 12);
  // With a size of 0, the same point no longer shows the wall colour.
  c.LeftWall.Size = 0;
  const TChartGeometry thin = Render(c, QSize(400, 300), &img);
  EXPECT_NE(At(img, thin.PlotRect.left() - 6, thin.PlotRect.center().y()), QColor(Qt::magenta));
}

TEST(ChartAxes, ZoomTextZoomsTheLabelsWithThePlot) {
  TChartModel c = LineChart();
  c.View3D = true;
  // A zoom of 200 percent doubles the plot. With ZoomText the label heights should double too,
  // within 0.3.
  c.View.Zoom = 200;
  c.View.ZoomText = false;
  const TChartGeometry plain = Render(c, QSize(600, 400));
  c.View.ZoomText = true;
  const TChartGeometry zoomed = Render(c, QSize(600, 400));
  ASSERT_FALSE(plain.Axes[sideBottom].Labels.empty());
  ASSERT_FALSE(zoomed.Axes[sideBottom].Labels.empty());
  EXPECT_NEAR(zoomed.Axes[sideBottom].Labels[0].Rect.height() / plain.Axes[sideBottom].Labels[0].Rect.height(), 2,
              0.3);
}

// Charts with many and long labels, saved for looking at.
TEST(ChartAxes, SampleImagesOfCrowdedAxes) {
  // OVARO_BINARY_DIR is the build directory. Only the save's success is checked, and the picture
  // is left for a person to look at.
  const QString dir = QStringLiteral(OVARO_BINARY_DIR "/chart_samples");
  QDir().mkpath(dir);
  TChartModel c;
  c.Title.Text = QStringLiteral("Daily orders\r\n");
  c.Legend.Alignment = laBottom;
  c.BottomAxis.LabelsMultiLine = true;
  c.LeftAxis.MinorGrid.Visible = true;
  c.LeftWall.Size = 8;
  TChartSeries& s = *AddChartSeries(c, stBar);
  s.Points.clear();
  s.Common.XValues.DateTime = true;
  // The bars take values 20 + (d × 37) mod 90, so their heights range from 20 to 109.
  for (int d = 0; d < 120; d += 3) s.AddPoint(Day(2024, 1, 1) + d, 20 + (d * 37) % 90);
  TChartSeries& t = *AddChartSeries(c, stLine);
  t.Points.clear();
  t.Common.XValues.DateTime = true;
  for (int d = 0; d < 120; d += 3) t.AddPoint(Day(2024, 1, 1) + d, 40 + (d * 13) % 50);
  // Six empty point series add only legend entries, crowding the legend without drawing anything.
  for (int i = 0; i < 6; ++i) AddChartSeries(c, stPoint)->Points.clear();
  for (auto& sp : c.Series) sp->Common.Title = QStringLiteral("A long series title ") + sp->Common.Title;
  ASSERT_TRUE(RenderChart(c, QSize(480, 320)).save(dir + QStringLiteral("/crowded_dates.png")));
}

}  // namespace
}  // namespace ovaro
