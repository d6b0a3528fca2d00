/*
 * Turns a data set's rows into chart points, one point per row or one per group.
 * ParseChartValueSource reads the "#OP#field" form of each source. FillSeriesFromDataSet then
 * either gathers TGroup totals in a map, keyed by ChartGroupKey for periods or by first appearance
 * for plain labels, or builds one point per row; either way it may reorder the points by the label
 * field's values through LabelBefore. Dates arrive as day counts and become periods through
 * ToQDateTime. FillSeriesFromSingleRecord instead turns several fields of the current row into
 * points.
 */
#include "chart_series_fill.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>

#include "data/data_set.h"
#include "data/data_set_compare.h"
#include "data/display_format.h"
#include "data/field.h"

namespace ovaro {

namespace {

// One operator word of a value source. A calculation word leaves Group at cgNone, and a grouping
// word leaves Calc at ccNone.
struct TOperatorName {
  const char* Name;
  TChartCalc Calc;
  TChartGroup Group;
};

// Matched by exact, case-sensitive comparison with the text between the two '#' signs.
constexpr TOperatorName kOperators[] = {
    {"SUM", ccSum, cgNone},         {"COUNT", ccCount, cgNone},     {"HIGH", ccHigh, cgNone},
    {"LOW", ccLow, cgNone},         {"AVG", ccAvg, cgNone},         {"HOUR", ccNone, cgHour},
    {"DAY", ccNone, cgDay},         {"WEEK", ccNone, cgWeek},       {"WEEKDAY", ccNone, cgWeekDay},
    {"MONTH", ccNone, cgMonth},     {"QUARTER", ccNone, cgQuarter}, {"YEAR", ccNone, cgYear},
    {"SORTASC", ccNone, cgSortAsc}, {"SORTDES", ccNone, cgSortDes},
};

QDateTime ToQDateTime(double days) {
  // Taken as written: the day count carries no time zone.
  const double whole = std::floor(days);
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  const int ms = static_cast<int>(std::llround((days - whole) * 86400000.0));
  return QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(ms);
}

bool VariantDateTime(const QVariant& v, double& out) {
  TDateTime when = 0;
  if (v.isNull() || !VariantToDateTime(v, &when)) return false;
  out = when;
  return true;
}

bool VariantNumber(const QVariant& v, double& out) {
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) {
    out = v.toBool() ? 1 : 0;
    return true;
  }
  if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime)
    return VariantDateTime(v, out);
  bool ok = false;
  out = v.toDouble(&ok);
  if (!ok && v.typeId() == QMetaType::QString) out = QLocale::system().toDouble(v.toString().trimmed(), &ok);
  return ok;
}

// Gives the text that decides which plain-label group a row joins. Doubles use 15 significant
// digits so one number always gives one key, dates use ISO form, and NULL gives an empty text.
QString VariantText(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
  return v.toString();
}

// The order of "#SORTASC#"/"#SORTDES#": the label field's values, numbers as numbers,
// dates as dates, texts whatever their letter case.
bool LabelBefore(TChartGroup group, const QVariant& a, const QVariant& b) {
  // Only two non-NULL texts compare ignoring case. Every other pair, mixed kinds included, goes to
  // CompareFieldValues.
  const auto compare = [](const QVariant& x, const QVariant& y) {
    if (!x.isNull() && !y.isNull() && x.typeId() == QMetaType::QString && y.typeId() == QMetaType::QString)
      return QString::compare(x.toString(), y.toString(), Qt::CaseInsensitive);
    return CompareFieldValues(x, y);
  };
  // Descending swaps the operands rather than negating the result, so equal values are never
  // "before" each other and stable_sort keeps their first order.
  return group == cgSortDes ? compare(b, a) < 0 : compare(a, b) < 0;
}

bool IsSortGroup(TChartGroup g) { return g == cgSortAsc || g == cgSortDes; }

struct TGroup {
  int64_t Key = 0;
  QString Label;
  QVariant SortValue;  // the label field's value, for the sorted forms
  double Sum = 0;
  double High = 0;
  double Low = 0;
  int Count = 0;  // rows in the group
  int Valued = 0;  // rows whose value is not NULL
  TColor Color = clChartAutomatic;
};

// Example: y values 4, NULL and 8 give Count 3, Valued 2, Sum 12, High 8, Low 4 and an average of
// 6. NULL rows count for COUNT but not for the average. A group with no valued row gives 0 for
// HIGH, LOW and AVG.
double GroupValue(const TGroup& g, TChartCalc calc) {
  switch (calc) {
    case ccCount: return g.Count;
    case ccHigh: return g.Valued ? g.High : 0;
    case ccLow: return g.Valued ? g.Low : 0;
    case ccAvg: return g.Valued ? g.Sum / g.Valued : 0;
    default: return g.Sum;
  }
}

