#include "spin_edit.h"

#include <climits>

namespace ovaro {

TSpinEditWidget::TSpinEditWidget(TKvWidgetComponent* owner) {
  Component = owner;
  // Clicks land on the text part, which must be ours to report them.
  auto* edit = new TInputClicks<QLineEdit>(this);
  edit->ClickTarget = owner;
  setLineEdit(edit);
}

TKvSpinEdit::TKvSpinEdit(TObjectType type) : TKvSettingsComponent(type, kSpinEditCodes) {
  spin_ = new TSpinEditWidget(this);
  QObject::connect(spin_, &QSpinBox::textChanged, spin_, [this] {
    if (!applying_) NotifyChange();
  });
  Apply();
  SetWidget(spin_);
}

void TKvSpinEdit::Apply() {
  TApplying guard(applying_);
  // Equal bounds mean none. Bounds given the wrong way round still bound the range
  // between them rather than pinning every value to one end.
  const int32_t lo = Settings.MinValue, hi = Settings.MaxValue;
  if (lo == hi) spin_->setRange(INT_MIN, INT_MAX);
  else spin_->setRange(qMin(lo, hi), qMax(lo, hi));
  spin_->setValue(Settings.Value);
  box_.Apply(spin_->Edit(), spin_, Settings.Box);
  shownValue_ = spin_->value();
  shownMin_ = spin_->minimum();
  shownMax_ = spin_->maximum();
}

void TKvSpinEdit::Refresh() {
  // A stored value outside the stored bounds (the bounds are kept as stored, not checked
  // against the value) is written back as stored until the user changes the value.
  if (spin_->value() != shownValue_) {
    Settings.Value = spin_->value();
    Settings.Text = spin_->cleanText();
    shownValue_ = spin_->value();
  }
  if (spin_->minimum() != shownMin_ || spin_->maximum() != shownMax_) {
    const bool unbounded = spin_->minimum() == INT_MIN && spin_->maximum() == INT_MAX;
    Settings.MinValue = unbounded ? 0 : spin_->minimum();
    Settings.MaxValue = unbounded ? 0 : spin_->maximum();
    shownMin_ = spin_->minimum();
    shownMax_ = spin_->maximum();
  }
  Settings.Box = box_.Read(spin_->Edit(), spin_);
}

}  // namespace ovaro
