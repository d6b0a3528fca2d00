#pragma once
// Draws a chart model with QPainter. Nothing here touches a widget or the GUI thread's
// state, so web sessions render their charts on their own threads.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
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

// The sides of the plot an axis sits on (the index of TChartGeometry::Axes).
enum TAxisSide : uint8_t { sideLeft = 0, sideRight = 1, sideTop = 2, sideBottom = 3 };

// What one axis drew: pixel positions along the axis.
struct TAxisGeometry {
  struct TLabel {
    double Value = 0;
    QString Text;  // lines separated by "\n"
    QRectF Rect;
  };
  bool Drawn = false;
  double Line = 0;  // x of a vertical axis line, y of a horizontal one
  std::vector<TLabel> Labels;
  std::vector<double> Ticks;
  std::vector<double> Grid;
  std::vector<double> MinorGrid;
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
  // The legend's entries as shown (entries that did not fit are left out).
  struct TLegendEntry {
    QRect Rect;
    QString Text;
    QColor Color;
  };
  std::vector<TLegendEntry> LegendEntries;
  // Every series mark drawn: the point it belongs to and its box.
  struct TMark {
    QPointF Anchor;
    QRectF Box;
    QString Text;
  };
  std::vector<TMark> Marks;
  TAxisGeometry Axes[4];  // by TAxisSide
};

// Paints the chart into rect. Safe on any thread as long as nobody changes the model
// meanwhile.
TChartGeometry PaintChart(QPainter& painter, const TChartModel& chart, const QRect& rect);

// A fresh image of the size with the chart drawn on it.
QImage RenderChart(const TChartModel& chart, const QSize& size, TChartGeometry* geometry = nullptr);

}  // namespace ovaro
