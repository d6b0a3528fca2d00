#pragma once
// The chart the renderer tests start from: flat, white, without legend, border, back
// wall or grid, so a probe sees only what a test adds.

#include "charting/chart_model.h"

namespace ovaro::test {

inline TChartModel PlainChart() {
  TChartModel c;
  c.GradientVisible = false;
  c.Color = 0x00FFFFFF;
  c.BorderStyle = kChartBorderNone;
  c.View3D = false;
  c.Legend.Visible = false;
  c.BackWall.Transparent = true;
  for (TChartAxis* a : {&c.LeftAxis, &c.BottomAxis}) a->Grid.Visible = false;
  return c;
}

// The axis fixed to minimum .. maximum.
inline void FixAxis(TChartAxis& axis, double minimum, double maximum) {
  axis.Automatic = axis.AutomaticMinimum = axis.AutomaticMaximum = false;
  axis.Minimum = minimum;
  axis.Maximum = maximum;
}

}  // namespace ovaro::test
