/*
 * Implements the input controls: accepting a browser value, giving a query parameter value, and
 * rendering HTML. Each TakeBrowserValue checks the event name and the value's form, and either
 * stores the value in Settings and returns true or returns false with Settings unchanged.
 * RenderContent reads the same Settings back, so a later render shows what the browser sent.
 * Shared helpers parse rows and check marks, normalise line breaks and write select elements and
 * toggle inputs.
 */
#include "web/controls/web_inputs.h"

#include <algorithm>

#include "web/page/web_form.h"

namespace ovaro {

namespace {

// Toggles accept both a change and a click carrying the new state.
bool IsValueEvent(const TBrowserValue& v) {
  return v.Event == QLatin1String("change") || v.Event == QLatin1String("click");
}

// "1"/"true" checked, "0"/"false" not; false for anything else.
bool ParseChecked(const QString& text, bool* checked) {
  // The comma operator stores the flag and then returns true; only these exact lowercase spellings
  // count, so "TRUE" is refused.
  if (text == QLatin1String("1") || text == QLatin1String("true")) return *checked = true, true;
  if (text == QLatin1String("0") || text == QLatin1String("false")) return *checked = false, true;
  return false;
}

QString WithCrLf(const QString& text) {
  QString normal = text;
  // CR LF goes first so it becomes one break, not two. Example: "a\r\nb\rc\nd" becomes
  // "a\nb\nc\nd" and then "a\r\nb\r\nc\r\nd".
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return normal.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

}  // namespace

// 16 px per row: height 100 gives 6 rows; height 20 gives 1, raised to 2; any negative height
// gives 2.
int ListRows(int height) { return std::max(2, height / 16); }

// Doubling a leading break means the browser's dropped break leaves the original text; other text
// is unchanged.
QString TextAreaText(const QString& text) {
  // A browser drops one line break right after the opening tag.
  return text.startsWith(QLatin1Char('\n')) ? QLatin1Char('\n') + text : text;
}

namespace {

void RenderToggle(THtmlBuilder& out, const char* type, bool checked, bool enabled, const QString& caption,
                  const QString& group) {
  out.Open("label").Body();
  out.Open("input").Attr("type", QLatin1String(type));
  // The shared name puts every radio button of the page in one browser group; check boxes pass an
  // empty group and get no name.
  if (!group.isEmpty()) out.Attr("name", group);
  out.Flag("checked", checked).Flag("disabled", !enabled).Empty();
  out.Open("span").Body().Text(StripAccelerators(caption)).Close("span");
  out.Close("label");
}

}  // namespace

void RenderSelect(THtmlBuilder& out, const QStringList& items, const QList<int>& selected, int size, bool multiple,
                  bool enabled, bool noSelectionOption, TColor background) {
  out.Open("select");
  // The size attribute is written only above 1, so a size of 1 renders a drop-down.
  if (size > 1) out.Attr("size", size);
  TCssStyle inner;
  inner.Color("background-color", background);
  out.Attr("style", inner.Text());
  out.Flag("multiple", multiple).Flag("disabled", !enabled).Body();
  // The "-1" option matches the -1 that ParseRow accepts, and is selected when no row is.
  if (noSelectionOption) out.Open("option").Attr("value", QStringLiteral("-1")).Flag("selected", selected.isEmpty()).Body().Close("option");
  // Option values are the 0-based item indices, which come back as the change value.
  for (qsizetype i = 0; i < items.size(); ++i)
    out.Open("option").Attr("value", int(i)).Flag("selected", selected.contains(int(i))).Body().Text(items[i]).Close("option");
  out.Close("select");
}

bool ParseRow(const QString& text, int count, int* row) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  // Accepts -1 up to count - 1 after trimming spaces; with count 0 only -1 passes.
  if (!ok || n < -1 || n >= count) return false;
  *row = n;
  return true;
}

// --- edit ------------------------------------------------------------------------------

bool TWebEdit::TakeBrowserValue(const TBrowserValue& value) {
  if (value.Event != QLatin1String("change")) return false;
  // A single-line edit refuses any value with a line break.
  if (value.Value.contains(QLatin1Char('\n')) || value.Value.contains(QLatin1Char('\r'))) return false;
  // MaxLength is compared with the value's length in UTF-16 code units; 0 or less means no limit.
  if (Settings.Box.MaxLength > 0 && value.Value.size() > Settings.Box.MaxLength) return false;
  Settings.Text = value.Value;
  return true;
}

bool TWebEdit::ParamValue(QString* value) const {
  *value = Settings.Text;
  return true;
}

void TWebEdit::Style(TCssStyle& style) const { style.Font(Settings.Box.Font); }

void TWebEdit::RenderContent(THtmlBuilder& out) const {
  out.Open("input").Attr("type", IsPassword() ? QStringLiteral("password") : QStringLiteral("text"));
  // A password is never sent to the browser, not even the stored one.
  if (!IsPassword()) out.Attr("value", Settings.Text);
  // The browser is told the same limit that TakeBrowserValue enforces.
  if (Settings.Box.MaxLength > 0) out.Attr("maxlength", Settings.Box.MaxLength);
  TCssStyle inner;
  inner.Color("background-color", Settings.Box.Color);
  out.Attr("style", inner.Text()).Flag("disabled", !Enabled).Empty();
}

// --- check box and radio button --------------------------------------------------------

QString ToggleParamValue(bool checked, const QString& checkedValue, const QString& uncheckedValue) {
  // Example: checked with an empty checked value gives "true"; unchecked with the unchecked value
  // "N" gives "N".
  if (checked) return checkedValue.isEmpty() ? QStringLiteral("true") : checkedValue;
  return uncheckedValue.isEmpty() ? QStringLiteral("false") : uncheckedValue;
}

bool TWebCheckBox::TakeBrowserValue(const TBrowserValue& value) {
  bool checked = false;
  if (!IsValueEvent(value) || !ParseChecked(value.Value, &checked)) return false;
  Settings.Checked = checked;
  return true;
}

bool TWebCheckBox::ParamValue(QString* value) const {
  *value = ToggleParamValue(Settings.Checked, Settings.CheckedValue, Settings.UncheckedValue);
  return true;
}

void TWebCheckBox::RenderContent(THtmlBuilder& out) const {
  RenderToggle(out, "checkbox", Settings.Checked, Enabled, Settings.Caption, QString());
}

bool TWebRadioButton::TakeBrowserValue(const TBrowserValue& value) {
  bool checked = false;
  if (!IsValueEvent(value) || !ParseChecked(value.Value, &checked)) return false;
  Settings.Checked = checked;
  // Others are unchecked only when this one becomes checked and the control is on a page; every
  // other radio button on the page is cleared.
  if (checked && Page) {
    for (TWebControl* other : Page->Controls())
      if (auto* radio = dynamic_cast<TWebRadioButton*>(other); radio && radio != this) radio->Settings.Checked = false;
  }
  return true;
}

bool TWebRadioButton::ParamValue(QString* value) const {
  *value = ToggleParamValue(Settings.Checked, Settings.CheckedValue, Settings.UncheckedValue);
  return true;
}

void TWebRadioButton::RenderContent(THtmlBuilder& out) const {
  RenderToggle(out, "radio", Settings.Checked, Enabled, Settings.Caption, QStringLiteral("kv-radio"));
}

// --- lists -----------------------------------------------------------------------------

QString ChoiceParamValue(int index, const QStringList& items, const QStringList& values) {
  if (index < 0 || items.isEmpty() || index >= items.size()) return {};
  return index < values.size() ? values[index] : items[index];
}

void TWebListBox::SetItemIndex(int index) {
  // An out-of-range index becomes -1 and leaves the selection empty.
  Settings.ItemIndex = index >= 0 && index < Settings.Lists.Items.size() ? index : -1;
  selection_.clear();
  if (Settings.ItemIndex >= 0) selection_.append(Settings.ItemIndex);
}

bool TWebListBox::TakeBrowserValue(const TBrowserValue& value) {
  if (value.Event != QLatin1String("change")) return false;
  const int count = int(Settings.Lists.Items.size());
  if (!Settings.MultiSelect) {
    int row = -1;
    if (!ParseRow(value.Value, count, &row)) return false;
    SetItemIndex(row);
    return true;
  }
  QList<int> rows;
  // Multiple selection takes comma-separated rows: "3,1,3" gives rows 1 and 3 and ItemIndex 1. Any
  // bad part or -1 refuses the whole value; an empty value clears the selection.
  for (const QString& part : value.Value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    int row = -1;
    if (!ParseRow(part, count, &row) || row < 0) return false;
    if (!rows.contains(row)) rows.append(row);
  }
  std::sort(rows.begin(), rows.end());
  selection_ = rows;
  Settings.ItemIndex = rows.isEmpty() ? -1 : rows.first();
  return true;
}

bool TWebListBox::ParamValue(QString* value) const {
  *value = ChoiceParamValue(Settings.ItemIndex, Settings.Lists.Items, Settings.Lists.Values);
  return true;
}

void TWebListBox::Style(TCssStyle& style) const { style.Font(Settings.Font); }

void TWebListBox::RenderContent(THtmlBuilder& out) const {
  RenderSelect(out, Settings.Lists.Items, selection_, ListRows(Height), Settings.MultiSelect, Enabled, false,
               Settings.Color);
}

bool TWebComboBox::TakeBrowserValue(const TBrowserValue& value) {
  if (value.Event != QLatin1String("change")) return false;
  int row = -1;
  // Unlike the multiple-selection list, the combo box stores -1 for "no selection".
  if (!ParseRow(value.Value, int(Settings.Lists.Items.size()), &row)) return false;
  Settings.ItemIndex = row;
  return true;
}

bool TWebComboBox::ParamValue(QString* value) const {
  *value = ChoiceParamValue(Settings.ItemIndex, Settings.Lists.Items, Settings.Lists.Values);
  return true;
}

void TWebComboBox::Style(TCssStyle& style) const { style.Font(Settings.Font); }

void TWebComboBox::RenderContent(THtmlBuilder& out) const {
  QList<int> selected;
  // An out-of-range ItemIndex renders as no selection, with the empty option selected.
  if (Settings.ItemIndex >= 0 && Settings.ItemIndex < Settings.Lists.Items.size()) selected.append(Settings.ItemIndex);
  RenderSelect(out, Settings.Lists.Items, selected, 1, false, Enabled, selected.isEmpty(), Settings.Color);
}

// --- memo ------------------------------------------------------------------------------

bool TWebMemo::TakeBrowserValue(const TBrowserValue& value) {
  if (value.Event != QLatin1String("change")) return false;
  // Stored with CR LF breaks whatever line endings the browser sent.
  Settings.Text = WithCrLf(value.Value);
  return true;
}

bool TWebMemo::ParamValue(QString* value) const {
  *value = JoinTextList(SplitTextList(Settings.Text));
  return true;
}

void TWebMemo::Style(TCssStyle& style) const { style.Font(Settings.Font); }

void TWebMemo::RenderContent(THtmlBuilder& out) const {
  TCssStyle inner;
  inner.Color("background-color", Settings.Color);
  const bool horizontal = Settings.ScrollBars == ssHorizontal || Settings.ScrollBars == ssBoth;
  const bool vertical = Settings.ScrollBars == ssVertical || Settings.ScrollBars == ssBoth;
  inner.Set("overflow-x", horizontal ? QStringLiteral("scroll") : QStringLiteral("hidden"));
  inner.Set("overflow-y", vertical ? QStringLiteral("scroll") : QStringLiteral("hidden"));
  if (Settings.BorderStyle == bsNone) inner.Set("border", QStringLiteral("none"));
  out.Open("textarea").Attr("style", inner.Text());
  // Horizontal scrolling turns wrapping off, so long lines stay on one line.
  if (horizontal) out.Attr("wrap", QStringLiteral("off"));
  out.Flag("disabled", !Enabled).Body();
  // Lines are joined with LF for the textarea, then protected from the dropped first break.
  out.Text(TextAreaText(SplitTextList(Settings.Text).join(QLatin1Char('\n'))));
  out.Close("textarea");
}

}  // namespace ovaro
