/*
 * Paints a panel's background onto a QPainter in layers. PaintPanelBackground fills the colour or
 * gradient and then places the picture. PaintPanelBack adds the caption and the border on top.
 * ComposeGridImage renders the background into an RGB32 image and dots it for grid mode. Every
 * colour passes through ColorToRgb, so system colours resolve against the look's palette. Lines,
 * pixels and gradient bands are all filled one-pixel rectangles, so the result does not depend on
 * the painter's pen.
 */
#include "panel_back_paint.h"

#include <QPainter>
#include <cmath>

namespace ovaro {

namespace {

// Interpolates one channel, truncating toward zero, with the product taken in 64 bits. Example: a
// 0, b 255, n 4, i 1 gives trunc(63.75) = 63; a 255, b 0 gives 255 + trunc(-63.75) = 192.
int Channel(int a, int b, int n, int i) {
  return a + static_cast<int>(std::trunc(static_cast<double>(int64_t(b - a) * i) / n));
}

// A line from (x1, y1) towards (x2, y2), without its end point. Every line this file
// draws is horizontal or vertical, so a filled rectangle gives the exact pixels
// whatever the painter's pen and antialiasing settings are.
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
  // A vertical line leaves out its end point in either direction: (0, 9) towards (0, 0) fills rows
  // 1..9.
  if (x1 == x2) {
    if (y1 == y2) return;
    const int top = y1 < y2 ? y1 : y2 + 1;
    p.fillRect(QRect(x1, top, 1, std::abs(y2 - y1)), c);
  } else if (y1 == y2) {
    // The same rule holds horizontally. A line with both x and y changing matches neither branch
    // and draws nothing.
    const int left = x1 < x2 ? x1 : x2 + 1;
    p.fillRect(QRect(left, y1, std::abs(x2 - x1), 1), c);
  }
}

void Pixel(QPainter& p, int x, int y, const QColor& c) { p.fillRect(QRect(x, y, 1, 1), c); }

// A full-width row and a full-height column: the bands that gradients are built from.
void Row(QPainter& p, int y, int w, const QColor& c) { p.fillRect(QRect(0, y, w, 1), c); }
void Column(QPainter& p, int x, int h, const QColor& c) { p.fillRect(QRect(x, 0, 1, h), c); }

}  // namespace

// Draws the top row, the bottom row at bottom - 1, the left column and the right column at right -
// 1, so (1, 1, w, h) covers pixels 1..w-1. An empty or inverted rectangle draws nothing.
void FrameRectangle(QPainter& p, int left, int top, int right, int bottom, const QColor& c) {
  if (right - left < 1 || bottom - top < 1) return;
  p.fillRect(QRect(left, top, right - left, 1), c);
  p.fillRect(QRect(left, bottom - 1, right - left, 1), c);
  p.fillRect(QRect(left, top, 1, bottom - top), c);
  p.fillRect(QRect(right - 1, top, 1, bottom - top), c);
}

QColor ColorToRgb(TColor c, const QPalette& palette) {
  if (IsSystemColor(c)) {
    const QColor q = ToQColor(c, palette);
    // Rebuilt from red, green and blue alone, so the palette colour's alpha is dropped.
    return QColor(q.red(), q.green(), q.blue());
  }
  const uint32_t v = static_cast<uint32_t>(c);
  // The low byte is red, the next green, the next blue: 0x00FF0000 gives pure blue.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QColor GradientColorAt(const QColor& a, const QColor& b, int n, int i) {
  // Guards the division. With n at 0 or below, one step is assumed.
  if (n < 1) n = 1;
  return QColor(Channel(a.red(), b.red(), n, i), Channel(a.green(), b.green(), n, i),
                Channel(a.blue(), b.blue(), n, i));
}

