/*
 * Fills each chart series when the form's binding pass reaches a chart, then connects the series
 * to signals of its data source and data set so that it refills itself. The connections live on
 * one QObject child of the chart widget, named kLinksName. Each pass deletes that object before
 * making new links, which drops every old connection. Each reload closure checks the widget, the
 * form and that the series is still in the chart before refilling, since any of them may be gone
 * when a signal fires.
 */
#include "runtime/binding_charts.h"

#include <QObject>
#include <QPointer>

#include "charting/chart_series_data.h"
#include "charting/chart_series_fill.h"
#include "components/charts/db_chart.h"
#include "data/data_set.h"
#include "data/data_source.h"
#include "platform/process_state.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"

namespace ovaro {

namespace {

// The object name used to find the previous pass's links among the widget's direct children.
const char* const kLinksName = "ovaroChartLinks";

// Compares pointers one by one; a series captured by a reload closure may have been removed from
// the chart since it was connected.
bool StillInChart(const TKvDBChart& chart, const TChartSeries* series) {
  for (const auto& s : chart.Chart().Series)
    if (s.get() == series) return true;
  return false;
}

// Only the three data-backed kinds look up a source. A data-string series, or any other kind,
// gives nullptr.
TDataSource* SourceOf(TKivoForm& form, const TChartSeries& series) {
  if (series.DataSourceType != dstDataSet && series.DataSourceType != dstCalculated &&
      series.DataSourceType != dstSingleRecord)
    return nullptr;
  return form.GetDataSourceFromName(series.DataSetName);
}

// Ties each series to the data it shows. The links live in one object under the chart's
// widget, so a new binding pass replaces them and they go with the widget.
void LinkSeries(TKvDBChart& chart, TKivoForm& form) {
  QWidget* widget = chart.Widget();
  if (!widget) return;
  // Deleting nullptr on the first pass does nothing. Deleting the old links object ends every
  // connection that used it as context.
  delete widget->findChild<QObject*>(QString::fromLatin1(kLinksName), Qt::FindDirectChildrenOnly);
  auto* links = new QObject(widget);
  links->setObjectName(QString::fromLatin1(kLinksName));
  QPointer<QWidget> alive(widget);
  QPointer<TKivoForm> onForm(&form);
  TKvDBChart* owner = &chart;
  for (const auto& sp : chart.Chart().Series) {
    TChartSeries* series = sp.get();
    TDataSource* source = SourceOf(form, *series);
    if (!source || !source->DataSet()) continue;
    // Generic over its arguments, so the same closure fits signals with different parameter lists;
    // the arguments are ignored.
    auto reload = [alive, onForm, owner, series](auto&&...) {
      if (!alive || !onForm || !StillInChart(*owner, series)) return;
      SeriesLoadData(*owner, *series, *onForm, false);
    };
    QObject::connect(source, &TDataSource::activeChanged, links, reload);
    // A single-record series follows edits and moves of the current row, besides activity changes,
    // and skips the row-set signals below.
    if (series->DataSourceType == dstSingleRecord) {
      QObject::connect(source, &TDataSource::dataChanged, links, reload);
      QObject::connect(source, &TDataSource::recordChanged, links, reload);
      continue;
    }
    // Rows posted (inserted or edited), deleted or fetched again change what the series
    // shows; moving between rows does not.
    TDataSet* rows = source->DataSet();
    for (auto signal : {&TDataSet::afterPost, &TDataSet::afterDelete, &TDataSet::afterRefresh})
      QObject::connect(rows, signal, links, reload);
    if (TDataSet* master = rows->MasterSource()) {
      // A master's data change re-fetches its detail, whose series then show the new rows.
      QObject::connect(master, &TDataSet::dataChanged, links, reload);
    }
  }
}

void BindChart(TKivoForm& form, TKvObject& object) {
  auto* chart = dynamic_cast<TKvDBChart*>(object.ObjectControl.get());
  if (!chart) return;
  LoadChartData(*chart, form, false);
  LinkSeries(*chart, form);
}

}  // namespace

void SeriesLoadData(TKvDBChart& chart, TChartSeries& series, TKivoForm& form, bool isWebForm) {
  // Points are cleared first, so a series with no source, or whose source is missing, ends up
  // empty rather than stale.
  series.Points.clear();
  switch (series.DataSourceType) {
    case dstDataString: {
      // A positive result is passed to ShowChartDataError, except on web forms; zero or less shows
      // nothing.
      const int bad = ParseChartDataString(series);
      if (bad > 0 && !isWebForm) ShowChartDataError(bad);
      break;
    }
    case dstDataSet:
    case dstCalculated:
    case dstSingleRecord: {
      TDataSource* source = SourceOf(form, series);
      if (!source || !source->DataSet()) break;
      if (series.DataSourceType == dstSingleRecord) FillSeriesFromSingleRecord(series, *source->DataSet());
      else FillSeriesFromDataSet(series, *source->DataSet());
      break;
    }
    default: break;
  }
  // Runs in every case, including an empty fill, so the chart repaints the cleared series.
  chart.Chart().Changed();
}

void LoadChartData(TKvDBChart& chart, TKivoForm& form, bool isWebForm) {
  for (const auto& s : chart.Chart().Series) SeriesLoadData(chart, *s, form, isWebForm);
}

void RegisterChartBinders() { RegisterObjectBinder(otDBChart, &BindChart); }

}  // namespace ovaro
