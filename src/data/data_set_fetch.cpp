// TDataSet: running the statement and reading its rows a page at a time, and keeping the
// pending results of a connection intact when another statement needs the connection.

#include <QFileInfo>
#include <QPointer>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <climits>

#include "data/data_set.h"
#include "data/data_set_rows.h"
#include "data/data_set_sql.h"

namespace ovaro {

namespace {

// The data sets of this thread with a pending result. Connections belong to one thread,
// so do their pending results.
std::vector<TDataSet*>& PendingReads() {
  thread_local std::vector<TDataSet*> pending;
  return pending;
}

// The file an SQLite connection works on, resolved, so two connections to one file are
// known as such; empty for an in-memory database and for other drivers.
QString SharedFileOf(const QSqlDatabase& db) {
  if (db.driverName() != QLatin1String("QSQLITE")) return QString();
  const QString name = db.databaseName();
  if (name.isEmpty() || name == QLatin1String(":memory:")) return QString();
  return QFileInfo(name).canonicalFilePath();
}

}  // namespace

void TDataSet::FetchRows() {
  StopReading();  // the rows are about to be replaced: what was pending is not wanted
  const QSqlDatabase db = Database();
  if (!db.isValid() || !db.isOpen()) throw EDatabaseError(QStringLiteral("The database connection is not open."));
  PrepareConnection(db, false);
  AnalyzeSource(db);
  QVariantList bound;
  const QString sql = SelectStatement(db, &bound);
  auto reader = std::make_unique<TRowReader>(db);
  QSqlQuery& q = reader->query;
  q.setForwardOnly(true);
  // Without values to bind the text runs as it is: on PostgreSQL a prepared statement
  // costs a round trip more.
  if (bound.isEmpty()) {
    if (!q.exec(sql)) throw EDatabaseError(q.lastError().text());
  } else {
    ExecPrepared(q, sql, bound);
  }
  const QSqlRecord record = q.record();
  reader->locator = base_ && !base_->Locator.isEmpty();
  reader->columns = record.count() - (reader->locator ? 1 : 0);
  if (base_) MapOutputColumns(base_->SelectList, reader->columns, base_.get());
  BuildFields(db, record, reader->columns);

  auto store = std::make_unique<TRowStore>();
  store->columns = storedColumns_;
  rows_ = std::move(store);
  view_.clear();
  reader->connection = db.connectionName();
  reader->postgres = db.driverName() == QLatin1String("QPSQL");
  reader->file = SharedFileOf(db);
  reader_ = std::move(reader);
  PendingReads().push_back(this);
}

void TDataSet::StopReading() {
  if (!reader_) return;
  std::erase(PendingReads(), this);
  reader_.reset();
}

void TDataSet::StartView() {
  TRestore<bool> quiet(announceRows_, false);
  RebuildView();
  if (reader_) ReadRows(pageSize_);
  EnsureRows(1);
}

int TDataSet::ReadRows(int count) {
  if (!reader_ || count <= 0) return 0;
  if (!Database().isOpen()) {
    StopReading();
    throw EDatabaseError(QStringLiteral("The database connection is not open."));
  }
  TRowReader& r = *reader_;
  const size_t viewBefore = view_.size();
  const bool filtering = filtered_ && filter_;
  QString failure;
  int read = 0;
  try {
    while (read < count) {
      if (!r.query.next()) {
        // The end of the result, or a driver failure (a result discarded by a statement
        // sent around this layer shows here too).
        if (r.query.lastError().isValid()) failure = r.query.lastError().text();
        StopReading();
        break;
      }
      const int id = rows_->Add();
      QVariant* row = rows_->Row(id);
      for (int c = 0; c < r.columns; ++c) row[c] = r.query.value(c);
      if (r.locator) row[locatorColumn_] = r.query.value(r.columns);
      rows_->order.push_back(id);
      ++read;
      if (!sortedView_ && (!filtering || RowMatchesFilter(id))) view_.push_back(id);
    }
  } catch (...) {
    if (announceRows_ && view_.size() > viewBefore) emit rowsFetched();
    throw;
  }
  if (announceRows_ && view_.size() > viewBefore) emit rowsFetched();
  if (!failure.isEmpty()) throw EDatabaseError(failure);
  return read;
}

void TDataSet::EnsureRows(long long count) const {
  TDataSet* self = const_cast<TDataSet*>(this);
  while (reader_ && static_cast<long long>(view_.size()) < count) self->ReadRows(pageSize_);
}

int TDataSet::FetchMore() {
  if (!Active()) return 0;
  const size_t before = view_.size();
  // A filter may hide a whole page: read on until a row shows or nothing is left.
  while (reader_ && view_.size() == before) ReadRows(pageSize_);
  return static_cast<int>(view_.size() - before);
}

void TDataSet::FetchAll() {
  if (Active()) ReadRows(INT_MAX);
}

bool TDataSet::IsEmpty() const {
  if (!Active()) return true;
  EnsureRows(1);
  return view_.empty();
}

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  const_cast<TDataSet*>(this)->FetchAll();
  return static_cast<int>(view_.size());
}

void TDataSet::PrepareConnection(const QSqlDatabase& db, bool write) {
  const bool postgres = db.driverName() == QLatin1String("QPSQL");
  if (!postgres && !write) return;
  const QString name = db.connectionName();
  const QString file = write ? SharedFileOf(db) : QString();
  // Reading to the end takes a data set off the list and tells its listeners, who may
  // close or free other data sets: work on a guarded copy.
  std::vector<QPointer<TDataSet>> pending;
  for (TDataSet* ds : PendingReads()) pending.emplace_back(ds);
  for (const QPointer<TDataSet>& ds : pending) {
    if (!ds || !ds->reader_ || (ds == this && !write)) continue;
    const TRowReader& r = *ds->reader_;
    if (r.connection == name || (!file.isEmpty() && r.file == file)) ds->FetchAll();
  }
}

}  // namespace ovaro
