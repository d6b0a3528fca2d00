#pragma once
// Where a form goes on the screen: the fourteen placement rules over a reference
// rectangle, as a pure computation on outer (frame-inclusive) rectangles so it can be
// checked without a screen.

#include <QRect>

#include "model/enums.h"

namespace ovaro {

struct TFormPlacementRequest {
  QRect Reference;          // screen, work area or whole desktop
  int Margin = 0;           // kept from the reference's edges
  QRect Current;            // the window's outer rectangle now
  TFormPosition Position = fpDesigned;
  int X = 0, Y = 0;         // offsets of fpDesigned
};

// The outer rectangle the window gets. Left is decided before top and size changes
// after both, so a side placement keeps the size it started with for its own edge.
QRect ComputeFormPlacement(const TFormPlacementRequest& request);

}  // namespace ovaro
