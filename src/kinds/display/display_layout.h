#pragma once
// Geometry of the display kinds, free of widgets so the web controls and the report
// engine place pictures, captions and bevel lines exactly where the desktop does.

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

#include "kinds/display/display_settings.h"

namespace ovaro {

// Where an image control draws its picture: w x h for the picture, cw x ch for the
// client area. Stretched (or, proportional, shrunk when the picture is too big) and
// moved by half the free space when centred; the centring offsets go negative for a
// picture larger than the control, which then loses its right and bottom edges.
QRect ImageDestRect(QSize picture, QSize client, bool stretch, bool proportional, bool center);

// Where an image button draws its caption and picture.
struct TImageButtonContent {
  QPoint Caption;       // top-left of the caption text
  QPoint Picture;       // top-left of the picture drawn at its own size
  QRect StretchedPicture;  // valid only for ilCenterStretch with a picture: drawn over this
  QRect CaptionClip;    // the caption never leaves the margins
};

// button: the control's size; caption: the caption's width and height in the font it is
// drawn with (0 x 0 when empty); picture: the picture's size, or nothing without one;
// slide: 2 while the button is held down with sliding on, else 0. Divisions truncate
// toward zero, as the stored designs were laid out with.
TImageButtonContent LayoutImageButton(TImageLayout layout, QSize button, int margin, int space, QSize caption,
                                      std::optional<QSize> picture, int slide);

// One straight run of pixels, both ends included; runs are drawn in list order.
struct TPixelRun {
  QPoint From, To;
  TColor Color;
  bool operator==(const TPixelRun&) const = default;
};
// Fills each run with its colour, system colours resolved through palette.
void PaintPixelRuns(QPainter& painter, const std::vector<TPixelRun>& runs, const QPalette& palette);

// The runs a bevel of the shape and style draws over a control of the size; a spacer
// draws none.
std::vector<TPixelRun> BevelLines(TBevelShape shape, TBevelStyle style, QSize size, TColor highlight,
                                  TColor shadow);

// The black corner marks a report image shows on the design surface instead of an
// outline: a short hook in each corner of a control of the size.
std::vector<TPixelRun> CornerMarks(QSize size);

// A stored bitmap shown transparent: its bottom-left pixel's colour becomes see-through.
// Other classes carry their own transparency and are returned unchanged.
QImage TransparentGraphic(const QImage& image, const TKvPicture& picture);

}  // namespace ovaro
