#pragma once
// TFieldDataLink: the link a data-aware control keeps to one field of a data source.
//
// The link follows the source: a move, an open or close, a post or a cancel shows the
// field's value again (OnDataChange); a state change (browse, edit, insert) is passed
// on (OnEditingChange). The control asks the link before it lets the user change
// anything (Edit puts the data set into edit mode, when it can), tells it after each
// change (Modified), and the link has the control write its value into the field
// (OnUpdateData) when the control is left or the data set is about to post.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

#include "data/data_source.h"

namespace ovaro {

class TField;

class TFieldDataLink : public QObject {
  Q_OBJECT

 public:
  explicit TFieldDataLink(QObject* parent = nullptr);
  ~TFieldDataLink() override;

  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return source_; }
  TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
  void SetFieldName(const QString& name);
  const QString& FieldName() const { return fieldName_; }
  // The field now shown: nullptr without an active data set or a field of that name.
  TField* Field() const;
  bool Active() const;

  // The control's own read-only flag; a read-only link never puts its data set into edit.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }
  // True when the user may change the value now or after Edit: an active, modifiable
  // data set, a writable field and a control that is not read-only.
  bool CanModify() const;
  // The data set is in edit or insert mode.
  bool Editing() const;

  // Before a change by the user: puts the data set into edit mode (its errors, such as a
  // refusal, are reported here). True when the change may go ahead.
  bool Edit();
  // After a change by the user: the control now holds a value the field does not.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Writes a pending change into the field (the control is being left). Errors of the
  // field are reported, the value is shown again and false comes back.
  bool UpdateRecord();
  // Drops a pending change and shows the field's value again (Escape).
  void Reset();

  // The control shows the field's value (field is nullptr when there is none to show).
  std::function<void(TField* field)> OnDataChange;
  // The control writes its value into the field.
  std::function<void(TField& field)> OnUpdateData;
  // Editing() changed.
  std::function<void()> OnEditingChange;

 private:
  void Connect();
  void ShowField();
  void SourceDataChanged(TField* field);
  void SourceUpdateData();

  QPointer<TDataSource> source_;
  QString fieldName_;
  bool readOnly_ = false;
  bool modified_ = false;
  bool writing_ = false;
  bool wasEditing_ = false;
  std::vector<QMetaObject::Connection> connections_;
};

// Watches a text widget for the link: a key that would change the text first puts the
// data set into edit mode (and is swallowed when it cannot be), Escape drops a pending
// change, leaving the widget writes it into the field. multiLine lets Enter and Tab
// through as text.
class TDataLinkKeys : public QObject {
 public:
  TDataLinkKeys(TFieldDataLink* link, QWidget* widget, bool multiLine);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<TFieldDataLink> link_;
  bool multiLine_;
};

// True for a key press that changes a text widget's text.
bool IsTextChangingKey(const QKeyEvent& key, bool multiLine);

// Reports a failure of the data layer met while handling the user's input (the event
// loop never sees exceptions).
void ReportDataLinkError(const QString& message);

}  // namespace ovaro
