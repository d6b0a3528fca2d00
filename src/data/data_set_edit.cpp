// TDataSet: states, editing, and posting through generated statements.

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <exception>

#include "data/data_set.h"
#include "data/data_set_rows.h"
#include "data/data_set_sql.h"

namespace ovaro {

namespace {

// The row id that means "the edit buffer"; -2 keeps it apart from -1, which means no row.
constexpr int kEditBuffer = -2;

// Every failure in this file surfaces as EDatabaseError.
[[noreturn]] void Fail(const QString& message) { throw EDatabaseError(message); }

}  // namespace

void TDataSet::CheckActive() const {
  if (!Active()) Fail(QStringLiteral("Cannot perform this operation on a closed data set."));
}

void TDataSet::SetState(TDataSetState state) {
  // stateChanged fires only on a real change, so setting the same state again stays silent.
  if (state == state_) return;
  state_ = state;
  emit stateChanged();
}

void TDataSet::CheckBrowseMode() {
  // Leaves edit or insert before the caller goes on: controls write their pending text first, then
  // a modified record posts and an unmodified one is dropped. A failing post throws with the state
  // unchanged, so the caller stops there.
  if (state_ != dsEdit && state_ != dsInsert) return;
  emit updateData();
  if (modified_) PostRecord();
  else Cancel();
}

bool TDataSet::IsUpdatable() const {
  // Needs a base table, at least one data field mapped to a base column, and either the hidden
  // locator column (when the table is reached by locator) or as many key fields as the table has
  // key columns.
  if (!base_ || !Active()) return false;
  bool showsColumn = false;
  for (const auto& f : fields_) showsColumn = showsColumn || (f->kind_ == fkData && !f->baseColumn_.isEmpty());
  if (!showsColumn) return false;
  if (!base_->Locator.isEmpty()) return locatorColumn_ >= 0;
  return KeyFieldNames().size() == base_->KeyColumns.size();
}

QString TDataSet::BaseTableName() const { return IsUpdatable() ? base_->Table : QString(); }

bool TDataSet::CanModify() const { return Active() && lockType_ != ltReadOnly && IsUpdatable(); }

void TDataSet::CheckCanModify() const {
  if (lockType_ == ltReadOnly) Fail(QStringLiteral("Cannot modify a read-only data set."));
  if (!IsUpdatable())
    Fail(QStringLiteral("Cannot modify this data set: its rows do not come from one table whose rows can be "
                        "told apart."));
}

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  // Editing an empty data set starts an insert instead.
  if (view_.empty()) {
    Insert();
    return;
  }
  CheckCanModify();
  const QVariant* row = rows_->Row(view_[current_]);
  // Every stored column is copied, calculated ones included, so the record reads unchanged until a
  // field is set.
  editBuffer_.assign(row, row + storedColumns_);
  // Marks which columns this edit sets; only those go into the UPDATE.
  assigned_.assign(storedColumns_, 0);
  editCalculated_ = false;
  modified_ = false;
  SetState(dsEdit);
  emit afterEdit();
}

void TDataSet::Insert() { BeginInsert(false); }

void TDataSet::Append() { BeginInsert(true); }

