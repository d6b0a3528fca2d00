#pragma once
// The check box, with the value texts actions read for its three states.

#include <QCheckBox>

#include "components/inputs/input_widgets.h"

namespace ovaro {

// A check or radio button whose double click is also its component's (the two clicks
// around it toggle it as usual).
template <class W>
class TToggleWidget : public TKvControl<W> {
 public:
  using TKvControl<W>::TKvControl;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    TKvControl<W>::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && this->Component) this->Component->NotifyDblClick();
  }
};

// A check box whose clicks follow the stored rules: with AllowGrayed a click goes from
// unchecked to grey to checked; without it, a box shown grey (a stored grey state)
// goes to checked and then only checks and unchecks.
class TCheckBoxWidget : public TToggleWidget<QCheckBox> {
 public:
  using TToggleWidget<QCheckBox>::TToggleWidget;
  bool AllowGrayed = false;

 protected:
  void nextCheckState() override;
};

class TKvCheckBox : public TKvSettingsComponent<TKvCheckBoxSettings> {
 public:
  explicit TKvCheckBox(TObjectType type = otCheckBox);
  TCheckBoxWidget* Box() const { return box_; }

  // The value text of the state shown: CheckedValue, UncheckedValue or GrayedValue.
  QString ValueText() const;

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TCheckBoxWidget* box_;
  TLiveFont font_;
  TLiveColor color_{clBtnFace};
  bool applying_ = false;
};

// Caption side: the stored alignment says where the caption goes relative to the box.
void ApplyCaptionSide(QWidget* w, TAlignment alignment);
TAlignment CaptionSide(const QWidget* w);

}  // namespace ovaro
