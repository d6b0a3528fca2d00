#pragma once
// The page controls of the data-aware kinds: they show a field of the current record of
// the table or query their data set name gives on the page, and a value changed in the
// browser puts that data set into edit state and writes the field (automatic edit
// state), as long as the field can be changed.

#include <QPointer>
#include <QVariant>

#include "data/data_set.h"
#include "data/data_source.h"
#include "kinds/data_aware/db_controls_settings.h"
#include "web/controls/web_control.h"

namespace ovaro {

// What every data-aware control shares; S carries DataSetName and DataField.
template <class S>
class TWebDataAwareControl : public TWebSettingsControl<S> {
 public:
  using TWebSettingsControl<S>::TWebSettingsControl;

  QString DataSetName() const override { return this->Settings.DataSetName; }
  void BindDataSource(TDataSource* source) override { source_ = source; }
  TDataSource* Source() const { return source_; }

  // The field shown: DataField in the bound data set while it is open; nullptr otherwise.
  TField* Field() const {
    TDataSet* d = source_ ? source_->DataSet() : nullptr;
    if (!d || !d->Active()) return nullptr;
    return d->FindField(this->Settings.DataField);
  }
  // The field's text (as edited), or empty without a field.
  QString FieldText() const {
    const TField* f = Field();
    return f ? f->Text() : QString();
  }

 protected:
  // The browser changed the value to text: edit state, then the field takes it (an
  // empty text clears a field that holds no text). False (nothing changed) when there is
  // no field or it cannot be changed; a data error is raised to the page, which shows it.
  bool WriteFieldText(const QString& text) {
    return WriteField(text, [&text](TField& f) { f.SetAsString(text); });
  }
  // The same with a value of the field's own type (a lookup's key).
  bool WriteFieldValue(const QVariant& value) {
    return WriteField(value.toString(), [&value](TField& f) { f.SetValue(value); });
  }

 private:
  template <class F>
  bool WriteField(const QString& asText, F&& set) {
    TField* f = Field();
    if (!f || f->ReadOnly()) return false;
    if (!f->IsNull() && f->AsString() == asText) return true;
    TDataSet* d = f->DataSet();
    if (d->State() != dsEdit && d->State() != dsInsert) d->Edit();
    set(*f);
    return true;
  }

 protected:
  QPointer<TDataSource> source_;
};

class TWebDBText : public TWebDataAwareControl<TDBTextSettings> {
 public:
  TWebDBText() : TWebDataAwareControl(otDBText, kDBTextCodes) {}

 protected:
  const char* CssClass() const override { return "kv-dbtext"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;
};

class TWebDBEdit : public TWebDataAwareControl<TDBEditSettings> {
 public:
  TWebDBEdit() : TWebDataAwareControl(otDBEdit, kDBEditCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-dbedit"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

class TWebDBMemo : public TWebDataAwareControl<TDBMemoSettings> {
 public:
  TWebDBMemo() : TWebDataAwareControl(otDBMemo, kDBMemoCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-dbmemo"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

class TWebDBListBox : public TWebDataAwareControl<TDBListBoxSettings> {
 public:
  TWebDBListBox() : TWebDataAwareControl(otDBListBox, kDBListBoxCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-dblist"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

class TWebDBComboBox : public TWebDataAwareControl<TDBComboBoxSettings> {
 public:
  TWebDBComboBox() : TWebDataAwareControl(otDBComboBox, kDBComboBoxCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-dbcombo"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

// Radio buttons for the items, without a caption; item i stands for Values[i], or for
// its own text when the value list is shorter.
class TWebDBRadioGroup : public TWebDataAwareControl<TDBRadioGroupSettings> {
 public:
  TWebDBRadioGroup() : TWebDataAwareControl(otDBRadioGroup, kDBRadioGroupCodes) {}
  QString ItemValue(int row) const;
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-dbradios"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

class TWebDBCheckBox : public TWebDataAwareControl<TDBCheckBoxSettings> {
 public:
  TWebDBCheckBox() : TWebDataAwareControl(otDBCheckBox, kDBCheckBoxCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  const char* CssClass() const override { return "kv-dbcheck"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

// The lookup lists: the rows of the list data set, showing the first of ListField and
// standing for KeyField; the row whose key equals the field's value is selected.
template <class S>
class TWebDBLookupControl : public TWebDataAwareControl<S> {
 public:
  using TWebDataAwareControl<S>::TWebDataAwareControl;
  QString ListDataSetName() const override { return this->Settings.Lookup.ListDataSetName; }
  void BindListSource(TDataSource* source) override { listSource_ = source; }
  bool TakeBrowserValue(const TBrowserValue& value) override;

 protected:
  struct TRows {
    QStringList Texts;
    QVariantList Keys;
    int Selected = -1;
  };
  TRows LookupRows() const;
  QPointer<TDataSource> listSource_;
};

class TWebDBLookupListBox : public TWebDBLookupControl<TDBLookupListBoxSettings> {
 public:
  TWebDBLookupListBox() : TWebDBLookupControl(otDBLookupListBox, kDBLookupListBoxCodes) {}

 protected:
  const char* CssClass() const override { return "kv-dblookuplist"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

class TWebDBLookupComboBox : public TWebDBLookupControl<TDBLookupComboBoxSettings> {
 public:
  TWebDBLookupComboBox() : TWebDBLookupControl(otDBLookupComboBox, kDBLookupComboBoxCodes) {}

 protected:
  const char* CssClass() const override { return "kv-dblookupcombo"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

// The picture a BLOB field holds, shown at the control's size.
class TWebDBImage : public TWebDataAwareControl<TDBImageSettings> {
 public:
  TWebDBImage() : TWebDataAwareControl(otDBImage, kDBImageCodes) {}
  QByteArray Resource(QByteArray* contentType) const override;

 protected:
  const char* CssClass() const override { return "kv-dbimage"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;

 private:
  // The PNG of the field's picture at the control's size, made again when the field's
  // bytes change.
  const QByteArray& Png() const;
  mutable QByteArray shownBytes_;
  mutable QByteArray png_;
  mutable bool drawn_ = false;
};

}  // namespace ovaro