// Relies on cgHour to cgYear being consecutive in the enum.
bool IsDateGroup(TChartGroup g) { return g >= cgHour && g <= cgYear; }

TColor RowColor(const TDataSet& ds, int row, const TField* colorField) {
  if (!colorField) return clChartAutomatic;
  bool ok = false;
  const qlonglong v = ds.ValueAt(row, colorField).toLongLong(&ok);
  return ok ? static_cast<TColor>(v) : clChartAutomatic;
}

}  // namespace

// Examples: "#AVG#Price" gives ccAvg on "Price", and "#DAY#Ordered" gives cgDay on "Ordered".
// "#avg#Price", "#FOO#Price" and "#SUM" keep the whole text as the field name, with no calculation
// or grouping.
TChartValueSource ParseChartValueSource(const QString& text) {
  TChartValueSource out;
  out.Field = text;
  if (!text.startsWith(QLatin1Char('#'))) return out;
  const qsizetype second = text.indexOf(QLatin1Char('#'), 1);
  if (second < 0) return out;
  const QString op = text.mid(1, second - 1);
  for (const auto& known : kOperators) {
    if (op == QLatin1String(known.Name)) {
      out.Calc = known.Calc;
      out.Group = known.Group;
      out.Field = text.mid(second + 1);
      return out;
    }
  }
  return out;
}

// Keys only need to be equal within a period and to order the periods. March 2024 gives 2024 * 12
// + 2 = 24290, and the quarter of May 2024 gives 2024 * 4 + 1 = 8097. Weeks use the ISO week with
// its own year, so an early January date can fall in the previous year's last week. Weekdays key
// as 1 to 7, so the same weekday from any year shares one group.
int64_t ChartGroupKey(TChartGroup group, double dateTime) {
  const QDateTime dt = ToQDateTime(dateTime);
  const QDate d = dt.date();
  switch (group) {
    case cgHour: return d.toJulianDay() * 24 + dt.time().hour();
    case cgDay: return d.toJulianDay();
    case cgWeek: {
      int weekYear = 0;
      const int week = d.weekNumber(&weekYear);
      return int64_t(weekYear) * 100 + week;
    }
    case cgWeekDay: return d.dayOfWeek();
    case cgMonth: return int64_t(d.year()) * 12 + (d.month() - 1);
    case cgQuarter: return int64_t(d.year()) * 4 + (d.month() - 1) / 3;
    case cgYear: return d.year();
    default: return 0;
  }
}

