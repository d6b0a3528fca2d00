/*
 * Wraps a QRadioButton as a component: Apply pushes the stored caption, font, caption side,
 * checked state, colour and tab stop into the widget, Refresh reads them back, and user clicks
 * become the component's click.
 */
#include "radio_button.h"

namespace ovaro {

TKvRadioButton::TKvRadioButton(TObjectType type) : TKvSettingsComponent(type, kRadioButtonCodes) {
  button_ = new TToggleWidget<QRadioButton>();
  button_->Component = this;
  button_->setAutoFillBackground(true);
  // applying_ is raised while Apply runs, so no click signal raised during Apply is passed on as
  // the user's click.
  QObject::connect(button_, &QAbstractButton::clicked, button_, [this] {
    if (!applying_) NotifyClick();
  });
  // Apply runs before SetWidget, so the widget already carries the stored caption and state when
  // it is handed over.
  Apply();
  SetWidget(button_);
}

void TKvRadioButton::SetDesignContent(const QString& name) { button_->setText(name); }

QString TKvRadioButton::ValueText() const {
  return button_->isChecked() ? Settings.CheckedValue : Settings.UncheckedValue;
}

void TKvRadioButton::Apply() {
  TApplying guard(applying_);
  button_->setText(Settings.Caption);
  font_.Apply(button_, Settings.Font);
  ApplyCaptionSide(button_, Settings.Alignment);
  button_->setChecked(Settings.Checked);
  color_.Apply(button_, Settings.Color, {QPalette::Window});
  button_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TKvRadioButton::Refresh() {
  Settings.Caption = button_->text();
  Settings.Font = font_.Read(button_);
  Settings.Alignment = CaptionSide(button_);
  Settings.Checked = button_->isChecked();
  Settings.Color = color_.Read(button_);
  // StrongFocus and TabFocus both contain the TabFocus bit and read back as a tab stop, while
  // ClickFocus alone reads back as none.
  Settings.TabStop = (button_->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace ovaro
