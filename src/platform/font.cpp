#include "font.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace ovaro {

namespace {
constexpr int64_t kMaxFontPoints = 4096;
}

QFont TKvFont::ToQFont() const {
  QFont f;
  f.setFamily(Name);
  // Some files carry a negative size (a character height); its magnitude is the closest
  // point size we have. Zero keeps the default size; sizes from damaged files are capped
  // so that drawing never rasterises absurd glyphs.
  const int64_t points = std::min<int64_t>(std::llabs(int64_t(Size)), kMaxFontPoints);
  if (points != 0) f.setPointSize(int(points));
  f.setBold(Style & fsBold);
  f.setItalic(Style & fsItalic);
  f.setUnderline(Style & fsUnderline);
  f.setStrikeOut(Style & fsStrikeOut);
  return f;
}

void TKvFont::AssignQFont(const QFont& f) {
  Name = f.family();
  if (f.pointSizeF() > 0)
    Size = static_cast<int32_t>(std::lround(f.pointSizeF()));
  else if (f.pixelSize() > 0)
    Size = static_cast<int32_t>(std::lround(f.pixelSize() * 72.0 / 96.0));
  uint8_t style = 0;
  if (f.bold()) style |= fsBold;
  if (f.italic()) style |= fsItalic;
  if (f.underline()) style |= fsUnderline;
  if (f.strikeOut()) style |= fsStrikeOut;
  Style = style;
}

}  // namespace ovaro
