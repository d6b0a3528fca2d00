/*
 * Turns a chart's series into axis scales, labels, ticks and painted axes. ChartNeeds gathers, for
 * each of the four sides, the values, pointer margins, bar slots and date-time flag of the active
 * non-pie series. ResolveRange turns those needs into a scale's Min and Max. InflateForPointers
 * runs only after the scale's pixel span (From, To) is set. PlanAxis then fills a TAxisPlan's
 * labels and ticks, using TLabelMeasure to test whether labels fit, and AxisRoom and AxisOverhang
 * read that plan. PaintAxis runs twice per axis, once for the grid and once for the line, ticks,
 * labels and title, and reads the Room the plan was given.
 */
#include "chart_axes.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "data/display_format.h"

namespace ovaro {

namespace {

// Tolerance for comparisons of values and steps, so floating-point rounding does not drop a value
// that sits exactly on a limit.
constexpr double kEpsilon = 1e-12;
// Closer than this many pixels, ticks and labels are not worth drawing one by one.
constexpr double kDensestTick = 3;

// Both bar kinds use the series' Bar settings (MultiBar, YOrigin, SideMargins).
bool IsBarLike(const TChartSeries& s) { return s.Kind == stBar || s.Kind == stHBar; }

// The sides a series' horizontal and vertical values land on.
std::vector<TAxisSide> HorizontalSides(const TChartSeries& s) {
  // Any other setting falls back to the bottom; the "both" setting puts the series' values on both
  // sides, so they count toward both ranges.
  switch (s.Common.HorizAxis) {
    case aTopAxis: return {sideTop};
    case aBothHorizAxis: return {sideBottom, sideTop};
    default: return {sideBottom};
  }
}
std::vector<TAxisSide> VerticalSides(const TChartSeries& s) {
  switch (s.Common.VertAxis) {
    case aRightAxis: return {sideRight};
    case aBothVertAxis: return {sideLeft, sideRight};
    default: return {sideLeft};
  }
}

// The sides along a series' positions (x values) and along its values; a horizontal bar
// swaps them.
std::vector<TAxisSide> PositionSides(const TChartSeries& s) {
  return s.Kind == stHBar ? VerticalSides(s) : HorizontalSides(s);
}
std::vector<TAxisSide> ValueSides(const TChartSeries& s) {
  return s.Kind == stHBar ? HorizontalSides(s) : VerticalSides(s);
}

// The smallest 1-2-5 × power-of-ten step that splits span into at most maxLabels parts; for
// example span 37 with 8 labels gives raw 4.625, mag 1 and step 5. A non-positive span gives 1.
double NiceStep(double span, int maxLabels) {
  if (span <= 0 || maxLabels < 1) return 1;
  const double raw = span / maxLabels;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * mag >= raw) return m * mag;
  return 10 * mag;
}

// 1, 2, 5, 10, 20, 50 ... for k = 0, 1, 2 ...
double StepMultiple(int k) {
  static constexpr double kMantissa[] = {1, 2, 5};
  // k / 3 is integer division, so k = 7 gives kMantissa[1] × 10² = 200.
  return kMantissa[k % 3] * std::pow(10.0, k / 3);
}

// --- label texts and sizes ------------------------------------------------------------

QString ShownText(const TChartAxis& axis, QString text) {
  // Every space becomes a line break, so "Jan 2024" is shown on two lines; LabelSize then measures
  // the widest line times the line count.
  if (axis.LabelsMultiLine) text.replace(QLatin1Char(' '), QLatin1Char('\n'));
  return text;
}

// The default date-time format for labels a step of the given days apart.
QString DateFormatForStep(double days, int months) {
  // Month steps of a year or more show only the year. A 30-day step with Months 1 shows month and
  // year. A one-hour step (1/24 ≥ 1/1440 days) shows hours and minutes, and only steps under a
  // minute add seconds.
  if (months >= 12) return QStringLiteral("yyyy");
  if (months >= 1) return QStringLiteral("mmm yyyy");
  if (days >= 1 - kEpsilon) return QStringLiteral("ddddd");
  if (days >= 1.0 / 1440 - kEpsilon) return QStringLiteral("hh:nn");
  return QStringLiteral("hh:nn:ss");
}

// How far labels reach along the axis and how far apart they must stay.
struct TLabelMeasure {
  // Span is at least one pixel, which keeps the density test and the divisions by Span finite. The
  // probe copies the scale but maps onto 0 .. Span unflipped, so positions are counted from the
  // Min end whatever the axis' real offset or inversion.
  TLabelMeasure(const TAxisPlan& plan, double pixelSpan) : Plan(plan), Probe(*plan.Scale), Span(std::max(1.0, pixelSpan)) {
    Probe.From = 0;
    Probe.To = Span;
    Probe.Inverted = false;
  }

  const TAxisPlan& Plan;
  TAxisScale Probe;  // the scale over 0 .. pixel span, not inverted
  double Span = 1;

