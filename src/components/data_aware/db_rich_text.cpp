/*
 * Provides the data-aware rich text control and a helper that builds a context menu for a widget.
 * The control keeps the field's stored bytes in value_. It loads them into the editor's document
 * when the field changes and turns the document back into bytes only when asked and only after an
 * edit, which edited_ tracks. Edits mark the link modified; later, OnUpdateData writes the bytes,
 * or clears the field when there are none. The menu offers loading from a file. Through TMenuKeys
 * its shortcut also works while the menu is closed, and it gives way whenever the form attaches a
 * stored popup menu.
 */
#include "db_rich_text.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QSaveFile>
#include <QTextDocument>
#include <stdexcept>

#include "data/field.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

// The name of the stored popup menu the form attaches; while there is one, it is the
// menu shown.
constexpr const char* kStoredPopupName = "ovaroPopupMenu";

// File failures are thrown as std::runtime_error. MenuClick catches them and shows the message.
[[noreturn]] void FileError(const QString& message) { throw std::runtime_error(message.toStdString()); }

bool HasStoredPopup(const QWidget* widget) {
  return !widget->findChildren<QMenu*>(QString::fromLatin1(kStoredPopupName), Qt::FindDirectChildrenOnly).isEmpty();
}

// The menu's shortcuts while the menu is closed: a key of one of its items runs that item
// when the item would be enabled in the opened menu. The control takes the key before the
// window's own shortcuts, as a control's menu keys go first. A stored popup menu replaces
// the menu, its keys included.
class TMenuKeys : public QObject {
 public:
  TMenuKeys(QWidget* widget, QMenu* menu, std::function<void(QMenu*)> refresh)
      : QObject(menu), widget_(widget), menu_(menu), refresh_(std::move(refresh)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
      return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QAction* action = ActionFor(*key);
    // Keys with no matching item pass on as usual, as does every key while a stored popup is
    // attached.
    if (!action || HasStoredPopup(widget_)) return QObject::eventFilter(watched, event);
    // Accepting ShortcutOverride stops the window's shortcuts from taking the key. The KeyPress
    // that follows then runs the item.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    // refresh_ is the menu's aboutToShow handler. Running it makes the item's enabled state match
    // what the opened menu would show.
    refresh_(menu_);
    // The key is consumed even when the item is disabled.
    if (action->isEnabled()) action->trigger();
    return true;
  }

 private:
  QAction* ActionFor(const QKeyEvent& key) const {
    // Only an item whose shortcut is exactly this single key combination matches.
    const QKeySequence pressed(key.keyCombination());
    for (QAction* a : menu_->actions())
      if (!a->isSeparator() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return a;
    return nullptr;
  }

  QWidget* widget_;
  QMenu* menu_;
  std::function<void(QMenu*)> refresh_;
};

}  // namespace

QMenu* MakeDataAwareMenu(QWidget* widget, const std::vector<std::tuple<QString, QString, int>>& rows,
                         const std::function<void(int tag)>& onClick, const std::function<void(QMenu*)>& aboutToShow) {
  auto* menu = new QMenu(widget);
  for (const auto& [caption, shortcut, tag] : rows) {
    if (caption == QLatin1String("-")) {
      menu->addSeparator()->setData(0);
      continue;
    }
    QAction* a = menu->addAction(caption);
    a->setShortcut(QKeySequence(shortcut));
    a->setData(tag);
    const int t = tag;
    // The tag and onClick are copied into the lambda, so the caller's function object need not
    // outlive the menu.
    QObject::connect(a, &QAction::triggered, menu, [onClick, t] { onClick(t); });
  }
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, aboutToShow] { aboutToShow(menu); });
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(widget, &QWidget::customContextMenuRequested, menu, [widget, menu](const QPoint& at) {
    // A stored popup attached after this menu was built takes over the context menu without
    // rebuilding this one.
    if (HasStoredPopup(widget)) return;
    menu->popup(widget->mapToGlobal(at));
  });
  // TMenuKeys is parented to the menu and lives as long as it does.
  new TMenuKeys(widget, menu, aboutToShow);
  return menu;
}

TKvDBRichText::TKvDBRichText(TObjectType type) : TKvDBControl(type, kDBRichTextCodes) {
  edit_ = new TDBRichTextWidget();
  edit_->Component = this;
  edit_->ClickTarget = this;
  new TDataLinkKeys(&link_, edit_, true);
  // Every document change, typed or set from code, arrives here. applying_ filters out the loads
  // done by Show, Apply and SetRichText.
  QObject::connect(edit_->document(), &QTextDocument::contentsChanged, edit_, [this] {
    if (applying_) return;
    // edited_ records that value_ lags behind the document until RichText next runs.
    edited_ = true;
    link_.Modified();
    NotifyChange();
  });
  link_.OnDataChange = [this](TField* f) { Show(f); };
  link_.OnUpdateData = [this](TField& f) {
    const QByteArray bytes = RichText();
    // An empty result clears the field to NULL instead of storing empty bytes.
    if (bytes.isEmpty()) f.Clear();
    else f.SetAsBytes(bytes);
  };
  menu_ = MakeDataAwareMenu(
      edit_, {{QStringLiteral("Load from File..."), QStringLiteral("Ctrl+L"), mtLoadFromFile}},
      [this](int tag) { MenuClick(tag); },
      [this](QMenu* m) {
        for (QAction* a : m->actions())
          if (a->data().toInt() == mtLoadFromFile) a->setEnabled(edit_ && !edit_->isReadOnly());
      });
  Apply();
  SetWidget(edit_);
}

