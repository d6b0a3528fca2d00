#include "chart_model.h"

#include <algorithm>
#include <array>

namespace ovaro {

TChartModel::TChartModel() {
  Title.Font.Name = QStringLiteral("Arial");
  Title.Font.Color = 0x00FF0000;  // blue
  Foot.Font.Name = QStringLiteral("Arial");
  Foot.Font.Color = 0x000000FF;  // red
  Foot.Font.Style = fsItalic;
  LeftAxis.TitleAngle = 90;
  RightAxis.TitleAngle = 270;
  BackWall.Transparent = true;
  BackWall.Color = clChartWhite;
}

TChartModel::TChartModel(const TChartModel& other) { *this = other; }

TChartModel& TChartModel::operator=(const TChartModel& other) {
  if (this == &other) return *this;
  View3DWalls = other.View3DWalls;
  AxisVisible = other.AxisVisible;
  Color = other.Color;
  GradientVisible = other.GradientVisible;
  GradientDirection = other.GradientDirection;
  GradientStartColor = other.GradientStartColor;
  GradientEndColor = other.GradientEndColor;
  BorderStyle = other.BorderStyle;
  View3D = other.View3D;
  View = other.View;
  Legend = other.Legend;
  Title = other.Title;
  Foot = other.Foot;
  LeftWall = other.LeftWall;
  BottomWall = other.BottomWall;
  BackWall = other.BackWall;
  LeftAxis = other.LeftAxis;
  RightAxis = other.RightAxis;
  TopAxis = other.TopAxis;
  BottomAxis = other.BottomAxis;
  Series.clear();
  Series.reserve(other.Series.size());
  for (const auto& s : other.Series) Series.push_back(std::make_unique<TChartSeries>(*s));
  // The copy is a snapshot (a render on another thread, an undo point): it does not
  // notify whoever watches the original.
  return *this;
}

TChartModel::~TChartModel() = default;

TChartSeries& TChartModel::AppendSeries(TSeriesType kind) {
  auto series = std::make_unique<TChartSeries>();
  series->Kind = kind;
  if (kind == stArea) {
    // Areas are outlined by their own line pen only; the dividing lines start hidden.
    series->Area.AreaLinesPen.Visible = false;
  }
  if (kind == stPie) series->Common.ColorEachPoint = true;
  series->Common.SeriesColor = ChartPaletteColor(SeriesCount());
  Series.push_back(std::move(series));
  return *Series.back();
}

void TChartModel::RemoveSeries(int index) {
  if (index < 0 || index >= SeriesCount()) return;
  Series.erase(Series.begin() + index);
}

void TChartModel::ClearSeries() {
  // Last first, as the series editor's Clear does.
  while (!Series.empty()) Series.pop_back();
}

namespace {

// Whether point a goes before point b in the order of the series' x values.
bool XBefore(uint8_t order, const TChartPoint& a, const TChartPoint& b) {
  return order == loDescending ? a.X > b.X : a.X < b.X;
}

}  // namespace

int TChartSeries::AddPoint(double x, double y, const QString& label, TColor color) {
  TChartPoint point{x, y, label, color};
  const uint8_t order = Common.XValues.Order;
  if (order == loNone || Points.empty() || !XBefore(order, point, Points.back())) {
    Points.push_back(std::move(point));
    return int(Points.size()) - 1;
  }
  const auto at = std::upper_bound(Points.begin(), Points.end(), point, [order](const TChartPoint& a,
                                                                               const TChartPoint& b) {
    return XBefore(order, a, b);
  });
  return int(Points.insert(at, std::move(point)) - Points.begin());
}

void TChartSeries::OrderPoints() {
  const uint8_t order = Common.XValues.Order;
  if (order == loNone) return;
  std::stable_sort(Points.begin(), Points.end(),
                   [order](const TChartPoint& a, const TChartPoint& b) { return XBefore(order, a, b); });
}

TColor ChartPaletteColor(int index) {
  // Red, green, yellow, blue, white-ish grey, grey, fuchsia, teal, navy, maroon, lime,
  // olive, purple, silver, aqua, black: distinct enough next to each other.
  static constexpr std::array<TColor, 16> kPalette = {
      0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FFFFFF, 0x00808080, 0x00FF00FF, 0x00808000,
      0x00800000, 0x00000080, 0x00008000, 0x00008080, 0x00800080, 0x00C0C0C0, 0x00FFFF00, 0x00000000};
  if (index < 0) index = 0;
  return kPalette[size_t(index) % kPalette.size()];
}

TColor ChartPointColor(const TChartSeries& series, int pointIndex) {
  if (pointIndex >= 0 && pointIndex < int(series.Points.size())) {
    const TColor own = series.Points[size_t(pointIndex)].Color;
    if (own != clChartAutomatic) return own;
  }
  if (series.Common.ColorEachPoint || series.Kind == stPie) return ChartPaletteColor(pointIndex);
  if (series.Common.SeriesColor == clChartAutomatic) return ChartPaletteColor(0);
  return series.Common.SeriesColor;
}

}  // namespace ovaro
