#pragma once
// The row storage behind a data set (internal to the data set's own files): every cell of
// every fetched row in one array, so a row costs its values and nothing more.

#include <QVariant>
#include <cstdint>
#include <vector>

#include "data/data_set.h"

namespace ovaro {

struct TDataSet::TRowStore {
  int columns = 0;
  std::vector<QVariant> cells;      // row after row, columns cells each
  std::vector<uint8_t> calculated;  // per row: calculated fields are up to date
  std::vector<int> order;           // the live rows in fetch (and insertion) order

  int Count() const { return static_cast<int>(calculated.size()); }
  QVariant* Row(int id) { return cells.data() + static_cast<size_t>(id) * columns; }
  int Add() {
    cells.resize(cells.size() + columns);
    calculated.push_back(0);
    return Count() - 1;
  }
};

}  // namespace ovaro
