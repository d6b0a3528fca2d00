#pragma once
// The binding of database charts: after the form's data sets are open every series is
// filled from its data source, and from then on a series follows its data: a single-record
// series the current row of its data set, a data-set series its rows (posts, deletes,
// refreshes, a master's changes that re-fetch them) and the opening of its data set.

namespace ovaro {

class TKivoForm;
class TKvDBChart;
struct TChartSeries;

// Fills one series from its source: its own data text (a bad line stops the filling with
// the chart data error message, except in web applications), or the rows or current row of
// the table or query its data-set name gives on the form (nothing when that names no
// table or query). The chart repaints.
void SeriesLoadData(TKvDBChart& chart, TChartSeries& series, TKivoForm& form, bool isWebForm);
// Every series in order.
void LoadChartData(TKvDBChart& chart, TKivoForm& form, bool isWebForm);

// Registers the binder of otDBChart with the form's binding pass.
void RegisterChartBinders();

}  // namespace ovaro
