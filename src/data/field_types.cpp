/*
 * Maps the numeric field-type ordinals to names and to value categories, and derives a field type
 * and size from database column descriptions. The category predicates (integer, float, string,
 * memo, blob, date-time) drive FieldValueMetaType, which picks the single Qt type that field
 * values are converted to. The three column mappers turn a SQLite declared type, a PostgreSQL type
 * OID, or a Qt meta type into a TColumnType pair of field type and size. The SQLite mapper tries
 * exact declaration names before falling back to substring rules modelled on SQLite's type
 * affinity.
 */
#include "data/field_types.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <array>

namespace ovaro {

namespace {

// Indexed by TFieldType ordinal: FieldTypeName reads by index and FieldTypeFromName casts the
// index back, so the order must match the enum exactly.
constexpr std::array<const char*, kMaxFieldType + 1> kNames = {
    "ftUnknown",     "ftString",     "ftSmallint",        "ftInteger",   "ftWord",
    "ftBoolean",     "ftFloat",      "ftCurrency",        "ftBCD",       "ftDate",
    "ftTime",        "ftDateTime",   "ftBytes",           "ftVarBytes",  "ftAutoInc",
    "ftBlob",        "ftMemo",       "ftGraphic",         "ftFmtMemo",   "ftParadoxOle",
    "ftDBaseOle",    "ftTypedBinary", "ftCursor",         "ftFixedChar", "ftWideString",
    "ftLargeint",    "ftADT",        "ftArray",           "ftReference", "ftDataSet",
    "ftOraBlob",     "ftOraClob",    "ftVariant",         "ftInterface", "ftIDispatch",
    "ftGuid",        "ftTimeStamp",  "ftFMTBcd",          "ftFixedWideChar", "ftWideMemo",
    "ftOraTimeStamp", "ftOraInterval", "ftLongWord",      "ftShortint",  "ftByte",
    "ftExtended",    "ftConnection", "ftParams",          "ftStream",    "ftTimeStampOffset",
    "ftObject",      "ftSingle",
};

// The PostgreSQL type OIDs we tell apart (pg_type.oid, fixed since the types exist).
enum : int {
  kPgBool = 16, kPgBytea = 17, kPgChar = 18, kPgName = 19, kPgInt8 = 20, kPgInt2 = 21,
  kPgInt4 = 23, kPgText = 25, kPgOid = 26, kPgJson = 114, kPgXml = 142, kPgFloat4 = 700,
  kPgFloat8 = 701, kPgMoney = 790, kPgBpchar = 1042, kPgVarchar = 1043, kPgDate = 1082,
  kPgTime = 1083, kPgTimestamp = 1114, kPgTimestamptz = 1184, kPgTimetz = 1266,
  kPgNumeric = 1700, kPgUuid = 2950, kPgJsonb = 3802,
};

// The first number in parentheses of a declaration: VARCHAR(40) -> 40, DECIMAL(10,2) -> 10.
int DeclaredLength(const QString& decl, int* second) {
  // Captures the first number and an optional second one after a comma, allowing spaces inside the
  // parentheses.
  static const QRegularExpression re(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"));
  const QRegularExpressionMatch m = re.match(decl);
  // With no parenthesised number both results stay as they were: 0 is returned and *second is left
  // untouched.
  if (!m.hasMatch()) return 0;
  if (second) *second = m.captured(2).toInt();
  return m.captured(1).toInt();
}

}  // namespace

QString FieldTypeName(uint8_t type) {
  // Any ordinal above kMaxFieldType is named "ftUnknown" rather than read outside the table.
  return QString::fromLatin1(type <= kMaxFieldType ? kNames[type] : kNames[0]);
}

TFieldType FieldTypeFromName(const QString& name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == QLatin1String(kNames[i])) return static_cast<TFieldType>(i);
  return ftUnknown;
}

// Out-of-range ordinals read from stored data become ftUnknown instead of an invalid enum value.
TFieldType FieldTypeFromOrdinal(uint8_t ordinal) {
  return ordinal <= kMaxFieldType ? static_cast<TFieldType>(ordinal) : ftUnknown;
}

bool IsIntegerFieldType(TFieldType t) {
  switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftLongWord: case ftShortint: case ftByte:
      return true;
    default:
      return false;
  }
}

bool IsFloatFieldType(TFieldType t) {
  switch (t) {
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended: case ftSingle:
      return true;
    default:
      return false;
  }
}

bool IsNumericFieldType(TFieldType t) { return IsIntegerFieldType(t) || IsFloatFieldType(t); }