void TDataSet::BeginInsert(bool append) {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  // Happens after leaving any edit and checking modifiability, so the appended record follows the
  // true last row, not just the last one read.
  if (append) FetchAll();  // an appended record goes after the last row
  // Kept so Cancel can restore Bof and Eof.
  savedBof_ = bof_;
  savedEof_ = eof_;
  // Append takes the index past the last row (5 with 5 rows); Insert takes the current index, or 0
  // on an empty view where current_ is -1.
  insertAt_ = append ? static_cast<int>(view_.size()) : std::max(current_, 0);
  editBuffer_.assign(storedColumns_, QVariant());
  assigned_.assign(storedColumns_, 0);
  editCalculated_ = false;
  modified_ = false;
  // A new detail record belongs to the master's current record.
  if (master_ && master_->Active() && !master_->IsEmpty()) {
    // Master values are converted and marked assigned so they go into the INSERT. A pair whose
    // field is missing, is not a data field, or will not convert is skipped. modified_ stays
    // false, so leaving without setting a field cancels the insert.
    for (const auto& [detail, master] : MasterPairs()) {
      TField* df = FindField(detail);
      TField* mf = master_->FindField(master);
      QVariant value;
      if (df && mf && df->kind_ == fkData && df->ConvertValue(mf->Value(), &value)) {
        editBuffer_[df->column_] = value;
        assigned_[df->column_] = 1;
      }
    }
  }
  // The new record is never at Bof, and is at Eof only when appended.
  bof_ = false;
  eof_ = append;
  SetState(dsInsert);
  emit afterInsert();
  emit dataChanged(nullptr);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  const bool inserting = state_ == dsInsert;
  editBuffer_.clear();
  assigned_.clear();
  modified_ = false;
  // Only an insert changed Bof and Eof, so only an insert restores them.
  if (inserting) {
    bof_ = savedBof_;
    eof_ = savedEof_;
  }
  SetState(dsBrowse);
  emit afterCancel();
  emit recordChanged(nullptr);
  emit dataChanged(nullptr);
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value) {
  // Conversion to the field's type comes first; a value that will not convert throws and leaves
  // the record unchanged.
  QVariant converted;
  const auto convert = [&] {
    if (!field->ConvertValue(value, &converted))
      Fail(QStringLiteral("'%1' is not a valid value for field '%2' of type %3.")
               .arg(value.toString(), field->fieldName_, FieldTypeName(field->dataType_)));
  };
  // While calculated fields are worked out, only calculated fields may be set, and they go
  // straight into the row being calculated, whatever the state.
  if (calculating_) {
    if (field->kind_ != fkCalculated)
      Fail(QStringLiteral("Field '%1' cannot be modified while fields are calculated.").arg(field->fieldName_));
    convert();
    Cell(calcRow_, field->column_) = converted;
    return;
  }
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) Fail(QStringLiteral("Data set not in edit or insert mode."));
  if (field->kind_ != fkData || field->ReadOnly())
    Fail(QStringLiteral("Field '%1' cannot be modified.").arg(field->fieldName_));
  convert();
  editBuffer_[field->column_] = converted;
  assigned_[field->column_] = 1;
  modified_ = true;
  // Calculated fields of the edit buffer are worked out again with the new value.
  editCalculated_ = false;
  emit recordChanged(field);
  emit dataChanged(field);
}

QString TDataSet::KeyCondition(const QSqlDatabase& db) const {
  // Placeholders come in the same order as KeyValuesOf's values: one for the locator, else one per
  // key column joined by AND.
  if (!base_->Locator.isEmpty()) return base_->Locator + QStringLiteral(" = ?");
  QStringList parts;
  for (const QString& key : base_->KeyColumns) parts << QuoteName(db, key) + QStringLiteral(" = ?");
  return parts.join(QStringLiteral(" AND "));
}

// Reads the stored row, so an UPDATE finds the row by its key values from before the edit, even
// when the edit changed a key.
QVariantList TDataSet::KeyValuesOf(int rowId) const {
  QVariantList values;
  if (locatorColumn_ >= 0) {
    values << Cell(rowId, locatorColumn_);
    return values;
  }
  for (const QString& key : base_->KeyColumns)
    for (const auto& f : fields_)
      if (f->kind_ == fkData && f->baseColumn_ == key) values << Cell(rowId, f->column_);
  return values;
}

void TDataSet::ApplyReturned(const QSqlQuery& query, std::vector<QVariant>* buffer) const {
  const QSqlRecord record = query.record();
  for (const auto& f : fields_) {
    if (f->kind_ != fkData || f->baseColumn_.isEmpty()) continue;
    // Matched by base column name; fields absent from the result keep their buffered value.
    const int index = record.indexOf(f->baseColumn_);
    if (index >= 0) (*buffer)[f->column_] = query.value(index);
  }
  // The locator is the last returned column, where the RETURNING ..., ctid and SELECT ..., _rowid_
  // forms put it.
  if (locatorColumn_ >= 0 && record.count() > 0) (*buffer)[locatorColumn_] = query.value(record.count() - 1);
}