  double Extent(const QString& text) const {
    const QSizeF size = Plan.LabelBox(text);
    return Plan.Horizontal() ? size.width() : size.height();
  }
  // LabelsSeparation is a percent of the larger label's extent, and negative values count as zero;
  // an extent of 40 with separation 10 gives 4 pixels.
  double Gap(double extent) const { return extent * std::max(0, Plan.Axis->LabelsSeparation) / 100.0; }
  double At(double value) const { return Probe.Map(value); }
  // Whether consecutive stops leave room between their labels.
  bool Fit(const std::vector<TAxisStop>& stops) const {
    // More stops than one per kDensestTick pixels cannot be drawn apart; a 300-pixel axis allows
    // at most 100.
    if (double(stops.size()) > Span / kDensestTick) return false;
    double a = stops.empty() ? 0 : Extent(stops[0].Text);
    for (size_t i = 1; i < stops.size(); ++i) {
      const double b = Extent(stops[i].Text);
      // Two centred labels need half of each extent plus the gap between their centres; extents 30
      // and 50 with separation 10 need 40 + 5 = 45 pixels.
      if (std::abs(At(stops[i].Value) - At(stops[i - 1].Value)) < (a + b) / 2 + Gap(std::max(a, b))) return false;
      a = b;
    }
    return true;
  }
  // Drops labels that stick out past the axis' ends.
  void KeepInside(std::vector<TAxisStop>& stops) const {
    std::erase_if(stops, [&](const TAxisStop& s) {
      const double at = At(s.Value), half = Extent(s.Text) / 2;
      // The half-pixel slack keeps labels that exactly touch an end.
      return at - half < -0.5 || at + half > Span + 0.5;
    });
  }
};

bool InRange(const TAxisScale& s, double v) {
  // The tolerance scales with the range, so a point lying on Min or Max after rounding still
  // counts.
  const double tolerance = (s.Max - s.Min) * 1e-9;
  return v >= s.Min - tolerance && v <= s.Max + tolerance;
}

// The point texts of the first series placed along this axis, when the axis shows them:
// its labels (automatic style with labels, or text style) or its marks (mark style).
bool PointStops(const TChartModel& c, const TAxisPlan& a, std::vector<TAxisStop>& out) {
  // Only the first qualifying series supplies texts. Once a series qualifies, true is returned
  // even when none of its points lie inside the range and out stays empty.
  const uint8_t style = a.Axis->LabelStyle;
  for (const auto& sp : c.Series) {
    const TChartSeries& s = *sp;
    if (!s.Common.Active || s.Kind == stPie) continue;
    const std::vector<TAxisSide> sides = PositionSides(s);
    if (std::find(sides.begin(), sides.end(), a.Side) == sides.end()) continue;
    bool labelled = false;
    for (const auto& pt : s.Points) labelled |= !pt.Label.isEmpty();
    // In automatic style a series with no label text does not qualify, and the search moves on to
    // the next series; mark style takes MarkText instead of the point label.
    if (style == talAuto && !labelled) continue;
    for (size_t i = 0; i < s.Points.size(); ++i) {
      const TChartPoint& pt = s.Points[i];
      if (!InRange(*a.Scale, pt.X)) continue;
      out.push_back({pt.X, ShownText(*a.Axis, style == talMark ? MarkText(s, int(i)) : pt.Label)});
    }
    // The stable sort keeps the series' order among equal X values, so of two points at the same X
    // the earlier one is the label kept.
    std::stable_sort(out.begin(), out.end(), [](const TAxisStop& x, const TAxisStop& y) { return x.Value < y.Value; });
    return true;
  }
  return false;
}

// Point texts: each label that would touch the one kept before it is skipped.
void PlanPointLabels(TAxisPlan& a, const TLabelMeasure& m, std::vector<TAxisStop> stops) {
  // Starting at minus infinity means the first non-empty label always fits.
  double lastEnd = -std::numeric_limits<double>::infinity();
  // Stops removed here lose their ticks as well, because ticks are only added inside the loop
  // below.
  if (!a.Axis->LabelsOnAxis) m.KeepInside(stops);
  for (const TAxisStop& s : stops) {
    // Each remaining stop gets a tick even when its label is skipped. With TickOnLabelsOnly,
    // PlanAxis later takes the ticks from the kept labels instead.
    if (!a.Axis->TickOnLabelsOnly) a.Ticks.push_back(s.Value);
    const double at = m.At(s.Value);
    if (s.Text.isEmpty() || at < lastEnd) continue;  // no need to measure what cannot fit
    const double extent = m.Extent(s.Text);
    // Example: lastEnd 100, at 120, extent 30, gap 3 gives 120 − 15 − 3 = 102 ≥ 100, so the label
    // is kept and lastEnd becomes 135.
    if (at - extent / 2 - m.Gap(extent) < lastEnd) continue;
    a.Labels.push_back(s);
    lastEnd = at + extent / 2;
  }
}

// Values run from first in whole steps up to Max plus a tiny tolerance, at most 100001 of them. A
// value within 1e-9 steps of zero becomes exactly 0, so first −0.3 with step 0.1 gives 0 rather
// than a rounding residue at k = 3.
std::vector<double> NumberValues(const TAxisPlan& a, double step, double first) {
  std::vector<double> out;
  const double end = a.Scale->Max + step * 1e-9;
  for (int64_t k = 0; k <= 100000; ++k) {
    const double v = first + double(k) * step;
    if (v > end) break;
    out.push_back(std::abs(v) < step * 1e-9 ? 0 : v);
  }
  return out;
}

QString NumberText(const TAxisPlan& a, double v) { return ShownText(*a.Axis, ChartValueText(v, a.Axis->AxisValuesFormat)); }

std::vector<TAxisStop> NumberStops(const TAxisPlan& a, const std::vector<double>& values) {
  std::vector<TAxisStop> out;
  out.reserve(values.size());
  for (double v : values) out.push_back({v, NumberText(a, v)});
  return out;
}

double FirstStop(const TAxisPlan& a, double step) {
  // Without rounding and with an increment, labels start at Min itself. Otherwise they start at
  // the first whole multiple of step at or above Min: Min 3.2 with step 2 gives ceil(1.6) × 2 = 4.
  if (!a.Axis->RoundFirstLabel && a.Axis->Increment > 0) return a.Scale->Min;
  return std::ceil(a.Scale->Min / step - 1e-9) * step;
}

// Values at whole steps: the smallest step of the 1-2-5 series (or the increment's
// multiples 1, 2, 5, 10 ...) whose labels leave room between them.
void PlanNumberLabels(TAxisPlan& a, const TLabelMeasure& m) {
  const TAxisScale& s = *a.Scale;
  const double span = s.Max - s.Min;
  const double increment = a.Axis->Increment > 0 ? a.Axis->Increment : 0;
  // The step never drops below the increment or a bar slot, so each bar category gets at most one
  // label. With neither, base is the power of ten at or below the units per pixel: span 1000 over
  // 500 pixels gives base 1.
  const double least = std::max(increment, a.Needs.Slot);
  const double base = least > 0 ? least : std::pow(10.0, std::floor(std::log10(span / std::max(1.0, m.Span))));
  std::vector<double> values;
  std::vector<TAxisStop> chosen;
  for (int k = 0; k < 60; ++k) {
    const double step = base * StepMultiple(k);
    // Steps dense enough to break the one-per-3-pixel limit are skipped without building any
    // texts; in the example above, steps 1 to 5 are skipped and step 10 (100 labels ≤ 166) is the
    // first tried.
    if (span / step > m.Span / kDensestTick) continue;
    values = NumberValues(a, step, FirstStop(a, step));
    // Ticks are set only by the first step that passes the density test, so with an increment the
    // ticks stay at the finest step while the labels may widen.
    if (a.Ticks.empty() && increment > 0 && !a.Axis->TickOnLabelsOnly) a.Ticks = values;
    // The widest labels are at the ends: when those do not fit, none of this step do.
    if (values.size() >= 2 && (!m.Fit(NumberStops(a, {values[0], values[1]})) ||
                               !m.Fit(NumberStops(a, {values[values.size() - 2], values.back()}))))
      continue;
    chosen = NumberStops(a, values);
    if (m.Fit(chosen)) break;
  }
  // When no step fits, chosen keeps the last step whose end pairs fitted. If no step passed that
  // check, the values of the last step that passed the density test are used.
  if (chosen.empty() && !values.empty()) chosen = NumberStops(a, values);
  if (!a.Axis->LabelsOnAxis) m.KeepInside(chosen);
  a.Labels = std::move(chosen);
}

// Date-time steps: seconds to centuries; months and years count in months so that exact
// date-time labels fall on the first of a month.
struct TDateStep {
  // The step's length in days; month-based steps use 30 days a month and 365 a year for the
  // density and least tests.
  double Days;
  // Non-zero only for steps counted in whole months.
  int Months;
};
constexpr double kSecond = 1.0 / 86400;
// Ordered by ascending length, so the first step that fits is the finest one.
constexpr TDateStep kDateSteps[] = {
    {kSecond, 0},        {5 * kSecond, 0},    {10 * kSecond, 0},   {15 * kSecond, 0}, {30 * kSecond, 0},
    {60 * kSecond, 0},   {300 * kSecond, 0},  {600 * kSecond, 0},  {900 * kSecond, 0}, {1800 * kSecond, 0},
    {1.0 / 24, 0},       {2.0 / 24, 0},       {6.0 / 24, 0},       {12.0 / 24, 0},    {1, 0},
    {2, 0},              {3, 0},              {7, 0},              {14, 0},           {30, 1},
    {60, 2},             {90, 3},             {120, 4},            {180, 6},          {365, 12},
    {730, 24},           {1825, 60},          {3650, 120},         {9125, 300},       {18250, 600},
    {36500, 1200},
};

// DateStops converts from day numbers and back to them with the same origin, so month firsts line
// up with the axis values.
double DayNumber(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

std::vector<TAxisStop> DateStops(const TAxisPlan& a, const TDateStep& step) {
  const TAxisScale& s = *a.Scale;
  const QString format = a.Axis->DateTimeFormat.isEmpty() ? DateFormatForStep(step.Days, step.Months)
                                                          : a.Axis->DateTimeFormat;
  std::vector<TAxisStop> out;
  auto add = [&](double v) { out.push_back({v, ShownText(*a.Axis, FormatDateTimePattern(format, v))}); };
  if (a.Axis->ExactDateTime && step.Months > 0) {
    // The first of every step-th month (January for whole years).
    const QDate from = QDate(1899, 12, 30).addDays(qint64(std::floor(s.Min)));
    // Months are counted from year 0 and rounded up to a multiple of the step. For 17 May 2023
    // with a 3-month step, index 24280 rounds to 24282, which is 1 July 2023. A first-of-month
    // before Min is dropped by the check below.
    int64_t month = int64_t(from.year()) * 12 + (from.month() - 1);
    month = (month + step.Months - 1) / step.Months * step.Months;
    for (int guard = 0; guard < 100000; ++guard, month += step.Months) {
      const double v = DayNumber(QDate(int(month / 12), int(month % 12) + 1, 1));
      if (v > s.Max + kEpsilon) break;
      if (v >= s.Min - kEpsilon) add(v);
    }
    return out;
  }
  // Whole multiples of the step: midnights, whole hours, minutes and seconds when exact.
  const double first = std::ceil(s.Min / step.Days - 1e-9) * step.Days;
  for (int64_t k = 0; k < 100000; ++k) {
    const double v = first + double(k) * step.Days;
    if (v > s.Max + step.Days * 1e-9) break;
    add(v);
  }
  return out;
}

void PlanDateLabels(TAxisPlan& a, const TLabelMeasure& m) {
  const double span = a.Scale->Max - a.Scale->Min;
  const double increment = a.Axis->Increment > 0 ? a.Axis->Increment : 0;
  // Bars along the axis take at least their slot (a month of bars is about 28 to 31 days).
  const double least = std::max(increment * (1 - 1e-9), a.Needs.Slot * 0.9);
  std::vector<TAxisStop> chosen;
  bool found = false;
  for (const TDateStep& step : kDateSteps) {
    if (step.Days < least || span / step.Days > m.Span / kDensestTick) continue;
    std::vector<TAxisStop> stops = DateStops(a, step);
    // Only the first date step that passes the density test sets the ticks.
    if (a.Ticks.empty() && increment > 0 && !a.Axis->TickOnLabelsOnly)
      for (const TAxisStop& t : stops) a.Ticks.push_back(t.Value);
    chosen = std::move(stops);
    found = true;
    // When no step fits, the coarsest step that passed the density test stays chosen.
    if (m.Fit(chosen)) break;
  }
  // No date step passed the least and density tests, for example a span too short for one-second
  // steps or a least beyond a century, so plain number labels are used.
  if (!found) {
    PlanNumberLabels(a, m);
    return;
  }
  if (!a.Axis->LabelsOnAxis) m.KeepInside(chosen);
  a.Labels = std::move(chosen);
}

void PlanLogLabels(TAxisPlan& a, const TLabelMeasure& m) {
  const TAxisScale& s = *a.Scale;
  std::vector<TAxisStop> stops;
  // Decades from the first power of ten at or above Min up to Max: Min 3 and Max 5000 give 10, 100
  // and 1000. Min must be above zero for log10. The decades go through the point-label skip rather
  // than a step search.
  for (double v = std::pow(10.0, std::ceil(std::log10(s.Min) - kEpsilon)); v <= s.Max * (1 + kEpsilon); v *= 10)
    stops.push_back({v, ShownText(*a.Axis, ChartValueText(v, a.Axis->AxisValuesFormat))});
  PlanPointLabels(a, m, std::move(stops));
}

}  // namespace

// --- ranges ------------------------------------------------------------------------------

void TRange::Add(double v) {
  // Non-finite values are ignored, so gaps do not stretch a range.
  if (!std::isfinite(v)) return;
  Min = std::min(Min, v);
  Max = std::max(Max, v);
}

TChartNeeds ChartNeeds(const TChartModel& chart) {
  TChartNeeds n;
  for (const auto& sp : chart.Series) {
    const TChartSeries& s = *sp;
    if (!s.Common.Active || s.Kind == stPie) continue;
    const std::vector<TAxisSide> positions = PositionSides(s), values = ValueSides(s);
    // StackBase gives each point's base; 100% stacks always span 0 .. 100 whatever their values.
    const std::vector<double> base = StackBase(chart, s);
    const bool percent = (IsBarLike(s) && s.Bar.MultiBar == TMultiBarMode::mbStacked100) ||
                         (s.Kind == stArea && s.Area.MultiArea == maStacked100);
    const bool pointers = s.HasPointer() && s.Pointer.Visible && s.Pointer.InflateMargins &&
                          s.Pointer.Style != psNothing;
    for (size_t i = 0; i < s.Points.size(); ++i) {
      const TChartPoint& pt = s.Points[i];
      // A stacked point with base 5 and Y 3 has top 8 and bottom 5. Bars also add their origin or
      // bottom and areas their bottom, so the range reaches their base; other kinds add only the
      // top.
      const double top = percent ? 100 : base[i] + pt.Y;
      const double bottom = percent ? 0 : base[i];
      for (TAxisSide side : positions) {
        n.Side[side].Data.Add(pt.X);
        if (pointers) n.Side[side].PointerData.Add(pt.X);
      }
      for (TAxisSide side : values) {
        n.Side[side].Data.Add(top);
        if (IsBarLike(s)) n.Side[side].Data.Add(s.Bar.UseYOrigin ? s.Bar.YOrigin : bottom);
        else if (s.Kind == stArea) n.Side[side].Data.Add(bottom);
        if (pointers) n.Side[side].PointerData.Add(top);
      }
    }
    // The margin is the pointer's size plus its pen (at least one pixel each), and the largest
    // over all series on a side is kept.
    if (pointers) {
      // The pointer's half size and its pen.
      const int pen = s.Pointer.Pen.Visible ? std::max(1, s.Pointer.Pen.Width) : 0;
      const int across = std::max(1, s.Pointer.HorizSize) + pen, up = std::max(1, s.Pointer.VertSize) + pen;
      for (TAxisSide side : positions) n.Side[side].PointerMargin = std::max(n.Side[side].PointerMargin, across);
      for (TAxisSide side : values) n.Side[side].PointerMargin = std::max(n.Side[side].PointerMargin, up);
    }
    // Several bar series on one side keep the smallest slot.
    if (IsBarLike(s) && s.Bar.SideMargins) {
      const double slot = BarSlot(chart, s.Kind);
      for (TAxisSide side : positions)
        n.Side[side].Slot = n.Side[side].Slot > 0 ? std::min(n.Side[side].Slot, slot) : slot;
    }
    // A side is date-time when any series placed on it has date-time values there.
    for (TAxisSide side : positions) n.Side[side].DateTime |= s.Common.XValues.DateTime;
    for (TAxisSide side : values) n.Side[side].DateTime |= s.Common.YValues.DateTime;
  }
  return n;
}

void ResolveRange(const TChartAxis& axis, const TAxisNeeds& needs, TAxisScale& scale) {
  TRange data = needs.Data;
  // A side without data still gets the range 0 .. 10.
  if (data.Empty()) {
    data.Min = 0;
    data.Max = 10;
  }
  // Category axes extend half a slot beyond the outer bars and are not rounded to nice steps.
  const bool categories = needs.Slot > 0;
  if (categories) {
    data.Min -= needs.Slot / 2;
    data.Max += needs.Slot / 2;
  }
  double lo = data.Min, hi = data.Max;
  // Data 3 .. 37 gives NiceStep(34, 8) = 5 (raw 4.25), so the range becomes 0 .. 40.
  if (!categories && !axis.Logarithmic && hi - lo > kEpsilon) {
    const double step = NiceStep(hi - lo, 8);
    lo = std::floor(lo / step + kEpsilon) * step;
    hi = std::ceil(hi / step - kEpsilon) * step;
  }
  // Automatic overrides both per-end flags.
  if (!axis.Automatic) {
    if (!axis.AutomaticMinimum) lo = axis.Minimum;
    if (!axis.AutomaticMaximum) hi = axis.Maximum;
  }
  // A range with no width is widened by 1 on each side: a single value 5 gives 4 .. 6.
  if (hi - lo < kEpsilon) {
    lo -= 1;
    hi += 1;
  }
  scale.Logarithmic = axis.Logarithmic;
  if (scale.Logarithmic) {
    // A logarithmic scale replaces a non-positive low end with 1, or with hi / 1000 when hi ≤ 1
    // (hi 0.5 gives 0.0005).
    if (lo <= 0) lo = hi > 1 ? 1 : hi / 1000;
    if (hi <= lo) hi = lo * 10;
  }
  scale.Min = lo;
  scale.Max = hi;
  scale.Inverted = axis.Inverted;
}

void InflateForPointers(const TChartAxis& axis, const TAxisNeeds& needs, TAxisScale& scale) {
  // Uses the pixel length between From and To, so those must be set first; axes no longer than
  // four pointer margins are left alone.
  if (needs.PointerData.Empty() || needs.PointerMargin <= 0 || scale.Logarithmic) return;
  const double length = std::abs(scale.To - scale.From);
  const double margin = needs.PointerMargin;
  if (length <= 4 * margin) return;
  const bool autoMin = axis.Automatic || axis.AutomaticMinimum;
  const bool autoMax = axis.Automatic || axis.AutomaticMaximum;
  // The ends move out by the pointer's margin at the scale they end up with; a few rounds
  // settle it.
  double lo = scale.Min, hi = scale.Max;
  // Each round recomputes units per pixel from the current ends, and the ends only move outward.
  // Length 400, margin 10 and data max 100 on 0 .. 100 give 102.5, then 102.5625, settling near
  // 102.56.
  for (int round = 0; round < 40; ++round) {
    const double perPixel = (hi - lo) / length;
    const double nextLo = autoMin ? std::min(scale.Min, needs.PointerData.Min - margin * perPixel) : lo;
    const double nextHi = autoMax ? std::max(scale.Max, needs.PointerData.Max + margin * perPixel) : hi;
    const bool settled = std::abs(nextLo - lo) + std::abs(nextHi - hi) <= perPixel * 1e-3;
    lo = nextLo;
    hi = nextHi;
    if (settled) break;
  }
  scale.Min = lo;
  scale.Max = hi;
}

// --- labels ------------------------------------------------------------------------------

QSizeF LabelSize(const QFontMetricsF& fm, const QString& text, int angle) {
  // An unrotated single line needs no per-line measuring.
  if (angle % 360 == 0 && !text.contains(QLatin1Char('\n'))) return {fm.horizontalAdvance(text), fm.height()};
  double w = 0;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  const double h = fm.height() * lines.size();
  const double a = angle * M_PI / 180.0;
  // The bounding box of a w × h rectangle turned by the angle: 40 × 10 at 90° becomes 10 × 40.
  return {std::abs(w * std::cos(a)) + std::abs(h * std::sin(a)), std::abs(w * std::sin(a)) + std::abs(h * std::cos(a))};
}

QSizeF TAxisPlan::LabelBox(const QString& text) const {
  // Sizes are cached per text for the plan's life, so the font and zoom are read only at the first
  // measurement.
  auto it = sizes_.constFind(text);
  if (it != sizes_.constEnd()) return *it;
  if (!metrics_) metrics_.emplace(ChartFont(Axis->LabelsFont, TextZoom));
  const QSizeF size = LabelSize(*metrics_, text, Axis->LabelsAngle);
  sizes_.insert(text, size);
  return size;
}

void PlanAxis(const TChartModel& c, TAxisPlan& a, double pixelSpan) {
  // Cleared even for an unused axis, so an axis that becomes unused drops its old labels.
  a.Labels.clear();
  a.Ticks.clear();
  if (!a.Used) return;
  const TLabelMeasure m(a, pixelSpan);
  std::vector<TAxisStop> points;
  // Value and none styles never use point texts; otherwise the order is point texts, logarithmic
  // decades, date steps, then number steps.
  if (a.Axis->LabelStyle != talValue && a.Axis->LabelStyle != talNone && PointStops(c, a, points))
    PlanPointLabels(a, m, std::move(points));
  else if (a.Scale->Logarithmic) PlanLogLabels(a, m);
  else if (a.Needs.DateTime) PlanDateLabels(a, m);
  else PlanNumberLabels(a, m);
  // Without ticks of their own, ticks fall on the kept labels.
  if (a.Ticks.empty())
    for (const TAxisStop& s : a.Labels) a.Ticks.push_back(s.Value);
  // Hidden labels keep their ticks and grid lines.
  if (!a.Axis->Labels || a.Axis->LabelStyle == talNone) a.Labels.clear();
}

int AxisRoom(const TAxisPlan& a) {
  if (!a.Used || !a.Axis->Visible) return 0;
  const bool horizontal = a.Horizontal();
  double labels = 0;
  for (const auto& l : a.Labels) {
    const QSizeF size = a.LabelBox(l.Text);
    labels = std::max(labels, horizontal ? size.height() : size.width());
  }
  // A fixed LabelsSize replaces the measured label depth.
  if (a.Axis->LabelsSize > 0) labels = a.Axis->LabelsSize;
  double title = 0;
  if (!a.Axis->TitleCaption.isEmpty()) {
    const QFontMetricsF titleFm(ChartFont(a.Axis->TitleFont, a.TextZoom));
    const QSizeF size = LabelSize(titleFm, a.Axis->TitleCaption, a.Axis->TitleAngle);
    // A fixed TitleSize is used as given; a measured title gets 4 pixels of padding.
    title = a.Axis->TitleSize > 0 ? a.Axis->TitleSize : (horizontal ? size.height() : size.width()) + 4;
  }
  // Labels 14, title 18, tick length 4, padding 4 and no wall give 40 pixels.
  return int(std::ceil(labels + title)) + std::max(0, a.Axis->TickLength) + 4 + a.WallOffset;
}

void AxisOverhang(const TAxisPlan& a, double pixelSpan, int& before, int& after) {
  before = after = 0;
  if (!a.Used || !a.Axis->Visible || a.Labels.empty()) return;
  const TLabelMeasure m(a, pixelSpan);
  double low = 0, high = 0;  // past the Min end and past the Max end
  for (const TAxisStop& s : a.Labels) {
    const double at = m.At(s.Value), half = m.Extent(s.Text) / 2;
    // How far a label's half extent passes the Min end (low) or the Max end (high) of the
    // unflipped probe.
    low = std::max(low, half - at);
    high = std::max(high, at + half - m.Span);
  }
  // The probe is never inverted, so on an inverted scale the Min end is the after end.
  if (a.Scale->Inverted) std::swap(low, high);
  before = int(std::ceil(low));
  after = int(std::ceil(high));
}

// --- painting ----------------------------------------------------------------------------

QRectF DrawRotatedTextBox(QPainter& p, const QPointF& anchor, const QString& text, int angle, Qt::Alignment align) {
  // The size is measured unrotated; the box is placed around the origin and then turned about the
  // anchor.
  const QFontMetricsF fm(p.font());
  const QSizeF size = LabelSize(fm, text, 0);
  QPointF offset(0, 0);
  if (align & Qt::AlignHCenter) offset.rx() = -size.width() / 2;
  else if (align & Qt::AlignRight) offset.rx() = -size.width();
  if (align & Qt::AlignVCenter) offset.ry() = -size.height() / 2;
  else if (align & Qt::AlignBottom) offset.ry() = -size.height();
  const QRectF box(offset, size);
  p.save();
  p.translate(anchor);
  p.rotate(-angle);
  const Qt::Alignment lines = align & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
  p.drawText(box, int((lines ? lines : Qt::AlignLeft) | Qt::AlignTop), text);
  // The drawn box's bounding rectangle, in the painter's coordinates as they were before this
  // call.
  const QRectF drawn = p.transform().mapRect(box);
  p.restore();
  return drawn;
}

void DrawRotatedText(QPainter& p, const QPointF& anchor, const QString& text, int angle, Qt::Alignment align) {
  DrawRotatedTextBox(p, anchor, text, angle, align);
}

void PaintAxis(TChartPaint& c, const TAxisPlan& a, bool gridPass) {
  if (!a.Used || !a.Axis->Visible) return;
  QPainter& p = c.P;
  const TChartAxis& ax = *a.Axis;
  const QRect& plot = c.G.PlotRect;
  const bool horizontal = a.Horizontal();
  const bool back = a.Side == sideRight || a.Side == sideTop;  // on the back plane in 3-D
  // The axis line on the front plane's edge, moved into the plot by its position percent.
  const double shift = std::clamp(ax.PositionPercent, -100.0, 100.0) / 100.0 *
                       (horizontal ? plot.height() : plot.width());
  QPointF from, to;
  switch (a.Side) {
    case sideLeft: from = plot.bottomLeft() + QPointF(shift, 0); to = plot.topLeft() + QPointF(shift, 0); break;
    case sideRight:
      from = c.Back(plot.bottomRight() - QPointF(shift, 0), 1);
      to = c.Back(plot.topRight() - QPointF(shift, 0), 1);
      break;
    case sideTop:
      from = c.Back(plot.topLeft() + QPointF(0, shift), 1);
      to = c.Back(plot.topRight() + QPointF(0, shift), 1);
      break;
    case sideBottom: from = plot.bottomLeft() - QPointF(0, shift); to = plot.bottomRight() - QPointF(0, shift); break;
  }
  // Left and top sides grow toward smaller coordinates.
  const int outward = (a.Side == sideLeft || a.Side == sideTop) ? -1 : 1;
  // Back-plane sides are offset by the 3-D depth, with y flipped because depth goes up the screen.
  const QPointF depth = back ? QPointF(c.G.Depth.x(), -c.G.Depth.y()) : QPointF(0, 0);
  // The vertical test shifts only the top bound by depth.
  auto visible = [&](double pos) {
    if (!std::isfinite(pos)) return false;
    return horizontal ? pos >= plot.left() - 0.5 + depth.x() && pos <= plot.right() + 0.5 + depth.x()
                      : pos >= plot.top() - 0.5 + depth.y() && pos <= plot.bottom() + 0.5;
  };
  // Pixel positions of the ticks, in order along the axis.
  std::vector<double> ticks;
  for (double v : a.Ticks) {
    const double pos = a.Scale->Map(v) + (horizontal ? depth.x() : depth.y());
    if (visible(pos)) ticks.push_back(pos);
  }
  // Sorted because an inverted scale maps ascending values to descending pixels.
  std::sort(ticks.begin(), ticks.end());
  // Minor positions: MinorTickCount between neighbouring ticks.
  std::vector<double> minor;
  // Capped at 100 per gap. Ticks at 0 and 100 with a count of 4 give minor positions 20, 40, 60
  // and 80.
  if (ax.MinorTickCount > 0)
    for (size_t i = 0; i + 1 < ticks.size(); ++i)
      for (int m = 1; m <= std::min(ax.MinorTickCount, 100); ++m)
        minor.push_back(ticks[i] + (ticks[i + 1] - ticks[i]) * m / (ax.MinorTickCount + 1));
  TAxisGeometry& geometry = c.G.Axes[a.Side];

  if (gridPass) {
    // Grid lines run over the back wall (and the floor or side in 3-D), at the ticks or,
    // centred, halfway between them.
    std::vector<double> grid = ticks;
    // Centred lines go halfway between ticks, plus one half the first gap before the first tick
    // and one half the last gap after the last tick.
    if (ax.GridCentered && ticks.size() >= 2) {
      grid.clear();
      const double half = (ticks[1] - ticks[0]) / 2;
      grid.push_back(ticks.front() - half);
      for (size_t i = 0; i + 1 < ticks.size(); ++i) grid.push_back((ticks[i] + ticks[i + 1]) / 2);
      grid.push_back(ticks.back() + (ticks[ticks.size() - 1] - ticks[ticks.size() - 2]) / 2);
      std::erase_if(grid, [&](double pos) { return !visible(pos); });
    }
    auto lines = [&](const std::vector<double>& at, const TChartPen& pen, std::vector<double>& record) {
      if (!pen.Visible || pen.Style == psClear) return;
      p.setPen(ChartQPen(pen));
      for (double pos : at) {
        // Converted back to the front-plane position, so the line is drawn on the back wall and,
        // in 3-D, joined to the front edge along the floor or side.
        const double front = pos - (horizontal ? depth.x() : depth.y());
        const QPointF base = horizontal ? QPointF(front, plot.bottom()) : QPointF(plot.left(), front);
        const QPointF end = horizontal ? QPointF(front, plot.top()) : QPointF(plot.right(), front);
        p.drawLine(c.Back(base, 1), c.Back(end, 1));
        if (c.View3D) p.drawLine(base, c.Back(base, 1));
        record.push_back(pos);
      }
    };
    lines(grid, ax.Grid, geometry.Grid);
    lines(minor, ax.MinorGrid, geometry.MinorGrid);
    return;
  }

  geometry.Drawn = true;
  // The geometry records the drawn line, ticks and label boxes for later use.
  geometry.Line = horizontal ? from.y() : from.x();
  // Ticks and labels stand outside any wall between the plot and the axis.
  const QPointF outside = horizontal ? QPointF(0, outward * a.WallOffset) : QPointF(outward * a.WallOffset, 0);
  auto along = [&](double pos, double away) {
    const QPointF at = horizontal ? QPointF(pos, from.y()) : QPointF(from.x(), pos);
    return at + outside + (horizontal ? QPointF(0, outward * away) : QPointF(outward * away, 0));
  };
  if (ax.Ticks.Visible && ax.TickLength > 0) {
    p.setPen(ChartQPen(ax.Ticks));
    for (double pos : ticks) {
      p.drawLine(along(pos, 0), along(pos, ax.TickLength));
      geometry.Ticks.push_back(pos);
    }
  }
  if (ax.TicksInner.Visible && ax.TickInnerLength > 0) {
    p.setPen(ChartQPen(ax.TicksInner));
    // Inner ticks point into the plot from the line itself, without the wall offset.
    for (double pos : ticks) p.drawLine(along(pos, 0) - outside, along(pos, -ax.TickInnerLength) - outside);
  }
  if (ax.MinorTicks.Visible && ax.MinorTickLength > 0) {
    p.setPen(ChartQPen(ax.MinorTicks));
    for (double pos : minor) p.drawLine(along(pos, 0), along(pos, ax.MinorTickLength));
  }
  const QFont labelFont = ChartFont(ax.LabelsFont, a.TextZoom);
  p.setFont(labelFont);
  p.setPen(ChartColor(ax.LabelsFont.Color));
  // Labels stand 2 pixels beyond the outer tick.
  const int away = std::max(0, ax.TickLength) + 2;
  for (const TAxisStop& label : a.Labels) {
    const double pos = a.Scale->Map(label.Value) + (horizontal ? depth.x() : depth.y());
    if (!visible(pos)) continue;
    Qt::Alignment align;
    if (horizontal) {
      align = Qt::AlignHCenter | (outward > 0 ? Qt::AlignTop : Qt::AlignBottom);
      // Rotated labels on a horizontal axis are right-aligned at the anchor, so the turned text
      // ends at its tick.
      if (ax.LabelsAngle % 360 != 0) align = Qt::AlignRight | Qt::AlignVCenter;
    } else {
      align = Qt::AlignVCenter | (outward > 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    const QRectF box = DrawRotatedTextBox(p, along(pos, away), label.Text, ax.LabelsAngle, align);
    geometry.Labels.push_back({label.Value, label.Text, box});
  }
  p.setPen(ChartQPen(ax.AxisPen));
  p.drawLine(from, to);
  if (!ax.TitleCaption.isEmpty()) {
    const QFont tf = ChartFont(ax.TitleFont, a.TextZoom);
    p.setFont(tf);
    p.setPen(ChartColor(ax.TitleFont.Color));
    const QSizeF size = LabelSize(QFontMetricsF(tf), ax.TitleCaption, ax.TitleAngle);
    const QPointF mid = (from + to) / 2;
    // The title's centre is placed so its outer edge sits 2 pixels inside the axis' Room: Room 40
    // and height 16 give 30.
    const double reach = a.Room - (horizontal ? size.height() : size.width()) / 2 - 2;
    const QPointF centre = horizontal ? QPointF(mid.x(), mid.y() + outward * reach)
                                      : QPointF(mid.x() + outward * reach, mid.y());
    DrawRotatedText(p, centre, ax.TitleCaption, ax.TitleAngle, Qt::AlignCenter);
  }
}

}  // namespace ovaro