void PaintGradient(QPainter& p, const QSize& size, TGradientStyle style, const QColor& c1, const QColor& c2) {
  const int w = size.width();
  const int h = size.height();
  if (w <= 0 || h <= 0) return;
  // Half sizes by integer division; w = 7 gives 3, which is both the step count and the split
  // point.
  const int hw = w / 2;
  const int hh = h / 2;
  const int mx = w / 2;
  const int my = h / 2;
  switch (style) {
    case gsTopBottom:
      for (int y = 0; y < h; ++y) Row(p, y, w, GradientColorAt(c1, c2, h, y));
      break;
    case gsBottomTop:
      for (int y = 0; y < h; ++y) Row(p, y, w, GradientColorAt(c2, c1, h, y));
      break;
    case gsLeftRight:
      for (int x = 0; x < w; ++x) Column(p, x, h, GradientColorAt(c1, c2, w, x));
      break;
    case gsRightLeft:
      for (int x = 0; x < w; ++x) Column(p, x, h, GradientColorAt(c2, c1, w, x));
      break;
    case gsMiddleTopBottom:
    case gsTopBottomMiddle: {
      // Middle-out puts the first colour in the middle, the other style the second.
      const bool middleFirst = style == gsMiddleTopBottom;
      const QColor& edge = middleFirst ? c2 : c1;
      const QColor& middle = middleFirst ? c1 : c2;
      // The top half steps from edge to middle over rows 0..my-1. The bottom half restarts at the
      // middle. For h = 11 (hh = my = 5), the bottom rows 5..10 use steps 0..5, so the last row
      // reaches the edge colour exactly.
      for (int y = 0; y < my; ++y) Row(p, y, w, GradientColorAt(edge, middle, hh, y));
      for (int y = my; y < h; ++y) Row(p, y, w, GradientColorAt(middle, edge, hh, y - my));
      break;
    }
    case gsMiddleLeftRight:
    case gsLeftRightMiddle: {
      const QColor& middle = style == gsMiddleLeftRight ? c1 : c2;
      const QColor& edge = style == gsMiddleLeftRight ? c2 : c1;
      // The left half walks outward from column mx - 1 to 0, so both halves start at the middle
      // colour. For w = 8, columns 3..0 and 4..7 each get steps 0..3.
      for (int k = 0; k < mx; ++k) Column(p, mx - 1 - k, h, GradientColorAt(middle, edge, hw, k));
      for (int x = mx; x < w; ++x) Column(p, x, h, GradientColorAt(middle, edge, hw, x - mx));
      break;
    }
    default:
      break;
  }
}

void PaintBackPicture(QPainter& p, const QSize& size, const QImage& picture, TPictureStyle style) {
  if (picture.isNull()) return;
  const int w = size.width();
  const int h = size.height();
  const int pw = picture.width();
  const int ph = picture.height();
  switch (style) {
    case psNormal:
      p.drawImage(QPoint(0, 0), picture);
      break;
    case psCenter:
      // Centred with integer division. A picture larger than the panel gets a negative origin and
      // is cut on both sides.
      p.drawImage(QPoint((w - pw) / 2, (h - ph) / 2), picture);
      break;
    case psStretch:
      if (w > 0 && h > 0) p.drawImage(QRect(0, 0, w, h), picture);
      break;
    case psTile:
      // A picture with no width or height would never advance: nothing to tile.
      if (pw < 1 || ph < 1) return;
      // The bounds are inclusive so a partial tile covers the remainder: w 100, pw 30 draws at 0,
      // 30, 60 and 90.
      for (int c = 0; c <= w / pw; ++c)
        for (int r = 0; r <= h / ph; ++r) p.drawImage(QPoint(pw * c, ph * r), picture);
      break;
    default:  // psAutoSize sizes the panel elsewhere and draws nothing here
      break;
  }
}

void PaintBackCaption(QPainter& p, const QSize& size, const QString& caption, const QFont& font,
                      const QColor& color, TAlignment alignment, TTextLayout layout) {
  if (caption.isEmpty()) return;
  const int w = size.width();
  const int h = size.height();
  // Always top-aligned for Qt. The bottom and centre layouts move the rectangle instead of using
  // Qt's vertical flags.
  int flags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignTop;
  switch (alignment) {
    case taLeftJustify:
      flags |= Qt::AlignLeft;
      break;
    case taRightJustify:
      flags |= Qt::AlignRight;
      break;
    default:
      flags |= Qt::AlignHCenter;
      break;
  }
  p.save();
  p.setFont(font);
  p.setPen(color);
  p.setBrush(Qt::NoBrush);
  QRect r(0, 0, w, h);
  if (layout == tlBottom || layout == tlCenter) {
    // The block keeps its measured height wherever it goes; only the panel clips it,
    // so a caption taller than the panel shows its middle (or its end) in full.
    const int textHeight = p.boundingRect(r, flags, caption).height();
    // For h 100 and a 40-pixel text block, tlBottom starts at y 60 and tlCenter at y 30. A
    // 140-pixel block centred starts at y -20.
    r = QRect(0, layout == tlBottom ? h - textHeight : (h - textHeight) / 2, w, textHeight);
  }
  // Intersected, so any clip the painter already has is kept.
  p.setClipRect(QRect(0, 0, w, h), Qt::IntersectClip);
  p.drawText(r, flags, caption);
  // Undoes the font, pen, brush and clip set above.
  p.restore();
}

