/*
 * Implements the page's data navigator and data grid over the data set of a bound data source.
 * Both look the data set up on each call through a QPointer, so a destroyed source reads as null,
 * and they treat a missing or inactive data set as nothing to show or do. The navigator renders
 * one button per shown entry of kButtons and maps a click, by button name, to the matching data
 * set call after checking ButtonEnabled again. The grid copies stored settings into its public
 * fields in Applied, renders the rows ShownRows picks, and turns row and link clicks into SetRecNo
 * and Locate calls.
 */
#include "web/controls/web_grid.h"

#include "data/data_set.h"

namespace ovaro {

namespace {

// One navigator button: its name in browser events and the data-button attribute, the glyph shown
// as its text, and its tooltip.
struct TButtonInfo {
  TNavigateBtn Button;
  const char* Name;
  const char* Glyph;
  const char* Title;
};

// The order here is the order the buttons render and the order clicks are matched in.
constexpr TButtonInfo kButtons[kNavigateButtonCount] = {
    {nbFirst, "first", "|\u25C0", "First"},    {nbPrior, "prior", "\u25C0", "Prior"},
    {nbNext, "next", "\u25B6", "Next"},       {nbLast, "last", "\u25B6|", "Last"},
    {nbInsert, "insert", "+", "Insert"},      {nbDelete, "delete", "\u2212", "Delete"},
    {nbEdit, "edit", "\u270E", "Edit"},       {nbPost, "post", "\u2714", "Post"},
    {nbCancel, "cancel", "\u2716", "Cancel"}, {nbRefresh, "refresh", "\u27F3", "Refresh"},
};

}  // namespace

// --- navigator -------------------------------------------------------------------------

bool TWebDBNavigator::ButtonEnabled(TNavigateBtn button) const {
  TDataSet* d = source_ ? source_->DataSet() : nullptr;
  // A disabled control or a missing or inactive data set disables every button.
  if (!Enabled || !d || !d->Active()) return false;
  const bool editing = d->State() == dsEdit || d->State() == dsInsert;
  const bool canModify = d->CanModify();
  switch (button) {
    case nbFirst:
    case nbPrior: return !d->Bof();
    case nbNext:
    case nbLast: return !d->Eof();
    case nbInsert: return canModify;
    // Bof and Eof both true at once, as for an empty data set, leaves nothing to delete.
    case nbDelete: return canModify && !(d->Bof() && d->Eof());
    case nbEdit: return canModify && !editing;
    case nbPost:
    case nbCancel: return canModify && editing;
    // Refresh is available only outside the Edit and Insert states.
    case nbRefresh: return !editing;
  }
  // Reached only for a value outside the listed buttons.
  return false;
}

bool TWebDBNavigator::TakeBrowserValue(const TBrowserValue& value) {
  if (value.Event != QLatin1String("click")) return false;
  for (const TButtonInfo& b : kButtons) {
    if (value.Value != QLatin1String(b.Name)) continue;
    // A matching name that is hidden or disabled is refused at once; passing ButtonEnabled also
    // guarantees that source_ and its data set are non-null below.
    if (!Settings.Shows(b.Button) || !ButtonEnabled(b.Button)) return false;
    TDataSet* d = source_->DataSet();
    switch (b.Button) {
      case nbFirst: d->First(); break;
      case nbPrior: d->Prior(); break;
      case nbNext: d->Next(); break;
      case nbLast: d->Last(); break;
      case nbInsert: d->Insert(); break;
      case nbDelete: d->Delete(); break;
      case nbEdit: d->Edit(); break;
      case nbPost: d->Post(); break;
      case nbCancel: d->Cancel(); break;
      case nbRefresh: d->Refresh(); break;
    }
    return true;
  }
  return false;
}

void TWebDBNavigator::RenderContent(THtmlBuilder& out) const {
  for (const TButtonInfo& b : kButtons) {
    // Hidden buttons are left out; disabled ones are still written, with the disabled attribute.
    if (!Settings.Shows(b.Button)) continue;
    out.Open("button")
        .Attr("type", QStringLiteral("button"))
        .Attr("data-button", QLatin1String(b.Name))
        .Attr("title", QLatin1String(b.Title))
        .Flag("disabled", !ButtonEnabled(b.Button))
        .Body()
        .Text(QString::fromUtf8(b.Glyph))
        .Close("button");
  }
}

// --- grid ------------------------------------------------------------------------------

void TWebDBGrid::Applied() {
  RowLimit = Settings.WebRowLimit;
  RowCurrentColor = Settings.WebRowCurrentColor;
  RowAlternateColor = Settings.WebRowAlternateColor;
  RollOverColor = Settings.WebRollOverColor;
  // Roll-over is on exactly when its colour is not clNone.
  RollOver = Settings.WebRollOverColor != clNone;
  RowClick = Settings.WebRowClick;
  FromStart = Settings.WebFromStart;
  UseFrame = Settings.WebUseFrame;
  UseSize = Settings.WebUseSize;
  // Grid lines become a 1 px cell border, no grid lines a 0 border.
  BorderSize = Settings.WebGridLines ? 1 : 0;
  BackColor = Settings.Color;
  RowHeaderColor = Settings.FixedColor;
  Font = Settings.Font;
  // Columns are rebuilt from scratch on each Applied, so removed stored columns disappear.
  Columns.clear();
  for (const TDBGridColumn& stored : Settings.Columns) {
    TColumn c;
    c.Alignment = stored.Alignment;
    c.Color = stored.Color;
    c.DataField = stored.FieldName;
    c.Font = stored.Font;
    // Only the first pick-list line, trimmed, names the link field; an empty pick list leaves
    // LinkField empty and the column without links.
    if (!stored.PickList.isEmpty()) c.LinkField = stored.PickList.first().trimmed();
    // Kept as decimal text; RenderContent appends "px" to it.
    c.Width = QString::number(stored.Width);
    c.TitleAlignment = stored.TitleAlignment;
    c.TitleText = stored.TitleCaption;
    c.TitleColor = stored.TitleColor;
    c.TitleFont = stored.TitleFont;
    Columns.push_back(c);
  }
  Caption.clear();
}

void TWebDBGrid::ShownRows(int* first, int* count) const {
  *first = 0;
  *count = 0;
  const TDataSet* d = source_ ? source_->DataSet() : nullptr;
  if (!d || !d->Active()) return;
  const int total = d->RecordCount();
  // RecNo counts from 1; 0 or less is treated as the first row.
  const int current = d->RecNo() > 0 ? d->RecNo() - 1 : 0;
  *first = FromStart ? 0 : qMin(current, qMax(0, total - 1));
  *count = qMax(0, total - *first);
  // Example: 50 records, RecNo 21, FromStart false, RowLimit 10: current 20, first = min(20, 49) =
  // 20, count = 30, capped to 10, so rows 20 to 29. FromStart gives rows 0 to 9; a RowLimit of 0
  // or less shows every row from first.
  if (RowLimit > 0) *count = qMin(*count, RowLimit);
}

bool TWebDBGrid::TakeBrowserValue(const TBrowserValue& value) {
  TDataSet* d = source_ ? source_->DataSet() : nullptr;
  if (!d || !d->Active()) return false;
  if (value.Event == QLatin1String("row")) {
    if (!RowClick) return false;
    bool ok = false;
    const int row = value.Value.toInt(&ok);
    // The row is the 0-based data-row index written by RenderContent; SetRecNo takes it counted
    // from 1.
    if (!ok || row < 0 || row >= d->RecordCount()) return false;
    d->SetRecNo(row + 1);
    return true;
  }
  if (value.Event == QLatin1String("link")) {
    const qsizetype colon = value.Value.indexOf(QLatin1Char(':'));
    bool ok = false;
    // The value is "column:text", e.g. "2:Smith" gives column 2 and text "Smith"; a missing or
    // leading colon gives -1 and is refused. Text after the first colon may itself contain colons.
    const int column = colon > 0 ? value.Value.left(colon).toInt(&ok) : -1;
    if (!ok || column < 0 || column >= int(Columns.size()) || Columns[column].LinkField.isEmpty()) return false;
    const QString text = value.Value.mid(colon + 1);
    // A link field the data set does not have refuses the click.
    if (!d->FindField(Columns[column].LinkField)) return false;
    // Exact and case-sensitive: the value of the row that was clicked.
    d->Locate(Columns[column].LinkField, text);
    return true;
  }
  return false;
}

void TWebDBGrid::Style(TCssStyle& style) const {
  // With a frame the grid scrolls inside a grey border; without one, overflowing rows are cut off.
  style.Set("overflow", UseFrame ? QStringLiteral("auto") : QStringLiteral("hidden"));
  if (UseFrame) style.Set("border", QStringLiteral("1px solid #808080"));
}

void TWebDBGrid::RenderContent(THtmlBuilder& out) const {
  const TDataSet* d = source_ ? source_->DataSet() : nullptr;
  const bool active = d && d->Active();
  // Without customised columns the grid shows the data set's own visible fields.
  std::vector<TColumn> columns = Columns;
  // The fallback columns apply only when no stored columns exist and the data set is active.
  if (columns.empty() && active) {
    for (const TField* f : d->Fields()) {
      if (!f->Visible()) continue;
      TColumn c;
      c.DataField = f->FieldName();
      c.TitleText = f->DisplayLabel();
      c.Color = BackColor;
      c.Font = Font;
      c.TitleColor = RowHeaderColor;
      c.TitleFont = Font;
      columns.push_back(c);
    }
  }
  // One CSS border shorthand shared by every header and body cell.
  const QString border = BorderSize > 0 ? QStringLiteral("%1px solid #a0a0a0").arg(BorderSize) : QStringLiteral("0");

  TCssStyle table;
  table.Set("border-collapse", QStringLiteral("collapse")).Color("background-color", BackColor).Font(Font);
  if (UseSize) table.Set("width", QStringLiteral("100%"));
  if (RollOver) table.Set("--kv-rollover", ToCssColor(RollOverColor));
  // The class and the --kv-rollover variable are written together, only when roll-over is on.
  out.Open("table").Attr("class", RollOver ? QStringLiteral("kv-table kv-rollover") : QStringLiteral("kv-table"));
  out.Attr("style", table.Text()).Attr("data-border", BorderSize).Body();

  // The header tr is opened here and gets its style attribute before Body closes its start tag.
  out.Open("thead").Body().Open("tr");
  TCssStyle headerRow;
  headerRow.Color("background-color", RowHeaderColor);
  out.Attr("style", headerRow.Text()).Body();
  for (const TColumn& c : columns) {
    TCssStyle th;
    th.Set("text-align", QLatin1String(TextAlign(c.TitleAlignment))).Color("background-color", c.TitleColor).Font(c.TitleFont);
    th.Set("border", border);
    if (!c.Width.isEmpty()) th.Set("width", c.Width + QLatin1String("px"));
    out.Open("th").Attr("style", th.Text()).Body().Text(c.TitleText).Close("th");
  }
  out.Close("tr").Close("thead");

  out.Open("tbody").Body();
  int first = 0, count = 0;
  ShownRows(&first, &count);
  // A 0-based index matching the data-row numbers; -1 when inactive, so no row is current.
  const int current = active ? d->RecNo() - 1 : -1;
  std::vector<const TField*> fields, links;
  for (const TColumn& c : columns) {
    // Fields are found once per column, not per row; a missing field gives null and an empty cell.
    fields.push_back(active ? d->FindField(c.DataField) : nullptr);
    links.push_back(active && !c.LinkField.isEmpty() ? d->FindField(c.LinkField) : nullptr);
  }
  for (int row = first; row < first + count; ++row) {
    out.Open("tr").Attr("data-row", row);
    TCssStyle tr;
    // The current row's colour wins over the alternate one. Alternation follows the record index,
    // not the position on the page, so rows 21, 23 and so on are coloured whatever row is shown
    // first.
    if (row == current && RowCurrentColor != clNone) tr.Color("background-color", RowCurrentColor);
    else if (row % 2 == 1 && RowAlternateColor != clNone) tr.Color("background-color", RowAlternateColor);
    if (!tr.IsEmpty()) out.Attr("style", tr.Text());
    if (row == current) out.Attr("class", QStringLiteral("kv-current"));
    out.Body();
    for (size_t i = 0; i < columns.size(); ++i) {
      const TColumn& c = columns[i];
      TCssStyle td;
      td.Set("text-align", QLatin1String(TextAlign(c.Alignment))).Font(c.Font).Set("border", border);
      // The row colours show through cells whose colour is the grid's own.
      if (c.Color != BackColor) td.Color("background-color", c.Color);
      out.Open("td").Attr("style", td.Text()).Body();
      const QString text = fields[i] ? d->DisplayTextAt(row, fields[i]) : QString();
      if (links[i]) {
        // The data-link value is the column index and the raw value of the link field, the
        // "column:text" form that the "link" event expects back.
        out.Open("a")
            .Attr("href", QStringLiteral("#"))
            .Attr("data-link", QStringLiteral("%1:%2").arg(i).arg(d->ValueAt(row, links[i]).toString()))
            .Body()
            .Text(text)
            .Close("a");
      } else {
        out.Text(text);
      }
      out.Close("td");
    }
    out.Close("tr");
  }
  out.Close("tbody").Close("table");
}

}  // namespace ovaro
