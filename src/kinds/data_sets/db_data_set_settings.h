#pragma once
// The stored settings of the table and query kinds. Widget-free, so the web pages read
// the same payloads.
//
// Each struct holds exactly what its payload carries, in stored order. Active is the
// open state as written (the component refills it from the live data set before a
// save); reading it never opens anything.

#include <QString>
#include <cstdint>
#include <vector>

#include "kinds/core/payload.h"
#include "data/data_set.h"  // TLockType
#include "data/data_set_records.h"
#include "platform/byte_stream.h"

namespace ovaro {

inline constexpr TPayloadCodes kDBTableCodes{4061, 4062};
inline constexpr TPayloadCodes kDBQueryCodes{4063, 4064};

struct TDBTableSettings {
  std::vector<TFieldFormat> FieldFormats;
  TLockType LockType = ltOptimistic;
  std::vector<TTableCalField> CalFields;
  QString DatabaseName;
  bool Active = false;
  QString Filter;
  bool Filtered = false;
  QString IndexFieldNames;
  // Carried for the files that have one; sorting goes by IndexFieldNames.
  QString IndexName;
  QString MasterFields;
  QString TableName;
  QString MasterSource;
  std::vector<TTableField> Fields;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBTableSettings&) const = default;
};

struct TDBQuerySettings {
  std::vector<TFieldFormat> FieldFormats;
  TLockType LockType = ltOptimistic;
  std::vector<TTableCalField> CalFields;
  std::vector<TSQLParam> Params;
  QString DatabaseName;
  bool Active = false;
  QString SQL;  // as designed, with the parameter words in it
  std::vector<TTableField> Fields;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TDBQuerySettings&) const = default;
};

}  // namespace ovaro
