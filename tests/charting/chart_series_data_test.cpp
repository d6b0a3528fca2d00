// New series and the series' own data text.

#include <gtest/gtest.h>

#include "charting/chart_series_data.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// Each line is read as x, y and an optional label. The label is the rest of the line, commas
// included, and keeps its own spaces, as in " my label". Both CRLF and bare LF end a line. The
// parser returns the 1-based number of the first bad line, or 0. It keeps the points read before
// that line. For example, "1,2,a\r\n\r\n5,6" keeps one point and returns 2, because the empty
// second line is bad.
TEST(ChartSeriesData, LinesParseOrStopAtTheFirstBadOne) {
  struct Case {
    const char* text;
    int badLine;           // 0: all good
    size_t points;         // points kept
    double x, y;           // of the last kept point
    const char* label;     // of the last kept point
  };
  const Case cases[] = {
      {"5", 1, 0, 0, 0, ""},
      {",x", 1, 0, 0, 0, ""},
      {"1,,x", 1, 0, 0, 0, ""},
      {"1, 2 , my label", 0, 1, 1, 2, " my label"},
      {"1,2\r\n3,4,four\r\n", 0, 2, 3, 4, "four"},
      {"1,2,a\r\n\r\n5,6", 2, 1, 1, 2, "a"},
      {"1,2,a,b,c", 0, 1, 1, 2, "a,b,c"},
      {" 7 ,8.5", 0, 1, 7, 8.5, ""},
      {"1,2\r\nx,3", 2, 1, 1, 2, ""},
      {"1,2\n3,4", 0, 2, 3, 4, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TChartSeries s;
    s.DataString = QString::fromUtf8(k.text);
    EXPECT_EQ(ParseChartDataString(s), k.badLine);
    // The size is asserted, not expected, so back() is never read on an empty vector.
    ASSERT_EQ(s.Points.size(), k.points);
    if (k.points) {
      EXPECT_EQ(s.Points.back().X, k.x);
      EXPECT_EQ(s.Points.back().Y, k.y);
      EXPECT_EQ(s.Points.back().Label, QString::fromUtf8(k.label));
      // Parsed points never carry a colour of their own: every one gets the automatic colour.
      EXPECT_EQ(s.Points.back().Color, clChartAutomatic);
    }
  }
}

// The x order sorts the points by X, and a sort never reorders equal X values. With loNone the
// points stay in text order. Descending gives 3, 2, 2, 1, and "two" still comes before "again".
TEST(ChartSeriesData, PointsTakeTheOrderOfTheirXValues) {
  struct Case {
    uint8_t order;
    std::vector<double> xs;
    std::vector<const char*> labels;
  };
  // Two points share x = 2: they keep the order they came in.
  const Case cases[] = {
      {loAscending, {1, 2, 2, 3}, {"one", "two", "again", "three"}},
      {loDescending, {3, 2, 2, 1}, {"three", "two", "again", "one"}},
      {loNone, {3, 1, 2, 2}, {"three", "one", "two", "again"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.order));
    TChartSeries s;
    s.Common.XValues.Order = k.order;
    // The text order (3, 1, 2, 2) differs from both sorted orders, so every case shows its effect.
    s.DataString = QStringLiteral("3,30,three\r\n1,10,one\r\n2,20,two\r\n2,25,again");
    // Asserted so that the order checks run only on a fully parsed series.
    ASSERT_EQ(ParseChartDataString(s), 0);
    std::vector<double> xs;
    QStringList labels, want;
    for (const auto& p : s.Points) {
      xs.push_back(p.X);
      labels << p.Label;
    }
    for (const char* l : k.labels) want << QString::fromLatin1(l);
    EXPECT_EQ(xs, k.xs);
    EXPECT_EQ(labels, want);
  }
}

// On the desktop the error becomes one information request whose text names the line. In web mode
// no request is made at all. The scripted UI collects the requests so that nothing is shown.
TEST(ChartSeriesData, DataErrorMessageShowsOutsideWebApplicationsOnly) {
  {
    test::ScopedScriptedUi ui;
    test::ScopedMode mode(test::ScopedMode::Desktop);
    ShowChartDataError(3);
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_EQ(ui.requests()[0].text, QStringLiteral("Chart data error. (Line 3)"));
    EXPECT_EQ(ui.requests()[0].title, QStringLiteral("Information"));
  }
  {
    test::ScopedScriptedUi ui;
    test::ScopedMode mode(test::ScopedMode::Web);
    ShowChartDataError(3);
    EXPECT_TRUE(ui.requests().empty());
  }
}

// A new series takes the smallest n for which no series is titled "Series n". Renaming the first
// series to "A" frees 1 again. After that, 1 and 2 are taken, so the next title is "Series 3".
// Kinds 6 and -1 give nullptr and add nothing, so only 4 series exist.
TEST(ChartSeriesData, NewSeriesGetSevenRandomPointsAndTheSmallestFreeTitle) {
  TChartModel c;
  TChartSeries* a = AddChartSeries(c, stBar);
  TChartSeries* b = AddChartSeries(c, stPie);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Common.Title, QStringLiteral("Series 1"));
  EXPECT_EQ(b->Common.Title, QStringLiteral("Series 2"));
  a->Common.Title = QStringLiteral("A");
  EXPECT_EQ(AddChartSeries(c, stLine)->Common.Title, QStringLiteral("Series 1"));
  EXPECT_EQ(AddChartSeries(c, stArea)->Common.Title, QStringLiteral("Series 3"));
  EXPECT_EQ(AddChartSeries(c, 6), nullptr);
  EXPECT_EQ(AddChartSeries(c, -1), nullptr);
  EXPECT_EQ(c.SeriesCount(), 4);

  EXPECT_EQ(a->DataSourceType, dstDataString);
  EXPECT_TRUE(a->DataSetName.isEmpty());
  // Splitting gives exactly 7 parts, so the generated text has no trailing line break. Each line
  // is "i,y,Labeli" with y in 0..999, and the same values are already parsed into Points.
  const QStringList lines = a->DataString.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 7);
  ASSERT_EQ(a->Points.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    const QStringList parts = lines[i].split(QLatin1Char(','));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toInt(), i);
    const int y = parts[1].toInt();
    EXPECT_TRUE(y >= 0 && y <= 999);
    EXPECT_EQ(parts[2], QStringLiteral("Label") + QString::number(i));
    EXPECT_EQ(a->Points[size_t(i)].Y, y);
    EXPECT_EQ(a->Points[size_t(i)].Label, parts[2]);
  }
}

}  // namespace
}  // namespace ovaro
