#include "chart_series_data.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include "platform/error_report.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

bool ParseNumber(const QString& text, double& out) {
  // The system's number format first; files written where the decimal separator is a
  // point must still read on a machine whose locale uses a comma, so C follows.
  bool ok = false;
  out = QLocale::system().toDouble(text, &ok);
  if (ok) return true;
  out = QLocale::c().toDouble(text, &ok);
  return ok;
}

QStringList DataLines(const QString& text) {
  // Stored with CR LF; a lone LF (a text edited on Linux) ends a line as well.
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = normal.split(QLatin1Char('\n'));
  // The break after the last line does not start another one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

QString NextSeriesTitle(const TChartModel& chart) {
  for (int n = 1;; ++n) {
    const QString title = QStringLiteral("Series ") + QString::number(n);
    bool taken = false;
    for (const auto& s : chart.Series)
      if (s->Common.Title == title) {
        taken = true;
        break;
      }
    if (!taken) return title;
  }
}

TChartSeries* AddChartSeries(TChartModel& chart, int seriesType) {
  if (seriesType < 0 || seriesType >= kSeriesTypeCount) return nullptr;
  const QString title = NextSeriesTitle(chart);
  TChartSeries& series = chart.AppendSeries(static_cast<TSeriesType>(seriesType));
  QStringList lines;
  for (int i = 0; i <= 6; ++i)
    lines << QString::number(i) + QLatin1Char(',') + QString::number(QRandomGenerator::global()->bounded(1000)) +
                 QStringLiteral(",Label") + QString::number(i);
  series.DataSetName.clear();
  series.DataFileName.clear();
  series.DataString = lines.join(QStringLiteral("\r\n"));
  series.DataSourceType = dstDataString;
  series.Common.Title = title;
  ParseChartDataString(series);
  return &series;
}

bool ParseChartDataLine(const QString& line, TChartDataLine& out) {
  const qsizetype first = line.indexOf(QLatin1Char(','));
  if (first < 0) return false;
  const QString x = line.left(first).trimmed();
  if (x.isEmpty()) return false;
  const qsizetype second = line.indexOf(QLatin1Char(','), first + 1);
  const QString y = (second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1)).trimmed();
  if (y.isEmpty()) return false;
  if (!ParseNumber(x, out.X) || !ParseNumber(y, out.Y)) return false;
  out.Label = second < 0 ? QString() : line.mid(second + 1);
  return true;
}

int ParseChartDataString(TChartSeries& series, const QString* text) {
  series.Points.clear();
  const QStringList lines = DataLines(text ? *text : series.DataString);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    TChartDataLine point;
    if (!ParseChartDataLine(lines[i], point)) return int(i) + 1;
    series.AddPoint(point.X, point.Y, point.Label);
  }
  return 0;
}

void ShowChartDataError(int lineNumber) {
  if (!LoadErrorBoxesAllowed()) return;
  ShowMessage(QStringLiteral("Chart data error. (Line ") + QString::number(lineNumber) + QLatin1Char(')'),
              QStringLiteral("Information"), TMsgIcon::Information);
}

}  // namespace ovaro
