/*
 * Reads the rows of a table or of an SQL statement, through a named Qt connection, into a row
 * store, and shows them through a view: a list of row ids, filtered and sorted, with a cursor
 * index into it. Opening builds the SELECT, maps the result onto fields (data columns, then
 * calculated fields, then an optional hidden row locator) and starts the view; moves and searches
 * ask for more rows only as far as they need them. Every value read goes through ReadRowId, which
 * picks the row being calculated, an overriding row, the edit buffer or the cursor row, in that
 * order. A detail set listens to its master's signals and fetches again, binding the master's
 * current values into a WHERE clause.
 */
#include "data/data_set.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <climits>

#include "data/data_set_sql.h"
#include "data/data_source.h"
#include "data/data_set_compare.h"
#include "data/data_set_rows.h"
#include "data/filter_expr.h"
#include "platform/byte_stream.h"

namespace ovaro {

namespace {

// ReadRowId answers kNoRow when there is no row to read and kEditBuffer to read editBuffer_
// instead of the row store; kNoOverride marks readRowOverride_ as unset and is INT_MIN, so it
// matches neither sentinel.
constexpr int kNoRow = -1;
constexpr int kEditBuffer = -2;
constexpr int kNoOverride = INT_MIN;

// Splits a ';' list and trims each name, dropping blank entries: " A ; ;B " gives A and B.
QStringList SplitNames(const QString& names) {
  QStringList out;
  for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

}  // namespace

// With no override set, reads follow the cursor.
TDataSet::TDataSet(QObject* parent) : QObject(parent), readRowOverride_(kNoOverride) {}

TDataSet::~TDataSet() {
  // Master connections are cut before reading stops, so no master signal reaches MasterChanged
  // during teardown.
  for (const QMetaObject::Connection& c : masterConnections_) disconnect(c);
  StopReading();
}

// --- Source ------------------------------------------------------------------------------

void TDataSet::SetDatabaseConnectionName(const QString& qtConnectionName) {
  // The same name changes nothing; any other name closes the set, since its rows came from the old
  // connection.
  if (qtConnectionName == connectionName_) return;
  Close();
  connectionName_ = qtConnectionName;
}

// The false argument looks the connection up without opening it, so callers check isValid and
// isOpen themselves.
QSqlDatabase TDataSet::Database() const { return QSqlDatabase::database(connectionName_, false); }

void TDataSet::SetCommandText(const QString& sql, const QVariantList& boundValues) {
  // Table name and command text exclude each other: setting either closes the set and clears the
  // other.
  Close();
  commandText_ = sql;
  boundValues_ = boundValues;
  tableName_.clear();
}

void TDataSet::SetTableName(const QString& tableName) {
  Close();
  tableName_ = tableName;
  commandText_.clear();
  boundValues_.clear();
}

// --- Opening -----------------------------------------------------------------------------

bool TDataSet::Open() {
  // An active set is not fetched again.
  if (Active()) return true;
  if (tableName_.trimmed().isEmpty() && commandText_.trimmed().isEmpty())
    throw EDatabaseError(QStringLiteral("The data set has no table name and no SQL statement."));
  // BeforeOpen runs before the try block, so an exception from it leaves the set inactive with
  // nothing to discard.
  if (BeforeOpen) BeforeOpen(*this);
  // Any failure while fetching or starting the view resets the set to inactive and drops the
  // partial rows before rethrowing.
  try {
    FetchRows();
    state_ = dsBrowse;  // sorting and filtering read the fields, which need an open set
    StartView();
  } catch (...) {
    state_ = dsInactive;
    DiscardRows();
    throw;
  }
  lastError_.clear();
  // The cursor starts on the first view row, or -1 when the view is empty; eof is set only for an
  // empty view.
  current_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  announceRows_ = true;
  emit stateChanged();
  emit afterOpen();
  // Scrolled works out the calculated fields of the first row and emits afterScroll and
  // dataChanged.
  Scrolled();
  return true;
}

void TDataSet::Close() {
  if (!Active()) return;
  // Pending edits are dropped without being posted.
  editBuffer_.clear();
  assigned_.clear();
  modified_ = false;
  DiscardRows();
  state_ = dsInactive;
  emit stateChanged();
  emit afterClose();
  emit dataChanged(nullptr);
}

void TDataSet::SetActive(bool active) {
  if (active) Open();
  else Close();
}

// Leaves state_ unchanged; callers set it. Reading is stopped before the row store it fills is
// released.
void TDataSet::DiscardRows() {
  StopReading();
  announceRows_ = false;
  rows_.reset();
  view_.clear();
  current_ = -1;
  bof_ = eof_ = true;
}

// Runs a statement on the set's connection without touching the set's rows; the connection must
// already be open.
int TDataSet::ExecSQL(const QString& sql, const QVariantList& boundValues) {
  const QSqlDatabase db = Database();
  if (!db.isValid() || !db.isOpen()) throw EDatabaseError(QStringLiteral("The database connection is not open."));
  PrepareConnection(db, true);
  QSqlQuery q(db);
  // Without bound values the statement is executed directly.
  if (boundValues.isEmpty()) {
    // Not prepared: PostgreSQL cannot prepare statements such as CREATE or DROP.
    if (!q.exec(sql)) throw EDatabaseError(q.lastError().text());
    return q.numRowsAffected();
  }
  QVariantList values;
  // Each bound value goes through BindableValue first, as SelectStatement does for its parameters.
  for (const QVariant& v : boundValues) values << BindableValue(db, v);
  ExecPrepared(q, sql, values);
  // Qt gives -1 here when the driver cannot tell how many rows were affected.
  return q.numRowsAffected();
}

// base_ is set only when the source maps onto one base table; every early return leaves it null,
// and with base_ null no field gets a base column, key or required flag.
void TDataSet::AnalyzeSource(const QSqlDatabase& db) {
  base_.reset();
  auto info = std::make_unique<TBaseTableInfo>();
  if (!tableName_.isEmpty()) {
    // A table name stands for the whole table: every column of the quoted table.
    if (!LoadBaseTable(db, tableName_.trimmed(), info.get())) return;
    info->SelectList = QStringLiteral("*");
    info->FromClause = QStringLiteral("FROM ") + info->QuotedTable;
  } else {
    // An SQL source qualifies only when ParsePlainSelect finds a plain single-table SELECT whose
    // table LoadBaseTable can describe.
    const TSelectParts parts = ParsePlainSelect(commandText_);
    if (!parts.Plain || !LoadBaseTable(db, parts.Table, info.get())) return;
    // Only a list that shows table columns can be written back; a list of expressions
    // (aggregates, constants) stays read-only and gets no hidden row locator either.
    bool showsColumns = false;
    // One matching item is enough: "a, 1" qualifies when a is a column of the table, as does any
    // item that PlainColumnOf reduces to *.
    for (const QString& item : SplitSelectList(parts.SelectList)) {
      const QString column = PlainColumnOf(item);
      if (column == QLatin1String("*")) showsColumns = true;
      for (const QString& c : info->Columns)
        if (c.compare(column, Qt::CaseInsensitive) == 0) showsColumns = true;
    }
    if (!showsColumns) return;
    info->SelectList = parts.SelectList;
    info->FromClause = parts.FromClause;
  }
  base_ = std::move(info);
}

// Yields (detail field, master field) pairs in the order of masterFields_; an entry "d=m" names
// both sides explicitly.
std::vector<std::pair<QString, QString>> TDataSet::MasterPairs() const {
  std::vector<std::pair<QString, QString>> pairs;
  const QStringList indexNames = SplitNames(indexFieldNames_);
  const QStringList masters = SplitNames(masterFields_);
  for (int i = 0; i < masters.size(); ++i) {
    const QString& entry = masters[i];
    const int eq = entry.indexOf(QLatin1Char('='));
    // eq > 0 means an entry that starts with '=' is taken as a bare master name.
    if (eq > 0) {
      pairs.emplace_back(entry.left(eq).trimmed(), entry.mid(eq + 1).trimmed());
      continue;
    }
    // A master field without a detail field of its name pairs with the detail's index
    // field at the same position, as tables linked through their index do.
    QString detail = entry;
    if (base_) {
      bool found = false;
      for (const QString& c : base_->Columns) found = found || c.compare(entry, Qt::CaseInsensitive) == 0;
      // With master fields "CustNo" and index fields "CustomerId DESC", and no CustNo column in
      // the base table, the pair is (CustomerId, CustNo); section drops the sort direction.
      // Without base_, the name is used on both sides.
      if (!found && i < indexNames.size()) detail = indexNames[i].section(QLatin1Char(' '), 0, 0);
    }
    pairs.emplace_back(detail, entry);
  }
  return pairs;
}

QString TDataSet::SelectStatement(const QSqlDatabase& db, QVariantList* bound) const {
  QString sql;
  // The locator follows the select list as one extra column, so it lands after all result columns.
  const QString locator = base_ && !base_->Locator.isEmpty() ? QStringLiteral(", ") + base_->Locator : QString();
  if (base_) {
    sql = QStringLiteral("SELECT ") + base_->SelectList + locator + QLatin1Char(' ') + base_->FromClause;
  } else if (!tableName_.isEmpty()) {
    sql = QStringLiteral("SELECT * FROM ") + db.driver()->escapeIdentifier(tableName_.trimmed(), QSqlDriver::TableName);
  } else {
    // Trailing semicolons are cut because a detail wraps this text in a subquery below.
    sql = commandText_.trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
  }
  // The statement's own bound values come first and the master values are appended after them,
  // matching the placeholders: those of the statement, then those of the WHERE added at the end.
  if (tableName_.isEmpty())
    for (const QVariant& v : boundValues_) *bound << BindableValue(db, v);

  if (master_ && !masterFields_.trimmed().isEmpty()) {
    TDataSet* m = master_;
    // Without a usable master row (closed, empty, or inserting), every value stays null.
    const bool hasRow = m->Active() && !m->IsEmpty() && m->State() != dsInsert;
    QStringList conditions;
    for (const auto& [detail, master] : MasterPairs()) {
      QVariant value;
      if (hasRow) {
        TField* mf = m->FindField(master);
        // Master field names are checked only when the master has a row to read them from.
        if (!mf) throw EDatabaseError(QStringLiteral("Master field '%1' not found.").arg(master));
        value = mf->Value();
      }
      // A NULL compares equal to nothing, so an empty master gives an empty detail.
      conditions << QuoteName(db, detail) + QStringLiteral(" = ?");
      *bound << BindableValue(db, value);
    }
    // A table source takes the WHERE directly; an SQL source is wrapped as the derived table
    // ovaro_detail, so its own clauses stay intact.
    if (!tableName_.isEmpty())
      sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    else
      sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") ovaro_detail WHERE ") +
            conditions.join(QStringLiteral(" AND "));
  }
  return sql;
}

// Rebuilds the data fields from the result record, reusing earlier TField objects of the same name
// so pointers to them stay valid, and then re-appends lookup and calculated fields after the data
// fields.
void TDataSet::BuildFields(const QSqlDatabase& db, const QSqlRecord& record, int resultColumns) {
  const bool postgres = db.driverName() == QLatin1String("QPSQL");
  std::vector<std::unique_ptr<TField>> oldData;
  std::vector<std::unique_ptr<TField>> extra;
  // Splits the old fields into data fields, which may be reused, and the others, which are
  // appended again at the end.
  for (auto& f : fields_) (f->kind_ == fkData ? oldData : extra).push_back(std::move(f));
  fields_.clear();

  QHash<QString, TBaseTableInfo> otherTables;  // SQLite declarations of joined tables
  for (int c = 0; c < resultColumns; ++c) {
    const QSqlField sf = record.field(c);
    QString name = sf.name();
    // Duplicate result names get a numeric suffix: two "id" columns become "id" and "id_1".
    for (int k = 1; FindField(name); ++k) name = sf.name() + QLatin1Char('_') + QString::number(k);
    const QString baseColumn = base_ ? base_->OutputColumns[c] : QString();

    TColumnType type;
    // The type comes, in this order, from the PostgreSQL type id, the declared type of the base
    // column, or the declared type of the column's own table; Qt's meta type is used when these
    // leave it unknown.
    if (postgres) {
      type = ColumnTypeFromPostgres(sf.typeID(), sf.length(), sf.precision(),
                                    base_ && base_->Serial.contains(baseColumn));
    } else if (!baseColumn.isEmpty()) {
      type = base_->DeclaredTypes.value(baseColumn.toLower());
    } else if (!sf.tableName().isEmpty()) {
      // Each joined table is described once per call and cached in otherTables.
      auto it = otherTables.find(sf.tableName());
      if (it == otherTables.end()) {
        TBaseTableInfo info;
        LoadBaseTable(db, sf.tableName(), &info);
        it = otherTables.insert(sf.tableName(), info);
      }
      type = it->DeclaredTypes.value(name.toLower());
    }
    if (type.Type == ftUnknown) type = ColumnTypeFromMetaType(sf.metaType());

    std::unique_ptr<TField> field;
    // A reused object is moved out of oldData, so it can match only one new column.
    for (auto& old : oldData) {
      if (old && old->fieldName_.compare(name, Qt::CaseInsensitive) == 0) {
        field = std::move(old);
        break;
      }
    }
    if (!field) field = std::make_unique<TField>(this, name, type.Type, type.Size, fkData);
    // The name is set again so it takes the new spelling, since the match ignored case.
    field->fieldName_ = name;
    field->SetDataType(type.Type, type.Size);
    field->column_ = c;
    field->baseColumn_ = baseColumn;
    field->isKey_ = base_ && !baseColumn.isEmpty() && base_->KeyColumns.contains(baseColumn);
    field->required_ = base_ && !baseColumn.isEmpty() && base_->Required.contains(baseColumn);
    fields_.push_back(std::move(field));
  }
  dataColumns_ = resultColumns;
  // Stored layout: result columns first, then one column per calculated field, then the locator.
  // With 3 result columns, 2 calculated fields and a locator, the calculated fields take 3 and 4,
  // the locator 5, and storedColumns_ is 6. Lookup fields get -1 because their values are found on
  // each read.
  int column = dataColumns_;
  for (auto& f : extra) {
    f->column_ = f->kind_ == fkCalculated ? column++ : -1;
    fields_.push_back(std::move(f));
  }
  locatorColumn_ = base_ && !base_->Locator.isEmpty() ? column++ : -1;
  storedColumns_ = column;
}

// --- Cursor ------------------------------------------------------------------------------

void TDataSet::RebuildView() {
  // The view is emptied first, so a throw below leaves it empty; SetIndexFieldNames then rebuilds
  // with the old order.
  view_.clear();
  sortedView_ = false;
  if (!rows_) return;
  struct TKey { const TField* field; bool descending; };
  std::vector<TKey> keys;
  // Each entry is "Name" or "Name DESC"; any other second word sorts ascending, and an unknown
  // name throws.
  for (const QString& entry : SplitNames(indexFieldNames_)) {
    const QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const TField* f = FindField(words.value(0));
    if (!f) throw EDatabaseError(QStringLiteral("Field '%1' not found.").arg(words.value(0)));
    keys.push_back({f, words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
  }
  // A sorted view needs every row; the caller tells its listeners about the new view.
  sortedView_ = !keys.empty();
  if (sortedView_) {
    // announceRows_ is held false while FetchAll reads the remaining rows.
    TRestore<bool> quiet(announceRows_, false);
    FetchAll();
  }
  view_.reserve(rows_->order.size());
  // The view keeps the store's order; the filter applies only when it is switched on and one is
  // set.
  for (int id : rows_->order)
    if (!filtered_ || !filter_ || RowMatchesFilter(id)) view_.push_back(id);
  if (keys.empty()) return;
  // Each row's sort values once, not once per comparison.
  const size_t n = view_.size();
  // Row-major table of sort values: key k of view row r sits at r * keys + k, so with 2 keys, row
  // 3's second key is at 7.
  std::vector<QVariant> values(n * keys.size());
  for (size_t r = 0; r < n; ++r) {
    // The override makes FieldValue read that row, including its calculated fields.
    TRestore<int> row(readRowOverride_, view_[r]);
    for (size_t k = 0; k < keys.size(); ++k) values[r * keys.size() + k] = FieldValue(keys[k].field);
  }
  std::vector<size_t> perm(n);
  for (size_t i = 0; i < n; ++i) perm[i] = i;
  // Stable, so rows with equal keys keep the store's order; DESC negates the comparison for its
  // key only.
  std::stable_sort(perm.begin(), perm.end(), [&](size_t a, size_t b) {
    for (size_t k = 0; k < keys.size(); ++k) {
      int c = CompareFieldValues(values[a * keys.size() + k], values[b * keys.size() + k]);
      if (keys[k].descending) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  std::vector<int> sorted(n);
  // perm holds view positions; this maps them back to row ids.
  for (size_t i = 0; i < n; ++i) sorted[i] = view_[perm[i]];
  view_ = std::move(sorted);
}

void TDataSet::Scrolled() {
  // Only a cursor inside the view gets its calculated fields reset and worked out; the signals are
  // sent in every case.
  if (current_ >= 0 && rows_ && current_ < static_cast<int>(view_.size())) {
    // Calculated fields are worked out again whenever a row becomes current.
    rows_->calculated[view_[current_]] = 0;
    EnsureCalculated(view_[current_]);
  }
  emit afterScroll();
  emit dataChanged(nullptr);
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  // Rows are asked for up to the first one before the cursor is placed.
  EnsureRows(1);
  current_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  Scrolled();
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  // Every row must be read before the last one is known.
  FetchAll();
  current_ = static_cast<int>(view_.size()) - 1;
  eof_ = true;
  bof_ = view_.empty();
  Scrolled();
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

// Returns the distance actually moved, which is smaller when the move hits either end.
int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  // At eof no forward move happens and at bof no backward one, so repeated Next calls at the end
  // return 0.
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  // long long keeps current_ + distance from overflowing int for very large distances.
  if (distance > 0) EnsureRows(static_cast<long long>(current_) + distance + 1);
  bof_ = eof_ = false;
  const int last = static_cast<int>(view_.size()) - 1;
  const int old = current_;
  const long long target = static_cast<long long>(current_) + distance;
  // Current 4, MoveBy(10), 8 rows: target 14 clamps to 7, eof is set and 3 is returned.
  if (target > last) {
    current_ = last;
    eof_ = true;
  } else if (target < 0) {
    current_ = 0;
    bof_ = true;
  } else {
    current_ = static_cast<int>(target);
  }
  const int moved = current_ - old;
  if (moved != 0) Scrolled();
  return moved;
}

int TDataSet::RecNo() const {
  // 1-based; -1 when closed, inserting or empty.
  if (!Active() || state_ == dsInsert || view_.empty()) return -1;
  return current_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  // Rows up to recNo are read before the range check; a number out of range, or the current row's
  // own number, changes nothing and sends no signal.
  EnsureRows(recNo);
  if (recNo < 1 || recNo > static_cast<int>(view_.size()) || recNo == current_ + 1) return;
  current_ = recNo - 1;
  bof_ = eof_ = false;
  Scrolled();
}

// --- Fields ------------------------------------------------------------------------------

TField* TDataSet::FieldAt(int index) const {
  return index >= 0 && index < FieldCount() ? fields_[index].get() : nullptr;
}

std::vector<TField*> TDataSet::Fields() const {
  std::vector<TField*> out;
  out.reserve(fields_.size());
  for (const auto& f : fields_) out.push_back(f.get());
  return out;
}

// Linear, case-insensitive; the first match wins.
TField* TDataSet::FindField(const QString& name) const {
  for (const auto& f : fields_)
    if (f->fieldName_.compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(QStringLiteral("Field '%1' not found.").arg(name));
  return f;
}

// In the order of the base table's key columns; base columns are compared exactly, with case.
QStringList TDataSet::KeyFieldNames() const {
  QStringList out;
  if (!base_) return out;
  for (const QString& key : base_->KeyColumns)
    for (const auto& f : fields_)
      if (f->kind_ == fkData && f->baseColumn_ == key) out << f->fieldName_;
  return out;
}

// Lookup and calculated fields can only be added while closed, with names unique regardless of
// case; the next Open places them after the data fields.
TField* TDataSet::AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                                 TDataSet* lookupDataSet, const QString& lookupKeyFields,
                                 const QString& lookupResultField) {
  if (Active()) throw EDatabaseError(QStringLiteral("Cannot add field '%1' to an open data set.").arg(name));
  if (FindField(name)) throw EDatabaseError(QStringLiteral("Duplicate field name '%1'.").arg(name));
  auto field = std::make_unique<TField>(this, name, type, size, fkLookup);
  field->KeyFields = keyFields;
  field->LookupDataSet = lookupDataSet;
  field->LookupKeyFields = lookupKeyFields;
  field->LookupResultField = lookupResultField;
  fields_.push_back(std::move(field));
  return fields_.back().get();
}

TField* TDataSet::AddCalculatedField(const QString& name, TFieldType type, int size) {
  if (Active()) throw EDatabaseError(QStringLiteral("Cannot add field '%1' to an open data set.").arg(name));
  if (FindField(name)) throw EDatabaseError(QStringLiteral("Duplicate field name '%1'.").arg(name));
  fields_.push_back(std::make_unique<TField>(this, name, type, size, fkCalculated));
  return fields_.back().get();
}

// Drops lookup and calculated fields and keeps the data fields.
void TDataSet::ClearFieldDefinitions() {
  if (Active()) throw EDatabaseError(QStringLiteral("Cannot remove fields of an open data set."));
  std::erase_if(fields_, [](const std::unique_ptr<TField>& f) { return f->kind_ != fkData; });
}

bool TDataSet::HasCalculatedFields() const {
  for (const auto& f : fields_)
    if (f->kind_ == fkCalculated) return true;
  return false;
}

// --- Reading values ----------------------------------------------------------------------

int TDataSet::ReadRowId() const {
  // The order matters: inside OnCalcFields the row being calculated wins even while editing, then
  // an override such as ValueAt's, then the edit buffer, then the cursor row.
  if (calculating_) return calcRow_;
  if (readRowOverride_ != kNoOverride) return readRowOverride_;
  if (state_ == dsEdit || state_ == dsInsert) return kEditBuffer;
  if (current_ < 0 || current_ >= static_cast<int>(view_.size())) return kNoRow;
  return view_[current_];
}

QVariant& TDataSet::Cell(int rowId, int column) const {
  // Returns a reference so EnsureCalculated can write calculated cells in place.
  if (rowId == kEditBuffer) return editBuffer_[column];
  return rows_->Row(rowId)[column];
}

QVariant TDataSet::FieldValue(const TField* field) const {
  // A field of another data set reads as null.
  if (!Active() || field->dataSet_ != this) return QVariant();
  if (field->kind_ == fkLookup) return LookupValue(field);
  const int rowId = ReadRowId();
  if (rowId == kNoRow || field->column_ < 0 || field->column_ >= storedColumns_) return QVariant();
  // Not inside OnCalcFields, where working the fields out again would re-enter the handler.
  if (field->kind_ == fkCalculated && !calculating_) EnsureCalculated(rowId);
  return field->NormalizeValue(Cell(rowId, field->column_));
}

QVariant TDataSet::FieldOldValue(const TField* field) const {
  // An inserted row has no old value; a data field being edited reads the stored row instead of
  // the edit buffer; anything else reads as FieldValue does.
  if (state_ == dsInsert) return QVariant();
  if (state_ == dsEdit && field->kind_ == fkData && current_ >= 0) {
    TRestore<int> row(readRowOverride_, view_[current_]);
    return FieldValue(field);
  }
  return FieldValue(field);
}

void TDataSet::EnsureCalculated(int rowId) const {
  // Each row is calculated once, until Scrolled clears its flag.
  if (rowId == kNoRow || calculating_ || !OnCalcFields || !HasCalculatedFields()) return;
  // The edit buffer has its own flag, editCalculated_; stored rows use rows_->calculated by row
  // id.
  if (rowId == kEditBuffer ? editCalculated_ : rows_->calculated[rowId] != 0) return;
  for (const auto& f : fields_)
    if (f->kind_ == fkCalculated) Cell(rowId, f->column_) = QVariant();
  {
    // Reading is const, but the handler gets a mutable set and runs with the state at
    // dsCalcFields; the restores put back the state, the flag and the row afterwards.
    TDataSet* self = const_cast<TDataSet*>(this);
    TRestore<bool> calc(calculating_, true);
    TRestore<int> row(calcRow_, rowId);
    TRestore<TDataSetState> state(self->state_, dsCalcFields);
    OnCalcFields(*self);
  }
  if (rowId == kEditBuffer) editCalculated_ = true;
  else rows_->calculated[rowId] = 1;
}

QVariant TDataSet::LookupValue(const TField* field) const {
  TDataSet* lookup = field->LookupDataSet;
  // The depth guard stops lookups whose data sets read each other from recursing without end.
  if (!lookup || !lookup->Active() || lookupDepth_ > kMaxNestingDepth) return QVariant();
  TRestore<int> depth(lookupDepth_, lookupDepth_ + 1);
  const QStringList keys = SplitNames(field->KeyFields);
  if (keys.isEmpty()) return QVariant();
  QVariantList values;
  for (const QString& key : keys) {
    const TField* kf = FindField(key);
    // A key field must be another field of this set; a missing key, or the field itself, gives
    // null.
    if (!kf || kf == field) return QVariant();
    values << FieldValue(kf);
  }
  try {
    // One key passes its bare value, several keys a list, which matches how FindRowIn unpacks
    // them.
    return lookup->Lookup(field->LookupKeyFields, keys.size() == 1 ? values[0] : QVariant(values),
                          field->LookupResultField);
  } catch (const EDatabaseError&) {
    return QVariant();  // a definition naming unknown fields shows nothing
  }
}

QVariant TDataSet::ValueAt(int row, const TField* field) const {
  // row is a 0-based view position; rows up to it are read first, and the row being edited shows
  // its edit buffer.
  if (!Active() || !field || row < 0) return QVariant();
  EnsureRows(static_cast<long long>(row) + 1);
  if (row >= static_cast<int>(view_.size())) return QVariant();
  const bool editing = (state_ == dsEdit && row == current_);
  TRestore<int> over(readRowOverride_, editing ? kEditBuffer : view_[row]);
  return FieldValue(field);
}

QVariant TDataSet::ValueAt(int row, const QString& fieldName) const { return ValueAt(row, FindField(fieldName)); }

QString TDataSet::DisplayTextAt(int row, const TField* field) const {
  if (!Active() || !field || row < 0) return QString();
  EnsureRows(static_cast<long long>(row) + 1);
  if (row >= static_cast<int>(view_.size())) return QString();
  const bool editing = (state_ == dsEdit && row == current_);
  TRestore<int> over(readRowOverride_, editing ? kEditBuffer : view_[row]);
  return field->DisplayText();
}

// --- Sorting, filtering, searching -------------------------------------------------------

void TDataSet::SetIndexFieldNames(const QString& names) {
  if (names == indexFieldNames_) return;
  // On a closed set the names are only stored; an open set must be in browse mode and is reordered
  // at once.
  if (!Active()) {
    indexFieldNames_ = names;
    return;
  }
  CheckBrowseMode();
  const int currentRow = current_ >= 0 ? view_[current_] : -1;
  const QString old = indexFieldNames_;
  indexFieldNames_ = names;
  try {
    RebuildView();
  } catch (...) {
    indexFieldNames_ = old;
    RebuildView();
    throw;
  }
  const auto it = std::find(view_.begin(), view_.end(), currentRow);
  // The cursor stays on the same row id when it is still in the view; otherwise it goes to the
  // first row.
  current_ = it == view_.end() ? (view_.empty() ? -1 : 0) : static_cast<int>(it - view_.begin());
  bof_ = eof_ = view_.empty();
  emit dataChanged(nullptr);
}

void TDataSet::SetFilter(const QString& filter) {
  QString error;
  std::unique_ptr<TFilterExpression> parsed;
  // An empty filter text leaves filter_ null, so every row passes.
  if (!filter.trimmed().isEmpty()) {
    parsed = TFilterExpression::Parse(filter, &error);
    if (!parsed) {
      error = QStringLiteral("%1 (filter: \"%2\")").arg(error, filter);
      // A filter that does not parse is still installed, matching no row and holding the message,
      // and the error is thrown only after it has been applied.
      parsed = TFilterExpression::MatchingNothing(error);
    }
  }
  // This check comes before the assignment, so a throw here keeps the old filter.
  if (Active()) CheckBrowseMode();
  filterText_ = filter;
  filter_ = std::move(parsed);
  if (Active() && filtered_) {
    RebuildView();
    First();
  }
  if (!error.isEmpty()) throw EDatabaseError(error);
}

QString TDataSet::FilterError() const { return filter_ ? filter_->Refusal() : QString(); }

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  // Changing the filter or switching it rebuilds the view and returns to the first row.
  if (Active()) {
    RebuildView();
    First();
  }
}

bool TDataSet::RowMatchesFilter(int rowId) const {
  TRestore<int> over(readRowOverride_, rowId);
  // Names that match no field are reported through found.
  return filter_->Matches([this](const QString& name, bool* found) {
    const TField* f = FindField(name);
    *found = f != nullptr;
    return f ? FieldValue(f) : QVariant();
  });
}

// Returns a view position, or -1; unknown key fields throw. Rows are compared one by one, in view
// order.
int TDataSet::FindRowIn(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) const {
  if (!Active()) return -1;
  std::vector<const TField*> fields;
  for (const QString& name : SplitNames(keyFields)) fields.push_back(FieldByName(name));
  if (fields.empty()) return -1;
  QVariantList values;
  // Several fields take keyValues as a list; one field takes it as is, unless it is itself a list.
  // Fields "A;B" with the single value 5 gives one value for two fields and throws.
  if (fields.size() > 1 || keyValues.metaType().id() == QMetaType::QVariantList) values = keyValues.toList();
  else values << keyValues;
  if (values.size() != static_cast<int>(fields.size()))
    throw EDatabaseError(QStringLiteral("%1 key values given for %2 key fields.").arg(values.size()).arg(fields.size()));
  for (int row = 0;; ++row) {
    if (row >= static_cast<int>(view_.size())) {
      EnsureRows(static_cast<long long>(row) + 1);  // rows not read yet, a page at a time
      // Stops once asking for the next row adds none.
      if (row >= static_cast<int>(view_.size())) break;
    }
    TRestore<int> over(readRowOverride_, view_[row]);
    bool all = true;
    for (size_t k = 0; all && k < fields.size(); ++k)
      all = LocateMatches(*fields[k], FieldValue(fields[k]), values[static_cast<int>(k)],
                          options.Has(loCaseInsensitive), options.Has(loPartialKey));
    if (all) return row;
  }
  return -1;
}

int TDataSet::FindRow(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) const {
  return FindRowIn(keyFields, keyValues, options);
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  // The cursor moves only on a match.
  const int row = FindRowIn(keyFields, keyValues, options);
  if (row < 0) return false;
  current_ = row;
  bof_ = eof_ = false;
  Scrolled();
  return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField) const {
  // No locate options are passed; an unknown result field throws only once a row has matched.
  const int row = FindRowIn(keyFields, keyValues, {});
  if (row < 0) return QVariant();
  return ValueAt(row, FieldByName(resultField));
}

// --- Master/detail -----------------------------------------------------------------------

void TDataSet::SetMasterSource(TDataSource* masterSource) {
  SetMasterSource(masterSource ? masterSource->DataSet() : nullptr);
}

void TDataSet::SetMasterSource(TDataSet* master) {
  // A set cannot be its own master; setting the same master again changes nothing.
  if (master == this) master = nullptr;
  if (master == master_) return;
  for (const QMetaObject::Connection& c : masterConnections_) disconnect(c);
  masterConnections_.clear();
  master_ = master;
  if (master) {
    // Eight master signals all lead to MasterChanged, and the call below fetches once at once.
    for (auto signal : {&TDataSet::afterScroll, &TDataSet::afterOpen, &TDataSet::afterClose, &TDataSet::afterPost,
                        &TDataSet::afterDelete, &TDataSet::afterRefresh, &TDataSet::afterInsert,
                        &TDataSet::afterCancel})
      masterConnections_.push_back(connect(master, signal, this, &TDataSet::MasterChanged));
  }
  MasterChanged();
}

void TDataSet::SetMasterFields(const QString& fields) {
  if (fields == masterFields_) return;
  masterFields_ = fields;
  MasterChanged();
}

// Runs from the master's signals, so nothing may be thrown from here: a failure leaves the
// detail empty and is kept in LastError().
void TDataSet::MasterChanged() {
  // followingMaster_ blocks re-entry, such as a cycle of sets that are each other's masters.
  if (!Active() || followingMaster_) return;
  TRestore<bool> following(followingMaster_, true);
  try {
    CheckBrowseMode();
    FetchRows();
    StartView();
    lastError_.clear();
  } catch (const std::exception& e) {
    // A pending edit or insert is dropped without being posted.
    if (state_ == dsEdit || state_ == dsInsert) {
      editBuffer_.clear();
      SetState(dsBrowse);
    }
    lastError_ = QString::fromUtf8(e.what());
    StopReading();
    // An empty store with storedColumns_ columns keeps the fields pointing at a row layout that
    // still fits.
    rows_ = std::make_unique<TRowStore>();
    rows_->columns = storedColumns_;
    view_.clear();
  }
  // Whether the fetch succeeded or failed, the cursor goes back to the first row.
  current_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  Scrolled();
}

}  // namespace ovaro
