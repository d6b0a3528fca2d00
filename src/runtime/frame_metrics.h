#pragma once
// The window frame around a form's client area, per border style. Stored form sizes are
// outer sizes (frame and title bar included) while Qt sizes a window by its client area;
// every conversion between the two goes through this one table, so a size written back
// is the size that was read whatever the window manager draws.

#include <QRect>
#include <QSize>

#include "model/form_stream.h"

namespace ovaro {

struct TFrameMetrics {
  int TitleHeight = 0;  // caption bar, above the top border line
  int Border = 0;       // each of the four sides

  int Horizontal() const { return 2 * Border; }
  int Vertical() const { return TitleHeight + 2 * Border; }
};

// The frame drawn for a border style; an unknown style gets the sizeable frame.
TFrameMetrics FrameMetrics(TFormBorderStyle style);

// Outer size -> client size (never below 1 x 1) and back.
QSize ClientSizeFromOuter(TFormBorderStyle style, QSize outer);
QSize OuterSizeFromClient(TFormBorderStyle style, QSize client);
// The client rectangle inside an outer rectangle, and the outer one around a client one.
QRect ClientRectFromOuter(TFormBorderStyle style, const QRect& outer);
QRect OuterRectFromClient(TFormBorderStyle style, const QRect& client);

}  // namespace ovaro
