/*
 * Shows the data set behind a data source as table rows, one per fetched record plus one for a
 * record being inserted, with columns taken from the customised column definitions or, without
 * them, from the data set's visible fields. The source's signals are turned into model resets
 * (active state, columns, source gone), row inserts and removals with a full repaint (Sync), rows
 * appended after a fetch, or one repainted cell when a single field changes. syncing_ counts the
 * structural changes under way so the grid can ignore the current-row moves they cause, and synced
 * tells the grid to put its current cell on the cursor. View rows are mapped around the insert row
 * to data-set rows, and edits go through the fields, moving the cursor and starting edit mode as
 * needed; failures of fetching and editing are shown in a message box.
 */
#include "db_grid_model.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "platform/error_report.h"
#include "platform/ui_services.h"

namespace ovaro {

namespace {

// What DataRow returns for the row of the record being inserted, which has no data-set row;
// distinct from -1.
constexpr int kInsertedRow = -2;

Qt::Alignment ToQtAlignment(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Whole values that have no one-line text show their kind instead, as a grid always did.
QString BlobPlaceholder(const TField& f) {
  switch (f.DataType()) {
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
    case ftOraClob: return QStringLiteral("(MEMO)");
    case ftGraphic: return QStringLiteral("(GRAPHIC)");
    default: return QStringLiteral("(BLOB)");
  }
}

// Such fields show the placeholder for display and editing, and CellEditable refuses them.
bool ShowsPlaceholder(const TField& f) { return IsBlobFieldType(f.DataType()); }

void ShowFailure(const std::exception& e) {
  // A database error shows its own message; any other exception shows its what() text read as
  // UTF-8.
  const auto* db = dynamic_cast<const EDatabaseError*>(&e);
  ShowMessage(db ? db->Message() : QString::fromUtf8(e.what()), QStringLiteral("Error"), TMsgIcon::Error, mbOk);
}

}  // namespace

TDBGridModel::TDBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

TDBGridModel::~TDBGridModel() {
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
}

TDataSet* TDBGridModel::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

void TDBGridModel::SetDataSource(TDataSource* source) {
  // Rebinding the same source that is already connected does nothing; with no connections (first
  // bind, or no source) the model still starts over.
  if (source == source_ && !connections_.empty()) return;
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
  source_ = source;
  if (source) {
    // A change naming a field repaints only that field's cell on the cursor row; one with no field
    // goes through a full Sync.
    connections_.push_back(connect(source, &TDataSource::dataChanged, this, [this](TField* f) {
      if (f) FieldChanged(f);
      else Sync();
    }));
    connections_.push_back(connect(source, &TDataSource::recordChanged, this, [this](TField* f) {
      if (f) FieldChanged(f);
      else Sync();
    }));
    connections_.push_back(connect(source, &TDataSource::stateChanged, this, &TDBGridModel::Sync));
    connections_.push_back(connect(source, &TDataSource::rowsFetched, this, &TDBGridModel::RowsFetched));
    connections_.push_back(connect(source, &TDataSource::activeChanged, this, &TDBGridModel::Restart));
    // A destroyed source leaves the model with no source and no rows.
    connections_.push_back(connect(source, &QObject::destroyed, this, [this] {
      source_ = nullptr;
      Restart();
    }));
  }
  // Runs for every new binding, including nullptr, so fields and rows always match the source.
  Restart();
}

void TDBGridModel::SetColumns(const std::vector<TDBGridColumn>& columns) {
  // The model does not show widths: columns that differ in nothing else are taken over
  // without starting the view over.
  bool widthsOnly = columns.size() == columns_.size();
  for (size_t i = 0; widthsOnly && i < columns.size(); ++i) {
    // Example: old columns A (width 60) and B (80), new A (100) and B (80): the width is copied
    // from the old column before comparing, both compare equal and no reset follows; a different
    // name or count resets.
    TDBGridColumn c = columns[i];
    c.Width = columns_[i].Width;
    widthsOnly = c == columns_[i];
  }
  columns_ = columns;
  if (!widthsOnly) Restart();
}

void TDBGridModel::SetEditingAllowed(bool allowed) {
  if (allowed == editingAllowed_) return;
  editingAllowed_ = allowed;
  // Editability depends on this flag, so every cell is announced as changed for the views to ask
  // again.
  if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void TDBGridModel::ResolveFields() {
  fields_.clear();
  TDataSet* ds = DataSet();
  if (!active_ || !ds) {
    // Without an active data set there is one null field per customised column, so their titles
    // still show; without customised columns there are no columns.
    fields_.assign(columns_.size(), nullptr);
    return;
  }
  if (columns_.empty()) {
    // Without customised columns, the visible fields in the data set's order.
    for (TField* f : ds->Fields())
      if (f->Visible()) fields_.push_back(f);
  } else {
    for (const TDBGridColumn& c : columns_)
      fields_.push_back(c.FieldName.isEmpty() ? nullptr : ds->FindField(c.FieldName));
  }
}

int TDBGridModel::CountNow() const {
  TDataSet* ds = DataSet();
  if (!active_ || !ds) return 0;
  // Example: 20 fetched records while inserting give 21 rows.
  return ds->FetchedRecordCount() + (ds->State() == dsInsert ? 1 : 0);
}

void TDBGridModel::Restart() {
  // syncing_ is raised around the reset so the grid ignores the current-row moves it causes;
  // lastCursor_ is where the next Sync removes a row.
  ++syncing_;
  beginResetModel();
  TDataSet* ds = DataSet();
  active_ = ds && ds->Active();
  ResolveFields();
  rows_ = CountNow();
  lastCursor_ = CursorRow();
  endResetModel();
  --syncing_;
  emit synced();
}

void TDBGridModel::Sync() {
  TDataSet* ds = DataSet();
  // A change between active and inactive needs new fields as well as rows, so it starts over.
  if ((ds && ds->Active()) != active_) {
    Restart();
    return;
  }
  const int n = CountNow();
  ++syncing_;
  if (n > rows_) {
    // A record being inserted appears where it will go; rows fetched again appear at
    // the end (what they are is repainted below anyway).
    const int added = n - rows_;
    int at = rows_;
    // Example: 10 rows, 11 now and inserting at row 4: the row is added at 4; the clamp keeps the
    // position within 0 to 10.
    if (added == 1 && ds->State() == dsInsert) at = std::clamp(ds->InsertRow(), 0, rows_);
    beginInsertRows({}, at, at + added - 1);
    rows_ = n;
    endInsertRows();
  } else if (n < rows_) {
    // A delete or a cancelled insert takes the row the cursor was on.
    const int removed = rows_ - n;
    // Example: 10 rows, 9 now, last cursor row 3: row 3 goes; a last cursor of -1 gives 0, and the
    // upper bound keeps the removed range inside the old rows.
    const int at = std::clamp(lastCursor_, 0, rows_ - removed);
    beginRemoveRows({}, at, at + removed - 1);
    rows_ = n;
    endRemoveRows();
  }
  --syncing_;
  // Recorded after the count changes, for the next removal.
  lastCursor_ = CursorRow();
  const int cols = columnCount();
  // Values and the indicator may have changed on any row, so every cell and every header row is
  // repainted.
  if (rows_ > 0 && cols > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols - 1));
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
  emit synced();
}

// Rows read come after every row shown (a record being inserted already has its row).
void TDBGridModel::RowsFetched() {
  if (!active_) return;
  const int n = CountNow();
  // Fetched rows only ever add to the count; without growth nothing is announced. No synced
  // follows, so the current cell stays.
  if (n <= rows_) return;
  ++syncing_;
  beginInsertRows({}, rows_, n - 1);
  rows_ = n;
  endInsertRows();
  --syncing_;
}

bool TDBGridModel::canFetchMore(const QModelIndex& parent) const {
  TDataSet* ds = DataSet();
  // Asked by the views near the end of the rows; only the top level fetches.
  return !parent.isValid() && active_ && ds && ds->Active() && ds->CanFetchMore();
}

void TDBGridModel::fetchMore(const QModelIndex& parent) {
  TDataSet* ds = DataSet();
  if (parent.isValid() || !active_ || !ds) return;
  try {
    // A failed fetch is shown here and not passed to the view.
    ds->FetchMore();  // the rows arrive through rowsFetched
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void TDBGridModel::FieldChanged(TField* field) {
  const int row = CursorRow();
  // Only the cursor row is repainted, since a field's change concerns the current record; -1 or a
  // row past the end is ignored.
  if (row < 0 || row >= rows_) return;
  for (int c = 0; c < columnCount(); ++c)
    if (fields_[c] == field) emit dataChanged(index(row, c), index(row, c));
  // The indicator may have changed with the record's state.
  emit headerDataChanged(Qt::Vertical, row, row);
}

int TDBGridModel::CursorRow() const {
  TDataSet* ds = DataSet();
  if (!active_ || !ds) return -1;
  // Example: RecNo 5 (counted from 1) is row 4; while inserting, the insert row.
  if (ds->State() == dsInsert) return ds->InsertRow();
  return ds->RecNo() - 1;  // -1 when empty
}

int TDBGridModel::DataRow(int row) const {
  TDataSet* ds = DataSet();
  // Example: inserting at row 3, view row 3 gives kInsertedRow, row 5 gives data row 4, and row 2
  // stays 2.
  if (ds && ds->State() == dsInsert) {
    const int k = ds->InsertRow();
    if (row == k) return kInsertedRow;
    if (row > k) return row - 1;
  }
  return row;
}

void TDBGridModel::MoveCursorTo(int row) {
  TDataSet* ds = DataSet();
  // Rows outside the model are ignored.
  if (!ds || !ds->Active() || row < 0 || row >= rows_) return;
  if (ds->State() == dsInsert) {
    const int k = ds->InsertRow();
    // Already on the inserted record: nothing to do.
    if (row == k) return;
    // Asked first so an open cell editor writes its text into the field before Modified decides
    // between post and cancel.
    emit ds->updateData();
    // Posted, the new record keeps its row and every row keeps its number; cancelled,
    // the rows below it move up one.
    if (ds->Modified()) {
      ds->Post();
    } else {
      ds->Cancel();
      // Example: insert at row 2 cancelled, target row 5 becomes row 4.
      if (row > k) --row;
    }
  }
  // RecNo counts from 1.
  ds->SetRecNo(row + 1);
}

int TDBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TDBGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

TField* TDBGridModel::FieldOfColumn(int column) const {
  return column >= 0 && column < static_cast<int>(fields_.size()) ? fields_[column] : nullptr;
}

const TDBGridColumn* TDBGridModel::ColumnAt(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) ? &columns_[column] : nullptr;
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() >= columnCount()) return {};
  const TField* field = FieldOfColumn(index.column());
  const TDBGridColumn* column = ColumnAt(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      TDataSet* ds = DataSet();
      if (!field || !ds) return QString();
      // Blob fields show their placeholder for editing as well.
      if (ShowsPlaceholder(*field)) return BlobPlaceholder(*field);
      const int dataRow = DataRow(index.row());
      // The record being edited is read through the field, which sees the pending values;
      // an edit starts from the editing text, not the displayed one.
      if (role == Qt::EditRole && index.row() == CursorRow()) return field->Text();
      // The inserted record has no stored row, so its field gives the text.
      if (dataRow == kInsertedRow) return field->DisplayText();
      // Every other row is read by its data-set row number, which DataRow has already shifted
      // around the insert row.
      return ds->DisplayTextAt(dataRow, field);
    }
    case Qt::TextAlignmentRole:
      if (column) return QVariant::fromValue(ToQtAlignment(column->Alignment));
      // Without a column definition, numeric fields are right-aligned and the rest left-aligned.
      if (field && IsNumericFieldType(field->DataType())) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
      if (column) return column->Font.ToQFont();
      return {};
    case Qt::ForegroundRole:
      if (column) return QBrush(ToQColor(column->Font.Color, QGuiApplication::palette()));
      return {};
    case Qt::BackgroundRole:
      // The window colour or none gives no brush, so the view's own base colour shows.
      if (column && column->Color != clWindow && column->Color != clNone)
        return QBrush(ToQColor(column->Color, QGuiApplication::palette()));
      return {};
    default: return {};
  }
}

QString TDBGridModel::IndicatorText(TDataSetState state) {
  switch (state) {
    case dsEdit: return QStringLiteral("I");
    case dsInsert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B8");  // a small right-pointing triangle
  }
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) {
      TDataSet* ds = DataSet();
      return ds && section == CursorRow() ? IndicatorText(ds->State()) : QString();
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
  }
  const TField* field = FieldOfColumn(section);
  const TDBGridColumn* column = ColumnAt(section);
  switch (role) {
    case Qt::DisplayRole:
      // The title caption first, then the field's display label, then the stored field name when
      // no field was found.
      if (column && !column->TitleCaption.isEmpty()) return column->TitleCaption;
      if (field) return field->DisplayLabel();
      return column ? column->FieldName : QString();
    case Qt::TextAlignmentRole:
      if (column) return QVariant::fromValue(ToQtAlignment(column->TitleAlignment));
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
      if (column) return column->TitleFont.ToQFont();
      return {};
    case Qt::ForegroundRole:
      if (column) return QBrush(ToQColor(column->TitleFont.Color, QGuiApplication::palette()));
      return {};
    case Qt::BackgroundRole:
      // The button-face colour or none gives no brush, so the header's own colour shows.
      if (column && column->TitleColor != clBtnFace && column->TitleColor != clNone)
        return QBrush(ToQColor(column->TitleColor, QGuiApplication::palette()));
      return {};
    default: return {};
  }
}

bool TDBGridModel::CellEditable(int column) const {
  if (!editingAllowed_) return false;
  const TField* field = FieldOfColumn(column);
  const TDBGridColumn* def = ColumnAt(column);
  TDataSet* ds = DataSet();
  // Editing switched off, no field or data set, a read-only column or a blob field all refuse,
  // before the field and data set are asked.
  if (!field || !ds || (def && def->ReadOnly) || ShowsPlaceholder(*field)) return false;
  return !field->ReadOnly() && ds->CanModify();
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (CellEditable(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool TDBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !CellEditable(index.column())) return false;
  TDataSet* ds = DataSet();
  TField* field = FieldOfColumn(index.column());
  const QString text = value.toString();
  try {
    // Moving the cursor may post or cancel a pending insert first.
    if (index.row() != CursorRow()) MoveCursorTo(index.row());
    // An unchanged text leaves the record as it was: only typing starts an edit.
    if (ds->State() == dsBrowse && text == field->Text()) return true;
    if (ds->State() == dsBrowse) ds->Edit();
    // A conversion that fails throws; the failure is shown and false returned.
    field->SetAsString(text);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  return false;
}

}  // namespace ovaro
