#pragma once
// The radio button, with the value texts actions read for its two states. Siblings in
// one parent exclude each other.

#include <QRadioButton>

#include "components/inputs/check_box.h"

namespace ovaro {

class TKvRadioButton : public TKvSettingsComponent<TKvRadioButtonSettings> {
 public:
  explicit TKvRadioButton(TObjectType type = otRadioButton);
  TToggleWidget<QRadioButton>* Button() const { return button_; }

  QString ValueText() const;

  void SetDesignContent(const QString& name) override;

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TToggleWidget<QRadioButton>* button_;
  TLiveFont font_;
  TLiveColor color_{clBtnFace};
  bool applying_ = false;
};

}  // namespace ovaro
