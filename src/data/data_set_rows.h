#pragma once
// The row storage behind a data set (internal to the data set's own files): the cells of
// the fetched rows side by side, so a row costs its values and nothing more; and the
// pending result the rows after them come from.

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/data_set.h"

namespace ovaro {

// Restores a value when the scope ends, whichever way it ends.
template <typename T>
class TRestore {
 public:
  TRestore(T& target, T value) : target_(target), old_(target) { target_ = value; }
  ~TRestore() { target_ = old_; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& target_;
  T old_;
};

struct TDataSet::TRowStore {
  // Rows live in blocks of kBlockRows, so fetching never moves the rows already read
  // (a growing single array would copy every value at each doubling).
  static constexpr int kBlockShift = 10;
  static constexpr int kBlockRows = 1 << kBlockShift;

  int columns = 0;
  std::vector<std::unique_ptr<QVariant[]>> blocks;
  std::vector<uint8_t> calculated;  // per row: calculated fields are up to date
  std::vector<int> order;           // the live rows in fetch (and insertion) order

  int Count() const { return static_cast<int>(calculated.size()); }
  QVariant* Row(int id) {
    return blocks[static_cast<size_t>(id) >> kBlockShift].get() + static_cast<size_t>(id & (kBlockRows - 1)) * columns;
  }
  // A new row of null cells; its id.
  int Add() {
    if ((Count() & (kBlockRows - 1)) == 0)
      blocks.push_back(std::make_unique<QVariant[]>(static_cast<size_t>(kBlockRows) * std::max(columns, 1)));
    calculated.push_back(0);
    return Count() - 1;
  }
};

// The statement whose rows are still being read: forward-only, so the driver holds one
// row at a time (PostgreSQL streams it in single-row mode).
struct TDataSet::TRowReader {
  QSqlQuery query;
  int columns = 0;       // result columns that are data fields
  bool locator = false;  // one more result column: the hidden row locator
  QString connection;    // the Qt connection name
  bool postgres = false;
  QString file;          // SQLite: the database file, resolved; empty otherwise

  explicit TRowReader(const QSqlDatabase& db) : query(db) {}
};

}  // namespace ovaro
