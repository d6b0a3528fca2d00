/*
 * Writes field-definition records and lists of them to a TStream, and reads them back in the same
 * order. A lookup field or calculated field is a record: an int32 version 0, then its fields, the
 * whole run inside GuardedRecord with a save or load code of its own. Parameter, term and format
 * entries are only strings. Every list is an int32 count followed by its entries, and readers pass
 * ReadCount the smallest size one entry can take, from the constants below.
 */
#include "data_set_records.h"

#include <cerrno>
#include <initializer_list>

#include "model/guarded.h"
#include "model/primitives.h"

namespace ovaro {

namespace {

// Smallest stored sizes, so a count is checked against the bytes left before anything
// is allocated for it.
constexpr int64_t kStringBytes = 4;
// Version, name, one type byte, size and four strings: 4 + 4 + 1 + 4 + 16 = 29 bytes.
constexpr int64_t kTableFieldBytes = 4 + kStringBytes + 1 + 4 + 4 * kStringBytes;
// Version, name, type byte, size and the two term counts of empty lists: 4 + 4 + 1 + 4 + 4 + 4 =
// 21 bytes.
constexpr int64_t kTableCalFieldBytes = 4 + kStringBytes + 1 + 4 + 4 + 4;
constexpr int64_t kCalFieldParamBytes = 3 * kStringBytes;
constexpr int64_t kSQLParamBytes = 3 * kStringBytes;
constexpr int64_t kFieldFormatBytes = 2 * kStringBytes;

// Ordinals past the last type can only come from a damaged file.
TFieldType ReadFieldType(TStream& s) {
  const uint8_t v = s.ReadU8();
  // The byte is checked before the cast, so a value past kMaxFieldType is never turned into a
  // TFieldType.
  if (v > kMaxFieldType) TStream::Fail(EINVAL, "field type out of range");
  return static_cast<TFieldType>(v);
}

// Writes the strings in the order given, which the matching GetStrings call must repeat; the
// constant true lets it serve as an entry writer for WriteList.
bool PutStrings(TStream& s, std::initializer_list<const QString*> fields) {
  for (const QString* f : fields) PutString(s, *f);
  return true;
}

bool GetStrings(TStream& s, std::initializer_list<QString*> fields) {
  for (QString* f : fields) *f = GetString(s);
  return true;
}

// An int32 count, then each entry; a false from an entry (a record that reported its
// own failure) ends the list.
template <class T, class F>
bool WriteList(TStream& s, const std::vector<T>& list, F writeOne) {
  s.WriteI32(static_cast<int32_t>(list.size()));
  for (const T& entry : list)
    if (!writeOne(entry)) return false;
  return true;
}

// The list is replaced: emptied first, then filled with the entries read so far.
template <class T, class F>
bool ReadList(TStream& s, std::vector<T>& list, int64_t minEntryBytes, F readOne) {
  list.clear();
  const int32_t n = s.ReadCount(minEntryBytes);
  for (int32_t i = 0; i < n; ++i) {
    T entry;
    // A failed entry is dropped, and the list keeps the entries read before it.
    if (!readOne(entry)) return false;
    list.push_back(std::move(entry));
  }
  return true;
}

void WriteCalFieldParams(TStream& s, const std::vector<TCalFieldParam>& list) {
  WriteList(s, list, [&](const TCalFieldParam& p) { return PutStrings(s, {&p.Multiply, &p.FieldName, &p.Divide}); });
}

void ReadCalFieldParams(TStream& s, std::vector<TCalFieldParam>& list) {
  ReadList(s, list, kCalFieldParamBytes,
           [&](TCalFieldParam& p) { return GetStrings(s, {&p.Multiply, &p.FieldName, &p.Divide}); });
}

}  // namespace

bool WriteTableField(TStream* stream, const TTableField& field) {
  return GuardedRecord(kCodeTableFieldSave, [&] {
    TStream& s = NeedStream(stream);
    // Version 0, which ReadVersion checks when the record is read back.
    s.WriteI32(0);
    PutString(s, field.FieldName);
    // The type goes out as one byte; ReadFieldType reads it back and checks its range.
    s.WriteU8(field.FieldType);
    s.WriteI32(field.FieldSize);
    PutString(s, field.KeyFields);
    PutString(s, field.LookupDataSet);
    PutString(s, field.LookupKeyFields);
    PutString(s, field.LookupResultField);
    return true;
  });
}

bool ReadTableField(TStream* stream, TTableField& field) {
  return GuardedRecord(kCodeTableFieldLoad, [&] {
    TStream& s = NeedStream(stream);
    if (!ReadVersion(s)) return false;
    field.FieldName = GetString(s);
    // Fields are assigned as they are read, so a failure part way leaves the earlier fields of the
    // passed record already replaced.
    field.FieldType = ReadFieldType(s);
    field.FieldSize = s.ReadI32();
    field.KeyFields = GetString(s);
    field.LookupDataSet = GetString(s);
    field.LookupKeyFields = GetString(s);
    field.LookupResultField = GetString(s);
    return true;
  });
}

bool WriteTableCalField(TStream* stream, const TTableCalField& field) {
  return GuardedRecord(kCodeTableCalFieldSave, [&] {
    TStream& s = NeedStream(stream);
    s.WriteI32(0);
    PutString(s, field.FieldName);
    s.WriteU8(field.FieldType);
    s.WriteI32(field.FieldSize);
    // Plus terms come before minus terms, each list as a count and three strings per term;
    // ReadTableCalField reads them in this order.
    WriteCalFieldParams(s, field.PlusFields);
    WriteCalFieldParams(s, field.MinusFields);
    return true;
  });
}

bool ReadTableCalField(TStream* stream, TTableCalField& field) {
  return GuardedRecord(kCodeTableCalFieldLoad, [&] {
    TStream& s = NeedStream(stream);
    if (!ReadVersion(s)) return false;
    field.FieldName = GetString(s);
    field.FieldType = ReadFieldType(s);
    field.FieldSize = s.ReadI32();
    ReadCalFieldParams(s, field.PlusFields);
    ReadCalFieldParams(s, field.MinusFields);
    return true;
  });
}

bool WriteTableFields(TStream& s, const std::vector<TTableField>& list) {
  return WriteList(s, list, [&](const TTableField& f) { return WriteTableField(&s, f); });
}

bool ReadTableFields(TStream& s, std::vector<TTableField>& list) {
  // Each lookup field takes at least 29 bytes, so a count of 10 needs at least 290 bytes left in
  // the stream.
  return ReadList(s, list, kTableFieldBytes, [&](TTableField& f) { return ReadTableField(&s, f); });
}

bool WriteTableCalFields(TStream& s, const std::vector<TTableCalField>& list) {
  return WriteList(s, list, [&](const TTableCalField& f) { return WriteTableCalField(&s, f); });
}

bool ReadTableCalFields(TStream& s, std::vector<TTableCalField>& list) {
  return ReadList(s, list, kTableCalFieldBytes, [&](TTableCalField& f) { return ReadTableCalField(&s, f); });
}

void WriteSQLParams(TStream& s, const std::vector<TSQLParam>& list) {
  WriteList(s, list, [&](const TSQLParam& p) { return PutStrings(s, {&p.Name, &p.ObjectName, &p.FieldName}); });
}

void ReadSQLParams(TStream& s, std::vector<TSQLParam>& list) {
  ReadList(s, list, kSQLParamBytes, [&](TSQLParam& p) { return GetStrings(s, {&p.Name, &p.ObjectName, &p.FieldName}); });
}

void WriteFieldFormats(TStream& s, const std::vector<TFieldFormat>& list) {
  WriteList(s, list, [&](const TFieldFormat& f) { return PutStrings(s, {&f.FieldName, &f.Format}); });
}

void ReadFieldFormats(TStream& s, std::vector<TFieldFormat>& list) {
  ReadList(s, list, kFieldFormatBytes, [&](TFieldFormat& f) { return GetStrings(s, {&f.FieldName, &f.Format}); });
}

}  // namespace ovaro