void TDataSet::PostUpdate() {
  const QSqlDatabase db = Database();
  // Pending results that this write would disturb are read out before the statement is sent.
  PrepareConnection(db, true);
  const int rowId = view_[current_];
  QStringList sets;
  QVariantList values;
  for (const auto& f : fields_) {
    // Only data fields set in this edit are written; when none map to a base column, no statement
    // is sent but the buffer is still stored.
    if (f->kind_ != fkData || f->baseColumn_.isEmpty() || !assigned_[f->column_]) continue;
    sets << QuoteName(db, f->baseColumn_) + QStringLiteral(" = ?");
    values << BindableValue(db, editBuffer_[f->column_]);
  }
  if (!sets.isEmpty()) {
    QString sql = QStringLiteral("UPDATE ") + base_->QuotedTable + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + KeyCondition(db);
    // PostgreSQL hands back what triggers and defaults made of the row, and the row's new
    // physical locator.
    if (base_->Postgres)
      sql += QStringLiteral(" RETURNING *") + (base_->Locator.isEmpty() ? QString() : QStringLiteral(", ctid"));
    values += KeyValuesOf(rowId);
    QSqlQuery q(db);
    ExecPrepared(q, sql, values);
    // No row matched the old key; this throws while still editing, so the edit can be retried or
    // cancelled.
    if (q.numRowsAffected() == 0)
      Fail(QStringLiteral("The record was not found for updating: it was changed or deleted by someone else."));
    if (base_->Postgres && q.next()) ApplyReturned(q, &editBuffer_);
  }
  QVariant* row = rows_->Row(rowId);
  for (int c = 0; c < storedColumns_; ++c) row[c] = editBuffer_[c];
  // Clearing the flag has the row's calculated fields worked out again when next read.
  rows_->calculated[rowId] = 0;
}

void TDataSet::PostInsert() {
  const QSqlDatabase db = Database();
  PrepareConnection(db, true);
  QStringList columns;
  QStringList marks;
  QVariantList values;
  // True only when the table has key columns and each was given a non-null value; SQLite then
  // reads the new row back by those values, else by its row id.
  bool keysGiven = !base_->KeyColumns.isEmpty();
  for (const QString& key : base_->KeyColumns) {
    bool given = false;
    for (const auto& f : fields_)
      if (f->kind_ == fkData && f->baseColumn_ == key && assigned_[f->column_] && !editBuffer_[f->column_].isNull())
        given = true;
    keysGiven = keysGiven && given;
  }
  for (const auto& f : fields_) {
    if (f->kind_ != fkData || f->baseColumn_.isEmpty() || !assigned_[f->column_]) continue;
    columns << QuoteName(db, f->baseColumn_);
    marks << QStringLiteral("?");
    values << BindableValue(db, editBuffer_[f->column_]);
  }
  QString sql = QStringLiteral("INSERT INTO ") + base_->QuotedTable;
  // With no column set, the database fills every column with its defaults.
  sql += columns.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                           : QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                 marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  if (base_->Postgres)
    sql += QStringLiteral(" RETURNING *") + (base_->Locator.isEmpty() ? QString() : QStringLiteral(", ctid"));
  QSqlQuery q(db);
  ExecPrepared(q, sql, values);
  if (base_->Postgres) {
    if (q.next()) ApplyReturned(q, &editBuffer_);
  } else {
    // SQLite: read the new row back for what the database filled in (its number,
    // defaults), by the key we gave or else by the row id it reports.
    QVariantList where;
    QString condition;
    if (keysGiven) {
      condition = KeyCondition(db);
      for (const QString& key : base_->KeyColumns)
        for (const auto& f : fields_)
          if (f->kind_ == fkData && f->baseColumn_ == key) where << BindableValue(db, editBuffer_[f->column_]);
    } else {
      // For example, a key column the database numbers itself is found through the driver's last
      // insert id.
      condition = QStringLiteral("_rowid_ = ?");
      where << q.lastInsertId();
    }
    QSqlQuery back(db);
    ExecPrepared(back,
                 QStringLiteral("SELECT *") + (base_->Locator.isEmpty() ? QString() : QStringLiteral(", _rowid_")) +
                     QStringLiteral(" FROM ") + base_->QuotedTable + QStringLiteral(" WHERE ") + condition,
                 where);
    // When the read-back finds no row, the buffer keeps what was entered.
    if (back.next()) ApplyReturned(back, &editBuffer_);
  }
  const int rowId = rows_->Add();
  QVariant* row = rows_->Row(rowId);
  for (int c = 0; c < storedColumns_; ++c) row[c] = editBuffer_[c];
  for (const auto& f : fields_)
    if (f->kind_ == fkCalculated) row[f->column_] = QVariant();

  // Keeps the index within the view: 7 in a 5-row view becomes 5, the end.
  const int at = std::clamp(insertAt_, 0, static_cast<int>(view_.size()));
  // Keep the fetch order in step: the new row goes before the row it was inserted at.
  auto& order = rows_->order;
  // order holds every stored row in fetch order, unlike the filtered, sorted view_; the new row
  // goes before the row at the insert index, or last.
  if (at < static_cast<int>(view_.size())) order.insert(std::find(order.begin(), order.end(), view_[at]), rowId);
  else order.push_back(rowId);
  view_.insert(view_.begin() + at, rowId);
  current_ = at;
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  emit updateData();
  PostRecord();
}

