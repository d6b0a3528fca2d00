#include "standard_button.h"

#include <QMouseEvent>

namespace ovaro {

void TStandardButton::mouseDoubleClickEvent(QMouseEvent* e) {
  // The base takes the second press as a press, so its release clicks again; the double
  // click comes between the two clicks.
  TKvControl<QPushButton>::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton && Component) Component->NotifyDblClick();
}

TKvStandardButton::TKvStandardButton(TObjectType type) : TKvSettingsComponent(type, kStandardButtonCodes) {
  button_ = new TStandardButton();
  button_->Component = this;
  // Only a dialog honours the default flag by itself; a plain button must not become
  // default on its own when it takes the focus.
  button_->setAutoDefault(false);
  QObject::connect(button_, &QAbstractButton::clicked, button_, [this] { NotifyClick(); });
  SetWidget(button_);
  Apply();
}

void TKvStandardButton::SetDesignContent(const QString& name) { button_->setText(name); }

void TKvStandardButton::Apply() {
  button_->setText(Settings.Caption);
  font_.Apply(button_, Settings.Font);
  button_->setDefault(Settings.Default);
  // A button left out of the tab order still takes the focus when clicked.
  button_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TKvStandardButton::Refresh() {
  Settings.Caption = button_->text();
  Settings.Font = font_.Read(button_);
  Settings.Default = button_->isDefault();
  Settings.TabStop = (button_->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace ovaro
