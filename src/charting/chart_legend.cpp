// The legend: its entries (series, or the points of one series; a pie's as its slices
// show them) laid out in a column at the side or in rows across the top or bottom.

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "charting/chart_paint.h"

namespace ovaro {

namespace {

struct TLegendItem {
  QString Text;
  QColor Color;
};

// Combines the point's label, Y, X and percent share as TextStyle says; an unknown style gives the
// label.
QString LegendValueText(const TChartLegend& l, const TChartSeries& s, const TChartPoint& pt) {
  double total = 0;
  // Percent is of the sum of magnitudes over all points: Y values 2, -3 and 5 total 10, so the -3
  // point shows 30; a zero total shows 0.
  for (const auto& q : s.Points) total += std::abs(q.Y);
  const QString value = ChartValueText(pt.Y, s.Common.ValueFormat, s.Common.YValues.DateTime);
  const QString percent = ChartValueText(total > 0 ? std::abs(pt.Y) * 100 / total : 0, s.Common.PercentFormat);
  const QString x = ChartValueText(pt.X, s.Common.ValueFormat, s.Common.XValues.DateTime);
  const QString& label = pt.Label;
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
    // A negative FirstValue counts as 0; skipped points do not count against maxItems.
    const int first = std::max(0, l.FirstValue);
    if (s.Kind == stPie) {
      // The slices as the pie draws them: grouped points only through the other slice.
      const std::vector<TPiePiece> pieces = PiePieces(s);
      for (int i = first; i < int(pieces.size()) && int(items.size()) < maxItems; ++i)
        items.push_back({LegendValueText(l, s, pieces[size_t(i)].Point), pieces[size_t(i)].Color});
    } else {
      for (int i = first; i < int(s.Points.size()) && int(items.size()) < maxItems; ++i)
        items.push_back({LegendValueText(l, s, s.Points[size_t(i)]), ChartColor(ChartPointColor(s, i))});
    }
  } else if (style == lsLastValues) {
    for (const TChartSeries* s : shown) {
      QString text = s->Common.Title;
      if (!s->Points.empty())
        text = ChartValueText(s->Points.back().Y, s->Common.ValueFormat, s->Common.YValues.DateTime) +
               QLatin1Char(' ') + text;
      // Index -1 skips point colours, so the entry gets the series colour, or palette colour 0
      // when the series colours each point or has an automatic colour.
      items.push_back({text, ChartColor(ChartPointColor(*s, -1))});
    }
  } else {
    for (const TChartSeries* s : shown) items.push_back({s->Common.Title, ChartColor(ChartPointColor(*s, -1))});
  }
  // Reversal follows the cut to maxItems, so an inverted long series shows its first entries in
  // reverse.
  if (l.Inverted) std::reverse(items.begin(), items.end());
  return items;
}

}  // namespace

// Draws the legend inside area and, with ResizeChart, shrinks area by the box plus a 6-pixel gap;
// returns the box, or an empty rect with area untouched when hidden, too small or without entries.
// Each cell is appended to g.LegendEntries with its drawn, elided text.
QRect PaintLegend(QPainter& p, const TChartModel& c, QRect& area, TChartGeometry& g) {
  const TChartLegend& l = c.Legend;
  if (!l.Visible || area.width() < 16 || area.height() < 16) return {};
  const QFont font = ChartFont(l.Font);
  const QFontMetricsF fm(font);
  const int lineH = int(std::ceil(fm.height())) + 2;
  const bool vertical = l.Alignment == laLeft || l.Alignment == laRight;
  // A column at the side takes at most half the width; rows across at most half the
  // height. Entries that do not fit are left out.
  const int maxRows = std::max(1, (vertical ? area.height() - 10 : area.height() / 2 - 6) / std::max(1, lineH));
  const int maxWidth = std::max(24, vertical ? area.width() / 2 : area.width() - 8);
  // Widths are not yet measured, so rows across ask for as many entries as 12-pixel cells would
  // allow; the surplus is cut below.
  const std::vector<TLegendItem> all = LegendItems(c, vertical ? maxRows : maxRows * std::max(1, maxWidth / 12));
  if (all.empty()) return {};
  // At the default ColorWidth of 30 the swatch is as wide as the font is high; a ColorWidth below
  // 10 counts as 10.
  const int symbol = std::max(6, int(std::lround(fm.height() * std::max(10, l.ColorWidth) / 30.0)));
  const int margin = 4 + std::max(0, l.HorizMargin);
  const int chrome = margin * 2 + symbol + 5;  // a cell without its text
  int widest = 0;
  for (const auto& it : all) widest = std::max(widest, int(std::ceil(fm.horizontalAdvance(it.Text))));
  // Margin 4, symbol 15 and widest text 100 give chrome 28 and cellW 128, capped at maxWidth;
  // longer texts are elided to textW.
  const int cellW = std::min(maxWidth, chrome + widest);
  const int textW = std::max(1, cellW - chrome);
  // Across the top or bottom: columns of equal width, row after row.
  const int columns = vertical ? 1 : std::max(1, std::min(int(all.size()), maxWidth / cellW));
  // Rows round up and are capped at maxRows, and entries past rows times columns are dropped: 10
  // entries in 4 columns take 3 rows.
  const int rows = std::min(maxRows, int((all.size() + size_t(columns) - 1) / size_t(columns)));
  const std::vector<TLegendItem> items(all.begin(), all.begin() + std::min(all.size(), size_t(rows * columns)));

  const int w = cellW * columns, h = rows * lineH + 6;
  QRect box;
  if (vertical) {
    // TopPos is a percentage of the area's height; the box is then pulled up to end inside the
    // area, but never above its top.
    const int top = area.top() + area.height() * std::clamp(l.TopPos, 0, 100) / 100;
    const int y = std::max(area.top(), std::min(top, area.bottom() - h));
    box = QRect(l.Alignment == laRight ? area.right() - 4 - w : area.left() + 4, y, w, h);
    if (l.ResizeChart) {
      if (l.Alignment == laRight) area.setRight(box.left() - 6);
      else area.setLeft(box.right() + 6);
    }
  } else {
    box = QRect(area.left() + (area.width() - w) / 2, l.Alignment == laTop ? area.top() + 2 : area.bottom() - 2 - h,
                w, h);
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
  for (size_t i = 0; i < items.size(); ++i) {
    const int row = int(i) / columns, column = int(i) % columns;
    const QRect cell(box.left() + column * cellW, box.top() + 3 + row * lineH, cellW, lineH);
    const QRect swatch(cell.left() + margin, cell.center().y() - symbol / 3, symbol, std::max(4, symbol * 2 / 3));
    p.fillRect(swatch, items[i].Color);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.setPen(ChartColor(l.Font.Color));
    const QString text = fm.elidedText(items[i].Text, Qt::ElideRight, textW);
    p.drawText(QRect(swatch.right() + 5, cell.top(), textW, cell.height()), int(Qt::AlignLeft | Qt::AlignVCenter),
               text);
    g.LegendEntries.push_back({cell, text, items[i].Color});
    // Dividing lines go between entries only: in a column under each row; across, between columns
    // and under a row after its last column.
    if (l.DividingLines.Visible && i + 1 < items.size()) {
      p.setPen(ChartQPen(l.DividingLines));
      if (vertical) p.drawLine(box.left(), cell.bottom(), box.right(), cell.bottom());
      else if (column + 1 < columns) p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
      else p.drawLine(box.left(), cell.bottom(), box.right(), cell.bottom());
    }
  }
  return box;
}

}  // namespace ovaro
