#pragma once
// The container kinds that hold child objects directly: the panel (with its painted
// background), the group box and the scroll box. Their clicks and double clicks are
// their own; alignment of their children runs through the align engine.

#include <QFrame>
#include <QPointer>
#include <QScrollArea>

#include "kinds/containers/container_settings.h"
#include "components/containers/container_widgets.h"
#include "components/containers/panel_back.h"

namespace ovaro {

class TKvPanel : public TKvContainer<TKvPanelSettings> {
 public:
  explicit TKvPanel(TObjectType type = otPanel);

  TPanelBack* PanelBack() const { return back_; }
  QFrame* Frame() const { return frame_; }
  // A new panel shows its name as its caption.
  void SetDesignContent(const QString& name) override;

  TColor Color() const { return color_.Read(frame_); }
  void SetColor(TColor color);
  TKvFont Font() const { return font_.Read(frame_); }
  void SetFont(const TKvFont& font);
  uint8_t BorderStyle() const;
  void SetBorderStyle(uint8_t style);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<QFrame> frame_;
  QPointer<TPanelBack> back_;
  TLiveColor color_{clBtnFace};
  TLiveFont font_;
  uint8_t borderStyle_ = bsNone;
};

// The group box's widget: a frame with a caption, drawn as the original's flat design
// look on the designer's surface and by the Qt style everywhere else. Its contents
// rectangle is the client area children align in: 2 pixels in from the sides and the
// bottom, and the caption's height plus 2 from the top.
class TGroupBoxFrame : public TKvControl<TClickArea<QWidget>> {
 public:
  TGroupBoxFrame();
  const QString& Title() const { return title_; }
  void SetTitle(const QString& title);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void UpdateMargins();
  void PaintDesignLook(QPainter& p);
  void PaintStyledLook(QPainter& p);
  QString title_;
};

class TKvGroupBox : public TKvContainer<TKvGroupBoxSettings> {
 public:
  explicit TKvGroupBox(TObjectType type = otGroupBox);
  void SetDesignContent(const QString& name) override { SetCaption(name); }

  QString Caption() const;
  void SetCaption(const QString& caption);
  TColor Color() const;
  void SetColor(TColor color);
  TKvFont Font() const;
  void SetFont(const TKvFont& font);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<TGroupBoxFrame> box_;
  TLiveColor color_{clBtnFace};
  TLiveFont font_;
};

class TKvScrollBox : public TKvContainer<TKvScrollBoxSettings> {
 public:
  explicit TKvScrollBox(TObjectType type = otScrollBox);

  QScrollArea* Area() const { return area_; }
  QWidget* ChildContainer() const override;

  TColor Color() const;
  void SetColor(TColor color);
  TKvFont Font() const;
  void SetFont(const TKvFont& font);
  uint8_t BorderStyle() const;
  void SetBorderStyle(uint8_t style);

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  QPointer<QScrollArea> area_;
  TLiveColor color_{clBtnFace};
  TLiveFont font_;
  uint8_t borderStyle_ = bsSingle;
};

}  // namespace ovaro
