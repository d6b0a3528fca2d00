#include "input_widgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace ovaro {

namespace {
// What QLineEdit takes as "no limit".
constexpr int kQtNoLimit = 32767;
}  // namespace

namespace {

QString InCase(const QString& text, TEditCharCase charCase) {
  if (charCase == ecUpperCase) return text.toUpper();
  if (charCase == ecLowerCase) return text.toLower();
  return text;
}

// The application's style, but with the edit's own password character: Qt's line edit
// asks its style which character hides the text.
class TPasswordCharStyle : public QProxyStyle {
 public:
  explicit TPasswordCharStyle(char16_t ch) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), ch_(ch) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return ch_;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  char16_t ch_;
};

}  // namespace

QValidator::State TCharCaseValidator::validate(QString& input, int& /*pos*/) const {
  input = InCase(input, case_);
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
  // The stored character hides the text; the edit's style is the application's again
  // once there is none.
  if (passwordStyle_) {
    edit->setStyle(nullptr);
    delete passwordStyle_.data();
  }
  if (s.PasswordChar != 0) {
    passwordStyle_ = new TPasswordCharStyle(s.PasswordChar);
    passwordStyle_->setParent(edit);
    edit->setStyle(passwordStyle_);
  }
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

bool TLiveEditBox::KeepCase(QLineEdit* edit) {
  if (stored_.CharCase == ecNormal || keepingCase_) return false;
  const QString text = edit->text();
  const QString cased = InCase(text, stored_.CharCase);
  if (cased == text) return false;
  TApplying keeping(keepingCase_);
  const int at = edit->cursorPosition();
  edit->setText(cased);
  edit->setCursorPosition(at);
  // A mask that forces the other case keeps the text as it was: nothing was reported.
  return edit->text() != text;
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