// Day and month names come from the C locale, so labels do not vary by machine. May 2024 shows as
// "Q2 2024" for a quarter and "May 2024" for a month.
QString ChartGroupLabel(TChartGroup group, double dateTime) {
  const QDateTime dt = ToQDateTime(dateTime);
  const QDate d = dt.date();
  const QLocale c = QLocale::c();
  switch (group) {
    case cgHour: return d.toString(Qt::ISODate) + QLatin1Char(' ') + QString::asprintf("%02d:00", dt.time().hour());
    case cgDay: return d.toString(Qt::ISODate);
    case cgWeek: {
      int weekYear = 0;
      const int week = d.weekNumber(&weekYear);
      return QString::asprintf("%d-W%02d", weekYear, week);
    }
    case cgWeekDay: return c.dayName(d.dayOfWeek(), QLocale::ShortFormat);
    case cgMonth: return c.monthName(d.month(), QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(d.year());
    case cgQuarter: return QStringLiteral("Q") + QString::number((d.month() - 1) / 3 + 1) + QLatin1Char(' ') +
                           QString::number(d.year());
    case cgYear: return QString::number(d.year());
    default: return QString();
  }
}

// Clearing first means a closed data set leaves the series empty.
void FillSeriesFromDataSet(TChartSeries& series, const TDataSet& ds) {
  series.Points.clear();
  if (!ds.Active()) return;
  const TChartValueSource y = ParseChartValueSource(series.Common.YValues.ValueSource);
  const TChartValueSource label = ParseChartValueSource(series.Common.XLabelsSource);
  const TChartValueSource x = ParseChartValueSource(series.Common.XValues.ValueSource);
  const TField* yField = ds.FindField(y.Field);
  const TField* labelField = ds.FindField(label.Field);
  const TField* xField = ds.FindField(x.Field);
  const TField* colorField = ds.FindField(series.Common.ColorSource);
  const int rows = ds.RecordCount();

  const bool grouped = y.Calc != ccNone || IsDateGroup(label.Group);
  if (grouped) {
    // Groups by the label source (by period for a date grouping); kept in key order for
    // periods and in order of first appearance for plain labels.
    std::map<int64_t, TGroup> byKey;
    // Maps a label's text to the order it first appeared in. Using that order as the key makes
    // byKey iterate plain-label groups in first-appearance order.
    std::map<QString, int64_t> textKeys;
    for (int row = 0; row < rows; ++row) {
      int64_t key = 0;
      QString text;
      if (labelField) {
        const QVariant lv = ds.ValueAt(row, labelField);
        if (IsDateGroup(label.Group)) {
          double when = 0;
          if (!VariantDateTime(lv, when)) continue;  // a row without a date belongs to no period
          key = ChartGroupKey(label.Group, when);
          text = ChartGroupLabel(label.Group, when);
        } else {
          // Rows group by value; the group shows the value's display text.
          auto it = textKeys.find(VariantText(lv));
          if (it == textKeys.end()) it = textKeys.emplace(VariantText(lv), int64_t(textKeys.size())).first;
          key = it->second;
        }
      }
      // Without a label field every row gets key 0, so all rows make one group.
      TGroup& g = byKey[key];
      // The first row of a group sets its label, sort value and colour, and later rows only add to
      // the totals. Plain labels show that row's display text, which may differ from the keying
      // text.
      if (g.Count == 0) {
        g.Key = key;
        g.Label = labelField && !IsDateGroup(label.Group) ? ds.DisplayTextAt(row, labelField) : text;
        if (labelField) g.SortValue = ds.ValueAt(row, labelField);
        g.Color = RowColor(ds, row, colorField);
      }
      ++g.Count;
      double v = 0;
      // A y that is NULL or not a number still counts in Count but leaves Sum, High, Low and
      // Valued alone.
      if (yField && VariantNumber(ds.ValueAt(row, yField), v)) {
        g.Sum += v;
        g.High = g.Valued ? std::max(g.High, v) : v;
        g.Low = g.Valued ? std::min(g.Low, v) : v;
        ++g.Valued;
      }
    }
    std::vector<const TGroup*> ordered;
    for (const auto& [key, g] : byKey) ordered.push_back(&g);
    // Sorting replaces the key order, and stable_sort keeps groups with equal label values in
    // their earlier order.
    if (IsSortGroup(label.Group)) {
      std::stable_sort(ordered.begin(), ordered.end(), [&](const TGroup* a, const TGroup* b) {
        return LabelBefore(label.Group, a->SortValue, b->SortValue);
      });
    }
    // ccNone reaches this point only for a date grouping, whose groups then sum y.
    const TChartCalc calc = y.Calc == ccNone ? ccSum : y.Calc;
    // Group points take x 0, 1, 2 ... in display order, whatever the x source.
    for (size_t i = 0; i < ordered.size(); ++i)
      series.AddPoint(double(i), GroupValue(*ordered[i], calc), ordered[i]->Label, ordered[i]->Color);
    return;
  }

  std::vector<TChartPoint> points;
  std::vector<QVariant> sortValues;
  points.reserve(size_t(std::max(0, rows)));
  for (int row = 0; row < rows; ++row) {
    double yv = 0;
    // A NULL or non-numeric y gives 0 instead of skipping the row.
    if (yField) VariantNumber(ds.ValueAt(row, yField), yv);
    double xv = row;
    if (xField) {
      double v = 0;
      if (VariantNumber(ds.ValueAt(row, xField), v)) xv = v;
    }
    const QString text = labelField ? ds.DisplayTextAt(row, labelField) : QString();
    points.push_back({xv, yv, text, RowColor(ds, row, colorField)});
    if (labelField && IsSortGroup(label.Group)) sortValues.push_back(ds.ValueAt(row, labelField));
  }
  if (!sortValues.empty()) {
    // Sorting an index list keeps each point paired with its sort value. Labels "b", "A", "c"
    // sorted ascending give the order 1, 0, 2.
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return LabelBefore(label.Group, sortValues[a], sortValues[b]); });
    std::vector<TChartPoint> sorted;
    sorted.reserve(points.size());
    for (size_t i : order) sorted.push_back(std::move(points[i]));
    points = std::move(sorted);
    // Sorted points take their places along x in their new order.
    if (!xField)
      for (size_t i = 0; i < points.size(); ++i) points[i].X = double(i);
  }
  series.Points = std::move(points);
  series.OrderPoints();
}

void FillSeriesFromSingleRecord(TChartSeries& series, const TDataSet& ds) {
  series.Points.clear();
  if (!ds.Active() || ds.IsEmpty()) return;
  // RecNo is 1-based, so a value below 1 means there is no current row and no points are made.
  const int row = ds.RecNo() - 1;
  if (row < 0) return;
  const QStringList names = series.Common.YValues.ValueSource.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  int index = 0;
  // x counts only fields that were found: "A;Missing;B" gives A at 0 and B at 1.
  for (const QString& name : names) {
    const TField* field = ds.FindField(name.trimmed());
    if (!field) continue;
    double v = 0;
    // A NULL or non-numeric value shows as 0.
    VariantNumber(ds.ValueAt(row, field), v);
    series.AddPoint(index++, v, field->FieldName());
  }
}

}  // namespace ovaro