bool IsDateTimeFieldType(TFieldType t) {
  switch (t) {
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
    case ftTimeStampOffset:
      return true;
    default:
      return false;
  }
}

bool IsStringFieldType(TFieldType t) {
  switch (t) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: case ftGuid:
      return true;
    default:
      return false;
  }
}

bool IsMemoFieldType(TFieldType t) {
  return t == ftMemo || t == ftFmtMemo || t == ftWideMemo || t == ftOraClob;
}

// Every memo type also counts as a blob type, through the default branch.
bool IsBlobFieldType(TFieldType t) {
  switch (t) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftStream:
      return true;
    default:
      return IsMemoFieldType(t);
  }
}

QMetaType FieldValueMetaType(TFieldType t) {
  if (IsIntegerFieldType(t)) return QMetaType::fromType<qlonglong>();
  if (IsFloatFieldType(t)) return QMetaType::fromType<double>();
  // The string and memo test must precede the blob test: memo types are blob types too and would
  // otherwise map to QByteArray.
  if (IsStringFieldType(t) || IsMemoFieldType(t)) return QMetaType::fromType<QString>();
  if (IsBlobFieldType(t)) return QMetaType::fromType<QByteArray>();
  switch (t) {
    case ftBoolean: return QMetaType::fromType<bool>();
    case ftDate: return QMetaType::fromType<QDate>();
    case ftTime: return QMetaType::fromType<QTime>();
    case ftDateTime: case ftTimeStamp: case ftOraTimeStamp: case ftTimeStampOffset:
      return QMetaType::fromType<QDateTime>();
    default:
      // Types such as ftUnknown and ftVariant get an invalid QMetaType, which TField::ConvertTo
      // treats as "accept any value".
      return QMetaType();
  }
}

TColumnType ColumnTypeFromSqlite(const QString& declaredType, bool integerPrimaryKey) {
  // Matching is case-insensitive, so "varchar(40)" and "VARCHAR(40)" map alike.
  const QString decl = declaredType.trimmed().toUpper();
  int second = 0;
  const int length = DeclaredLength(decl, &second);
  // The name without its parameters: "DECIMAL(10,2)" becomes "DECIMAL", with length 10 and second
  // 2.
  const QString base = decl.section(QLatin1Char('('), 0, 0).trimmed();
  // Only the exact name INTEGER on a primary key becomes auto-increment; "INT PRIMARY KEY" stays
  // ftInteger.
  if (integerPrimaryKey && base == QLatin1String("INTEGER")) return {ftAutoInc, 0};

  struct Entry { const char* name; TFieldType type; };
  // Exact names first: the common declarations of database tools and of our own designer.
  static const Entry kExact[] = {
      {"INTEGER", ftInteger}, {"INT", ftInteger}, {"MEDIUMINT", ftInteger}, {"INT4", ftInteger},
      {"LONG", ftInteger}, {"SMALLINT", ftSmallint}, {"INT2", ftSmallint},
      {"TINYINT", ftSmallint}, {"BIGINT", ftLargeint}, {"INT8", ftLargeint},
      {"UNSIGNED BIG INT", ftLargeint}, {"COUNTER", ftAutoInc}, {"AUTOINCREMENT", ftAutoInc},
      {"AUTOINC", ftAutoInc}, {"REAL", ftFloat}, {"DOUBLE", ftFloat},
      {"DOUBLE PRECISION", ftFloat}, {"FLOAT", ftFloat}, {"FLOAT8", ftFloat},
      {"FLOAT4", ftFloat}, {"NUMERIC", ftBCD}, {"DECIMAL", ftBCD}, {"MONEY", ftCurrency},
      {"CURRENCY", ftCurrency}, {"BOOLEAN", ftBoolean}, {"BOOL", ftBoolean}, {"BIT", ftBoolean},
      {"YESNO", ftBoolean}, {"LOGICAL", ftBoolean}, {"DATE", ftDate}, {"TIME", ftTime},
      {"DATETIME", ftDateTime}, {"TIMESTAMP", ftDateTime}, {"BLOB", ftBlob}, {"BINARY", ftBlob},
      {"VARBINARY", ftBlob}, {"BYTEA", ftBlob}, {"LONGBLOB", ftBlob}, {"OLEOBJECT", ftBlob},
      {"IMAGE", ftGraphic}, {"GRAPHIC", ftGraphic}, {"PICTURE", ftGraphic}, {"MEMO", ftWideMemo},
      {"TEXT", ftWideString}, {"CLOB", ftWideMemo}, {"LONGTEXT", ftWideMemo},
      {"NTEXT", ftWideMemo}, {"GUID", ftGuid}, {"UUID", ftGuid},
  };
  for (const Entry& e : kExact) {
    if (base == QLatin1String(e.name)) {
      // Decimal types carry the second number as their size: "DECIMAL(10,2)" gives {ftBCD, 2}, and
      // a bare "DECIMAL" gives {ftBCD, 0}.
      if (e.type == ftBCD) return {ftBCD, second};
      if (e.type == ftWideString) return {ftWideString, length > 0 ? length : kUnboundedTextSize};
      return {e.type, 0};
    }
  }
  // Applied after the exact list, so "NVARCHAR(40)" gives {ftWideString, 40} and "VARCHAR" without
  // a length is unbounded. The INT test that follows runs before REAL/FLOA/DOUB, so "FLOATING
  // POINT" maps to ftLargeint.
  if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("STRING")))
    return {ftWideString, length > 0 ? length : kUnboundedTextSize};

  // SQLite's own affinity rules for anything else.
  if (base.contains(QLatin1String("INT"))) return {ftLargeint, 0};
  if (base.contains(QLatin1String("CLOB")) || base.contains(QLatin1String("TEXT")))
    return {ftWideMemo, 0};
  // A column with no declared type is read as binary.
  if (base.isEmpty() || base.contains(QLatin1String("BLOB"))) return {ftBlob, 0};
  if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA")) ||
      base.contains(QLatin1String("DOUB")))
    return {ftFloat, 0};
  // Anything unmatched, e.g. "NUMBER(12,3)", falls to decimal with the second number as its size,
  // here 3.
  return {ftBCD, second};
}

