#pragma once
// Draws a chart model with QPainter. Nothing here touches a widget or the GUI thread's
// state, so web sessions render their charts on their own threads.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <vector>

#include "charting/chart_model.h"

namespace ovaro {

// A value range mapped onto a pixel span (screen coordinates; Inverted axes and
// logarithmic scales included).
struct TAxisScale {
  double Min = 0;
  double Max = 1;
  bool Logarithmic = false;
  bool Inverted = false;
  double From = 0;  // pixel of Min (before inversion)
  double To = 1;    // pixel of Max
  double Map(double value) const;
};

// Where things landed, for callers that place things over the chart (and for tests).
struct TChartGeometry {
  QRect ChartRect;
  QRect TitleRect;
  QRect FootRect;
  QRect LegendRect;
  QRect PlotRect;    // the front plane of the plot area
  QPoint Depth;      // offset of the back plane (right, up) in 3-D; (0,0) when flat
  TAxisScale Horizontal;  // bottom axis
  TAxisScale Vertical;    // left axis
  TAxisScale Top;
  TAxisScale Right;
  bool PieMode = false;
  QRectF PieRect;    // the pie's ellipse (its top face in 3-D)
  int PieThickness = 0;
  // Pie slices in drawing order: start and span in degrees counter-clockwise from
  // 3 o'clock, and the colour.
  struct TSlice {
    double Start = 0;
    double Span = 0;
    QColor Color;
    QString Label;
    double Value = 0;
  };
  std::vector<TSlice> Slices;
};

// Paints the chart into rect. Safe on any thread as long as nobody changes the model
// meanwhile.
TChartGeometry PaintChart(QPainter& painter, const TChartModel& chart, const QRect& rect);

// A fresh image of the size with the chart drawn on it.
QImage RenderChart(const TChartModel& chart, const QSize& size, TChartGeometry* geometry = nullptr);

}  // namespace ovaro
