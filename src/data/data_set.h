#pragma once
// TDataSet: a client-side cursor over the rows of one query or table.
//
// Rows are read forward-only, once, into compact storage, a page at a time: Open reads
// the first page (FetchPageSize() rows) and keeps the rest of the result pending; the
// rows after it are read when something reaches them (the cursor, ValueAt, a locate, a
// grid asking for more through FetchMore). RecordCount, Last, Append, sorting and every
// walk over all rows read the rest first. Rows once read stay: moving back, filtering
// and locating work on them without going back to the database.
//
// A pending result holds its connection: PostgreSQL carries one statement at a time, and
// on SQLite a write may or may not show in a read still under way. So before this layer
// sends a statement, the pending results it would disturb are read to their end: on
// PostgreSQL every pending result of the connection, before any statement; on SQLite
// the pending results of the same database file, before a write (a post, a delete,
// ExecSQL). A result the driver lost all the same (a statement sent around this layer)
// is an EDatabaseError on the next read, never a silently shorter data set. On SQLite a
// pending read also holds the file's shared lock (in rollback-journal mode), as any open
// statement does: another process's commit waits until the rows are read or the data
// set closes.
//
// Edits are posted through generated INSERT/UPDATE/DELETE statements with bound
// values and driver-quoted names, keyed on the base table's primary key (on SQLite, the
// row id when the table has none). A query is updatable only when its text is a plain
// SELECT from one table; anything else is read-only.
//
// Begin and end follow the platform's rules: Bof after Open, First, and a Prior that
// could not move; Eof after Last and a Next that could not move; both on an empty set.
// RecNo counts from 1 (-1 when inactive, empty, or inserting).
//
// Use a data set on one thread only: the one that opened its connection.

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "data/data_errors.h"
#include "data/field.h"
#include "data/field_types.h"

namespace ovaro {

class TFilterExpression;
class TDataSource;
struct TBaseTableInfo;

enum TDataSetState : uint8_t {
  dsInactive = 0,
  dsBrowse = 1,
  dsEdit = 2,
  dsInsert = 3,
  dsSetKey = 4,
  dsCalcFields = 5,
};

enum TLockType : uint8_t {
  ltUnspecified = 0,
  ltReadOnly = 1,
  ltPessimistic = 2,
  ltOptimistic = 3,
  ltBatchOptimistic = 4,
};

enum TLocateOption : uint8_t { loCaseInsensitive = 0, loPartialKey = 1 };

class TLocateOptions {
 public:
  TLocateOptions() = default;
  TLocateOptions(std::initializer_list<TLocateOption> options) {
    for (TLocateOption o : options) bits_ |= uint8_t(1u << o);
  }
  bool Has(TLocateOption option) const { return (bits_ >> option) & 1u; }

 private:
  uint8_t bits_ = 0;
};

class TDataSet : public QObject {
  Q_OBJECT

 public:
  explicit TDataSet(QObject* parent = nullptr);
  ~TDataSet() override;

  // --- Source -------------------------------------------------------------------------
  // The QSqlDatabase connection name (QSqlDatabase::database(name, false)).
  void SetDatabaseConnectionName(const QString& qtConnectionName);
  const QString& DatabaseConnectionName() const { return connectionName_; }
  QSqlDatabase Database() const;
  // A query: the SELECT to run, with values bound to its ? or :name placeholders.
  void SetCommandText(const QString& sql, const QVariantList& boundValues = {});
  const QString& CommandText() const { return commandText_; }
  const QVariantList& BoundValues() const { return boundValues_; }
  // A table: every row of it. Setting one clears the other.
  void SetTableName(const QString& tableName);
  const QString& TableName() const { return tableName_; }

  // --- Opening ------------------------------------------------------------------------
  // Runs the statement and reads its first page of rows; true when open. Throws
  // EDatabaseError with the driver's message when it cannot (the data set stays closed).
  bool Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active);
  // Runs a statement without a result set on this data set's connection; returns the
  // rows it touched (-1 when the driver cannot tell). Throws EDatabaseError.
  int ExecSQL(const QString& sql, const QVariantList& boundValues = {});

  // --- Cursor -------------------------------------------------------------------------
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves up to distance rows (negative: back); returns how far it moved.
  int MoveBy(int distance);
  int RecNo() const;
  void SetRecNo(int recNo);
  // Every row, the pending ones read first.
  int RecordCount() const;
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;

  // --- Reading by pages ---------------------------------------------------------------
  // Rows read per page; at least 1. Takes effect at the next read.
  void SetFetchPageSize(int rows) { pageSize_ = rows < 1 ? 1 : rows; }
  int FetchPageSize() const { return pageSize_; }
  // The rows read so far, as the cursor sees them (filtered, sorted); never reads.
  int FetchedRecordCount() const { return Active() ? static_cast<int>(view_.size()) : 0; }
  // Whether rows of the result are still pending.
  bool CanFetchMore() const { return reader_ != nullptr; }
  // Reads one more page (nothing when none is pending); the rows it added to the view.
  // Throws EDatabaseError when the driver fails half-way (the rows read stay).
  int FetchMore();
  void FetchAll();