QByteArray TKvDBRichText::RichText() {
  // value_ is updated from the document only after an edit; otherwise it stays as it was last
  // loaded.
  if (edit_ && edited_) {
    value_.MarkEdited(*edit_->document());
    edited_ = false;
  }
  return value_.Stored();
}

void TKvDBRichText::Show(TField* field) {
  if (!edit_) return;
  TApplying guard(applying_);
  // A null or missing field shows an empty document.
  value_.SetFromStored(field && !field->IsNull() ? field->AsBytes() : QByteArray());
  value_.ToDocument(*edit_->document());
  // A fresh load counts as unedited, so RichText returns these bytes until the user changes the
  // text.
  edited_ = false;
}

void TKvDBRichText::SetRichText(const QByteArray& bytes) {
  if (!edit_) return;
  // Without a data set the control just shows the text; with one it must be editable.
  if (link_.DataSource() && link_.Active() && !link_.Edit()) return;
  {
    TApplying guard(applying_);
    value_.SetFromStored(bytes);
    value_.ToDocument(*edit_->document());
    edited_ = false;
  }
  // edited_ stays false, so RichText returns the bytes loaded here. The link is marked modified
  // outside the guard so that the change still reaches the data set.
  link_.Modified();
  NotifyChange();
}

// Reads everything from the stream's current position to its end.
void TKvDBRichText::LoadRichTextFromStream(TStream& stream) { SetRichText(stream.ReadBytes(stream.Remaining())); }

void TKvDBRichText::SaveRichTextToStream(TStream& stream) { stream.WriteBytes(RichText()); }

void TKvDBRichText::LoadRichTextFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  SetRichText(file.readAll());
}

void TKvDBRichText::SaveRichTextToFile(const QString& fileName) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves an existing file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  file.write(RichText());
  if (!file.commit()) FileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TKvDBRichText::MenuClick(int tag) {
  // A read-only editor ignores the command, however it arrives.
  if (tag != mtLoadFromFile || !edit_ || edit_->isReadOnly()) return;
  TFileDialogRequest request;
  request.title = QStringLiteral("Open");
  request.filter = QStringLiteral("Rich Text Files (*.rtf)|*.rtf|Text Files (*.txt)|*.txt|All Files (*.*)|*");
  if (!Ui().FileDialog(&request)) return;
  try {
    LoadRichTextFromFile(request.fileName);
  } catch (const std::exception& e) {
    // A load error is shown in a box, not passed on to the caller.
    ShowMessage(QString::fromStdString(e.what()), QStringLiteral("Error"), TMsgIcon::Error);
  }
}

void TKvDBRichText::Apply() {
  if (!edit_) return;
  TApplying guard(applying_);
  QTextOption option = edit_->document()->defaultTextOption();
  // Any alignment other than right or centre is shown left-aligned.
  option.setAlignment(Settings.Alignment == taRightJustify ? Qt::AlignRight
                      : Settings.Alignment == taCenter     ? Qt::AlignHCenter
                                                           : Qt::AlignLeft);
  edit_->document()->setDefaultTextOption(option);
  edit_->setFrameShape(Settings.BorderStyle != bsNone ? QFrame::StyledPanel : QFrame::NoFrame);
  color_.Apply(edit_, Settings.Color, {QPalette::Base});
  edit_->setReadOnly(Settings.ReadOnly);
  // Hidden scroll bars come only when needed; otherwise the stored ones always show.
  const bool h = Settings.ScrollBars == ssHorizontal || Settings.ScrollBars == ssBoth;
  const bool v = Settings.ScrollBars == ssVertical || Settings.ScrollBars == ssBoth;
  const Qt::ScrollBarPolicy on = Settings.HideScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  edit_->setHorizontalScrollBarPolicy(h ? on : Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(v ? on : Qt::ScrollBarAlwaysOff);
  edit_->setFocusPolicy(Settings.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  edit_->setLineWrapMode(Settings.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  // The link is made read-only along with the editor.
  ApplyLink(Settings.ReadOnly);
}

void TKvDBRichText::Refresh() {
  if (!edit_) return;
  Settings.Color = color_.Read(edit_);
  // These values are read back from the widget, so changes made to it directly are saved.
  Settings.ReadOnly = edit_->isReadOnly();
  Settings.TabStop = (edit_->focusPolicy() & Qt::TabFocus) != 0;
  Settings.WordWrap = edit_->lineWrapMode() != QTextEdit::NoWrap;
}

}  // namespace ovaro
