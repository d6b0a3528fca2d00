#include "edit.h"

namespace ovaro {

TKvEdit::TKvEdit(TObjectType type) : TKvSettingsComponent(type, kEditCodes) {
  edit_ = new TEditWidget();
  edit_->Component = this;
  edit_->ClickTarget = this;
  QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
    if (!applying_) NotifyChange();
  });
  // Applied first, so the platform height is the one of the default font.
  Apply();
  SetWidget(edit_);
}

void TKvEdit::SetDesignContent(const QString& name) { edit_->setText(name); }

void TKvEdit::Apply() {
  TApplying guard(applying_);
  edit_->setText(Settings.Text);
  box_.Apply(edit_, edit_, Settings.Box);
}

void TKvEdit::Refresh() {
  Settings.Text = edit_->text();
  Settings.Box = box_.Read(edit_, edit_);
}

}  // namespace ovaro
