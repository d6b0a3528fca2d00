#pragma once
// The bevel: a sunken or raised box, frame or single edge line, or an invisible spacer.

#include <QWidget>

#include "components/containers/container_widgets.h"
#include "kinds/display/display_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

class TBevelWidget : public TClickArea<TKvControl<QWidget>> {
 public:
  explicit TBevelWidget(QWidget* parent = nullptr);

  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle style);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape shape);
  // Stored directly: the next paint uses them.
  TColor HighlightColor = clBtnHighlight;
  TColor ShadowColor = clBtnShadow;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TBevelStyle style_ = bsLowered;
  TBevelShape shape_ = bsBox;
};

class TKvBevel : public TKvSettingsComponent<TBevelSettings> {
 public:
  explicit TKvBevel(TObjectType type = otBevel);
  TBevelWidget* Bevel() const { return bevel_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TBevelWidget* bevel_;
};

}  // namespace ovaro
