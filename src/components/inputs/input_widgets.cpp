#include "input_widgets.h"

#include <QAbstractSpinBox>

namespace ovaro {

namespace {
// What QLineEdit takes as "no limit".
constexpr int kQtNoLimit = 32767;
}  // namespace

QValidator::State TCharCaseValidator::validate(QString& input, int& /*pos*/) const {
  if (case_ == ecUpperCase) input = input.toUpper();
  else if (case_ == ecLowerCase) input = input.toLower();
  return Acceptable;
}

uint8_t LiveBorderStyle(bool framed, uint8_t stored) {
  if (framed == (stored != bsNone)) return stored;
  return framed ? bsSingle : bsNone;
}

namespace {

bool HasFrame(const QLineEdit* edit, const QWidget* outer) {
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(outer)) return spin->hasFrame();
  return edit->hasFrame();
}

}  // namespace

void TLiveEditBox::Apply(QLineEdit* edit, QWidget* outer, const TEditBoxSettings& s) {
  stored_ = s;
  font_.Apply(outer, s.Font);
  if (outer != edit) edit->setFont(outer->font());
  // Only a plain edit takes the case validator: a mask does its own case switching and
  // a spin box's text has its own validator (and no letters).
  if (outer == edit && edit->inputMask().isEmpty()) {
    delete caseValidator_.data();
    if (s.CharCase != ecNormal) caseValidator_ = new TCharCaseValidator(s.CharCase, edit);
    edit->setValidator(caseValidator_.data());
  }
  // Qt shows its own dot for every hidden character; the stored character is kept.
  edit->setEchoMode(s.PasswordChar != 0 ? QLineEdit::Password : QLineEdit::Normal);
  shownEcho_ = edit->echoMode();
  edit->setMaxLength(s.MaxLength > 0 && s.MaxLength < kQtNoLimit ? s.MaxLength : kQtNoLimit);
  shownMaxLength_ = edit->maxLength();
  color_.Apply(outer, s.Color, {QPalette::Base});
  if (outer != edit) color_.Apply(edit, s.Color, {QPalette::Base});
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(outer)) spin->setFrame(s.BorderStyle != bsNone);
  else edit->setFrame(s.BorderStyle != bsNone);
  // An edit left out of the tab order still takes the focus when clicked.
  outer->setFocusPolicy(s.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

TEditBoxSettings TLiveEditBox::Read(const QLineEdit* edit, const QWidget* outer) const {
  TEditBoxSettings s = stored_;
  s.Font = font_.Read(outer);
  if (edit->echoMode() != shownEcho_)
    s.PasswordChar = edit->echoMode() == QLineEdit::Normal ? 0 : (stored_.PasswordChar ? stored_.PasswordChar : u'*');
  if (edit->maxLength() != shownMaxLength_) s.MaxLength = edit->maxLength() >= kQtNoLimit ? 0 : edit->maxLength();
  s.Color = color_.Read(edit);
  s.BorderStyle = LiveBorderStyle(HasFrame(edit, outer), stored_.BorderStyle);
  s.TabStop = (outer->focusPolicy() & Qt::TabFocus) != 0;
  return s;
}

}  // namespace ovaro
