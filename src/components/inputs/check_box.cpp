/*
 * Maps a QCheckBox onto the check box component: the caption side through layout direction, the
 * three stored states onto Qt's check states, and a grey state that clicks can reach only when
 * AllowGrayed is set. Apply runs under the applying_ guard, so clicks raised while it runs are not
 * reported.
 */
#include "check_box.h"

namespace ovaro {

void ApplyCaptionSide(QWidget* w, TAlignment alignment) {
  // A left caption is made by right-to-left layout, which puts the box after the text; every other
  // alignment gives left to right.
  w->setLayoutDirection(alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

TAlignment CaptionSide(const QWidget* w) {
  return w->layoutDirection() == Qt::RightToLeft ? taLeftJustify : taRightJustify;
}

namespace {

// Qt numbers the grey state between the other two.
Qt::CheckState ToQtState(TCheckBoxState s) {
  return s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

TCheckBoxState FromQtState(Qt::CheckState s) {
  return s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
}

}  // namespace

void TCheckBoxWidget::nextCheckState() {
  if (AllowGrayed) {
    TToggleWidget<QCheckBox>::nextCheckState();
    return;
  }
  // Without AllowGrayed a click toggles between checked and unchecked; a stored grey state goes to
  // checked and tristate is dropped, so grey cannot come back.
  const bool check = checkState() != Qt::Checked;
  setTristate(false);
  setCheckState(check ? Qt::Checked : Qt::Unchecked);
}

TKvCheckBox::TKvCheckBox(TObjectType type) : TKvSettingsComponent(type, kCheckBoxCodes) {
  box_ = new TCheckBoxWidget();
  box_->Component = this;
  box_->setAutoFillBackground(true);
  QObject::connect(box_, &QAbstractButton::clicked, box_, [this] {
    if (!applying_) NotifyClick();
  });
  Apply();
  SetWidget(box_);
}

void TKvCheckBox::SetDesignContent(const QString& name) { box_->setText(name); }

QString TKvCheckBox::ValueText() const {
  switch (box_->checkState()) {
    case Qt::Checked: return Settings.CheckedValue;
    case Qt::PartiallyChecked: return Settings.GrayedValue;
    default: return Settings.UncheckedValue;
  }
}

void TKvCheckBox::Apply() {
  TApplying guard(applying_);
  box_->setText(Settings.Caption);
  font_.Apply(box_, Settings.Font);
  ApplyCaptionSide(box_, Settings.Alignment);
  box_->setChecked(Settings.Checked);
  color_.Apply(box_, Settings.Color, {QPalette::Window});
  box_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  box_->AllowGrayed = Settings.AllowGrayed;
  // Qt shows grey only on a three-state box; a grey state stored without AllowGrayed
  // shows grey too (clicks leave it, see TCheckBoxWidget).
  box_->setTristate(Settings.AllowGrayed || Settings.State == cbGrayed);
  // This comes after setChecked, so State wins: Checked true with State cbUnchecked leaves the box
  // unchecked.
  box_->setCheckState(ToQtState(Settings.State));
}

void TKvCheckBox::Refresh() {
  Settings.Caption = box_->text();
  Settings.Font = font_.Read(box_);
  Settings.Alignment = CaptionSide(box_);
  // Checked is read from the same check state, so grey reads back as not checked.
  Settings.Checked = box_->checkState() == Qt::Checked;
  Settings.Color = color_.Read(box_);
  Settings.TabStop = (box_->focusPolicy() & Qt::TabFocus) != 0;
  Settings.AllowGrayed = box_->AllowGrayed;
  Settings.State = FromQtState(box_->checkState());
}

}  // namespace ovaro
