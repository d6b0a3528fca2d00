/*
 * Turns stored report settings into a page layout in design pixels at 96 per inch. The paper comes
 * from a fixed table of ordinals or from the custom width and length. Orientation is then forced
 * on it. Margins become the content rectangle, which is split into columns. Each stored measure
 * goes through ToPixels, which applies the unit's millimetre factor and then kPixelsPerMillimetre.
 */
#include "report_page_setup.h"

#include <algorithm>
#include <utility>

namespace ovaro {

namespace {

struct TPaper {
  double Width, Height;  // millimetres, portrait
};

// Ordinals 1 to 41 in their stored order.
constexpr TPaper kPapers[] = {
    {215.9, 279.4},  {215.9, 279.4},  {279.4, 431.8}, {431.8, 279.4}, {215.9, 355.6}, {139.7, 215.9},
    {184.15, 266.7}, {297, 420},      {210, 297},     {210, 297},     {148, 210},     {250, 353},
    {182, 257},      {215.9, 330.2},  {215, 275},     {254, 355.6},   {279.4, 431.8}, {215.9, 279.4},
    {98.4, 225.4},   {104.8, 241.3},  {114.3, 263.5}, {120.65, 279.4}, {127, 292.1},  {431.8, 558.8},
    {558.8, 863.6},  {863.6, 1117.6}, {110, 220},     {162, 229},     {324, 458},     {229, 324},
    {114, 162},      {114, 229},      {250, 353},     {176, 250},     {176, 125},     {110, 230},
    {98.4, 190.5},   {92.1, 165.1},   {377.8, 279.4}, {215.9, 304.8}, {215.9, 330.2},
};

// Unit value times millimetres per unit gives millimetres, then times 96/25.4 gives pixels; for
// example 25.4 mm becomes 96 px.
double ToPixels(const TExtended80& measure, double mmPerUnit) {
  return measure.ToDouble() * mmPerUnit * kPixelsPerMillimetre;
}

}  // namespace

// Ordinals are 1-based against the table's 0-based index; 0 and anything above the table's size
// return false and leave size untouched.
bool PaperSizeMillimetres(int ordinal, QSizeF& size) {
  constexpr int count = static_cast<int>(std::size(kPapers));
  if (ordinal < 1 || ordinal > count) return false;
  size = QSizeF(kPapers[ordinal - 1].Width, kPapers[ordinal - 1].Height);
  return true;
}

TPageSetup MakePageSetup(const TReportSettings& s) {
  TPageSetup out;
  const double mm = MillimetresPerUnit(s.Units);
  out.Landscape = s.Orientation == poLandscape;
  QSizeF paper;
  // Only an ordinal outside the table falls back to the stored width and length.
  if (PaperSizeMillimetres(s.PaperSize, paper)) {
    paper *= kPixelsPerMillimetre;
  } else {
    paper = QSizeF(ToPixels(s.Width, mm), ToPixels(s.Length, mm));
  }
  // A page smaller than an inch cannot hold a band; a damaged or empty custom size
  // falls back to A4.
  if (paper.width() < 96 || paper.height() < 96) paper = QSizeF(210, 297) * kPixelsPerMillimetre;
  // Swaps the sides whenever the shape disagrees with the orientation: 793.7 by 1122.5 px becomes
  // 1122.5 by 793.7 when landscape, and a wide custom page is turned upright when portrait.
  if (out.Landscape == (paper.width() < paper.height())) paper.transpose();
  out.PageSize = paper;

  const double left = ToPixels(s.LeftMargin, mm);
  const double right = ToPixels(s.RightMargin, mm);
  const double top = ToPixels(s.TopMargin, mm);
  const double bottom = ToPixels(s.BottomMargin, mm);
  QRectF content(left, top, paper.width() - left - right, paper.height() - top - bottom);
  // Margins that leave no room keep a strip of the page so layout can go on.
  if (content.width() < 16) content.setRect(0, content.top(), paper.width(), content.height());
  if (content.height() < 16) content.setRect(content.left(), 0, content.width(), paper.height());
  out.Content = content;

  out.ColumnSpace = std::max(0.0, ToPixels(s.ColumnSpace, mm));
  // Each column gets at least 8 px of content width, so 700 px allows at most 87 columns, then the
  // cap of 64 applies.
  const int maxColumns = std::max(1, static_cast<int>(content.width() / 8));
  out.Columns = std::clamp(s.Columns, 1, std::min(maxColumns, 64));
  out.ColumnWidth = (content.width() - out.ColumnSpace * (out.Columns - 1)) / out.Columns;
  // For example, 700 px with 3 columns and 20 px spacing gives (700 - 40) / 3 = 220 px; when the
  // spacing would leave under a pixel, it is dropped.
  if (out.ColumnWidth < 1) {
    out.ColumnSpace = 0;
    out.ColumnWidth = content.width() / out.Columns;
  }
  // Zoom 200 gives 0.5 and zoom 50 gives 2.
  out.DesignScale = 100.0 / std::clamp(s.Zoom, 10, 1000);
  return out;
}

}  // namespace ovaro
