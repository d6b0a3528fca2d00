#pragma once
// Painting of a panel's background onto any QPainter (a widget, a QImage for tests and
// web pages). Qt Gui only: nothing here needs a widget or the GUI thread.
//
// Coordinates follow the stored drawing rules: the client rectangle starts at (0, 0),
// lines are one pixel wide and never draw their end point.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QSize>

#include "kinds/containers/panel_back_settings.h"
#include "platform/font.h"

class QPainter;

namespace ovaro {

// What the painting takes from the panel that holds the background.
struct TPanelBackLook {
  TColor Color = clBtnFace;  // the panel's colour: the background and the gradient's first colour
  TKvFont Font;              // the caption's font and colour
  QPalette Palette = DefaultColorPalette();  // what system colours resolve against
};

// The outline of (left, top, right, bottom) with the right and bottom edges outside it,
// as a rectangle drawn with a clear brush or a frame of a one-pixel brush covers it.
void FrameRectangle(QPainter& p, int left, int top, int right, int bottom, const QColor& c);

// A stored colour as the RGB the drawing uses: system colours through the palette,
// anything else by its low three bytes (so clNone draws white, as the original did).
QColor ColorToRgb(TColor c, const QPalette& palette);

// One step of a gradient: per channel a + trunc((b - a) * i / n), n taken as 1 below 1.
QColor GradientColorAt(const QColor& a, const QColor& b, int n, int i);

// The background gradient over (0, 0, size); nothing for gsNone, an unknown style or
// an empty size.
void PaintGradient(QPainter& p, const QSize& size, TGradientStyle style, const QColor& c1, const QColor& c2);

// The picture placed by style; a picture under 1 pixel in either direction is not tiled.
void PaintBackPicture(QPainter& p, const QSize& size, const QImage& picture, TPictureStyle style);

// The caption, word-wrapped with tabs expanded; "&" is drawn as is.
void PaintBackCaption(QPainter& p, const QSize& size, const QString& caption, const QFont& font,
                      const QColor& color, TAlignment alignment, TTextLayout layout);

// The bevelled border lines and their corner pixels.
void PaintBackBorder(QPainter& p, const QSize& size, TPanelBackBorder border, TPanelBackBorderStyle style,
                     const QColor& highlight, const QColor& shadow);

// Background colour or gradient, then the picture.
void PaintPanelBackground(QPainter& p, const QSize& size, const TPanelBackSettings& settings,
                          const TPanelBackLook& look);

// The whole look outside the designer's grid mode: background, picture, caption, border.
void PaintPanelBack(QPainter& p, const QSize& size, const TPanelBackSettings& settings,
                    const TPanelBackLook& look);

// The grid mode's off-screen image: sized to size, background and picture, then a black
// dot at every (gx * i, gy * j) inside it. A spacing below 1 leaves out the dots; an
// empty size leaves a null image.
void ComposeGridImage(QImage& bitmap, const QSize& size, const TPanelBackSettings& settings,
                      const TPanelBackLook& look, int gx, int gy);

}  // namespace ovaro
