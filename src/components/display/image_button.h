#pragma once
// The image button: a picture and a caption laid out by margin and spacing on a themed,
// classic, flat or invisible face, with a second picture and font while the pointer is
// over it and a small slide of the content while it is held down.

#include <QAbstractButton>

#include "components/containers/container_widgets.h"
#include "kinds/display/display_settings.h"
#include "components/core/kv_component.h"

namespace ovaro {

// Whether faces follow the desktop theme (QStyle) or are drawn the classic way. On by
// default; process-wide, like the desktop's own setting.
bool ThemedFacesEnabled();
void SetThemedFacesEnabled(bool on);

class TImageButton : public TKvControl<QAbstractButton> {
 public:
  explicit TImageButton(QWidget* parent = nullptr);

  const TKvPicture& Image() const { return image_; }
  void SetImage(const TKvPicture& picture);
  const TKvPicture& ImageOver() const { return imageOver_; }
  void SetImageOver(const TKvPicture& picture);
  const TKvFont& FontOver() const { return fontOver_; }
  void SetFontOver(const TKvFont& font);
  // The caption font with its colour (family, size and style follow the live font).
  TKvFont KvFont() const { return font_.Read(this); }
  void SetKvFont(const TKvFont& font) { font_.Apply(this, font); }

  TButtonStyle ButtonStyle() const { return style_; }
  void SetButtonStyle(TButtonStyle style);
  TImageLayout Layout() const { return layout_; }
  void SetLayout(TImageLayout layout);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  int Space() const { return space_; }
  void SetSpace(int space);
  bool Slide() const { return slide_; }
  void SetSlide(bool slide);

  // The flat styles draw no frame until the pointer is over them.
  bool Flat() const { return style_ == bsNormalFlat || style_ == bsThemesFlat || style_ == bsTransparent; }
  bool IsMouseInControl() const { return mouseInControl_; }
  // The pointer has gone: back to the normal picture and font.
  void DoMouseLeave();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void PaintClassicFace(QPainter& p) const;
  void PaintThemedFace(QPainter& p);
  void PaintContent(QPainter& p) const;

  TKvPicture image_, imageOver_;
  TLiveFont font_;
  TKvFont fontOver_;
  TButtonStyle style_ = bsThemes;
  TImageLayout layout_ = ilLeft;
  int margin_ = 10;
  int space_ = 5;
  bool slide_ = true;
  bool mouseInControl_ = false;
};

class TKvImageButton : public TKvSettingsComponent<TImageButtonSettings> {
 public:
  explicit TKvImageButton(TObjectType type = otImageButton);
  TImageButton* Button() const { return button_; }

  // A new button is captioned with its name.
  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TImageButton* button_;
};

}  // namespace ovaro
