#pragma once
// Filling a series from a data set: all rows through its value, label and colour
// sources (with the calculation forms the chart editor writes), or the fields of the
// current row. The data set is only read, never moved.

#include <QString>
#include <QStringList>

#include "charting/chart_model.h"

namespace ovaro {

class TDataSet;

// A value or label source as the chart editor writes it: "#OP#field" or a field alone.
// An operator this reading does not know leaves the whole text as the field name.
enum TChartCalc : uint8_t { ccNone = 0, ccSum, ccCount, ccHigh, ccLow, ccAvg };
enum TChartGroup : uint8_t {
  cgNone = 0, cgHour, cgDay, cgWeek, cgWeekDay, cgMonth, cgQuarter, cgYear, cgSortAsc, cgSortDes
};
struct TChartValueSource {
  TChartCalc Calc = ccNone;
  TChartGroup Group = cgNone;
  QString Field;
};
TChartValueSource ParseChartValueSource(const QString& text);

// All rows: y from the y value source, x from the x value source (the row's position
// when there is none), label from the label source (the field's display text), colour
// from the colour source. A calculated y makes one point per group of the label source
// (one point in all without a label source); a date grouping of the label sums a plain
// y. "#SORTASC#"/"#SORTDES#" order the points by the label field's values (numbers as
// numbers, dates as dates, texts whatever their case). Points come in the x order.
void FillSeriesFromDataSet(TChartSeries& series, const TDataSet& dataSet);

// The current row: one point per field named in the y value source (names joined by
// ";"; empty parts skipped), labelled with the field name. Nothing when the data set is
// closed or empty.
void FillSeriesFromSingleRecord(TChartSeries& series, const TDataSet& dataSet);

// The label a date-time (days since 1899-12-30) gets in a group of the period, and the
// key that orders the groups.
QString ChartGroupLabel(TChartGroup group, double dateTime);
int64_t ChartGroupKey(TChartGroup group, double dateTime);

}  // namespace ovaro
