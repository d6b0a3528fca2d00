/*
 * Writes and reads the table and query settings field by field in a fixed order, so each Read must
 * mirror its Write exactly. A failing calculated-field or field list ends the call with false, and
 * the fields already read stay assigned.
 */
#include "db_data_set_settings.h"

#include "model/primitives.h"

namespace ovaro {

bool TDBTableSettings::Write(TStream& s) const {
  WriteFieldFormats(s, FieldFormats);
  s.WriteU8(LockType);
  if (!WriteTableCalFields(s, CalFields)) return false;
  PutString(s, DatabaseName);
  s.WriteBool(Active);
  PutString(s, Filter);
  s.WriteBool(Filtered);
  PutString(s, IndexFieldNames);
  PutString(s, IndexName);
  PutString(s, MasterFields);
  PutString(s, TableName);
  PutString(s, MasterSource);
  // The field list goes last, and its result is the call's result.
  return WriteTableFields(s, Fields);
}

bool TDBTableSettings::Read(TStream& s) {
  ReadFieldFormats(s, FieldFormats);
  // The bound given is one past ltBatchOptimistic, matching the single byte Write stores.
  LockType = ReadStoredEnum<TLockType>(s, ltBatchOptimistic + 1);
  if (!ReadTableCalFields(s, CalFields)) return false;
  DatabaseName = GetString(s);
  Active = s.ReadBool();
  Filter = GetString(s);
  Filtered = s.ReadBool();
  IndexFieldNames = GetString(s);
  IndexName = GetString(s);
  MasterFields = GetString(s);
  TableName = GetString(s);
  MasterSource = GetString(s);
  return ReadTableFields(s, Fields);
}

bool TDBQuerySettings::Write(TStream& s) const {
  WriteFieldFormats(s, FieldFormats);
  s.WriteU8(LockType);
  if (!WriteTableCalFields(s, CalFields)) return false;
  // Parameters sit between the calculated fields and DatabaseName; moving this call would shift
  // every later field of stored queries.
  WriteSQLParams(s, Params);
  PutString(s, DatabaseName);
  s.WriteBool(Active);
  PutString(s, SQL);
  return WriteTableFields(s, Fields);
}

bool TDBQuerySettings::Read(TStream& s) {
  ReadFieldFormats(s, FieldFormats);
  LockType = ReadStoredEnum<TLockType>(s, ltBatchOptimistic + 1);
  if (!ReadTableCalFields(s, CalFields)) return false;
  ReadSQLParams(s, Params);
  DatabaseName = GetString(s);
  Active = s.ReadBool();
  SQL = GetString(s);
  return ReadTableFields(s, Fields);
}

}  // namespace ovaro