TColumnType ColumnTypeFromPostgres(int typeOid, int length, int precision, bool serial) {
  switch (typeOid) {
    // serial turns each integer width into ftAutoInc; the size is then 0.
    case kPgInt2: return {serial ? ftAutoInc : ftSmallint, 0};
    case kPgInt4: return {serial ? ftAutoInc : ftInteger, 0};
    case kPgInt8: return {serial ? ftAutoInc : ftLargeint, 0};
    case kPgOid: return {ftLongWord, 0};
    // A precision of 0 or below gives size 0.
    case kPgNumeric: return {ftBCD, precision > 0 ? precision : 0};
    case kPgFloat4: return {ftSingle, 0};
    case kPgFloat8: return {ftFloat, 0};
    case kPgMoney: return {ftCurrency, 0};
    case kPgBool: return {ftBoolean, 0};
    case kPgDate: return {ftDate, 0};
    case kPgTime: case kPgTimetz: return {ftTime, 0};
    case kPgTimestamp: return {ftDateTime, 0};
    case kPgTimestamptz: return {ftDateTime, 0};
    case kPgBytea: return {ftBlob, 0};
    case kPgText: return {ftWideString, kUnboundedTextSize};
    case kPgJson: case kPgJsonb: case kPgXml: return {ftWideMemo, 0};
    case kPgVarchar: return {ftWideString, length > 0 ? length : kUnboundedTextSize};
    // Fixed character columns without a length get size 1.
    case kPgBpchar: case kPgChar: return {ftFixedWideChar, length > 0 ? length : 1};
    case kPgName: return {ftWideString, 63};
    case kPgUuid: return {ftGuid, 38};
    // Unlisted OIDs are read as text, sized by length when it is positive.
    default: return {ftWideString, length > 0 ? length : kUnboundedTextSize};
  }
}

TColumnType ColumnTypeFromMetaType(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Bool: return {ftBoolean, 0};
    case QMetaType::Short: case QMetaType::UShort: return {ftSmallint, 0};
    case QMetaType::Int: case QMetaType::UInt: return {ftInteger, 0};
    case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: return {ftLargeint, 0};
    case QMetaType::Float: return {ftSingle, 0};
    case QMetaType::Double: return {ftFloat, 0};
    case QMetaType::QDate: return {ftDate, 0};
    case QMetaType::QTime: return {ftTime, 0};
    case QMetaType::QDateTime: return {ftDateTime, 0};
    case QMetaType::QByteArray: return {ftBlob, 0};
    case QMetaType::QString: return {ftWideString, kUnboundedTextSize};
    // Any other meta type, including user types, maps to ftVariant.
    default: return {ftVariant, 0};
  }
}

}  // namespace ovaro
