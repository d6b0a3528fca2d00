// The database chart kind: its payload through the component, its defaults and the
// widget that shows the chart.

#include <QWidget>
#include <gtest/gtest.h>

#include "charting/chart_series_data.h"
#include "components/charts/db_chart.h"
#include "payload_test_support.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::Load;
using test::Save;

// A new chart has no series or value selected (both -1), a 361 by 201 widget and a visible
// gradient from yellow to white.
TEST(DBChart, DefaultsAndPayloadRoundTrip) {
  TKvDBChart chart;
  EXPECT_EQ(chart.Widget()->size(), QSize(361, 201));
  EXPECT_EQ(chart.SeriesIndex, -1);
  EXPECT_EQ(chart.ValueIndex, -1);
  EXPECT_TRUE(chart.Chart().GradientVisible);
  EXPECT_EQ(chart.Chart().GradientStartColor, clChartYellow);
  EXPECT_EQ(chart.Chart().GradientEndColor, clChartWhite);
  EXPECT_EQ(chart.Chart().BorderStyle, kChartBorderSingle);

  // The changed payload adds one series for each kind from stLine through stPie. Each is fed from
  // a data set with a summed value source, so the stored fields of every series kind take part in
  // the byte-for-byte round trip.
  test::ExpectPayloadRoundTrips({{"chart",
                                  [] { return std::make_unique<TKvDBChart>(); },
                                  [] {
                                    TDBChartSettings s;
                                    s.Chart.View3D = false;
                                    s.Chart.Title.Text = QStringLiteral("Orders");
                                    for (int kind = stLine; kind <= stPie; ++kind) {
                                      TChartSeries* series = AddChartSeries(s.Chart, kind);
                                      series->DataSourceType = dstDataSet;
                                      series->DataSetName = QStringLiteral("Orders");
                                      series->Common.YValues.ValueSource = QStringLiteral("#SUM#Amount");
                                    }
                                    return test::PayloadOf(s, kDBChartCodes);
                                  }}});
}

TEST(DBChart, PayloadFailuresReportOnce) {
  TKvDBChart source;
  source.AddChartSeries(stBar);
  const QByteArray good = Save(source);
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
  };
  QByteArray version = good;
  // Only the leading byte is changed to 1, which must give the version message. The cut case
  // checks only that one request appears, not its text.
  version[0] = 1;
  const std::vector<Case> cases = {
      {"version", version, QStringLiteral("Invalid data, maybe software version problem.")},
      {"cut", good.left(good.size() / 2), QString()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::ScopedScriptedUi ui;
    TKvDBChart chart;
    // A title set before loading shows whether a refused load touched the chart; the check runs
    // only for the version case.
    chart.Chart().Title.Text = QStringLiteral("untouched");
    EXPECT_FALSE(Load(chart, k.bytes));
    ASSERT_EQ(ui.requests().size(), 1u);
    if (!k.text.isEmpty()) {
      EXPECT_EQ(ui.requests()[0].text, k.text);
      // Refused before any field was applied.
      EXPECT_EQ(chart.Chart().Title.Text, QStringLiteral("untouched"));
    }
  }
  TKvDBChart chart;
  // Null streams fail in both directions.
  EXPECT_FALSE(chart.SaveToStream(nullptr));
  EXPECT_FALSE(chart.LoadFromStream(nullptr));
}

TEST(DBChart, WidgetShowsTheChartAndRepaintsOnChange) {
  TKvDBChart chart;
  // The design content becomes the chart's title.
  chart.SetDesignContent(QStringLiteral("DBChart1"));
  EXPECT_EQ(chart.Chart().Title.Text, QStringLiteral("DBChart1"));
  // With the gradient off, the plain colour fills the background. After Changed() repaints, the
  // left edge of both the widget grab and the rendered image is pure green.
  chart.Chart().GradientVisible = false;
  chart.Chart().Color = 0x0000FF00;  // green
  chart.Chart().Changed();
  const QImage shown = chart.Widget()->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixelColor(5, shown.height() / 2), QColor(Qt::green));
  EXPECT_EQ(chart.ChartImage().pixelColor(5, 100), QColor(Qt::green));
  // Given a size, ChartImage renders at exactly that size.
  EXPECT_EQ(chart.ChartImage(QSize(50, 40)).size(), QSize(50, 40));
  // Adding series names them as new series are named.
  EXPECT_EQ(chart.AddChartSeries(stPie)->Common.Title, QStringLiteral("Series 1"));
  // A kind value of 9 is refused and gives nullptr.
  EXPECT_EQ(chart.AddChartSeries(9), nullptr);
}

}  // namespace
}  // namespace ovaro
