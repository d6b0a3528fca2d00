/*
 * Links a control to one field of a data source. Signals from the source become OnDataChange and
 * OnEditingChange calls. A pending change, flagged by Modified, is written through OnUpdateData in
 * one of two ways: when the control loses focus (UpdateRecord reports errors and returns false),
 * or when the source asks for data before posting (SourceUpdateData rethrows errors so the post
 * stops). The writing_ flag mutes the data-change echo while the control's own value is being
 * written. TDataLinkKeys drives Edit, Reset and UpdateRecord from a text widget's keys and focus.
 */
#include "field_data_link.h"

#include <QKeyEvent>
#include <QWidget>

#include "data/field.h"
#include "platform/ui_services.h"

namespace ovaro {

void ReportDataLinkError(const QString& message) { ShowMessage(message, QStringLiteral("Error"), TMsgIcon::Error); }

TFieldDataLink::TFieldDataLink(QObject* parent) : QObject(parent) {}

TFieldDataLink::~TFieldDataLink() {
  for (const auto& c : connections_) QObject::disconnect(c);
}

// Switching sources drops the old connections and any pending change. It records the current
// editing state, so the next stateChanged only calls OnEditingChange on a real change.
void TFieldDataLink::SetDataSource(TDataSource* source) {
  if (source == source_) return;
  for (const auto& c : connections_) QObject::disconnect(c);
  connections_.clear();
  source_ = source;
  modified_ = false;
  Connect();
  wasEditing_ = Editing();
  ShowField();
}

void TFieldDataLink::SetFieldName(const QString& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  modified_ = false;
  ShowField();
}

void TFieldDataLink::Connect() {
  if (!source_) return;
  TDataSource* s = source_;
  // dataChanged and recordChanged share one handler, which ignores changes to other fields.
  connections_.push_back(connect(s, &TDataSource::dataChanged, this, [this](TField* f) { SourceDataChanged(f); }));
  connections_.push_back(connect(s, &TDataSource::recordChanged, this, [this](TField* f) { SourceDataChanged(f); }));
  connections_.push_back(connect(s, &TDataSource::activeChanged, this, [this](bool) {
    modified_ = false;
    ShowField();
  }));
  connections_.push_back(connect(s, &TDataSource::stateChanged, this, [this] {
    const bool editing = Editing();
    if (editing == wasEditing_) return;
    wasEditing_ = editing;
    // Leaving edit or insert mode, by a post or a cancel, ends any pending change.
    if (!editing) modified_ = false;
    if (OnEditingChange) OnEditingChange();
  }));
  connections_.push_back(connect(s, &TDataSource::updateData, this, [this] { SourceUpdateData(); }));
  // Once the source is gone its connections are dead. The control is told there is no field to
  // show.
  connections_.push_back(connect(s, &QObject::destroyed, this, [this] {
    connections_.clear();
    modified_ = false;
    if (OnDataChange) OnDataChange(nullptr);
  }));
}

TField* TFieldDataLink::Field() const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || fieldName_.isEmpty()) return nullptr;
  return ds->FindField(fieldName_);
}

bool TFieldDataLink::Active() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active();
}

bool TFieldDataLink::Editing() const {
  const TDataSetState s = source_ ? source_->State() : dsInactive;
  return s == dsEdit || s == dsInsert;
}

bool TFieldDataLink::CanModify() const {
  if (readOnly_) return false;
  TField* f = Field();
  if (!f) return false;
  // In edit or insert mode, the data set's CanModify and the field's ReadOnly are not consulted
  // again.
  return Editing() || (DataSet()->CanModify() && !f->ReadOnly());
}

bool TFieldDataLink::Edit() {
  if (!CanModify()) return false;
  if (Editing()) return true;
  try {
    // The value the user is about to change is the one shown; nothing moves here.
    DataSet()->Edit();
  } catch (const std::exception& e) {
    // A database error's own message is preferred over what().
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    ReportDataLinkError(db ? db->Message() : QString::fromLocal8Bit(e.what()));
    return false;
  }
  // Editing() is read again, so a data set that stays out of edit mode without throwing gives
  // false.
  return Editing();
}

bool TFieldDataLink::UpdateRecord() {
  if (!modified_) return true;
  TField* f = Field();
  // The flag is cleared before the write, so a failed write is not retried on the next focus loss.
  // The field's value is shown again instead.
  modified_ = false;
  if (!f || !OnUpdateData) return true;
  if (!Editing() && !Edit()) {
    // The data set would not enter edit mode, so the user's text is replaced by the field's value.
    ShowField();
    return false;
  }
  // The write may raise dataChanged; writing_ makes SourceDataChanged ignore that echo.
  writing_ = true;
  try {
    OnUpdateData(*f);
  } catch (const std::exception& e) {
    writing_ = false;
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    ReportDataLinkError(db ? db->Message() : QString::fromLocal8Bit(e.what()));
    ShowField();
    return false;
  }
  writing_ = false;
  return true;
}

void TFieldDataLink::Reset() {
  modified_ = false;
  ShowField();
}

void TFieldDataLink::ShowField() {
  if (OnDataChange) OnDataChange(Field());
}

void TFieldDataLink::SourceDataChanged(TField* field) {
  // The value the control itself is writing is already shown.
  if (writing_) return;
  TField* mine = Field();
  // A null field means the whole record changed. A change to another field leaves this control
  // alone.
  if (field && field != mine) return;
  modified_ = false;
  ShowField();
}

void TFieldDataLink::SourceUpdateData() {
  // A failure here must stop the post: it goes up to whoever asked to post.
  if (!modified_) return;
  TField* f = Field();
  modified_ = false;
  if (!f || !OnUpdateData) return;
  // writing_ is reset on both paths, so a failed post does not mute later data changes.
  writing_ = true;
  try {
    OnUpdateData(*f);
  } catch (...) {
    writing_ = false;
    throw;
  }
  writing_ = false;
}

// Enter and Tab count as text only in a multi-line widget, and only without Ctrl. For example,
// Ctrl+Enter in a memo gives false.
bool IsTextChangingKey(const QKeyEvent& key, bool multiLine) {
  if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Undo) ||
      key.matches(QKeySequence::Redo) || key.matches(QKeySequence::DeleteStartOfWord) ||
      key.matches(QKeySequence::DeleteEndOfWord) || key.matches(QKeySequence::DeleteEndOfLine))
    return true;
  switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
      return multiLine && !(key.modifiers() & Qt::ControlModifier);
    default:
      break;
  }
  const QString text = key.text();
  // Navigation keys such as arrows carry no text, so they give false and never start an edit.
  return !text.isEmpty() && text.at(0).isPrint();
}

TDataLinkKeys::TDataLinkKeys(TFieldDataLink* link, QWidget* widget, bool multiLine)
    : QObject(widget), link_(link), multiLine_(multiLine) {
  // The filter's parent is the widget, so the filter is destroyed with it.
  widget->installEventFilter(this);
}

bool TDataLinkKeys::eventFilter(QObject* watched, QEvent* event) {
  if (!link_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Escape is consumed only when a change is pending. Otherwise it reaches the widget as
      // usual.
      if (key->key() == Qt::Key_Escape && link_->IsModified()) {
        link_->Reset();
        return true;
      }
      // A text-changing key is swallowed when edit mode cannot be entered, so the widget never
      // shows a value the field cannot take.
      if (IsTextChangingKey(*key, multiLine_) && !link_->Edit()) return true;
      break;
    }
    case QEvent::FocusOut:
      // The result is ignored: focus still moves, and UpdateRecord has already reported any error.
      link_->UpdateRecord();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ovaro
