/*
 * Paints a bevel as pixel runs computed from its shape, style, size and two colours, and ties that
 * widget to its component. The component makes itself the widget's owner and click target, then
 * Apply and Refresh copy style, shape and both colours between Settings and the widget.
 */
#include "bevel.h"

#include <QPainter>

#include "kinds/display/display_layout.h"

namespace ovaro {

TBevelWidget::TBevelWidget(QWidget* parent) : TClickArea<TKvControl<QWidget>>(parent) {}

void TBevelWidget::SetStyle(TBevelStyle style) {
  style_ = style;
  update();
}

void TBevelWidget::SetShape(TBevelShape shape) {
  shape_ = shape;
  update();
}

void TBevelWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintPixelRuns(p, BevelLines(shape_, style_, size(), HighlightColor, ShadowColor), palette());
  if (shape_ == bsSpacer && DesignOutlineVisible()) PaintDesignOutline(p, rect());
}

TKvBevel::TKvBevel(TObjectType type) : TKvSettingsComponent(type, kBevelCodes) {
  bevel_ = new TBevelWidget();
  bevel_->Component = this;
  bevel_->ClickTarget = this;
  SetWidget(bevel_);
  Apply();
}

void TKvBevel::Apply() {
  bevel_->SetStyle(Settings.Style);
  bevel_->SetShape(Settings.Shape);
  bevel_->HighlightColor = Settings.HighlightColor;
  bevel_->ShadowColor = Settings.ShadowColor;
  // The two colours are plain fields that do not repaint by themselves.
  bevel_->update();
}

void TKvBevel::Refresh() {
  Settings.Style = bevel_->Style();
  Settings.Shape = bevel_->Shape();
  Settings.HighlightColor = bevel_->HighlightColor;
  Settings.ShadowColor = bevel_->ShadowColor;
}

}  // namespace ovaro
