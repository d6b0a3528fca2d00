/*
 * Implements the panel background widget. Each single-field setter writes into the stored settings
 * and schedules a repaint only when the value differs. SetSettings replaces every field with one
 * repaint. paintEvent either draws directly through PaintPanelBack or, in grid mode, draws a
 * cached image composed with the shared grid spacing. The grid state is one process-wide object
 * read on every grid paint; while its Dragging flag is set, the cached image is drawn as it stands
 * and is not recomposed.
 */
#include "panel_back.h"

#include <QGuiApplication>
#include <QPainter>

namespace ovaro {

// A function-local static, so the grid state is created on first use and shared by every
// TPanelBack; it starts at 8 by 8 with no drag.
TPanelBackGrid& PanelBackGrid() {
  static TPanelBackGrid grid;
  return grid;
}

TPanelBack::TPanelBack(QWidget* panel) : TClickArea<QWidget>(panel) {
  // Opaque paint tells Qt the widget covers its whole rect itself, so Qt skips erasing the
  // background before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setAttribute(Qt::WA_AlwaysShowToolTips, true);
}

void TPanelBack::SetSettings(const TPanelBackSettings& settings) {
  // Assigns without comparing, so a repaint is scheduled even when nothing changed.
  settings_ = settings;
  update();
}

void TPanelBack::SetCaption(const QString& caption) { Store(settings_.Caption, caption); }
void TPanelBack::SetPicture(const TKvPicture& picture) { Store(settings_.Picture, picture); }
void TPanelBack::SetAlignment(TAlignment value) { Store(settings_.Alignment, value); }
void TPanelBack::SetLayout(TTextLayout value) { Store(settings_.Layout, value); }
void TPanelBack::SetBackImageStyle(TPictureStyle value) { Store(settings_.BackImageStyle, value); }
void TPanelBack::SetGradientStyle(TGradientStyle value) { Store(settings_.GradientStyle, value); }
void TPanelBack::SetGradientColor(TColor value) { Store(settings_.GradientColor, value); }
void TPanelBack::SetBorder(TPanelBackBorder value) { Store(settings_.Border, value); }
void TPanelBack::SetBorderStyle(TPanelBackBorderStyle value) { Store(settings_.BorderStyle, value); }
void TPanelBack::SetHighlightColor(TColor value) { Store(settings_.HighlightColor, value); }
void TPanelBack::SetShadowColor(TColor value) { Store(settings_.ShadowColor, value); }
void TPanelBack::SetPaintGrid(bool value) { Store(paintGrid_, value); }

void TPanelBack::SetLook(TColor color, const TKvFont& font) {
  // The repaint is skipped only when both match; if either differs, both are stored and one
  // repaint follows.
  if (color_ == color && font_ == font) return;
  color_ = color;
  font_ = font;
  update();
}

TPanelBackLook TPanelBack::Look() const {
  TPanelBackLook look;
  look.Color = color_;
  look.Font = font_;
  // System colours mean the application's colours, not the panel's own palette (which
  // holds the panel colour and font colour).
  look.Palette = QGuiApplication::palette();
  return look;
}

void TPanelBack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QSize size = this->size();
  if (!paintGrid_) {
    PaintPanelBack(p, size, settings_, Look());
    return;
  }
  // While objects are dragged the composed image stands in for the whole background.
  const TPanelBackGrid& grid = PanelBackGrid();
  // Look() is built only when composing; gridBitmap_ is passed by reference and rebuilt in place.
  if (!grid.Dragging) ComposeGridImage(gridBitmap_, size, settings_, Look(), grid.X, grid.Y);
  // Until the first compose the image is null and nothing is drawn.
  if (!gridBitmap_.isNull()) p.drawImage(QPoint(0, 0), gridBitmap_);
}

}  // namespace ovaro
