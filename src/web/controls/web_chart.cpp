/*
 * Chart control of a web page. LoadData clears each series and refills its points, either from the
 * series' own data text or from the named data source of the page. RenderContent draws the chart
 * at the control's size into PNG bytes kept in png_ and writes an img tag that points at them.
 * Resource hands back whatever bytes the last render kept, so it depends on RenderContent having
 * run first.
 */
#include "web/controls/web_chart.h"

#include "charting/chart_renderer.h"
#include "charting/chart_series_data.h"
#include "charting/chart_series_fill.h"
#include "data/data_source.h"
#include "web/controls/web_display.h"
#include "web/page/web_form.h"

namespace ovaro {

void TWebDBChart::LoadData() {
  for (const auto& s : Settings.Chart.Series) {
    TChartSeries& series = *s;
    series.Points.clear();
    switch (series.DataSourceType) {
      case dstDataString:
        ParseChartDataString(series);
        break;
      case dstDataSet:
      case dstCalculated:
      case dstSingleRecord: {
        TDataSource* source = Page ? Page->GetDataSourceFromName(series.DataSetName) : nullptr;
        // A missing page, missing source or missing data set leaves the series with no points
        // rather than failing.
        if (!source || !source->DataSet()) break;
        if (series.DataSourceType == dstSingleRecord) FillSeriesFromSingleRecord(series, *source->DataSet());
        else FillSeriesFromDataSet(series, *source->DataSet());
        break;
      }
      default:
        break;
    }
  }
  Settings.Chart.Changed();
}

QByteArray TWebDBChart::Resource(QByteArray* contentType) const {
  if (contentType) *contentType = "image/png";
  return png_;
}

void TWebDBChart::RenderContent(THtmlBuilder& out) const {
  // A zero or negative size writes no markup and leaves png_ holding the previous render.
  if (Width <= 0 || Height <= 0) return;
  png_ = PngBytes(RenderChart(Settings.Chart, QSize(Width, Height)));
  out.Open("img")
      .Attr("src", QStringLiteral("r/%1/%2.png").arg(Tag).arg(ContentTag(png_)))
      .Attr("width", Width)
      .Attr("height", Height)
      .Attr("alt", Settings.Chart.Title.Text)
      .Empty();
}

}  // namespace ovaro
