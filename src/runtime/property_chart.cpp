/*
 * Reads and writes a chart component's named properties: the title and footer texts and fonts, the
 * background and gradient colors, the series and value cursors, a point's coordinates, and adding
 * or deleting points. SeriesIndex and ValueIndex act as a cursor that both reads and writes use.
 * CursorPoint yields a point only when the series exists and ValueIndex lies inside its points. A
 * write that is accepted calls Changed(), except a cursor move.
 */
#include "runtime/property_chart.h"

#include "components/charts/db_chart.h"

namespace ovaro {

namespace {

bool Is(const QString& name, const char* literal) { return name == QLatin1String(literal); }

// Callers treat a null series as no series under the cursor.
TChartSeries* CursorSeries(TKvDBChart& chart) { return chart.Chart().SeriesAt(chart.SeriesIndex); }

TChartPoint* CursorPoint(TKvDBChart& chart) {
  TChartSeries* s = CursorSeries(chart);
  // Example: with three points, a ValueIndex of 3 or of -1 gives nullptr.
  if (!s || chart.ValueIndex < 0 || chart.ValueIndex >= int(s->Points.size())) return nullptr;
  return &s->Points[size_t(chart.ValueIndex)];
}

TChartTitle* TitleOf(TKvDBChart& chart, const QString& name) {
  // A name and its "Font" variant share one title; the "Font]" suffix picks the font over the
  // text.
  if (Is(name, "[Title]") || Is(name, "[TitleFont]")) return &chart.Chart().Title;
  if (Is(name, "[Foot]") || Is(name, "[FootFont]")) return &chart.Chart().Foot;
  return nullptr;
}

TColor* ColorOf(TKvDBChart& chart, const QString& name) {
  if (Is(name, "[BackColor]")) return &chart.Chart().Color;
  if (Is(name, "[GradientStartColor]")) return &chart.Chart().GradientStartColor;
  if (Is(name, "[GradientEndColor]")) return &chart.Chart().GradientEndColor;
  return nullptr;
}

}  // namespace

bool ReadChartProperty(TKvDBChart& chart, const QString& name, TKvValue& out) {
  if (TChartTitle* t = TitleOf(chart, name)) {
    out = name.endsWith(QLatin1String("Font]")) ? TKvValue::OfFont(t->Font) : TKvValue::OfString(t->Text);
    return true;
  }
  if (TColor* c = ColorOf(chart, name)) {
    out = TKvValue::OfColor(*c);
    return true;
  }
  // "[Add Value]" reads as a float 0 and "[Delete Value]" as an integer 0.
  if (Is(name, "[SeriesIndex]")) out = TKvValue::OfInteger(chart.SeriesIndex);
  else if (Is(name, "[ValueIndex]")) out = TKvValue::OfInteger(chart.ValueIndex);
  else if (Is(name, "[Add Value]")) out = TKvValue::OfFloat(0);
  else if (Is(name, "[Delete Value]")) out = TKvValue::OfInteger(0);
  else if (Is(name, "[YValue]") || Is(name, "[XValue]")) {
    const TChartPoint* p = CursorPoint(chart);
    if (!p) return false;
    out = TKvValue::OfFloat(Is(name, "[YValue]") ? p->Y : p->X);
  } else {
    return false;
  }
  return true;
}

void WriteChartProperty(TKvDBChart& chart, const QString& name, const TKvValue& value) {
  const bool number = IsNumericKind(value.Id) || IsFloatLikeKind(value.Id);
  if (TChartTitle* t = TitleOf(chart, name)) {
    if (name.endsWith(QLatin1String("Font]"))) {
      if (value.Id != vkFont) return;
      t->Font = value.Font;
    } else {
      if (value.Id != vkString) return;
      t->Text = value.String;
    }
  } else if (TColor* c = ColorOf(chart, name)) {
    // The number goes through int64_t, so its fraction is dropped: 255.9 stores color 255.
    if (!number) return;
    *c = static_cast<TColor>(static_cast<int64_t>(value.Number()));
  } else if (Is(name, "[SeriesIndex]") || Is(name, "[ValueIndex]")) {
    if (!number) return;
    (Is(name, "[SeriesIndex]") ? chart.SeriesIndex : chart.ValueIndex) = static_cast<int>(value.Number());
    return;  // the cursors change nothing that shows
  } else if (Is(name, "[YValue]") || Is(name, "[XValue]")) {
    TChartPoint* p = CursorPoint(chart);
    if (!p || !number) return;
    (Is(name, "[YValue]") ? p->Y : p->X) = value.Number();
  } else if (Is(name, "[Add Value]")) {
    TChartSeries* s = CursorSeries(chart);
    if (!s) return;
    // A new point's x is the number of points before it (it goes where the x order puts
    // it, and the value cursor follows it); a text is its label with the value 0.
    const double x = double(s->Points.size());
    // ValueIndex takes the index AddPoint returns, and any kind other than a string or a number
    // adds nothing.
    if (value.Id == vkString) chart.ValueIndex = s->AddPoint(x, 0, value.String);
    else if (number) chart.ValueIndex = s->AddPoint(x, value.Number());
    else return;
  } else if (Is(name, "[Delete Value]")) {
    TChartSeries* s = CursorSeries(chart);
    if (!s || !number) return;
    // The index is truncated before the range check, and ValueIndex is left unchanged by the
    // deletion.
    const int64_t index = static_cast<int64_t>(value.Number());
    if (index < 0 || index >= int64_t(s->Points.size())) return;
    s->Points.erase(s->Points.begin() + index);
  } else {
    return;
  }
  // Reached only by an accepted title, color, coordinate, add or delete write.
  chart.Chart().Changed();
}

}  // namespace ovaro
