/*
 * Computes, without any widget, where pictures, captions and bevel lines land. ImageDestRect and
 * LayoutImageButton turn sizes into plain rectangles and points. BevelLines and CornerMarks build
 * pixel runs through AddPolyline, and PaintPixelRuns fills those runs in list order.
 * TransparentGraphic keys out a bitmap's background colour before drawing.
 */
#include "display_layout.h"

#include <algorithm>
#include <cmath>

namespace ovaro {

QRect ImageDestRect(QSize picture, QSize client, bool stretch, bool proportional, bool center) {
  const int w = picture.width(), h = picture.height();
  const int cw = client.width(), ch = client.height();
  int dw = w, dh = h;
  // Resizing happens when stretching, or when proportional and the picture overflows the client. A
  // proportional picture that fits keeps its size, and a zero side under proportional falls
  // through to filling the client.
  if (stretch || (proportional && (w > cw || h > ch))) {
    if (proportional && w > 0 && h > 0) {
      const double a = double(w) / double(h);
      // Wider pictures fit the width first and others, square ones too, the height; the other side
      // is refitted if it overflows. Example: 200 x 100 into 100 x 100 gives a = 2, dw = 100 and
      // dh = 50, and centring moves the rectangle down 25.
      if (w > h) {
        dw = cw;
        dh = int(std::trunc(cw / a));
        if (dh > ch) {
          dh = ch;
          dw = int(std::trunc(ch * a));
        }
      } else {
        dh = ch;
        dw = int(std::trunc(ch * a));
        if (dw > cw) {
          dw = cw;
          dh = int(std::trunc(cw / a));
        }
      }
    } else {
      dw = cw;
      dh = ch;
    }
  }
  QRect r(0, 0, dw, dh);
  if (center) r.translate((cw - dw) / 2, (ch - dh) / 2);
  return r;
}

TImageButtonContent LayoutImageButton(TImageLayout layout, QSize button, int margin, int space, QSize caption,
                                      std::optional<QSize> picture, int slide) {
  const int W = button.width(), H = button.height(), M = margin, S = space;
  const int tw = caption.width(), th = caption.height();
  int tx = 0, ty = 0, gx = 0, gy = 0;
  TImageButtonContent out;

  // The caption of the centred layouts sits the same way with and without a picture.
  auto centredCaption = [&] {
    tx = (W - tw) / 2;
    // The caption sits S pixels below true centre: with H 30 and th 12, ty is 9 + S.
    ty = (H - th) / 2 + S;
  };

  if (!picture) {
    switch (layout) {
      case ilLeft:
        // The caption starts margin plus space from the left unless that crosses the right margin;
        // then it is right-aligned against that margin.
        tx = (W - M < tw + M + S) ? W - M - tw : M + S;
        ty = (H - th) / 2;
        break;
      case ilTop:
        tx = (W - tw) / 2;
        ty = (H - M < M + S + th) ? H - M - th : M + S;
        break;
      case ilRight:
        tx = std::max(W - M - S - tw, M);
        ty = (H - th) / 2;
        break;
      case ilBottom:
        tx = (W - tw) / 2;
        ty = std::max(H - M - S - th, M);
        break;
      case ilCenter:
      case ilCenterStretch:
        centredCaption();
        break;
    }
  } else {
    const int gw = picture->width(), gh = picture->height();
    switch (layout) {
      case ilLeft:
        gx = M;
        gy = (H - gh) / 2;
        tx = gx + gw + S;
        // A caption too wide for the room after the picture is pulled left to end at the right
        // margin, even over the picture. With W 100, M 10, a 16-pixel picture, S 5 and a 60-pixel
        // caption, tx becomes 30, not 31.
        if (W - M < tw + tx) tx = W - M - tw;
        ty = (H - th) / 2;
        break;
      case ilTop:
        gx = (W - gw) / 2;
        gy = M;
        tx = (W - tw) / 2;
        ty = gy + gh + S;
        if (H - M < ty + th) ty = H - M - th;
        break;
      case ilRight:
        gx = W - M - gw;
        gy = (H - gh) / 2;
        tx = std::max(gx - tw - S, M);
        ty = (H - th) / 2;
        break;
      case ilBottom:
        gx = (W - gw) / 2;
        gy = H - M - gh;
        tx = (W - tw) / 2;
        ty = std::max(gy - S - th, M);
        break;
      case ilCenter:
      case ilCenterStretch:
        gx = (W - gw) / 2;
        gy = (H - gh) / 2;
        centredCaption();
        break;
    }
    // QRect corners are inclusive, hence the -1; slide shifts this area like the other positions.
    if (layout == ilCenterStretch)
      out.StretchedPicture = QRect(QPoint(M + slide, M + slide), QPoint(W - M + slide - 1, H - M + slide - 1));
  }
  out.Caption = QPoint(tx + slide, ty + slide);
  out.Picture = QPoint(gx + slide, gy + slide);
  out.CaptionClip = QRect(QPoint(M, M), QPoint(W - M - 1, H - M - 1));
  return out;
}

namespace {

// Pixel runs of a polyline drawn the platform's way: every point but the last one.
void AddPolyline(std::vector<TPixelRun>& out, std::initializer_list<QPoint> points, TColor color) {
  const QPoint* prev = nullptr;
  for (const QPoint& p : points) {
    if (prev && *prev != p) {
      // step is the unit direction of the segment, so each run stops one pixel short of its end:
      // (0,0) to (W,0) covers x 0 to W-1. Repeated points add no run.
      const QPoint step((p.x() > prev->x()) - (p.x() < prev->x()), (p.y() > prev->y()) - (p.y() < prev->y()));
      out.push_back({*prev, p - step, color});
    }
    prev = &p;
  }
}

void AddBevelRect(std::vector<TPixelRun>& out, int l, int t, int r, int b, TColor topLeft, TColor bottomRight) {
  // The first colour takes the left and top edges plus the bottom-left corner, and the second
  // takes the right and bottom edges plus the top-right corner. With l 0 and b 9, the left run
  // goes from (0,9) to (0,1).
  AddPolyline(out, {QPoint(l, b), QPoint(l, t), QPoint(r, t)}, topLeft);
  AddPolyline(out, {QPoint(r, t), QPoint(r, b), QPoint(l, b)}, bottomRight);
}

}  // namespace

std::vector<TPixelRun> BevelLines(TBevelShape shape, TBevelStyle style, QSize size, TColor highlight,
                                  TColor shadow) {
  const TColor c1 = style == bsLowered ? shadow : highlight;
  const TColor c2 = style == bsLowered ? highlight : shadow;
  const int W = size.width(), H = size.height();
  std::vector<TPixelRun> out;
  switch (shape) {
    case bsBox:
      AddBevelRect(out, 0, 0, W - 1, H - 1, c1, c2);
      break;
    case bsFrame:
      // The outer rectangle is listed after the inner one, so where they overlap the first colour
      // paints over the second.
      AddBevelRect(out, 1, 1, W - 1, H - 1, c2, c2);
      AddBevelRect(out, 0, 0, W - 2, H - 2, c1, c1);
      break;
    case bsTopLine:
      AddPolyline(out, {QPoint(0, 0), QPoint(W, 0)}, c1);
      AddPolyline(out, {QPoint(0, 1), QPoint(W, 1)}, c2);
      break;
    case bsBottomLine:
      AddPolyline(out, {QPoint(0, H - 2), QPoint(W, H - 2)}, c1);
      AddPolyline(out, {QPoint(0, H - 1), QPoint(W, H - 1)}, c2);
      break;
    case bsLeftLine:
      AddPolyline(out, {QPoint(0, 0), QPoint(0, H)}, c1);
      AddPolyline(out, {QPoint(1, 0), QPoint(1, H)}, c2);
      break;
    case bsRightLine:
      AddPolyline(out, {QPoint(W - 2, 0), QPoint(W - 2, H)}, c1);
      AddPolyline(out, {QPoint(W - 1, 0), QPoint(W - 1, H)}, c2);
      break;
    case bsSpacer:
      break;
  }
  return out;
}

std::vector<TPixelRun> CornerMarks(QSize size) {
  const int W = size.width(), H = size.height();
  std::vector<TPixelRun> out;
  // Each hook is seven pixels: three along one arm and four along the other, meeting at the
  // corner.
  AddPolyline(out, {QPoint(0, 3), QPoint(0, 0), QPoint(4, 0)}, clBlack);
  AddPolyline(out, {QPoint(W - 4, 0), QPoint(W - 1, 0), QPoint(W - 1, 4)}, clBlack);
  AddPolyline(out, {QPoint(W - 1, H - 4), QPoint(W - 1, H - 1), QPoint(W - 5, H - 1)}, clBlack);
  AddPolyline(out, {QPoint(3, H - 1), QPoint(0, H - 1), QPoint(0, H - 5)}, clBlack);
  return out;
}

void PaintPixelRuns(QPainter& painter, const std::vector<TPixelRun>& runs, const QPalette& palette) {
  for (const TPixelRun& run : runs) {
    const QColor c = ToQColor(run.Color, palette);
    // Ends are ordered first so runs may point either way; a QRect built from two points includes
    // both, so a single point fills one pixel.
    const QPoint a(std::min(run.From.x(), run.To.x()), std::min(run.From.y(), run.To.y()));
    const QPoint b(std::max(run.From.x(), run.To.x()), std::max(run.From.y(), run.To.y()));
    // Runs whose colour resolves to an invalid QColor are skipped.
    if (c.isValid()) painter.fillRect(QRect(a, b), c);
  }
}

QImage TransparentGraphic(const QImage& image, const TKvPicture& picture) {
  if (image.isNull() || image.hasAlphaChannel() || picture.GraphicClass() != TGraphicClass::Bitmap) return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Only the RGB part is compared, so alpha never blocks a match; matching pixels become 0, fully
  // transparent.
  const QRgb key = out.pixel(0, out.height() - 1) & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

}  // namespace ovaro
