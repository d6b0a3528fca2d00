#pragma once
// Pieces the container components share: a widget whose left clicks are a component's
// clicks, stored colours and fonts that read back from the live widget, and the
// container base that holds alignment off while children are read.

#include <QMouseEvent>
#include <QPalette>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <vector>

#include "components/core/align_engine.h"
#include "components/core/kv_component.h"
#include "platform/font.h"

namespace ovaro {

// A widget class W whose left-button click and double click are ClickTarget's: a press
// and a release inside the widget make a click; a double click makes a double click
// only (the release that follows it is no second click). The events stop here, so a
// click on a nested container is never also its parent's.
template <class W>
class TClickArea : public W {
 public:
  using W::W;
  TKvWidgetComponent* ClickTarget = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    W::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) pressed_ = true;
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    W::mouseReleaseEvent(e);
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const bool click = pressed_ && this->rect().contains(e->position().toPoint());
    pressed_ = false;
    // Last: the click's actions may close the window and free this widget.
    if (click && ClickTarget) ClickTarget->NotifyClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // Not the base: QWidget turns a double click into a second press.
    e->accept();
    pressed_ = false;
    if (e->button() == Qt::LeftButton && ClickTarget) ClickTarget->NotifyDblClick();
  }

 private:
  bool pressed_ = false;
};

// A stored colour shown in palette roles of a widget. Read() gives the stored value back
// (a system colour stays a system colour) unless the widget's colour has been changed
// by other means since, in which case it gives the colour now shown.
class TLiveColor {
 public:
  explicit TLiveColor(TColor initial) : stored_(initial) {}
  void Apply(QWidget* w, TColor c, std::initializer_list<QPalette::ColorRole> roles = {QPalette::Window});
  TColor Read(const QWidget* w) const;
  TColor Stored() const { return stored_; }

 private:
  TColor stored_;
  QColor shown_;
  QPalette::ColorRole role_ = QPalette::Window;
  bool applied_ = false;
};

// A stored font (with its colour as the text roles of the palette), read back the same
// way: the stored font unless family, size or style of the widget's font changed since.
class TLiveFont {
 public:
  void Apply(QWidget* w, const TKvFont& f);
  TKvFont Read(const QWidget* w) const;
  const TKvFont& Stored() const { return stored_; }

 private:
  TKvFont stored_;
  QFont shown_;
  QColor shownColor_;
  bool applied_ = false;
};

// A container kind: alignment of its children is held off while they are read (one
// realignment at the end), and the form's root panel stays hidden meanwhile.
template <class S>
class TKvContainer : public TKvSettingsComponent<S> {
 public:
  using TKvSettingsComponent<S>::TKvSettingsComponent;

  void BeginChildren(bool isRoot) override {
    locks_.push_back(std::make_unique<TAlignLock>(this->ChildContainer()));
    QWidget* w = this->Widget();
    if (isRoot && w && !rootHeld_) {
      rootHeld_ = true;
      rootWasHidden_ = w->isHidden();
      w->hide();
    }
  }
  void EndChildren(bool isRoot) override {
    if (!locks_.empty()) locks_.pop_back();
    QWidget* w = this->Widget();
    if (isRoot && rootHeld_) {
      rootHeld_ = false;
      if (w && !rootWasHidden_) w->show();
    }
  }

 private:
  std::vector<std::unique_ptr<TAlignLock>> locks_;
  bool rootHeld_ = false;
  bool rootWasHidden_ = false;
};

}  // namespace ovaro
