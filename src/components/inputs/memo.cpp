/*
 * Converts memo text between its stored line breaks and the LF-only form QPlainTextEdit holds, and
 * maps the memo settings onto the widget. Apply sets everything under TApplying, so the
 * textChanged it causes is not reported, and records the shown text. Refresh rewrites
 * Settings.Text only when the shown text differs from that record, so untouched text keeps its
 * original breaks.
 */
#include "memo.h"

#include <QTextDocument>

namespace ovaro {

// CRLF pairs are replaced before lone CRs, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
QString MemoTextToWidget(const QString& stored) {
  QString t = stored;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// Every LF becomes CRLF, so edited text is always stored with CRLF breaks, whatever it was loaded
// with.
QString MemoTextToStored(const QString& shown) {
  QString t = shown;
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

TKvMemo::TKvMemo(TObjectType type) : TKvSettingsComponent(type, kMemoCodes) {
  memo_ = new TMemoWidget();
  memo_->Component = this;
  memo_->ClickTarget = this;
  memo_->viewport()->setCursor(Qt::ArrowCursor);
  QObject::connect(memo_, &QPlainTextEdit::textChanged, memo_, [this] {
    if (!applying_) NotifyChange();
  });
  Apply();
  SetWidget(memo_);
}

void TKvMemo::SetDesignContent(const QString& name) { memo_->setPlainText(name); }

void TKvMemo::Apply() {
  TApplying guard(applying_);
  memo_->setReadOnly(Settings.ReadOnly);
  memo_->setPlainText(MemoTextToWidget(Settings.Text));
  // Taken right after setPlainText, so it is the widget's LF form of the loaded text.
  shownText_ = memo_->toPlainText();
  font_.Apply(memo_, Settings.Font);
  QTextOption option = memo_->document()->defaultTextOption();
  // Any alignment other than right-justify or centre is shown left-aligned.
  option.setAlignment(Settings.Alignment == taRightJustify ? Qt::AlignRight
                      : Settings.Alignment == taCenter    ? Qt::AlignHCenter
                                                          : Qt::AlignLeft);
  memo_->document()->setDefaultTextOption(option);
  memo_->setLineWrapMode(Settings.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // Only ssBoth turns on both bars. A bar that is not asked for is always off rather than shown as
  // needed.
  const bool h = Settings.ScrollBars == ssHorizontal || Settings.ScrollBars == ssBoth;
  const bool v = Settings.ScrollBars == ssVertical || Settings.ScrollBars == ssBoth;
  memo_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  memo_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  color_.Apply(memo_, Settings.Color, {QPalette::Base});
  memo_->setFrameShape(Settings.BorderStyle != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
  memo_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TKvMemo::Refresh() {
  Settings.ReadOnly = memo_->isReadOnly();
  // Line breaks as stored (lone CR or LF stays so) while the text is as loaded.
  if (memo_->toPlainText() != shownText_) {
    Settings.Text = MemoTextToStored(memo_->toPlainText());
    shownText_ = memo_->toPlainText();
  }
  Settings.Font = font_.Read(memo_);
  const Qt::Alignment a = memo_->document()->defaultTextOption().alignment();
  // Right is tested before centre, and an alignment with neither flag reads as left.
  Settings.Alignment = (a & Qt::AlignRight) ? taRightJustify : (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
  Settings.WordWrap = memo_->lineWrapMode() != QPlainTextEdit::NoWrap;
  const bool h = memo_->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  const bool v = memo_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  // Only always-on bars count, so a policy changed to as-needed reads back as no bar.
  Settings.ScrollBars = h && v ? ssBoth : h ? ssHorizontal : v ? ssVertical : ssNone;
  Settings.Color = color_.Read(memo_);
  // LiveBorderStyle keeps the stored style while the frame still shows it, and otherwise gives
  // bsSingle or bsNone.
  Settings.BorderStyle = LiveBorderStyle(memo_->frameShape() != QFrame::NoFrame, Settings.BorderStyle);
  // A tab stop means the policy includes tab focus, which StrongFocus does and ClickFocus does
  // not.
  Settings.TabStop = (memo_->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace ovaro
