/*
 * Implements the data-aware label, line edit and memo, and the base binding that points a
 * control's field link at its data source. Each control follows one pattern: the link's
 * OnDataChange calls Show to put the field into the widget, user edits mark the link modified, and
 * OnUpdateData writes the widget back into the field. The edit and the memo run Show and Apply
 * under the applying_ guard, so text set by code is not taken for an edit. The memo widget counts
 * MaxLength in stored characters, a line break taking two, and enforces it for typing, pasting and
 * input-method commits.
 */
#include "db_edits.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

#include "components/inputs/memo.h"
#include "data/field.h"

namespace ovaro {

void TDataAwareControl::BindData(TDataSource* source, TDataSource* /*listSource*/) { link_.SetDataSource(source); }

namespace {

Qt::Alignment HorizontalAlignment(TAlignment a) {
  return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

TAlignment StoredAlignment(Qt::Alignment a) {
  return (a & Qt::AlignRight) ? taRightJustify : (a & Qt::AlignHCenter) ? taCenter : taLeftJustify;
}

// StrongFocus has the Tab bit and ClickFocus does not, so HasTabStop reads back exactly what
// TabPolicy set.
Qt::FocusPolicy TabPolicy(bool tabStop) { return tabStop ? Qt::StrongFocus : Qt::ClickFocus; }
bool HasTabStop(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; }

void ApplyScrollBars(QAbstractScrollArea* area, TScrollStyle style) {
  const bool h = style == ssHorizontal || style == ssBoth;
  const bool v = style == ssVertical || style == ssBoth;
  // Bars are either always on or always off: ssNone turns both off and there is no as-needed
  // setting.
  area->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

}  // namespace

// ---- Text ----------------------------------------------------------------------------

void TDBTextLabel::paintEvent(QPaintEvent* e) {
  TClickArea<TKvControl<QLabel>>::paintEvent(e);
  if (DesignOutlineVisible()) {
    QPainter p(this);
    PaintDesignOutline(p, rect());
  }
}

TKvDBText::TKvDBText(TObjectType type) : TKvDBControl(type, kDBTextCodes) {
  label_ = new TDBTextLabel();
  label_->Component = this;
  label_->ClickTarget = this;
  // Plain text, so a field value holding markup shows as typed rather than rendered.
  label_->setTextFormat(Qt::PlainText);
  link_.OnDataChange = [this](TField* f) { Show(f); };
  Apply();
  SetWidget(label_);
}

void TKvDBText::SetDesignContent(const QString& name) {
  if (label_) label_->setText(name);
}

void TKvDBText::Show(TField* field) {
  if (!label_) return;
  label_->setText(field ? field->DisplayText() : QString());
  if (Settings.AutoSize) label_->adjustSize();
}

void TKvDBText::Apply() {
  if (!label_) return;
  label_->setAlignment(HorizontalAlignment(Settings.Alignment) | Qt::AlignTop);
  color_.Apply(label_, Settings.Color, {QPalette::Window});
  font_.Apply(label_, Settings.Font);
  label_->setAutoFillBackground(!Settings.Transparent);
  label_->setWordWrap(Settings.WordWrap);
  // The label never edits, so its link is always read-only whatever the settings hold.
  ApplyLink(true);
  if (Settings.AutoSize) label_->adjustSize();
}

void TKvDBText::Refresh() {
  if (!label_) return;
  Settings.Alignment = StoredAlignment(label_->alignment());
  Settings.Color = color_.Read(label_);
  Settings.Font = font_.Read(label_);
  Settings.Transparent = !label_->autoFillBackground();
  Settings.WordWrap = label_->wordWrap();
}

// ---- Edit ----------------------------------------------------------------------------

TKvDBEdit::TKvDBEdit(TObjectType type) : TKvDBControl(type, kDBEditCodes) {
  edit_ = new TDBEditWidget();
  edit_->Component = this;
  edit_->ClickTarget = this;
  new TDataLinkKeys(&link_, edit_, false);
  QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
    if (applying_) return;
    link_.Modified();
    NotifyChange();
  });
  // Enter writes the text into the field, as leaving the edit does.
  QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] { link_.UpdateRecord(); });
  link_.OnDataChange = [this](TField* f) { Show(f); };
  // The text is written as shown; with the widget gone the field gets an empty string.
  link_.OnUpdateData = [this](TField& f) { f.SetAsString(edit_ ? edit_->text() : QString()); };
  Apply();
  SetWidget(edit_);
}

void TKvDBEdit::SetDesignContent(const QString& name) {
  if (edit_) edit_->setText(name);
}

void TKvDBEdit::Show(TField* field) {
  if (!edit_) return;
  TApplying guard(applying_);
  // A text field is edited no longer than it can hold.
  int limit = Settings.MaxLength > 0 ? Settings.MaxLength : 32767;
  // MaxLength 0 lets a sized string field set the limit: a field of size 20 gives 20, MaxLength 10
  // gives 10 whatever the field, and a negative MaxLength gives 32767.
  if (field && Settings.MaxLength == 0 && IsStringFieldType(field->DataType()) && field->Size() > 0)
    limit = field->Size();
  // The limit goes in before the text, so setText cuts a longer value to it.
  edit_->setMaxLength(limit);
  edit_->setText(field ? field->Text() : QString());
  edit_->setCursorPosition(0);
}