void PaintBackBorder(QPainter& p, const QSize& size, TPanelBackBorder border, TPanelBackBorderStyle style,
                     const QColor& highlight, const QColor& shadow) {
  const int w = size.width();
  const int h = size.height();
  if (w <= 0 || h <= 0) return;
  QColor outer = highlight;
  QColor inner = highlight;
  // Any style other than lowered or raised, flat included, uses the highlight for both colours.
  if (style == pbbsLowered) {
    outer = shadow;
    inner = highlight;
  } else if (style == pbbsRaised) {
    outer = highlight;
    inner = shadow;
  }
  // The average of outer and inner, put on the corner pixels where the two colours meet.
  const QColor m((outer.red() + inner.red()) / 2, (outer.green() + inner.green()) / 2,
                 (outer.blue() + inner.blue()) / 2);
  const bool flat = style == pbbsFlat;
  switch (border) {
    case pbbBox:
      // Left and top lines in the outer colour, right and bottom in the inner. Each line leaves
      // out its end, and the two mixed corners then get m.
      Line(p, 0, h - 1, 0, 0, outer);
      Line(p, 0, 0, w - 1, 0, outer);
      Line(p, w - 1, 0, w - 1, h - 1, inner);
      Line(p, w - 1, h - 1, 0, h - 1, inner);
      Pixel(p, 0, h - 1, m);
      Pixel(p, w - 1, 0, m);
      break;
    case pbbFrame:
      // The inner frame is offset by one pixel, and the outer frame is drawn over it and wins
      // where they overlap. A flat border keeps only the inner one.
      FrameRectangle(p, 1, 1, w, h, inner);
      if (!flat) FrameRectangle(p, 0, 0, w - 1, h - 1, outer);
      break;
    case pbbLeftLine:
      Line(p, 0, 0, 0, h, outer);
      if (!flat) {
        Line(p, 1, 0, 1, h, inner);
        Pixel(p, 1, 0, m);
        Pixel(p, 0, h - 1, m);
      }
      break;
    case pbbTopLine:
      Line(p, 0, 0, w, 0, outer);
      if (!flat) {
        Line(p, 0, 1, w, 1, inner);
        Pixel(p, 0, 1, m);
        Pixel(p, w - 1, 0, m);
      }
      break;
    case pbbRightLine:
      // Uses the two rightmost columns: outer at w - 2, inner at w - 1.
      Line(p, w - 2, 0, w - 2, h, outer);
      if (!flat) {
        Line(p, w - 1, 0, w - 1, h, inner);
        Pixel(p, w - 1, 0, m);
        Pixel(p, w - 2, h - 1, m);
      }
      break;
    case pbbBottomLine:
      Line(p, 0, h - 2, w, h - 2, outer);
      if (!flat) {
        Line(p, 0, h - 1, w, h - 1, inner);
        Pixel(p, 0, h - 1, m);
        Pixel(p, w - 1, h - 2, m);
      }
      break;
    default:
      break;
  }
}

void PaintPanelBackground(QPainter& p, const QSize& size, const TPanelBackSettings& settings,
                          const TPanelBackLook& look) {
  if (size.isEmpty()) return;
  const QColor c1 = ColorToRgb(look.Color, look.Palette);
  // gsNone is a plain fill with the panel colour. Any other style runs from the panel colour to
  // GradientColor.
  if (settings.GradientStyle == gsNone)
    p.fillRect(QRect(QPoint(0, 0), size), c1);
  else
    PaintGradient(p, size, settings.GradientStyle, c1, ColorToRgb(settings.GradientColor, look.Palette));
  if (!settings.Picture.IsEmpty()) PaintBackPicture(p, size, settings.Picture.Image(), settings.BackImageStyle);
}

void PaintPanelBack(QPainter& p, const QSize& size, const TPanelBackSettings& settings,
                    const TPanelBackLook& look) {
  if (size.isEmpty()) return;
  PaintPanelBackground(p, size, settings, look);
  PaintBackCaption(p, size, settings.Caption, look.Font.ToQFont(), ColorToRgb(look.Font.Color, look.Palette),
                   settings.Alignment, settings.Layout);
  // Only values from box to bottom line draw a border. It is drawn last, over the caption.
  if (settings.Border >= pbbBox && settings.Border <= pbbBottomLine)
    PaintBackBorder(p, size, settings.Border, settings.BorderStyle, ColorToRgb(settings.HighlightColor, look.Palette),
                    ColorToRgb(settings.ShadowColor, look.Palette));
}

void ComposeGridImage(QImage& bitmap, const QSize& size, const TPanelBackSettings& settings,
                      const TPanelBackLook& look, int gx, int gy) {
  if (size.isEmpty()) {
    bitmap = QImage();
    return;
  }
  // A new image is allocated only when the size differs; otherwise the old one is painted over.
  if (bitmap.size() != size) bitmap = QImage(size, QImage::Format_RGB32);
  {
    QPainter p(&bitmap);
    PaintPanelBackground(p, size, settings, look);
  }
  // A spacing below 1 would put every dot on the same column (or divide by zero).
  if (gx < 1 || gy < 1) return;
  const int w = size.width();
  const int h = size.height();
  const QRgb black = qRgb(0, 0, 0);
  // Inclusive bounds with a break at the edge: w 20, gx 10 puts dots at x 0 and 10, and step 2
  // lands on 20 and stops.
  for (int i = 0; i <= w / gx; ++i) {
    const int x = gx * i;
    if (x >= w) break;
    for (int j = 0; j <= h / gy; ++j) {
      const int y = gy * j;
      if (y >= h) break;
      bitmap.setPixel(x, y, black);
    }
  }
}

}  // namespace ovaro