  // --- Editing ------------------------------------------------------------------------
  TDataSetState State() const { return state_; }
  // Moving while editing posts a modified record and cancels an unmodified one.
  void Edit();
  void Append();
  void Insert();
  void Delete();
  void Post();
  void Cancel();
  // Fetches the rows again and keeps the current record (by key when the data set has
  // one, else by record number).
  void Refresh();
  bool Modified() const { return modified_; }
  bool CanModify() const;
  void SetLockType(TLockType lockType) { lockType_ = lockType; }
  TLockType LockType() const { return lockType_; }
  void SetReadOnly(bool readOnly) { lockType_ = readOnly ? ltReadOnly : ltUnspecified; }
  // The SQL names one table whose rows can be found again (a key, or SQLite's row id).
  bool IsUpdatable() const;
  // The base table the data set posts to; empty when it is read-only by its text.
  QString BaseTableName() const;

  // --- Fields -------------------------------------------------------------------------
  // Data fields first (in the order of the result), then calculated and lookup fields in
  // the order they were added. Field objects live as long as the data set: reopening
  // with the same columns keeps them.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* FieldAt(int index) const;
  std::vector<TField*> Fields() const;
  TField* FindField(const QString& name) const;  // case-insensitive; nullptr when none
  TField* FieldByName(const QString& name) const;  // throws EDatabaseError when none
  QStringList KeyFieldNames() const;