void TKvDBEdit::Apply() {
  if (!edit_) return;
  TApplying guard(applying_);
  edit_->setFrame(Settings.BorderStyle != bsNone);
  edit_->setValidator(Settings.CharCase == ecNormal ? nullptr : new TCharCaseValidator(Settings.CharCase, edit_));
  color_.Apply(edit_, Settings.Color, {QPalette::Base});
  font_.Apply(edit_, Settings.Font);
  // Only the stored limit here; Show narrows it to the field's size each time a value is shown.
  edit_->setMaxLength(Settings.MaxLength > 0 ? Settings.MaxLength : 32767);
  edit_->setReadOnly(Settings.ReadOnly);
  edit_->setFocusPolicy(TabPolicy(Settings.TabStop));
  ApplyLink(Settings.ReadOnly);
}

void TKvDBEdit::Refresh() {
  if (!edit_) return;
  // CharCase and MaxLength are not read back, so they keep their stored values.
  Settings.BorderStyle = LiveBorderStyle(edit_->hasFrame(), Settings.BorderStyle);
  Settings.Color = color_.Read(edit_);
  Settings.Font = font_.Read(edit_);
  Settings.ReadOnly = edit_->isReadOnly();
  Settings.TabStop = HasTabStop(edit_);
}

// ---- Memo ----------------------------------------------------------------------------

namespace {

// Characters as stored: a line break (a paragraph separator in a selection) is CR LF.
int StoredLength(QStringView text) {
  int n = 0;
  // Example: "ab", a line break, then "c" counts 5. QTextCursor::selectedText reports breaks as
  // paragraph separators, so both forms count the same.
  for (QChar c : text) n += (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) ? 2 : 1;
  return n;
}

// The longest start of text that takes at most room stored characters.
QString FittingPart(const QString& text, int room) {
  int used = 0;
  qsizetype i = 0;
  for (; i < text.size(); ++i) {
    const int w = StoredLength(QStringView(text).mid(i, 1));
    // Stops at the first character that would overflow: with room 3, "ab", a break, "c" gives
    // "ab", since the break would bring the count to 4.
    if (used + w > room) break;
    used += w;
  }
  return text.left(i);
}

}  // namespace

int TDBMemoWidget::Room() const {
  // -1 means no limit, and the callers then let input through unchanged.
  if (MaxLength <= 0) return -1;
  // The selection will be replaced, so it does not count: MaxLength 10, text of 7 stored
  // characters with 2 of them selected keeps 5, leaving room 5; a text already over the limit
  // gives 0.
  const int kept = StoredLength(toPlainText()) - StoredLength(textCursor().selectedText());
  return std::max(0, MaxLength - kept);
}

void TDBMemoWidget::keyPressEvent(QKeyEvent* e) {
  const int room = Room();
  if (room >= 0 && !isReadOnly()) {
    QString typed = e->text();
    // Enter counts as a break, two stored characters, so with room 1 it is refused.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) typed = QStringLiteral("\n");
    const bool inserts = !typed.isEmpty() && (typed == QLatin1String("\n") || typed == QLatin1String("\t") ||
                                              std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); }));
    // Ctrl and Alt combinations pass on as shortcuts; a plain insertion that does not fit is
    // accepted here so nothing else inserts it.
    if (inserts && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && StoredLength(typed) > room) {
      e->accept();
      return;
    }
  }
  TInputClicks<TKvControl<QPlainTextEdit>>::keyPressEvent(e);
}

void TDBMemoWidget::insertFromMimeData(const QMimeData* source) {
  const int room = Room();
  if (room < 0 || !source || !source->hasText()) {
    TInputClicks<TKvControl<QPlainTextEdit>>::insertFromMimeData(source);
    return;
  }
  const QString part = FittingPart(source->text(), room);
  // The part that fits goes in as plain text; an empty part still goes through when text is
  // selected, so the paste at least replaces the selection.
  if (!part.isEmpty() || textCursor().hasSelection()) textCursor().insertText(part);
}

void TDBMemoWidget::inputMethodEvent(QInputMethodEvent* e) {
  const int room = Room();
  if (room >= 0 && !e->commitString().isEmpty() && StoredLength(e->commitString()) > room) {
    // The copy keeps the preedit text, its attributes and the replacement range, with only the
    // commit cut to what fits.
    QInputMethodEvent cut(e->preeditString(), e->attributes());
    cut.setCommitString(FittingPart(e->commitString(), room), e->replacementStart(), e->replacementLength());
    TInputClicks<TKvControl<QPlainTextEdit>>::inputMethodEvent(&cut);
    return;
  }
  TInputClicks<TKvControl<QPlainTextEdit>>::inputMethodEvent(e);
}

