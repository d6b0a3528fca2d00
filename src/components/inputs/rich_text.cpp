/*
 * Shows a stored document in a read-only QTextEdit and writes it back. Apply loads the stored
 * bytes into value_ and from there into the widget's document, with applying_ raised so that load
 * is not taken as an edit. Any later document change sets edited_ and reports a change. Refresh
 * keeps value_'s stored bytes as they are unless edited_ is set, in which case it rebuilds them
 * from the widget first, then reads every other setting from the widget.
 */
#include "rich_text.h"

#include <QTextDocument>
#include <QTextOption>

namespace ovaro {

TKvRichText::TKvRichText(TObjectType type) : TKvSettingsComponent(type, kRichTextCodes) {
  auto* edit = new TClickArea<TKvControl<QTextEdit>>();
  edit->Component = this;
  // Clicks on the text area are reported to this component rather than to the widget alone.
  edit->ClickTarget = this;
  edit->setReadOnly(true);
  edit->viewport()->setCursor(Qt::ArrowCursor);
  edit_ = edit;
  SetWidget(edit);
  // contentsChanged fires for Apply's own load as well; applying_ filters that out so only later
  // changes count as edits.
  QObject::connect(edit->document(), &QTextDocument::contentsChanged, edit, [this] {
    if (applying_) return;
    edited_ = true;
    NotifyChange();
  });
  Apply();
}

TKvRichText::~TKvRichText() {
  OnChange = nullptr;
  OnClick = nullptr;
  OnDblClick = nullptr;
  if (edit_) {
    edit_->ClickTarget = nullptr;
    QObject::disconnect(edit_->document(), &QTextDocument::contentsChanged, nullptr, nullptr);
  }
}

void TKvRichText::Apply() {
  if (!edit_) return;
  applying_ = true;
  // The document is read before PlainText applies, so stored formatting always shows.
  value_.SetFromStored(Settings.Document);
  value_.ToDocument(*edit_->document());
  edited_ = false;
  font_.Apply(edit_, Settings.Font);
  QTextOption option = edit_->document()->defaultTextOption();
  // Any stored alignment other than right-justify or centre shows left-aligned.
  option.setAlignment(Settings.Alignment == taRightJustify ? Qt::AlignRight
                      : Settings.Alignment == taCenter     ? Qt::AlignHCenter
                                                           : Qt::AlignLeft);
  edit_->document()->setDefaultTextOption(option);
  edit_->setLineWrapMode(Settings.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  // PlainText only limits what the edit accepts from now on; the document already loaded keeps its
  // formatting.
  edit_->setAcceptRichText(!Settings.PlainText);
  const bool h = Settings.ScrollBars == ssHorizontal || Settings.ScrollBars == ssBoth;
  const bool v = Settings.ScrollBars == ssVertical || Settings.ScrollBars == ssBoth;
  edit_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  color_.Apply(edit_, Settings.Color, {QPalette::Base});
  edit_->setFrameShape(Settings.BorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  edit_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  applying_ = false;
}

void TKvRichText::Refresh() {
  if (!edit_) return;
  if (edited_) {
    // An edited document is written the way it is now shown: plain text (lines ended by
    // CR LF) in plain-text mode, rich text otherwise.
    if (Settings.PlainText)
      value_.SetFromStored(edit_->toPlainText().replace('\n', "\r\n").toUtf8());
    else
      value_.MarkEdited(*edit_->document());
    // Cleared so a second Refresh without a new edit reuses the bytes just built instead of
    // rebuilding them.
    edited_ = false;
  }
  Settings.Document = value_.Stored();
  Settings.Font = font_.Read(edit_);
  const Qt::Alignment a = edit_->document()->defaultTextOption().alignment();
  // AlignRight is tested before AlignHCenter; for example an alignment of AlignHCenter alone gives
  // taCenter, and AlignLeft or AlignJustify gives taLeftJustify.
  Settings.Alignment = (a & Qt::AlignRight) ? taRightJustify : (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
  Settings.WordWrap = edit_->lineWrapMode() != QTextEdit::NoWrap;
  Settings.PlainText = !edit_->acceptRichText();
  const bool h = edit_->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  const bool v = edit_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  Settings.ScrollBars = h && v ? ssBoth : h ? ssHorizontal : v ? ssVertical : ssNone;
  Settings.Color = color_.Read(edit_);
  // Any frame shape other than NoFrame reads back as bsSingle, so a stored border style that is
  // neither bsNone nor bsSingle comes back as bsSingle.
  Settings.BorderStyle = edit_->frameShape() == QFrame::NoFrame ? bsNone : bsSingle;
  Settings.TabStop = edit_->focusPolicy() == Qt::StrongFocus || edit_->focusPolicy() == Qt::TabFocus;
}

}  // namespace ovaro