  // Fields whose values are worked out per row. Only while closed. The binding layer
  // fills their definitions from the stored records.
  TField* AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                         TDataSet* lookupDataSet, const QString& lookupKeyFields,
                         const QString& lookupResultField);
  TField* AddCalculatedField(const QString& name, TFieldType type, int size);
  void ClearFieldDefinitions();
  // Runs with State() dsCalcFields for a row whose calculated fields are wanted (when it
  // becomes current, after posting, and when a row is read without moving); it sets the
  // calculated fields with SetValue and must not move the cursor.
  std::function<void(TDataSet&)> OnCalcFields;
  // Runs at the start of every Open of a closed data set, before any row is read, so the
  // owner can put back the lookup and calculated fields it defines.
  std::function<void(TDataSet&)> BeforeOpen;

  // --- Sorting, filtering, searching --------------------------------------------------
  // "a;b" (each optionally followed by " DESC"): a stable sort of the fetched rows, NULLs
  // first, numbers by value, texts case-sensitively.
  void SetIndexFieldNames(const QString& names);
  const QString& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexName(const QString& name) { indexName_ = name; }
  const QString& IndexName() const { return indexName_; }
  // The filter is parsed and evaluated here, never sent to the database. A text that
  // cannot be parsed is kept all the same and matches no row while Filtered (a filtered
  // view never shows every row); SetFilter then throws EDatabaseError with the parser's
  // message and the filter text, which FilterError() also gives until the filter changes.
  void SetFilter(const QString& filter);
  const QString& Filter() const { return filterText_; }
  QString FilterError() const;
  void SetFiltered(bool filtered);
  bool Filtered() const { return filtered_; }
  // Moves to the first row whose keyFields ("a;b") equal keyValues (one value, or a
  // QVariantList with one per field); stays put and returns false when none does.
  bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
  // The row index (from 0) Locate would move to, or -1; nothing moves.
  int FindRow(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {}) const;
  // resultField of the first row whose keyFields equal keyValues; NULL when none.
  QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField) const;

  // --- Master/detail ------------------------------------------------------------------
  // The detail fetches the rows whose fields equal the master's current values, again
  // whenever the master moves or changes. MasterFields lists master fields ("a;b"); a
  // detail field of the same name is used, else "detail=master" pairs name both.
  void SetMasterSource(TDataSet* master);
  void SetMasterSource(TDataSource* masterSource);
  TDataSet* MasterSource() const { return master_; }
  void SetMasterFields(const QString& fields);
  const QString& MasterFields() const { return masterFields_; }

  // --- Reading without moving ---------------------------------------------------------
  // Row from 0 to RecordCount()-1 (pending rows up to it are read first). No event fires
  // and the cursor stays.
  QVariant ValueAt(int row, const TField* field) const;
  QVariant ValueAt(int row, const QString& fieldName) const;
  QString DisplayTextAt(int row, const TField* field) const;
  // The view index an inserted record will take when posted; -1 when not inserting.
  int InsertRow() const { return state_ == dsInsert ? insertAt_ : -1; }

  // The message of the last failure met while following a master (those cannot be
  // thrown from a signal); empty when the last re-fetch worked.
  const QString& LastError() const { return lastError_; }

 signals:
  void afterOpen();
  void afterClose();
  void afterScroll();
  void afterInsert();
  void afterEdit();
  void afterPost();
  void afterCancel();
  void afterDelete();
  void afterRefresh();
  // Rows were read and added at the end of the view (the cursor and the current record
  // stay); a view showing FetchedRecordCount() rows grows by them.
  void rowsFetched();
  // A field of the current record changed (field set), or what the current record
  // shows changed as a whole: a move, an open, a refresh (field nullptr).
  void dataChanged(TField* field);
  // A value of the current record was changed by an edit (field), or an edit undone
  // (nullptr); not emitted for moves.
  void recordChanged(TField* field);
  void stateChanged();
  // Just before posting: bound controls write their pending text into the fields.
  void updateData();

 private:
  friend class TField;
  struct TRowStore;
  struct TRowReader;

  // Which row the fields read now: a stored row id, kEditBuffer, or -1 for none.
  int ReadRowId() const;
  QVariant& Cell(int rowId, int column) const;
  QVariant FieldValue(const TField* field) const;
  QVariant FieldOldValue(const TField* field) const;
  void SetFieldValue(TField* field, const QVariant& value);
  QVariant LookupValue(const TField* field) const;
  void EnsureCalculated(int rowId) const;
  bool HasCalculatedFields() const;

  void CheckActive() const;
  void CheckBrowseMode();
  void CheckCanModify() const;
  void SetState(TDataSetState state);
  void AnalyzeSource(const QSqlDatabase& db);
  void FetchRows();
  // The view over the rows read, then the first page (with a filter: until a row shows
  // or none is left). Sorting reads every row first.
  void StartView();
  // Reads up to count rows of the pending result; the number read. At the end of the
  // result the pending statement is let go. Throws EDatabaseError on a driver failure.
  int ReadRows(int count);
  // Reads pages until the view holds count rows or nothing is pending.
  void EnsureRows(long long count) const;
  void StopReading();
  // Before a statement on db: reads to their end the pending results it would disturb
  // (see the header comment); a write includes this data set's own.
  void PrepareConnection(const QSqlDatabase& db, bool write);
  void BuildFields(const QSqlDatabase& db, const class QSqlRecord& record, int resultColumns);
  QString SelectStatement(const QSqlDatabase& db, QVariantList* bound) const;
  std::vector<std::pair<QString, QString>> MasterPairs() const;
  void RebuildView();
  void Scrolled();
  void MasterChanged();
  void DiscardRows();
  void BeginInsert(bool append);
  void PostRecord();  // Post after the controls were asked for their pending text
  void PostInsert();
  void PostUpdate();
  void DeleteRow(int rowId);
  QString KeyCondition(const QSqlDatabase& db) const;
  QVariantList KeyValuesOf(int rowId) const;
  void ApplyReturned(const class QSqlQuery& query, std::vector<QVariant>* buffer) const;
  bool RowMatchesFilter(int rowId) const;
  int FindRowIn(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) const;

  QString connectionName_;
  QString commandText_;
  QVariantList boundValues_;
  QString tableName_;

  TDataSetState state_ = dsInactive;
  TLockType lockType_ = ltUnspecified;
  std::vector<std::unique_ptr<TField>> fields_;
  int dataColumns_ = 0;    // data fields, stored first in each row
  int storedColumns_ = 0;  // data + calculated (+ the hidden row locator last, when used)
  int locatorColumn_ = -1;
  std::unique_ptr<TRowStore> rows_;
  std::unique_ptr<TRowReader> reader_;  // the pending result; nullptr once read to its end
  int pageSize_ = 256;
  bool sortedView_ = false;  // the view is sorted: every row was read
  bool announceRows_ = false;  // rowsFetched is emitted for rows read from now on
  std::unique_ptr<TBaseTableInfo> base_;

  std::vector<int> view_;  // stored row ids in the order shown (filtered, sorted)
  int current_ = -1;       // index into view_
  bool bof_ = true;
  bool eof_ = true;

  // Editing: the record being edited or inserted (all stored columns).
  mutable std::vector<QVariant> editBuffer_;
  std::vector<uint8_t> assigned_;  // per stored column: set during this edit
  mutable bool editCalculated_ = false;
  int insertAt_ = -1;  // view index the inserted row will take
  bool modified_ = false;
  bool savedBof_ = false;
  bool savedEof_ = false;

  // Rows read outside the cursor: a calculation in progress, a ValueAt, a search.
  mutable bool calculating_ = false;
  mutable int calcRow_ = -1;
  mutable int readRowOverride_;
  mutable int lookupDepth_ = 0;

  QString indexFieldNames_;
  QString indexName_;
  QString filterText_;
  bool filtered_ = false;
  std::unique_ptr<TFilterExpression> filter_;

  QPointer<TDataSet> master_;
  QString masterFields_;
  std::vector<QMetaObject::Connection> masterConnections_;
  bool followingMaster_ = false;
  QString lastError_;
};

}  // namespace ovaro
