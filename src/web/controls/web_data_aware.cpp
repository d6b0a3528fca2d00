/*
 * Renders the data-aware page controls from the current record of their bound data set and turns
 * browser values into field writes. Each control reads its field through Field or FieldText, which
 * give nothing when no data set is open. TakeBrowserValue checks the event and value before
 * WriteFieldText or WriteFieldValue puts the data set into edit state. List, combo box and radio
 * group values are row indexes parsed against the item count. Lookups rebuild their rows from the
 * list data set on every render and every browser value, and the image control keeps its PNG
 * between the page render and the resource request.
 */
#include "web/controls/web_data_aware.h"

#include "kinds/data_aware/blob_picture.h"
#include "web/controls/web_display.h"
#include "web/controls/web_inputs.h"

namespace ovaro {

namespace {

QString Normalized(const QString& text) {
  QString normal = text;
  // The CRLF pair is replaced before lone CRs, so it becomes one newline rather than two:
  // "a\r\nb\rc" becomes "a\nb\nc".
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return normal;
}

// The row of items whose text equals text exactly; none is an empty selection.
QList<int> RowOf(const QStringList& items, const QString& text) {
  // Only the first exact match is selected, so duplicate items select their first occurrence; a
  // text not among the items gives no selection.
  const qsizetype i = items.indexOf(text);
  return i < 0 ? QList<int>() : QList<int>{int(i)};
}

void RenderTextArea(THtmlBuilder& out, const QString& text, TColor background, bool border, bool enabled,
                    bool readOnly) {
  TCssStyle inner;
  // The textarea always gets a vertical scroll bar; a control without a border style also gets
  // border none on the inner element.
  inner.Color("background-color", background).Set("overflow-y", QStringLiteral("scroll"));
  if (!border) inner.Set("border", QStringLiteral("none"));
  out.Open("textarea").Attr("style", inner.Text()).Flag("readonly", readOnly).Flag("disabled", !enabled).Body();
  // The text is newline-normalised before it goes through TextAreaText, so the browser receives LF
  // line breaks whatever the field stored.
  out.Text(TextAreaText(Normalized(text)));
  out.Close("textarea");
}

}  // namespace

// --- text ------------------------------------------------------------------------------

void TWebDBText::Style(TCssStyle& style) const {
  style.Font(Settings.Font)
      .Color("background-color", Settings.Transparent ? clNone : Settings.Color)
      .Set("text-align", QLatin1String(TextAlign(Settings.Alignment)))
      .Set("white-space", Settings.WordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"));
}

void TWebDBText::RenderContent(THtmlBuilder& out) const {
  // Without an open data set or a found field the element has empty content.
  const TField* f = Field();
  out.Text(f ? f->DisplayText() : QString(), true);
}

// --- edit and memo ---------------------------------------------------------------------

bool TWebDBEdit::TakeBrowserValue(const TBrowserValue& value) {
  // A click or any other non-change event is refused, as is every change on a read-only edit.
  if (value.Event != QLatin1String("change") || Settings.ReadOnly) return false;
  // A single-line edit refuses text holding CR or LF as a whole instead of cutting it.
  if (value.Value.contains(QLatin1Char('\n')) || value.Value.contains(QLatin1Char('\r'))) return false;
  // MaxLength 0 or below means no limit; with MaxLength 5 a six-character value is refused
  // entirely, not truncated.
  if (Settings.MaxLength > 0 && value.Value.size() > Settings.MaxLength) return false;
  return WriteFieldText(value.Value);
}

void TWebDBEdit::RenderContent(THtmlBuilder& out) const {
  TCssStyle inner;
  inner.Color("background-color", Settings.Color);
  out.Open("input").Attr("type", QStringLiteral("text")).Attr("value", FieldText());
  // The same limit goes to the browser through the standard maxlength attribute.
  if (Settings.MaxLength > 0) out.Attr("maxlength", Settings.MaxLength);
  out.Attr("style", inner.Text()).Flag("readonly", Settings.ReadOnly).Flag("disabled", !Enabled).Empty();
}

bool TWebDBMemo::TakeBrowserValue(const TBrowserValue& value) {
  if (value.Event != QLatin1String("change")) return false;
  // Browser line breaks are first reduced to LF and then widened to CRLF, so "a\nb" and "a\r\nb"
  // both reach the field as "a\r\nb".
  return WriteFieldText(Normalized(value.Value).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

void TWebDBMemo::RenderContent(THtmlBuilder& out) const {
  // readOnly is passed as false here, so only Enabled limits the textarea.
  RenderTextArea(out, FieldText(), Settings.Color, Settings.BorderStyle != bsNone, Enabled, false);
}

// --- lists -----------------------------------------------------------------------------

bool TWebDBListBox::TakeBrowserValue(const TBrowserValue& value) {
  int row = -1;
  // The value must parse as a row within the item count; a failed parse or a negative row is
  // refused, and the item text at that row, not the index, is written.
  if (value.Event != QLatin1String("change") || !ParseRow(value.Value, int(Settings.Items.size()), &row) || row < 0)
    return false;
  return WriteFieldText(Settings.Items[row]);
}

void TWebDBListBox::RenderContent(THtmlBuilder& out) const {
  // The list box's visible row count comes from its pixel height through ListRows; the selected
  // row is the item equal to the field's text.
  RenderSelect(out, Settings.Items, RowOf(Settings.Items, FieldText()), ListRows(Height), false, Enabled, false,
               Settings.Color);
}

bool TWebDBComboBox::TakeBrowserValue(const TBrowserValue& value) {
  int row = -1;
  if (value.Event != QLatin1String("change") || !ParseRow(value.Value, int(Settings.Items.size()), &row) || row < 0)
    return false;
  return WriteFieldText(Settings.Items[row]);
}

void TWebDBComboBox::RenderContent(THtmlBuilder& out) const {
  const QList<int> selected = RowOf(Settings.Items, FieldText());
  // The seventh argument is true exactly when no item matches the field text, while the list box
  // always passes false.
  RenderSelect(out, Settings.Items, selected, 1, false, Enabled, selected.isEmpty(), Settings.Color);
}

// --- radio group -----------------------------------------------------------------------

QString TWebDBRadioGroup::ItemValue(int row) const {
  // Rows outside the items give an empty value; a row past the end of Values falls back to the
  // item text, so with Items A,B,C and Values 1,2 row 2 stands for "C".
  if (row < 0 || row >= Settings.Items.size()) return {};
  return row < Settings.Values.size() ? Settings.Values[row] : Settings.Items[row];
}

bool TWebDBRadioGroup::TakeBrowserValue(const TBrowserValue& value) {
  int row = -1;
  if (value.Event != QLatin1String("change") || !ParseRow(value.Value, int(Settings.Items.size()), &row) || row < 0)
    return false;
  // The field receives the row's value, a Values entry or the item text, never the row index
  // itself.
  return WriteFieldText(ItemValue(row));
}

void TWebDBRadioGroup::RenderContent(THtmlBuilder& out) const {
  const TField* f = Field();
  // The check compares Text with ItemValue, the same form TakeBrowserValue writes back; without a
  // field no button is checked.
  const QString current = f ? f->Text() : QString();
  // Tag makes the group name differ per control, so two radio groups on a page keep separate
  // selections; each button's value is its row index, which TakeBrowserValue parses back.
  const QString group = QStringLiteral("kv-group-%1").arg(Tag);
  for (qsizetype i = 0; i < Settings.Items.size(); ++i) {
    out.Open("label").Body();
    out.Open("input")
        .Attr("type", QStringLiteral("radio"))
        .Attr("name", group)
        .Attr("value", int(i))
        .Flag("checked", f && ItemValue(int(i)) == current)
        .Flag("disabled", !Enabled)
        .Empty();
    out.Open("span").Body().Text(Settings.Items[i]).Close("span");
    out.Close("label");
  }
}

// --- check box -------------------------------------------------------------------------

bool TWebDBCheckBox::TakeBrowserValue(const TBrowserValue& value) {
  // Both change and click events carry the new check state as "1" or "0"; any other value is
  // refused.
  if (value.Event != QLatin1String("change") && value.Event != QLatin1String("click")) return false;
  bool checked;
  if (value.Value == QLatin1String("1")) checked = true;
  else if (value.Value == QLatin1String("0")) checked = false;
  else return false;
  // Only the first entry of the split list is written; an empty list writes an empty text.
  const QStringList values = SplitCheckValues(checked ? Settings.ValueChecked : Settings.ValueUnchecked);
  return WriteFieldText(values.isEmpty() ? QString() : values.first());
}

void TWebDBCheckBox::RenderContent(THtmlBuilder& out) const {
  const TField* f = Field();
  out.Open("label").Body();
  out.Open("input")
      .Attr("type", QStringLiteral("checkbox"))
      .Flag("checked", f && !f->IsNull() && MatchesCheckValue(Settings.ValueChecked, f->Text()))
      .Flag("disabled", !Enabled)
      .Empty();
  out.Open("span").Body().Text(StripAccelerators(Settings.Caption)).Close("span");
  out.Close("label");
}

// --- lookups ---------------------------------------------------------------------------

template <class S>
typename TWebDBLookupControl<S>::TRows TWebDBLookupControl<S>::LookupRows() const {
  TRows rows;
  TDataSet* list = listSource_ ? listSource_->DataSet() : nullptr;
  // Without a list source, an open list data set, or both fields found, there are no rows and
  // nothing is selected.
  if (!list || !list->Active()) return rows;
  // Only the first name of a semicolon-separated KeyField or ListField is used, trimmed: "ID;
  // Code" uses ID. An empty ListField shows the key field itself.
  const QString keyField = this->Settings.Lookup.KeyField.section(QLatin1Char(';'), 0, 0).trimmed();
  const QString listField = this->Settings.Lookup.ListField.section(QLatin1Char(';'), 0, 0).trimmed();
  const TField* key = list->FindField(keyField);
  const TField* shown = list->FindField(listField.isEmpty() ? keyField : listField);
  if (!key || !shown) return rows;
  const TField* field = this->Field();
  // A null field matches no row, even one whose key converts to an empty text.
  const QString current = field && !field->IsNull() ? field->AsString() : QString();
  const int count = list->RecordCount();
  for (int row = 0; row < count; ++row) {
    const QVariant k = list->ValueAt(row, key);
    rows.Keys.append(k);
    rows.Texts.append(list->DisplayTextAt(row, shown));
    // Keys are compared as strings, and the first matching row wins when keys repeat.
    if (rows.Selected < 0 && field && !field->IsNull() && k.toString() == current) rows.Selected = row;
  }
  return rows;
}

template <class S>
bool TWebDBLookupControl<S>::TakeBrowserValue(const TBrowserValue& value) {
  if (value.Event != QLatin1String("change")) return false;
  // The rows are rebuilt here rather than kept from the last render, so the index is checked
  // against the list as it is now; the key at that row is written with its own type.
  const TRows rows = LookupRows();
  int row = -1;
  if (!ParseRow(value.Value, int(rows.Keys.size()), &row) || row < 0) return false;
  return this->WriteFieldValue(rows.Keys[row]);
}

// Explicit instantiations for both lookup settings, because the template's members are defined in
// this source file.
template class TWebDBLookupControl<TDBLookupListBoxSettings>;
template class TWebDBLookupControl<TDBLookupComboBoxSettings>;

void TWebDBLookupListBox::RenderContent(THtmlBuilder& out) const {
  const TRows rows = LookupRows();
  RenderSelect(out, rows.Texts, rows.Selected < 0 ? QList<int>() : QList<int>{rows.Selected}, ListRows(Height),
               false, Enabled, false, Settings.Color);
}

void TWebDBLookupComboBox::RenderContent(THtmlBuilder& out) const {
  const TRows rows = LookupRows();
  RenderSelect(out, rows.Texts, rows.Selected < 0 ? QList<int>() : QList<int>{rows.Selected}, 1, false, Enabled,
               rows.Selected < 0, Settings.Color);
}

// --- image -----------------------------------------------------------------------------

const QByteArray& TWebDBImage::Png() const {
  const TField* f = Field();
  const QByteArray bytes = f && !f->IsNull() ? f->AsBytes() : QByteArray();
  // The PNG is redrawn only when the field's bytes differ from the last drawn ones; drawn_ keeps
  // the first call from matching the initially empty shownBytes_.
  if (drawn_ && bytes == shownBytes_) return png_;
  drawn_ = true;
  shownBytes_ = bytes;
  png_.clear();
  TKvPicture picture;
  // Empty bytes, or bytes PictureFromBlob cannot read, leave an empty PNG, so no img is rendered
  // and the resource is empty.
  if (!bytes.isEmpty() && PictureFromBlob(bytes, picture))
    png_ = PngBytes(DrawImageBitmap(picture, Width, Height, true, false, false));
  return png_;
}

QByteArray TWebDBImage::Resource(QByteArray* contentType) const {
  // The content type is set even when the returned PNG is empty.
  if (contentType) *contentType = "image/png";
  return Png();
}

void TWebDBImage::Style(TCssStyle& style) const {
  // Only a bordered image gets the fixed one-pixel solid border.
  if (Settings.BorderStyle != bsNone) style.Set("border", QStringLiteral("1px solid ") + ToCssColor(0x808080));
}

void TWebDBImage::RenderContent(THtmlBuilder& out) const {
  const QByteArray& png = Png();
  if (png.isEmpty()) return;
  // The URL names the control by Tag and includes ContentTag of the PNG bytes; without a picture
  // no img element is written at all.
  out.Open("img")
      .Attr("src", QStringLiteral("r/%1/%2.png").arg(Tag).arg(ContentTag(png)))
      .Attr("width", Width)
      .Attr("height", Height)
      .Attr("alt", QString())
      .Empty();
}

}  // namespace ovaro
