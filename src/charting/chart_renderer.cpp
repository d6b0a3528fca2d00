#include "chart_renderer.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <limits>

#include "charting/chart_paint.h"
#include "data/display_format.h"

namespace ovaro {

namespace {

constexpr double kEpsilon = 1e-12;

// --- value ranges --------------------------------------------------------------------

struct TRange {
  double Min = std::numeric_limits<double>::max();
  double Max = std::numeric_limits<double>::lowest();
  bool Empty() const { return Min > Max; }
  void Add(double v) {
    if (!std::isfinite(v)) return;
    Min = std::min(Min, v);
    Max = std::max(Max, v);
  }
};

bool IsHorizontal(const TChartSeries& s) { return s.Kind == stHBar; }
bool IsBarLike(const TChartSeries& s) { return s.Kind == stBar || s.Kind == stHBar; }

struct TRanges {
  TRange Bottom, Left, Top, Right;
  bool BottomCategories = false;  // bars along the axis: half a slot of margin each side
  bool LeftCategories = false;
  bool BottomDateTime = false;
  bool LeftDateTime = false;
};

void AddToAxes(TRanges& r, const TChartSeries& s, double position, double value) {
  // The axis a value lands on follows the series' axis choice; a horizontal bar puts
  // its values along the horizontal axes.
  const bool horiz = IsHorizontal(s);
  const double onHorizontal = horiz ? value : position;
  const double onVertical = horiz ? position : value;
  const uint8_t h = s.Common.HorizAxis;
  const uint8_t v = s.Common.VertAxis;
  if (h == aBottomAxis || h == aBothHorizAxis || h == aCustomHorizAxis) r.Bottom.Add(onHorizontal);
  if (h == aTopAxis || h == aBothHorizAxis) r.Top.Add(onHorizontal);
  if (v == aLeftAxis || v == aBothVertAxis || v == aCustomVertAxis) r.Left.Add(onVertical);
  if (v == aRightAxis || v == aBothVertAxis) r.Right.Add(onVertical);
}

TRanges DataRanges(const TChartModel& chart) {
  TRanges r;
  for (const auto& sp : chart.Series) {
    const TChartSeries& s = *sp;
    if (!s.Common.Active || s.Kind == stPie) continue;
    const std::vector<double> base = StackBase(chart, s);
    const bool percent = (IsBarLike(s) && s.Bar.MultiBar == TMultiBarMode::mbStacked100) ||
                         (s.Kind == stArea && s.Area.MultiArea == maStacked100);
    for (size_t i = 0; i < s.Points.size(); ++i) {
      const TChartPoint& pt = s.Points[i];
      double top = base[i] + pt.Y;
      double bottom = base[i];
      if (percent) {
        top = 100;
        bottom = 0;
      }
      AddToAxes(r, s, pt.X, top);
      if (IsBarLike(s)) AddToAxes(r, s, pt.X, s.Bar.UseYOrigin ? s.Bar.YOrigin : bottom);
      else if (s.Kind == stArea) AddToAxes(r, s, pt.X, bottom);
    }
    if (IsBarLike(s) && s.Bar.SideMargins) {
      if (IsHorizontal(s)) r.LeftCategories = true;
      else r.BottomCategories = true;
    }
    if (IsHorizontal(s)) {
      r.LeftDateTime |= s.Common.XValues.DateTime;
      r.BottomDateTime |= s.Common.YValues.DateTime;
    } else {
      r.BottomDateTime |= s.Common.XValues.DateTime;
      r.LeftDateTime |= s.Common.YValues.DateTime;
    }
  }
  return r;
}

double NiceStep(double span, int maxLabels) {
  if (span <= 0 || maxLabels < 1) return 1;
  const double raw = span / maxLabels;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * mag >= raw) return m * mag;
  return 10 * mag;
}

// The axis range: stored limits where the axis is not automatic, the data's otherwise
// (widened to whole label steps), never empty, never below zero on a logarithmic scale.
void ResolveRange(const TChartAxis& axis, TRange data, bool categories, TAxisScale& scale) {
  if (data.Empty()) {
    data.Min = 0;
    data.Max = 10;
  }
  if (categories) {
    data.Min -= 0.5;
    data.Max += 0.5;
  }
  double lo = data.Min, hi = data.Max;
  if (!categories && !axis.Logarithmic && hi - lo > kEpsilon) {
    const double step = NiceStep(hi - lo, 8);
    lo = std::floor(lo / step + kEpsilon) * step;
    hi = std::ceil(hi / step - kEpsilon) * step;
  }
  if (!axis.Automatic) {
    if (!axis.AutomaticMinimum) lo = axis.Minimum;
    if (!axis.AutomaticMaximum) hi = axis.Maximum;
  }
  if (hi - lo < kEpsilon) {
    lo -= 1;
    hi += 1;
  }
  scale.Logarithmic = axis.Logarithmic;
  if (scale.Logarithmic) {
    if (lo <= 0) lo = hi > 1 ? 1 : hi / 1000;
    if (hi <= lo) hi = lo * 10;
  }
  scale.Min = lo;
  scale.Max = hi;
  scale.Inverted = axis.Inverted;
}

// --- text ----------------------------------------------------------------------------

QFont ChartFont(const TKvFont& f) {
  QFont font = f.ToQFont();
  // Images carry no screen: a fixed size in pixels keeps layouts equal on every thread.
  font.setPixelSize(std::max(1, int(std::lround(f.Size * 96.0 / 72.0))));
  return font;
}

void DrawRotatedText(QPainter& p, const QPointF& anchor, const QString& text, int angle, Qt::Alignment align) {
  // Anchor is where the aligned edge of the unrotated text sits.
  const QFontMetricsF fm(p.font());
  const QSizeF size(fm.horizontalAdvance(text), fm.height());
  QPointF offset(0, 0);
  if (align & Qt::AlignHCenter) offset.rx() = -size.width() / 2;
  else if (align & Qt::AlignRight) offset.rx() = -size.width();
  if (align & Qt::AlignVCenter) offset.ry() = -size.height() / 2;
  else if (align & Qt::AlignBottom) offset.ry() = -size.height();
  p.save();
  p.translate(anchor);
  p.rotate(-angle);
  p.drawText(QRectF(offset, size), Qt::AlignLeft | Qt::AlignTop, text);
  p.restore();
}

QSizeF RotatedSize(const QFontMetricsF& fm, const QString& text, int angle) {
  const double w = fm.horizontalAdvance(text), h = fm.height();
  const double a = angle * M_PI / 180.0;
  return {std::abs(w * std::cos(a)) + std::abs(h * std::sin(a)), std::abs(w * std::sin(a)) + std::abs(h * std::cos(a))};
}

// --- background, titles --------------------------------------------------------------

void PaintBackground(QPainter& p, const TChartModel& c, const QRect& r) {
  if (!c.GradientVisible) {
    p.fillRect(r, ChartColor(c.Color));
  } else {
    const QColor a = ChartColor(c.GradientStartColor), b = ChartColor(c.GradientEndColor);
    QGradient* g = nullptr;
    QLinearGradient linear;
    QRadialGradient radial(QPointF(r.center()), std::max(r.width(), r.height()) / 2.0);
    switch (c.GradientDirection) {
      case gdBottomTop: linear = QLinearGradient(r.bottomLeft(), r.topLeft()); break;
      case gdLeftRight: linear = QLinearGradient(r.topLeft(), r.topRight()); break;
      case gdRightLeft: linear = QLinearGradient(r.topRight(), r.topLeft()); break;
      case gdFromTopLeft: linear = QLinearGradient(r.topLeft(), r.bottomRight()); break;
      case gdFromBottomLeft: linear = QLinearGradient(r.bottomLeft(), r.topRight()); break;
      case gdFromCenter: g = &radial; break;
      default: linear = QLinearGradient(r.topLeft(), r.bottomLeft()); break;
    }
    if (!g) g = &linear;
    // From centre: the start colour is in the middle.
    g->setColorAt(0, a);
    g->setColorAt(1, b);
    p.fillRect(r, QBrush(*g));
  }
  if (c.BorderStyle == kChartBorderSingle) {
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

// Lays out a title at the top (or, for the foot, bottom) of area, draws it and takes its
// height away from area.
QRect PaintTitle(QPainter& p, const TChartTitle& t, QRect& area, bool atBottom) {
  if (!t.Visible || t.Text.isEmpty()) return {};
  QString text = t.Text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  const QFont font = ChartFont(t.Font);
  const QFontMetricsF fm(font);
  double width = 0;
  for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
  const int height = int(std::ceil(fm.height() * lines.size())) + 6;
  QRect band(area.left(), atBottom ? area.bottom() - height + 1 : area.top(), area.width(), height);
  if (atBottom) area.setBottom(band.top() - 1);
  else area.setTop(band.bottom() + 1);

  const int boxWidth = t.AdjustFrame ? int(std::ceil(width)) + 8 : band.width() - 8;
  int left = band.left() + (band.width() - boxWidth) / 2;
  if (t.Alignment == kTitleLeftJustify) left = band.left() + 4;
  else if (t.Alignment == kTitleRightJustify) left = band.right() - 4 - boxWidth;
  const QRect box(left, band.top() + 2, boxWidth, height - 4);
  if (!t.Transparent) {
    if (t.ShadowSize > 0) p.fillRect(box.translated(t.ShadowSize, t.ShadowSize), ChartColor(t.ShadowColor));
    p.fillRect(box, ChartColor(t.Color));
    if (t.Brush.Style != bsSolid) p.fillRect(box, ChartQBrush(t.Brush.Style, ChartColor(t.Brush.Color)));
    p.setPen(ChartQPen(t.Frame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
  }
  p.setFont(font);
  p.setPen(ChartColor(t.Font.Color));
  Qt::Alignment align = Qt::AlignHCenter;
  if (t.Alignment == kTitleLeftJustify) align = Qt::AlignLeft;
  else if (t.Alignment == kTitleRightJustify) align = Qt::AlignRight;
  p.drawText(box.adjusted(4, 0, -4, 0), int(align | Qt::AlignVCenter), lines.join(QLatin1Char('\n')));
  return box;
}

// --- legend --------------------------------------------------------------------------

struct TLegendItem {
  QString Text;
  QColor Color;
};

double PointsTotal(const TChartSeries& s) {
  double total = 0;
  for (const auto& pt : s.Points) total += std::abs(pt.Y);
  return total;
}

QString LegendValueText(const TChartLegend& l, const TChartSeries& s, int i) {
  const TChartPoint& pt = s.Points[size_t(i)];
  const QString value = ChartValueText(pt.Y, s.Common.ValueFormat, s.Common.YValues.DateTime);
  const double total = PointsTotal(s);
  const QString percent = ChartValueText(total > 0 ? std::abs(pt.Y) * 100 / total : 0, s.Common.PercentFormat);
  const QString x = ChartValueText(pt.X, s.Common.ValueFormat, s.Common.XValues.DateTime);
  const QString label = pt.Label;
  switch (l.TextStyle) {
    case ltsPlain: return label;
    case ltsLeftValue: return value + QLatin1Char(' ') + label;
    case ltsRightValue: return label + QLatin1Char(' ') + value;
    case ltsLeftPercent: return percent + QLatin1Char(' ') + label;
    case ltsRightPercent: return label + QLatin1Char(' ') + percent;
    case ltsXValue: return x;
    case ltsValue: return value;
    case ltsPercent: return percent;
    case ltsXAndValue: return x + QLatin1Char(' ') + value;
    case ltsXAndPercent: return x + QLatin1Char(' ') + percent;
    default: return label;
  }
}

// At most maxItems: a series of thousands of points lists only what the legend can show.
std::vector<TLegendItem> LegendItems(const TChartModel& c, int maxItems) {
  std::vector<TLegendItem> items;
  const TChartLegend& l = c.Legend;
  std::vector<const TChartSeries*> shown;
  for (const auto& s : c.Series)
    if (s->Common.Active && s->Common.ShowInLegend) shown.push_back(s.get());
  uint8_t style = l.LegendStyle;
  // Automatic: one series lists its points, several list themselves.
  if (style == lsAuto) style = shown.size() == 1 ? lsValues : lsSeries;
  if (style == lsValues && !shown.empty()) {
    const TChartSeries& s = *shown.front();
    for (int i = std::max(0, l.FirstValue); i < int(s.Points.size()) && int(items.size()) < maxItems; ++i)
      items.push_back({LegendValueText(l, s, i), ChartColor(ChartPointColor(s, i))});
  } else if (style == lsLastValues) {
    for (const TChartSeries* s : shown) {
      QString text = s->Common.Title;
      if (!s->Points.empty())
        text = ChartValueText(s->Points.back().Y, s->Common.ValueFormat, s->Common.YValues.DateTime) +
               QLatin1Char(' ') + text;
      items.push_back({text, ChartColor(ChartPointColor(*s, -1))});
    }
  } else {
    for (const TChartSeries* s : shown) items.push_back({s->Common.Title, ChartColor(ChartPointColor(*s, -1))});
  }
  if (l.Inverted) std::reverse(items.begin(), items.end());
  return items;
}

QRect PaintLegend(QPainter& p, const TChartModel& c, QRect& area) {
  const TChartLegend& l = c.Legend;
  if (!l.Visible) return {};
  const QFont font = ChartFont(l.Font);
  const QFontMetricsF fm(font);
  const int lineH = int(std::ceil(fm.height())) + 2;
  const bool across = l.Alignment == laTop || l.Alignment == laBottom;
  const int fits = across ? std::max(1, area.width() / 12) : std::max(1, area.height() / std::max(1, lineH));
  const std::vector<TLegendItem> items = LegendItems(c, fits);
  if (items.empty()) return {};
  const int symbol = std::max(6, int(std::lround(fm.height() * std::max(10, l.ColorWidth) / 30.0)));
  const int margin = 4 + std::max(0, l.HorizMargin);
  std::vector<int> widths;
  int widest = 0;
  for (const auto& it : items) {
    widths.push_back(int(std::ceil(fm.horizontalAdvance(it.Text))));
    widest = std::max(widest, widths.back());
  }
  const bool vertical = l.Alignment == laLeft || l.Alignment == laRight;
  QRect box;
  if (vertical) {
    const int w = margin * 2 + symbol + 4 + widest;
    const int h = std::min(area.height() - 4, int(items.size()) * lineH + 6);
    const int top = area.top() + area.height() * std::clamp(l.TopPos, 0, 100) / 100;
    const int y = std::min(top, area.bottom() - h);
    box = QRect(l.Alignment == laRight ? area.right() - 4 - w : area.left() + 4, std::max(area.top(), y), w, h);
    if (l.ResizeChart) {
      if (l.Alignment == laRight) area.setRight(box.left() - 6);
      else area.setLeft(box.right() + 6);
    }
  } else {
    int rowW = 0;
    for (int w : widths) rowW += symbol + 4 + w + margin * 2;
    rowW = std::min(rowW, area.width() - 8);
    const int h = lineH + 6;
    box = QRect(area.left() + (area.width() - rowW) / 2, l.Alignment == laTop ? area.top() + 2 : area.bottom() - 2 - h,
                rowW, h);
    if (l.ResizeChart) {
      if (l.Alignment == laTop) area.setTop(box.bottom() + 6);
      else area.setBottom(box.top() - 6);
    }
  }
  if (l.ShadowSize > 0) p.fillRect(box.translated(l.ShadowSize, l.ShadowSize), ChartColor(l.ShadowColor));
  p.fillRect(box, ChartColor(l.Color));
  p.setPen(ChartQPen(l.Frame));
  p.setBrush(Qt::NoBrush);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setFont(font);
  int x = box.left() + margin, y = box.top() + 3;
  for (size_t i = 0; i < items.size(); ++i) {
    const QRect cell = vertical ? QRect(box.left(), y, box.width(), lineH)
                                : QRect(x - margin, box.top(), symbol + 4 + widths[i] + margin * 2, box.height());
    if (vertical && cell.bottom() > box.bottom()) break;
    const QRect swatch(cell.left() + margin, cell.center().y() - symbol / 3, symbol, std::max(4, symbol * 2 / 3));
    p.fillRect(swatch, items[i].Color);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.setPen(ChartColor(l.Font.Color));
    p.drawText(QRect(swatch.right() + 5, cell.top(), cell.right() - swatch.right() - 5, cell.height()),
               int(Qt::AlignLeft | Qt::AlignVCenter), items[i].Text);
    if (l.DividingLines.Visible && i + 1 < items.size()) {
      p.setPen(ChartQPen(l.DividingLines));
      if (vertical) p.drawLine(box.left(), cell.bottom(), box.right(), cell.bottom());
      else p.drawLine(cell.right(), box.top(), cell.right(), box.bottom());
    }
    if (vertical) y += lineH;
    else x += cell.width();
  }
  return box;
}

// --- axes ----------------------------------------------------------------------------

struct TAxisLabel {
  double Value = 0;
  QString Text;
};

// The labels an axis shows: the point labels of its series (text style, or automatic
// when the series has labels), else values at whole steps.
std::vector<TAxisLabel> AxisLabels(const TChartModel& c, const TChartAxis& axis, const TAxisScale& scale,
                                   bool horizontal, bool categoryAxis, bool dateTime, double pixelSpan,
                                   const QFontMetricsF& fm) {
  std::vector<TAxisLabel> out;
  if (!axis.Labels || axis.LabelStyle == talNone) return out;
  if (axis.LabelStyle != talValue) {
    // The axis along a series' positions shows its point labels, when it has any.
    for (const auto& s : c.Series) {
      if (!s->Common.Active || s->Kind == stPie || (s->Kind == stHBar) == horizontal) continue;
      bool any = false;
      for (const auto& pt : s->Points) any |= !pt.Label.isEmpty();
      if (!any) continue;
      for (const auto& pt : s->Points) out.push_back({pt.X, pt.Label});
      return out;
    }
  }
  if (scale.Logarithmic) {
    for (double v = std::pow(10.0, std::ceil(std::log10(scale.Min) - kEpsilon)); v <= scale.Max * (1 + kEpsilon); v *= 10)
      out.push_back({v, ChartValueText(v, axis.AxisValuesFormat)});
    return out;
  }
  const double labelSize = horizontal ? fm.horizontalAdvance(QStringLiteral("000000")) : fm.height();
  const double gap = labelSize * (1 + std::max(0, axis.LabelsSeparation) / 100.0);
  const int maxLabels = std::max(1, int(pixelSpan / std::max(1.0, gap)));
  double step = axis.Increment > 0 ? axis.Increment : NiceStep(scale.Max - scale.Min, maxLabels);
  if (categoryAxis && step < 1) step = 1;
  // Never more labels than the axis can hold, whatever the stored increment says.
  while ((scale.Max - scale.Min) / step > 1000) step *= 10;
  double first = std::ceil(scale.Min / step - kEpsilon) * step;
  if (!axis.RoundFirstLabel && axis.Increment > 0) first = scale.Min;
  for (double v = first; v <= scale.Max + step * kEpsilon * 1e3; v += step) {
    const double shown = std::abs(v) < step * 1e-9 ? 0 : v;
    out.push_back({shown, dateTime ? FormatDateTimePattern(axis.DateTimeFormat.isEmpty() ? QStringLiteral("ddddd")
                                                                                          : axis.DateTimeFormat,
                                                           shown)
                                   : ChartValueText(shown, axis.AxisValuesFormat)});
  }
  return out;
}

enum TAxisSide : uint8_t { sideLeft, sideRight, sideTop, sideBottom };

struct TAxisPlan {
  const TChartAxis* Axis = nullptr;
  TAxisScale* Scale = nullptr;
  TAxisSide Side = sideLeft;
  bool Used = false;
  bool Categories = false;
  bool DateTime = false;
  std::vector<TAxisLabel> Labels;
  int Room = 0;  // pixels outside the plot it needs
};

int AxisRoom(const TAxisPlan& a, const QFontMetricsF& fm, const QFontMetricsF& titleFm) {
  if (!a.Used || !a.Axis->Visible) return 0;
  const bool horizontal = a.Side == sideTop || a.Side == sideBottom;
  double labels = 0;
  for (const auto& l : a.Labels) {
    const QSizeF size = RotatedSize(fm, l.Text, a.Axis->LabelsAngle);
    labels = std::max(labels, horizontal ? size.height() : size.width());
  }
  if (a.Axis->LabelsSize > 0) labels = a.Axis->LabelsSize;
  double title = 0;
  if (!a.Axis->TitleCaption.isEmpty()) {
    const QSizeF size = RotatedSize(titleFm, a.Axis->TitleCaption, a.Axis->TitleAngle);
    title = a.Axis->TitleSize > 0 ? a.Axis->TitleSize : (horizontal ? size.height() : size.width()) + 4;
  }
  return int(std::ceil(labels + title)) + std::max(0, a.Axis->TickLength) + 4;
}

// The grid pass draws the grid lines only (under the series); the other pass draws
// the rest (over them).
void PaintAxis(TChartPaint& c, const TAxisPlan& a, bool gridPass) {
  if (!a.Used || !a.Axis->Visible) return;
  QPainter& p = c.P;
  const TChartAxis& ax = *a.Axis;
  const QRect& plot = c.G.PlotRect;
  const bool horizontal = a.Side == sideTop || a.Side == sideBottom;
  // The axis line on the front plane's edge.
  QPointF from, to;
  switch (a.Side) {
    case sideLeft: from = plot.bottomLeft(); to = plot.topLeft(); break;
    case sideRight: from = c.Back(plot.bottomRight(), 1); to = c.Back(plot.topRight(), 1); break;
    case sideTop: from = c.Back(plot.topLeft(), 1); to = c.Back(plot.topRight(), 1); break;
    case sideBottom: from = plot.bottomLeft(); to = plot.bottomRight(); break;
  }
  const QFont labelFont = ChartFont(ax.LabelsFont);
  p.setFont(labelFont);
  const QFontMetricsF fm(labelFont);
  const int outward = (a.Side == sideLeft || a.Side == sideTop) ? -1 : 1;
  for (size_t i = 0; i < a.Labels.size(); ++i) {
    const double pos = a.Scale->Map(a.Labels[i].Value);
    if (!std::isfinite(pos)) continue;
    QPointF at = horizontal ? QPointF(pos, from.y()) : QPointF(from.x(), pos);
    if (horizontal && (pos < plot.left() - 0.5 + (a.Side == sideTop ? c.G.Depth.x() : 0) ||
                       pos > plot.right() + 0.5 + (a.Side == sideTop ? c.G.Depth.x() : 0)))
      continue;
    if (!horizontal && (pos < plot.top() - 0.5 - (a.Side == sideRight ? c.G.Depth.y() : 0) ||
                        pos > plot.bottom() + 0.5))
      continue;
    if (gridPass) {
      if (!ax.Grid.Visible || ax.Grid.Style == psClear) continue;
      // Grid lines run over the back wall (and the floor/side in 3-D).
      p.setPen(ChartQPen(ax.Grid));
      if (horizontal) {
        const QPointF base(pos, plot.bottom());
        p.drawLine(c.Back(base, 1), c.Back(QPointF(pos, plot.top()), 1));
        if (c.View3D) p.drawLine(base, c.Back(base, 1));
      } else {
        const QPointF base(plot.left(), pos);
        p.drawLine(c.Back(base, 1), c.Back(QPointF(plot.right(), pos), 1));
        if (c.View3D) p.drawLine(base, c.Back(base, 1));
      }
      continue;
    }
    if (ax.Ticks.Visible && ax.TickLength > 0) {
      p.setPen(ChartQPen(ax.Ticks));
      if (horizontal) p.drawLine(at, at + QPointF(0, outward * ax.TickLength));
      else p.drawLine(at, at + QPointF(outward * ax.TickLength, 0));
    }
    if (ax.TicksInner.Visible && ax.TickInnerLength > 0) {
      p.setPen(ChartQPen(ax.TicksInner));
      if (horizontal) p.drawLine(at, at - QPointF(0, outward * ax.TickInnerLength));
      else p.drawLine(at, at - QPointF(outward * ax.TickInnerLength, 0));
    }
    if (ax.MinorTicks.Visible && ax.MinorTickCount > 0 && ax.MinorTickLength > 0 && i + 1 < a.Labels.size() &&
        !a.Categories) {
      p.setPen(ChartQPen(ax.MinorTicks));
      const double next = a.Scale->Map(a.Labels[i + 1].Value);
      for (int m = 1; m <= ax.MinorTickCount; ++m) {
        const double mp = pos + (next - pos) * m / (ax.MinorTickCount + 1);
        const QPointF mat = horizontal ? QPointF(mp, from.y()) : QPointF(from.x(), mp);
        if (horizontal) p.drawLine(mat, mat + QPointF(0, outward * ax.MinorTickLength));
        else p.drawLine(mat, mat + QPointF(outward * ax.MinorTickLength, 0));
      }
    }
    p.setPen(ChartColor(ax.LabelsFont.Color));
    const int tick = std::max(0, ax.TickLength) + 2;
    if (horizontal) {
      const QPointF anchor = at + QPointF(0, outward * tick);
      Qt::Alignment align = Qt::AlignHCenter | (outward > 0 ? Qt::AlignTop : Qt::AlignBottom);
      if (ax.LabelsAngle % 360 != 0) align = Qt::AlignRight | Qt::AlignVCenter;
      DrawRotatedText(p, anchor, a.Labels[i].Text, ax.LabelsAngle, align);
    } else {
      const QPointF anchor = at + QPointF(outward * tick, 0);
      DrawRotatedText(p, anchor, a.Labels[i].Text, ax.LabelsAngle,
                      Qt::AlignVCenter | (outward > 0 ? Qt::AlignLeft : Qt::AlignRight));
    }
  }
  if (gridPass) return;
  p.setPen(ChartQPen(ax.AxisPen));
  p.drawLine(from, to);
  if (!ax.TitleCaption.isEmpty()) {
    const QFont tf = ChartFont(ax.TitleFont);
    p.setFont(tf);
    p.setPen(ChartColor(ax.TitleFont.Color));
    const QFontMetricsF tfm(tf);
    const QSizeF size = RotatedSize(tfm, ax.TitleCaption, ax.TitleAngle);
    const QPointF mid = (from + to) / 2;
    const double away = a.Room - (horizontal ? size.height() : size.width()) / 2 - 2;
    const QPointF centre = horizontal ? QPointF(mid.x(), mid.y() + outward * away) : QPointF(mid.x() + outward * away, mid.y());
    DrawRotatedText(p, centre, ax.TitleCaption, ax.TitleAngle, Qt::AlignCenter);
  }
}

void PaintWall(TChartPaint& c, const TChartWall& w, const QPolygonF& face, bool side) {
  if (w.Transparent) return;
  QColor color = ChartColor(w.Color);
  if (side && w.Dark3D) color = ChartDarker(color, 80);
  c.P.setPen(ChartQPen(w.Pen));
  c.P.setBrush(color);
  c.P.drawPolygon(face);
  if (w.Brush.Style != bsSolid && w.Brush.Style != bsClear) {
    c.P.setPen(Qt::NoPen);
    c.P.setBrush(ChartQBrush(w.Brush.Style, ChartColor(w.Brush.Color)));
    c.P.drawPolygon(face);
  }
}

void PaintWalls(TChartPaint& c) {
  if (!c.Chart.View3DWalls) return;
  const QRect& r = c.G.PlotRect;
  const QPointF bl = r.bottomLeft(), br = r.bottomRight() + QPointF(1, 0), tl = r.topLeft();
  const QPointF tr = r.topRight() + QPointF(1, 0);
  if (c.View3D) {
    PaintWall(c, c.Chart.LeftWall, QPolygonF({bl, tl, c.Back(tl, 1), c.Back(bl, 1)}), true);
    PaintWall(c, c.Chart.BottomWall, QPolygonF({bl, br, c.Back(br, 1), c.Back(bl, 1)}), true);
  }
  PaintWall(c, c.Chart.BackWall, QPolygonF({c.Back(bl, 1), c.Back(tl, 1), c.Back(tr, 1), c.Back(br, 1)}), false);
}

}  // namespace

double TAxisScale::Map(double value) const {
  double t;
  if (Logarithmic) {
    if (value <= 0) return Inverted ? To : From;
    t = (std::log10(value) - std::log10(Min)) / (std::log10(Max) - std::log10(Min));
  } else {
    t = (value - Min) / (Max - Min);
  }
  if (Inverted) t = 1 - t;
  return From + (To - From) * t;
}

TChartGeometry PaintChart(QPainter& p, const TChartModel& chart, const QRect& rect) {
  TChartGeometry g;
  g.ChartRect = rect;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setClipRect(rect);
  PaintBackground(p, chart, rect);

  QRect area = rect.adjusted(4, 4, -4, -4);
  g.TitleRect = PaintTitle(p, chart.Title, area, false);
  g.FootRect = PaintTitle(p, chart.Foot, area, true);
  g.LegendRect = PaintLegend(p, chart, area);
  area.adjust(4, 4, -4, -4);

  TChartPaint c{p, chart, g, chart.View3D};
  const TChartSeries* pie = nullptr;
  for (const auto& s : chart.Series)
    if (s->Common.Active) {
      if (s->Kind == stPie) pie = s.get();
      break;
    }
  if (pie) {
    g.PieMode = true;
    g.PlotRect = area;
    PaintPie(c, *pie, area);
    p.restore();
    return g;
  }

  const TRanges ranges = DataRanges(chart);
  TAxisPlan plans[4];
  plans[sideLeft] = {&chart.LeftAxis, &g.Vertical, sideLeft, !ranges.Left.Empty() || ranges.Right.Empty(),
                     ranges.LeftCategories, ranges.LeftDateTime, {}, 0};
  plans[sideRight] = {&chart.RightAxis, &g.Right, sideRight, !ranges.Right.Empty(), ranges.LeftCategories,
                      ranges.LeftDateTime, {}, 0};
  plans[sideTop] = {&chart.TopAxis, &g.Top, sideTop, !ranges.Top.Empty(), ranges.BottomCategories,
                    ranges.BottomDateTime, {}, 0};
  plans[sideBottom] = {&chart.BottomAxis, &g.Horizontal, sideBottom, !ranges.Bottom.Empty() || ranges.Top.Empty(),
                       ranges.BottomCategories, ranges.BottomDateTime, {}, 0};
  ResolveRange(chart.LeftAxis, ranges.Left, ranges.LeftCategories, g.Vertical);
  ResolveRange(chart.RightAxis, ranges.Right.Empty() ? ranges.Left : ranges.Right, ranges.LeftCategories, g.Right);
  ResolveRange(chart.TopAxis, ranges.Top.Empty() ? ranges.Bottom : ranges.Top, ranges.BottomCategories, g.Top);
  ResolveRange(chart.BottomAxis, ranges.Bottom, ranges.BottomCategories, g.Horizontal);

  // Two passes: the room the labels need depends on how many fit, which depends on the
  // plot's size.
  QRect plot = area;
  for (int pass = 0; pass < 2; ++pass) {
    int room[4] = {0, 0, 0, 0};
    for (TAxisPlan& a : plans) {
      const QFontMetricsF fm(ChartFont(a.Axis->LabelsFont));
      const bool horizontal = a.Side == sideTop || a.Side == sideBottom;
      a.Labels = chart.AxisVisible ? AxisLabels(chart, *a.Axis, *a.Scale, horizontal, a.Categories, a.DateTime,
                                                horizontal ? plot.width() : plot.height(), fm)
                                   : std::vector<TAxisLabel>{};
      a.Room = chart.AxisVisible ? AxisRoom(a, fm, QFontMetricsF(ChartFont(a.Axis->TitleFont))) : 0;
      room[a.Side] = a.Room;
    }
    plot = area.adjusted(room[sideLeft], room[sideTop], -room[sideRight], -room[sideBottom]);
  }
  // 3-D: the back plane sits up and to the right of the front one.
  if (c.View3D) {
    const TChartView3D& v = chart.View;
    const double depth = std::min(plot.width(), plot.height()) * std::clamp(v.Chart3DPercent, 1, 100) / 100.0 *
                         (1 + std::clamp(v.Perspective, 0, 100) / 200.0);
    double fx = 1, fy = 1;
    if (!v.Orthogonal) {
      const double yaw = std::clamp((360 - (v.Rotation % 361 + 360) % 361) % 360, 0, 90) * M_PI / 180.0;
      const double pitch = std::clamp((360 - (v.Elevation % 361 + 360) % 361) % 360, 0, 90) * M_PI / 180.0;
      fx = std::min(1.0, std::sin(yaw) * 2.5);
      fy = std::min(1.0, std::sin(pitch) * 2.5);
    }
    g.Depth = QPoint(int(std::lround(depth * fx)), int(std::lround(depth * fy)));
    plot.adjust(0, g.Depth.y(), -g.Depth.x(), 0);
  }
  // Zoom and offsets move the plot within its room.
  const TChartView3D& v = chart.View;
  if (c.View3D && (v.Zoom != 100 || v.HorizOffset || v.VertOffset)) {
    const double z = std::clamp(v.Zoom, 1, 500) / 100.0;
    const QPointF centre = QRectF(plot).center();
    QRectF zoomed(0, 0, plot.width() * z, plot.height() * z);
    zoomed.moveCenter(centre + QPointF(v.HorizOffset, v.VertOffset));
    plot = zoomed.toRect();
  }
  if (plot.width() < 2 || plot.height() < 2) plot = QRect(area.topLeft(), QSize(2, 2));
  g.PlotRect = plot;

  auto span = [](const TChartAxis& ax, double a, double b, TAxisScale& s) {
    const double start = std::clamp(ax.StartPosition, 0.0, 100.0) / 100.0;
    const double end = std::clamp(ax.EndPosition, 0.0, 100.0) / 100.0;
    s.From = a + (b - a) * start;
    s.To = a + (b - a) * (end > start ? end : 1.0);
  };
  span(chart.BottomAxis, plot.left(), plot.right(), g.Horizontal);
  span(chart.TopAxis, plot.left(), plot.right(), g.Top);
  span(chart.LeftAxis, plot.bottom(), plot.top(), g.Vertical);
  span(chart.RightAxis, plot.bottom(), plot.top(), g.Right);

  PaintWalls(c);
  if (chart.AxisVisible)
    for (TAxisPlan& a : plans) {
      // Labels again for the final plot size.
      const QFontMetricsF fm(ChartFont(a.Axis->LabelsFont));
      const bool horizontal = a.Side == sideTop || a.Side == sideBottom;
      a.Labels = AxisLabels(chart, *a.Axis, *a.Scale, horizontal, a.Categories, a.DateTime,
                            horizontal ? plot.width() : plot.height(), fm);
      PaintAxis(c, a, true);
    }
  p.save();
  p.setClipRect(QRect(plot.topLeft(), plot.size()).adjusted(-1, -g.Depth.y() - 1, g.Depth.x() + 1, 1),
                Qt::IntersectClip);
  PaintSeries(c);
  p.restore();
  PaintSeriesMarks(c);
  if (chart.AxisVisible)
    for (TAxisPlan& a : plans) {
      PaintAxis(c, a, false);
    }
  p.restore();
  return g;
}

QImage RenderChart(const TChartModel& chart, const QSize& size, TChartGeometry* geometry) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  const TChartGeometry g = PaintChart(p, chart, image.rect());
  p.end();
  if (geometry) *geometry = g;
  return image;
}

}  // namespace ovaro
