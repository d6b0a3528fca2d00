/*
 * Converts between a form's outer rectangle and its client rectangle through one table per border
 * style. FrameMetrics gives the caption height and border width, and the four conversions add or
 * subtract them.
 */
#include "frame_metrics.h"

#include <algorithm>

namespace ovaro {

TFrameMetrics FrameMetrics(TFormBorderStyle style) {
  // A classic desktop frame at 96 dpi: fixed frames are a pixel thinner than sizing
  // frames, tool windows carry the small caption.
  switch (style) {
    case bsNone:
      return {0, 0};
    case bsSingle:
    case bsDialog:
      return {23, 3};
    case bsToolWindow:
      return {17, 3};
    case bsSizeToolWin:
      return {17, 4};
    case bsSizeable:
    default:
      return {23, 4};
  }
}

QSize ClientSizeFromOuter(TFormBorderStyle style, QSize outer) {
  const TFrameMetrics m = FrameMetrics(style);
  // For bsSizeable, an outer 696 x 480 gives a client of 688 x 449: the width loses 2 x 4 and the
  // height loses 23 + 2 x 4. The clamp keeps an outer size smaller than its frame from giving a
  // zero or negative client.
  return {std::max(1, outer.width() - m.Horizontal()), std::max(1, outer.height() - m.Vertical())};
}

QSize OuterSizeFromClient(TFormBorderStyle style, QSize client) {
  const TFrameMetrics m = FrameMetrics(style);
  // This direction has no clamp, so a round trip through ClientSizeFromOuter returns the starting
  // size only when that clamp did not act.
  return {client.width() + m.Horizontal(), client.height() + m.Vertical()};
}

QRect ClientRectFromOuter(TFormBorderStyle style, const QRect& outer) {
  const TFrameMetrics m = FrameMetrics(style);
  return {QPoint(outer.x() + m.Border, outer.y() + m.Border + m.TitleHeight),
          ClientSizeFromOuter(style, outer.size())};
}

QRect OuterRectFromClient(TFormBorderStyle style, const QRect& client) {
  const TFrameMetrics m = FrameMetrics(style);
  return {QPoint(client.x() - m.Border, client.y() - m.Border - m.TitleHeight),
          OuterSizeFromClient(style, client.size())};
}

}  // namespace ovaro
