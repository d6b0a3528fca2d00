#pragma once
// The page controls of the input kinds: edit, check box, radio button, list box, combo
// box and memo. Their value is what the browser last sent, kept in the settings struct
// (the edit's text, the check mark, the item index), so a page rendered again shows it.

#include <QList>

#include "kinds/inputs/choice_value_settings.h"
#include "kinds/inputs/text_input_settings.h"
#include "web/controls/web_control.h"

namespace ovaro {

// An edit; a stored password character (any but 0) makes it a password input, whose
// text is never written into the page.
class TWebEdit : public TWebSettingsControl<TKvEditSettings> {
 public:
  TWebEdit() : TWebSettingsControl(otEdit, kEditCodes) {}
  bool IsPassword() const { return Settings.Box.PasswordChar != 0; }
  bool TakeBrowserValue(const TBrowserValue& value) override;
  bool ParamValue(QString* value) const override;

 protected:
  const char* CssClass() const override { return "kv-edit"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;
};

// The text a check box or radio button gives a query parameter: the checked or
// unchecked value, "true" or "false" when that value is empty.
QString ToggleParamValue(bool checked, const QString& checkedValue, const QString& uncheckedValue);

class TWebCheckBox : public TWebSettingsControl<TKvCheckBoxSettings> {
 public:
  TWebCheckBox() : TWebSettingsControl(otCheckBox, kCheckBoxCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;
  bool ParamValue(QString* value) const override;

 protected:
  const char* CssClass() const override { return "kv-check"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

// Radio buttons of a page form one group: checking one unchecks the others.
class TWebRadioButton : public TWebSettingsControl<TKvRadioButtonSettings> {
 public:
  TWebRadioButton() : TWebSettingsControl(otRadioButton, kRadioButtonCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;
  bool ParamValue(QString* value) const override;

 protected:
  const char* CssClass() const override { return "kv-radio"; }
  void Style(TCssStyle& style) const override { style.Font(Settings.Font); }
  void RenderContent(THtmlBuilder& out) const override;
};

// The value text of a list's selection: the Values line of the selected index when the
// list has one, else the selected item; empty without a selection or items.
QString ChoiceParamValue(int index, const QStringList& items, const QStringList& values);

// A list box: items, values, single or multiple selection.
class TWebListBox : public TWebSettingsControl<TListBoxSettings> {
 public:
  TWebListBox() : TWebSettingsControl(otListBox, kListBoxCodes) {}
  // The selected rows (one at most without multiple selection), in order.
  const QList<int>& Selection() const { return selection_; }
  void SetItemIndex(int index);
  bool TakeBrowserValue(const TBrowserValue& value) override;
  bool ParamValue(QString* value) const override;

 protected:
  const char* CssClass() const override { return "kv-list"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;
  void Applied() override { SetItemIndex(Settings.ItemIndex); }

 private:
  QList<int> selection_;
};

class TWebComboBox : public TWebSettingsControl<TComboBoxSettings> {
 public:
  TWebComboBox() : TWebSettingsControl(otComboBox, kComboBoxCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;
  bool ParamValue(QString* value) const override;

 protected:
  const char* CssClass() const override { return "kv-combo"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;
};

class TWebMemo : public TWebSettingsControl<TKvMemoSettings> {
 public:
  TWebMemo() : TWebSettingsControl(otMemo, kMemoCodes) {}
  bool TakeBrowserValue(const TBrowserValue& value) override;
  // Every line followed by CR LF.
  bool ParamValue(QString* value) const override;

 protected:
  const char* CssClass() const override { return "kv-memo"; }
  void Style(TCssStyle& style) const override;
  void RenderContent(THtmlBuilder& out) const override;
};

// Renders a <select> of items (option values are the row numbers) with the given rows
// selected; an empty option stands first for "no selection" when asked.
void RenderSelect(THtmlBuilder& out, const QStringList& items, const QList<int>& selected, int size, bool multiple,
                  bool enabled, bool noSelectionOption, TColor background);
// The rows a list shows at the control's height (at least 2, which makes it a list).
int ListRows(int height);
// A textarea's text as written into the page (the browser drops a first line break).
QString TextAreaText(const QString& text);
// A row number the browser sent for a list of count items; -1 for "no selection";
// false for anything else.
bool ParseRow(const QString& text, int count, int* row);

}  // namespace ovaro