void TDataSet::PostRecord() {
  for (const auto& f : fields_) {
    // On insert every required field needs a value; on edit only those set in this edit, so a row
    // already holding NULL there can still be edited elsewhere.
    if (f->kind_ == fkData && f->required_ && editBuffer_[f->column_].isNull() &&
        (state_ == dsInsert || assigned_[f->column_]))
      Fail(QStringLiteral("Field '%1' must have a value.").arg(f->fieldName_));
  }
  if (state_ == dsEdit) {
    // An unmodified edit sends nothing, while an insert always posts, even with no field set.
    if (modified_) PostUpdate();
  } else {
    PostInsert();
  }
  editBuffer_.clear();
  assigned_.clear();
  modified_ = false;
  bof_ = eof_ = false;
  SetState(dsBrowse);
  // Calculated fields of the current row are worked out before afterPost, so listeners see them.
  if (current_ >= 0) EnsureCalculated(view_[current_]);
  emit afterPost();
  emit dataChanged(nullptr);
}

void TDataSet::DeleteRow(int rowId) {
  const QSqlDatabase db = Database();
  PrepareConnection(db, true);
  QSqlQuery q(db);
  // The statement uses the stored row's key values; if no row is affected this throws before
  // anything held locally changes.
  ExecPrepared(q, QStringLiteral("DELETE FROM ") + base_->QuotedTable + QStringLiteral(" WHERE ") + KeyCondition(db),
               KeyValuesOf(rowId));
  if (q.numRowsAffected() == 0)
    Fail(QStringLiteral("The record was not found for deleting: it was changed or deleted by someone else."));
}

void TDataSet::Delete() {
  CheckActive();
  // An unposted insert is simply discarded.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (view_.empty()) Fail(QStringLiteral("Cannot perform this operation on an empty data set."));
  CheckCanModify();
  const int rowId = view_[current_];
  DeleteRow(rowId);
  // An edit in progress on the deleted row is dropped without posting.
  if (state_ == dsEdit) {
    editBuffer_.clear();
    assigned_.clear();
    modified_ = false;
    SetState(dsBrowse);
  }
  QVariant* row = rows_->Row(rowId);
  for (int c = 0; c < storedColumns_; ++c) row[c] = QVariant();  // frees the values now
  // The cursor keeps its index, which now holds the next row, or moves back to the new last row:
  // deleting the last of 3 rows leaves index 1, deleting the only row leaves -1.
  std::erase(rows_->order, rowId);
  view_.erase(view_.begin() + current_);
  if (current_ >= static_cast<int>(view_.size())) current_ = static_cast<int>(view_.size()) - 1;
  bof_ = eof_ = view_.empty();
  emit afterDelete();
  Scrolled();
}

void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  QVariantList key;
  // The record is found again by key when the data set is updatable, else by its old index.
  const bool byKey = IsUpdatable() && current_ >= 0;
  if (byKey) key = KeyValuesOf(view_[current_]);
  const int recNo = current_;
  std::exception_ptr failure;
  {
    // Listeners hear of the new rows as a whole, after the refresh.
    TRestore<bool> quiet(announceRows_, false);
    try {
      FetchRows();
      StartView();
      current_ = -1;
      // The record may lie past the first page: pages are read until it shows.
      if (byKey && IsUpdatable()) {
        // Reads a page whenever the scan reaches the end of what is held, and stops at the first
        // row with equal key values or when nothing more can be read.
        for (int i = 0; current_ < 0; ++i) {
          if (i >= static_cast<int>(view_.size())) EnsureRows(static_cast<long long>(i) + 1);
          if (i >= static_cast<int>(view_.size())) break;
          if (KeyValuesOf(view_[i]) == key) current_ = i;
        }
      }
      // Without a key match, pages are read until the old index exists: index 300 with 256-row
      // pages needs a second page.
      if (current_ < 0) EnsureRows(static_cast<long long>(recNo) + 1);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The failure is rethrown only after the quiet block ends, so announceRows_ is already restored
  // when the data set closes.
  if (failure) {
    // The rows held are no longer known to match the fields: the data set closes.
    Close();
    std::rethrow_exception(failure);
  }
  // The old index is clamped into the new view: index 10 in a 4-row view becomes 3.
  if (current_ < 0 && !view_.empty()) current_ = std::clamp(recNo, 0, static_cast<int>(view_.size()) - 1);
  bof_ = eof_ = view_.empty();
  if (current_ >= 0) EnsureCalculated(view_[current_]);
  emit afterRefresh();
  emit dataChanged(nullptr);
}

}  // namespace ovaro