namespace {

// Opens a memo that does not display by itself: double click or Enter.
class TMemoLoadKeys : public QObject {
 public:
  TMemoLoadKeys(TKvDBMemo* memo, QWidget* widget) : QObject(widget), memo_(memo) { widget->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !memo_->MemoLoaded()) {
        memo_->LoadMemo();
        // Enter is consumed, so it loads the text without also inserting a line break.
        return true;
      }
    } else if (event->type() == QEvent::MouseButtonDblClick && !memo_->MemoLoaded()) {
      memo_->LoadMemo();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TKvDBMemo* memo_;
};

}  // namespace

TKvDBMemo::TKvDBMemo(TObjectType type) : TKvDBControl(type, kDBMemoCodes) {
  memo_ = new TDBMemoWidget();
  memo_->Component = this;
  memo_->ClickTarget = this;
  // Filters run last installed first: asking for the text must come before editing it.
  new TDataLinkKeys(&link_, memo_, true);
  new TMemoLoadKeys(this, memo_);
  // A scroll area's mouse events reach its viewport, not the memo itself, so the viewport needs
  // its own filter for the double click.
  new TMemoLoadKeys(this, memo_->viewport());
  QObject::connect(memo_, &QPlainTextEdit::textChanged, memo_, [this] {
    if (applying_) return;
    link_.Modified();
    NotifyChange();
  });
  link_.OnDataChange = [this](TField* f) {
    // The load request is forgotten on every data change, so each new value has to be asked for
    // again.
    loadAsked_ = false;
    Show(f);
  };
  link_.OnUpdateData = [this](TField& f) {
    // Nothing is written while the memo is not loaded, so the placeholder never reaches the field.
    if (memo_ && MemoLoaded()) f.SetAsString(MemoTextToStored(memo_->toPlainText()));
  };
  Apply();
  SetWidget(memo_);
}

void TKvDBMemo::SetDesignContent(const QString& name) {
  if (memo_) memo_->setPlainText(name);
}

void TKvDBMemo::Show(TField* field) {
  if (!memo_) return;
  TApplying guard(applying_);
  if (!MemoLoaded()) {
    // Without AutoDisplay the text waits to be asked for; the field's name stands in.
    memo_->setPlainText(field ? QStringLiteral("(%1)").arg(field->FieldName()) : QString());
    return;
  }
  memo_->setPlainText(field ? MemoTextToWidget(field->AsString()) : QString());
}

void TKvDBMemo::LoadMemo() {
  if (!memo_) return;
  loadAsked_ = true;
  Show(link_.Field());
}

bool TKvDBMemo::SetMemoText(const QString& text) {
  if (!memo_ || !link_.Edit()) return false;
  // The setPlainText below runs outside the applying_ guard, so textChanged marks the link
  // modified and UpdateRecord then writes the text; the result is UpdateRecord's.
  LoadMemo();
  memo_->setPlainText(MemoTextToWidget(text));
  return link_.UpdateRecord();
}

bool TKvDBMemo::AddMemoLine(const QString& line) {
  if (!memo_ || !link_.Edit()) return false;
  // Loading first makes the new line follow the field's current text rather than the placeholder.
  LoadMemo();
  memo_->appendPlainText(line);
  return link_.UpdateRecord();
}

void TKvDBMemo::Apply() {
  if (!memo_) return;
  TApplying guard(applying_);
  // QPlainTextEdit has no alignment of its own, so it is set on the document's default text
  // option.
  QTextOption option = memo_->document()->defaultTextOption();
  option.setAlignment(HorizontalAlignment(Settings.Alignment));
  memo_->document()->setDefaultTextOption(option);
  memo_->setFrameShape(Settings.BorderStyle != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
  color_.Apply(memo_, Settings.Color, {QPalette::Base});
  font_.Apply(memo_, Settings.Font);
  memo_->setReadOnly(Settings.ReadOnly);
  // A negative setting becomes 0, which Room treats as no limit.
  memo_->MaxLength = std::max(0, Settings.MaxLength);
  ApplyScrollBars(memo_, Settings.ScrollBars);
  memo_->setFocusPolicy(TabPolicy(Settings.TabStop));
  memo_->setLineWrapMode(Settings.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  ApplyLink(Settings.ReadOnly);
}

void TKvDBMemo::Refresh() {
  if (!memo_) return;
  // MaxLength and ScrollBars are not read back, so they keep their stored values.
  Settings.Alignment = StoredAlignment(memo_->document()->defaultTextOption().alignment());
  Settings.BorderStyle = LiveBorderStyle(memo_->frameShape() != QFrame::NoFrame, Settings.BorderStyle);
  Settings.Color = color_.Read(memo_);
  Settings.Font = font_.Read(memo_);
  Settings.ReadOnly = memo_->isReadOnly();
  Settings.TabStop = HasTabStop(memo_);
  Settings.WordWrap = memo_->lineWrapMode() != QPlainTextEdit::NoWrap;
}

}  // namespace ovaro
