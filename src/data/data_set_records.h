#pragma once
// The field-definition records a table or query carries: lookup fields, calculated
// fields with their terms, query parameters and display formats. Widget-free, so the
// web pages read the same definitions.
//
// TTableField and TTableCalField are records of their own (a version 0, their own
// location codes); the other three are entries written inside the payload that lists
// them, without a version.

#include <QString>
#include <cstdint>
#include <vector>

#include "data/field_types.h"
#include "platform/byte_stream.h"

namespace ovaro {

enum : int {
  kCodeTableFieldSave = 4113,
  kCodeTableFieldLoad = 4114,
  kCodeTableCalFieldSave = 4131,
  kCodeTableCalFieldLoad = 4132,
};

// A lookup field to add to the data set.
struct TTableField {
  QString FieldName;
  TFieldType FieldType = ftUnknown;
  int32_t FieldSize = 0;  // for string types
  QString KeyFields;
  QString LookupDataSet;  // object name of the data set looked up in
  QString LookupKeyFields;
  QString LookupResultField;

  bool operator==(const TTableField&) const = default;
};

// One term of a calculated field: Multiply x FieldName / Divide, each text a number or
// a field name.
struct TCalFieldParam {
  QString Multiply;
  QString FieldName;
  QString Divide;

  bool operator==(const TCalFieldParam&) const = default;
};

// A calculated field: the sum of its plus terms less the sum of its minus terms.
struct TTableCalField {
  QString FieldName;
  TFieldType FieldType = ftUnknown;
  int32_t FieldSize = 0;
  std::vector<TCalFieldParam> PlusFields;
  std::vector<TCalFieldParam> MinusFields;

  bool operator==(const TTableCalField&) const = default;
};

// A query parameter: the word Name in the SQL is replaced by the value of the form
// object ObjectName (of its field FieldName when that object is a data set).
struct TSQLParam {
  QString Name;
  QString ObjectName;
  QString FieldName;

  bool operator==(const TSQLParam&) const = default;
};

// A display format for the field FieldName (compared without regard to case); an
// empty Format is ignored.
struct TFieldFormat {
  QString FieldName;
  QString Format;

  bool operator==(const TFieldFormat&) const = default;
};

// The two records with a version of their own. Each traps its failures, reports them
// once with its own code and returns false; a version other than 0 shows the data
// version error instead.
bool WriteTableField(TStream* stream, const TTableField& field);
bool ReadTableField(TStream* stream, TTableField& field);
bool WriteTableCalField(TStream* stream, const TTableCalField& field);
bool ReadTableCalField(TStream* stream, TTableCalField& field);

// Lists as payloads store them: an int32 count, then the entries. The record lists
// return false when a record failed (already reported); the entry lists throw
// EStreamError for the enclosing payload to report. Readers replace the list.
bool WriteTableFields(TStream& s, const std::vector<TTableField>& list);
bool ReadTableFields(TStream& s, std::vector<TTableField>& list);
bool WriteTableCalFields(TStream& s, const std::vector<TTableCalField>& list);
bool ReadTableCalFields(TStream& s, std::vector<TTableCalField>& list);
void WriteSQLParams(TStream& s, const std::vector<TSQLParam>& list);
void ReadSQLParams(TStream& s, std::vector<TSQLParam>& list);
void WriteFieldFormats(TStream& s, const std::vector<TFieldFormat>& list);
void ReadFieldFormats(TStream& s, std::vector<TFieldFormat>& list);

}  // namespace ovaro
