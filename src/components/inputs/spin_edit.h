/*
 * Declares the spin edit component and its QSpinBox widget, whose line edit is replaced so clicks
 * on the text reach the component.
 */
#pragma once
// The spin edit: a whole number with optional bounds.

#include <QSpinBox>

#include "components/inputs/input_widgets.h"

namespace ovaro {

class TSpinEditWidget : public TKvControl<QSpinBox> {
 public:
  explicit TSpinEditWidget(TKvWidgetComponent* owner);
  QLineEdit* Edit() const { return lineEdit(); }
};

class TKvSpinEdit : public TKvSettingsComponent<TKvSpinEditSettings> {
 public:
  explicit TKvSpinEdit(TObjectType type = otSpinEdit);
  TSpinEditWidget* Spin() const { return spin_; }

 protected:
  void Apply() override;
  void Refresh() override;

 private:
  TSpinEditWidget* spin_;
  TLiveEditBox box_;
  // Value and bounds as Apply left them; Refresh writes each back only once the widget differs.
  int shownValue_ = 0;
  int shownMin_ = 0;
  int shownMax_ = 0;
  bool applying_ = false;
};

}  // namespace ovaro
