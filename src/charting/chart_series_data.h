#pragma once
// New series and the series' own data text ("x,y[,label]" lines).

#include <QString>

#include "charting/chart_model.h"

namespace ovaro {

// Appends a series of the kind to the chart: seven random points from its own data text,
// titled "Series N" with the smallest N >= 1 no series of the chart is titled. nullptr
// for a kind outside stLine ... stPie.
TChartSeries* AddChartSeries(TChartModel& chart, int seriesType);

// The title AddChartSeries gives the next series of chart.
QString NextSeriesTitle(const TChartModel& chart);

// One line of data text; false when x is empty or x or y is no number.
struct TChartDataLine {
  double X = 0;
  double Y = 0;
  QString Label;
};
bool ParseChartDataLine(const QString& line, TChartDataLine& out);

// Replaces the series' points by those of its data text. Stops at the first bad line
// (the points before it stay) and returns its 1-based number, or 0 when all lines were
// good. A bad line is reported by the caller (see ShowChartDataError).
int ParseChartDataString(TChartSeries& series, const QString* text = nullptr);

// "Chart data error. (Line n)" titled "Information", unless a web application runs.
void ShowChartDataError(int lineNumber);

}  // namespace ovaro
