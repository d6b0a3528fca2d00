#include "mask_edit.h"

namespace ovaro {

TKvMaskEdit::TKvMaskEdit(TObjectType type) : TKvSettingsComponent(type, kMaskEditCodes) {
  edit_ = new TEditWidget();
  edit_->Component = this;
  edit_->ClickTarget = this;
  QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
    if (!applying_) NotifyChange();
  });
  Apply();
  SetWidget(edit_);
}

void TKvMaskEdit::SetDesignContent(const QString& name) { edit_->setText(name); }

void TKvMaskEdit::Apply() {
  TApplying guard(applying_);
  mask_ = ParseEditMask(Settings.EditMask);
  edit_->setInputMask(mask_.QtMask);
  // Stored text with or without the literals: Qt skips a literal that is typed where
  // it stands and fills the other positions in order.
  edit_->setText(Settings.Text);
  box_.Apply(edit_, edit_, Settings.Box);
  shownText_ = edit_->displayText();
}

void TKvMaskEdit::Refresh() {
  // The stored text while the shown one is as loaded, so a text the mask would reshape
  // is written back unchanged.
  if (edit_->displayText() != shownText_) {
    const bool hidden = edit_->echoMode() != QLineEdit::Normal;
    Settings.Text = hidden ? edit_->text() : MaskedTextToSave(mask_, edit_->displayText());
    shownText_ = edit_->displayText();
  }
  Settings.Box = box_.Read(edit_, edit_);
}

}  // namespace ovaro
