#pragma once
// Field data types as stored in projects (a uint8 ordinal each), their names, and how the
// column types that the database drivers report are read as one of them.

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace ovaro {

enum TFieldType : uint8_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftCursor = 22,
  ftFixedChar = 23,
  ftWideString = 24,
  ftLargeint = 25,
  ftADT = 26,
  ftArray = 27,
  ftReference = 28,
  ftDataSet = 29,
  ftOraBlob = 30,
  ftOraClob = 31,
  ftVariant = 32,
  ftInterface = 33,
  ftIDispatch = 34,
  ftGuid = 35,
  ftTimeStamp = 36,
  ftFMTBcd = 37,
  ftFixedWideChar = 38,
  ftWideMemo = 39,
  ftOraTimeStamp = 40,
  ftOraInterval = 41,
  ftLongWord = 42,
  ftShortint = 43,
  ftByte = 44,
  ftExtended = 45,
  ftConnection = 46,
  ftParams = 47,
  ftStream = 48,
  ftTimeStampOffset = 49,
  ftObject = 50,
  ftSingle = 51,
};

inline constexpr uint8_t kMaxFieldType = ftSingle;

// "ftString"...; an ordinal past the table gives "ftUnknown".
QString FieldTypeName(uint8_t type);
// The ordinal named (exact spelling, the "ft" prefix included); ftUnknown when none.
TFieldType FieldTypeFromName(const QString& name);
// A stored ordinal as a type; out-of-range ordinals read as ftUnknown.
TFieldType FieldTypeFromOrdinal(uint8_t ordinal);

// The families the rest of the data layer treats alike.
bool IsIntegerFieldType(TFieldType type);   // Smallint, Integer, Word, AutoInc, Largeint, LongWord, Shortint, Byte
bool IsFloatFieldType(TFieldType type);     // Float, Currency, BCD, FMTBcd, Extended, Single
bool IsNumericFieldType(TFieldType type);   // integer or float kinds
bool IsDateTimeFieldType(TFieldType type);  // Date, Time, DateTime, TimeStamp, OraTimeStamp, TimeStampOffset
bool IsStringFieldType(TFieldType type);    // String, FixedChar, WideString, FixedWideChar, Guid
bool IsMemoFieldType(TFieldType type);      // Memo, FmtMemo, WideMemo, OraClob
bool IsBlobFieldType(TFieldType type);      // binary and memo kinds kept as whole values

// The Qt type a value of this field type is held as (QString for strings and memos,
// QByteArray for binary kinds, qlonglong for integers, double for float kinds, bool,
// QDate, QTime, QDateTime). Unknown and exotic kinds hold whatever the driver gave.
QMetaType FieldValueMetaType(TFieldType type);

struct TColumnType {
  TFieldType Type = ftUnknown;
  int Size = 0;  // characters for strings, decimals for BCD, 0 when it does not apply
};

// The size given to text columns declared without a length (TEXT, varchar): what grids
// size their columns by. Nothing is cut to it.
inline constexpr int kUnboundedTextSize = 255;

// An SQLite declared column type ("VARCHAR(40)", "INTEGER", "DATETIME", "" ...).
// TEXT and VARCHAR(n) are ftWideString (size n); MEMO, CLOB and LONGTEXT ftWideMemo.
// INTEGER is ftInteger (the usual 32-bit integer of the platform; values are still held
// as 64-bit so nothing is cut); BIGINT/INT8 ftLargeint; an INTEGER PRIMARY KEY column
// (the row id, assigned by the database) is ftAutoInc, with or without AUTOINCREMENT.
// Unknown declarations fall back on SQLite's affinity rules.
TColumnType ColumnTypeFromSqlite(const QString& declaredType, bool integerPrimaryKey);

// A PostgreSQL column: the type's OID as libpq reports it, the length Qt derived from the
// type modifier (varchar(n) gives n, numeric(p,s) gives p with precision s), and whether
// its default draws from a sequence or it is an identity column (serial kinds).
TColumnType ColumnTypeFromPostgres(int typeOid, int length, int precision, bool serial);

// A column of a computed result that no declaration describes: read from the Qt type.
TColumnType ColumnTypeFromMetaType(QMetaType type);

}  // namespace ovaro
