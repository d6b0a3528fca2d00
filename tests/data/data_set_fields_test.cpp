// Fields: types read from SQLite declarations and PostgreSQL types, NULL kept apart from
// 0 and "", the typed getters and setters, dates however SQLite holds them, and BLOBs.

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTime>
#include <cmath>
#include <gtest/gtest.h>

#include "data/data_set.h"
#include "data/field_types.h"
#include "data_set_test_support.h"

namespace ovaro::test {
namespace {

// Pins chosen ordinals to their names in both directions, then checks that every ordinal from 0 to
// kMaxFieldType survives a trip to its name and back. Ordinals or spellings with no entry fall
// back to ftUnknown.
TEST(FieldTypesTest, NamesFollowTheStoredOrdinals) {
  const std::vector<std::pair<int, const char*>> names = {
      {0, "ftUnknown"},   {1, "ftString"},      {3, "ftInteger"},  {5, "ftBoolean"},  {7, "ftCurrency"},
      {11, "ftDateTime"}, {14, "ftAutoInc"},    {15, "ftBlob"},    {17, "ftGraphic"}, {24, "ftWideString"},
      {25, "ftLargeint"}, {35, "ftGuid"},       {37, "ftFMTBcd"},  {39, "ftWideMemo"}, {45, "ftExtended"},
      {49, "ftTimeStampOffset"}, {51, "ftSingle"}};
  // Each pair is checked both ways: ordinal to name through FieldTypeName, and name to ordinal
  // through FieldTypeFromName.
  for (const auto& [ordinal, name] : names) {
    EXPECT_EQ(FieldTypeName(static_cast<uint8_t>(ordinal)), QLatin1String(name));
    EXPECT_EQ(FieldTypeFromName(QLatin1String(name)), ordinal);
  }
  // Covers the ordinals the table above skips as well. The streamed i puts the failing ordinal
  // into the failure message.
  for (int i = 0; i <= kMaxFieldType; ++i)
    EXPECT_EQ(FieldTypeFromName(FieldTypeName(static_cast<uint8_t>(i))), i) << i;
  // 52 is one past the last listed ordinal (51, ftSingle). It still yields a name, "ftUnknown",
  // rather than an empty string.
  EXPECT_EQ(FieldTypeName(52), QStringLiteral("ftUnknown"));
  EXPECT_EQ(FieldTypeFromOrdinal(200), ftUnknown);
  // Lookup by name is case-sensitive: the lowercase spelling of ftString is not recognised.
  EXPECT_EQ(FieldTypeFromName(QStringLiteral("ftstring")), ftUnknown);
}

// Maps SQLite column declarations to field types and sizes, following SQLite's affinity rules. An
// "INT" substring beats a "FLOAT" one, an empty declaration means BLOB, and an unmatched one means
// NUMERIC.
TEST(FieldTypesTest, SqliteDeclarationsMapToFieldTypes) {
  // rowIdKey marks a column that is the table's primary key. Only the spelling INTEGER, in any
  // case, then becomes ftAutoInc: "INT" with the same flag stays ftInteger, as SQLite makes only
  // INTEGER PRIMARY KEY a rowid alias.
  struct TCase { const char* decl; bool rowIdKey; TFieldType type; int size; };
  // Size is the length in parentheses, with inner spaces allowed. TEXT without a length gets
  // kUnboundedTextSize. For NUMERIC(10,2) the size is the scale, 2, not the precision.
  const TCase cases[] = {
      {"INTEGER", false, ftInteger, 0},        {"integer", true, ftAutoInc, 0},
      {"INT", true, ftInteger, 0},             {"BIGINT", false, ftLargeint, 0},
      {"UNSIGNED BIG INT", false, ftLargeint, 0}, {"SMALLINT", false, ftSmallint, 0},
      {"VARCHAR(40)", false, ftWideString, 40}, {"NVARCHAR( 10 )", false, ftWideString, 10},
      {"VARYING CHARACTER(12)", false, ftWideString, 12}, {"CHAR(3)", false, ftWideString, 3},
      {"TEXT", false, ftWideString, kUnboundedTextSize}, {"TEXT(20)", false, ftWideString, 20},
      {"MEMO", false, ftWideMemo, 0},          {"LONGTEXT", false, ftWideMemo, 0},
      {"CLOB", false, ftWideMemo, 0},          {"REAL", false, ftFloat, 0},
      {"DOUBLE", false, ftFloat, 0},           {"DOUBLE PRECISION", false, ftFloat, 0},
      {"FLOAT", false, ftFloat, 0},            {"FLOATING POINT", false, ftLargeint, 0} /* "INT" wins in SQLite too */,
      {"NUMERIC(10,2)", false, ftBCD, 2},      {"DECIMAL", false, ftBCD, 0},
      {"MONEY", false, ftCurrency, 0},         {"CURRENCY", false, ftCurrency, 0},
      {"BOOLEAN", false, ftBoolean, 0},        {"DATE", false, ftDate, 0},
      {"TIME", false, ftTime, 0},              {"DATETIME", false, ftDateTime, 0},
      {"TIMESTAMP", false, ftDateTime, 0},     {"BLOB", false, ftBlob, 0},
      {"", false, ftBlob, 0},                  {"IMAGE", false, ftGraphic, 0},
      {"GRAPHIC", false, ftGraphic, 0},        {"something odd", false, ftBCD, 0},
  };
  for (const TCase& c : cases) {
    const TColumnType t = ColumnTypeFromSqlite(QLatin1String(c.decl), c.rowIdKey);
    // Types are compared by their names, so a mismatch prints readable type names instead of bare
    // enum numbers.
    EXPECT_EQ(FieldTypeName(t.Type).toStdString(), FieldTypeName(c.type).toStdString()) << c.decl;
    EXPECT_EQ(t.Size, c.size) << c.decl;
  }
}

// Runs against each backend through OVARO_BOTH_BACKENDS below. Exec, Pg and Type come from
// DataSetBackendTest.
class DataSetFieldsTest : public DataSetBackendTest {};

// The same column types must come out whether the table is opened by name or through a SELECT. The
// backends differ only on REAL: SQLite gives ftFloat, PostgreSQL's 4-byte real gives ftSingle.
TEST_P(DataSetFieldsTest, ColumnsOfARealTableGetTheirFieldTypes) {
  struct TCase { const char* name; const char* sqlite; const char* pg; TFieldType liteType; TFieldType pgType; int size; };
  const TCase cases[] = {
      {"k", "INTEGER PRIMARY KEY", "SERIAL PRIMARY KEY", ftAutoInc, ftAutoInc, 0},
      {"s", "SMALLINT", "SMALLINT", ftSmallint, ftSmallint, 0},
      {"i", "INTEGER", "INTEGER", ftInteger, ftInteger, 0},
      {"l", "BIGINT", "BIGINT", ftLargeint, ftLargeint, 0},
      {"n", "NUMERIC(8,3)", "NUMERIC(8,3)", ftBCD, ftBCD, 3},
      {"r", "REAL", "REAL", ftFloat, ftSingle, 0},
      {"f", "DOUBLE PRECISION", "DOUBLE PRECISION", ftFloat, ftFloat, 0},
      {"b", "BOOLEAN", "BOOLEAN", ftBoolean, ftBoolean, 0},
      {"d", "DATE", "DATE", ftDate, ftDate, 0},
      {"t", "TIME", "TIME", ftTime, ftTime, 0},
      {"dt", "DATETIME", "TIMESTAMP", ftDateTime, ftDateTime, 0},
      {"bl", "BLOB", "BYTEA", ftBlob, ftBlob, 0},
      {"tx", "TEXT", "TEXT", ftWideString, ftWideString, kUnboundedTextSize},
      {"vc", "VARCHAR(12)", "VARCHAR(12)", ftWideString, ftWideString, 12},
  };
  // The CREATE TABLE text is built from the cases, using the declaration for whichever backend the
  // test runs on.
  QStringList columns;
  for (const TCase& c : cases)
    columns << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(Pg() ? c.pg : c.sqlite));
  Exec(QStringLiteral("CREATE TABLE types (%1)").arg(columns.join(QStringLiteral(", "))));
  // Runs every check twice, once per way of opening. SCOPED_TRACE tags each failure with "table"
  // or "query".
  for (const QString& source : {QStringLiteral("table"), QStringLiteral("query")}) {
    SCOPED_TRACE(source.toStdString());
    auto ds = source == u"table" ? OpenTable(QStringLiteral("types")) : OpenQuery(QStringLiteral("SELECT * FROM types"));
    // ASSERT stops this pass if the column count differs, so the per-column lookups below run only
    // on a matching field list.
    ASSERT_EQ(ds->FieldCount(), static_cast<int>(std::size(cases)));
    for (const TCase& c : cases) {
      const TField* f = ds->FieldByName(QLatin1String(c.name));
      EXPECT_EQ(FieldTypeName(f->DataType()).toStdString(), FieldTypeName(Pg() ? c.pgType : c.liteType).toStdString())
          << c.name;
      // Size is checked only where the case gives one, here for n, tx and vc.
      if (c.size) {
        EXPECT_EQ(f->Size(), c.size) << c.name;
      }
    }
  }
  // Computed columns are typed by what the driver reports.
  auto computed = OpenQuery(QStringLiteral("SELECT count(*) AS n, 'x' AS s FROM types"));
  // (Qt reports SQLite's integers as int, PostgreSQL's count as int8; values stay 64-bit.)
  EXPECT_EQ(FieldTypeName(computed->FieldByName(QStringLiteral("n"))->DataType()).toStdString(),
            Pg() ? "ftLargeint" : "ftInteger");
  // A string literal column with no declared type still reads as ftWideString.
  EXPECT_EQ(FieldTypeName(computed->FieldByName(QStringLiteral("s"))->DataType()).toStdString(), "ftWideString");
  // count(*) over the empty table is 0.
  EXPECT_EQ(computed->FieldByName(QStringLiteral("n"))->AsInteger(), 0);
}

// One column per kind of value: NULL, then a "zero" (0, "", false, the empty byte
// string), then a real value, each written through the data set.
struct TValueCase {
  // Column name, also used as the field name.
  const char* name;
  const char* sqlite;
  const char* pg;
  // Written into the second row. It must read back as not NULL, with zeroText as its text.
  QVariant zero;
  // Empty QString for the string and blob columns, so their empty value reads back as "" rather
  // than NULL.
  QString zeroText;
  QVariant value;
  // For the blob this is the three bytes read as Latin-1 characters, which is what AsString is
  // expected to give.
  QString valueText;
};

// The "zero" date is 1899-12-30, day 0 of the serial numbers AsDateTime uses (45351 is 2024-02-29
// in the tests below). Booleans read back as "True" and "False".
std::vector<TValueCase> ValueCases() {
  return {
      {"i", "INTEGER", "INTEGER", QVariant(0), QStringLiteral("0"), QVariant(42), QStringLiteral("42")},
      {"big", "BIGINT", "BIGINT", QVariant(0), QStringLiteral("0"), QVariant(qlonglong(9000000000LL)),
       QStringLiteral("9000000000")},
      {"f", "REAL", "DOUBLE PRECISION", QVariant(0.0), QStringLiteral("0"), QVariant(2.5), QStringLiteral("2.5")},
      {"n", "NUMERIC(10,2)", "NUMERIC(10,2)", QVariant(0), QStringLiteral("0"), QVariant(12.25),
       QStringLiteral("12.25")},
      {"b", "BOOLEAN", "BOOLEAN", QVariant(false), QStringLiteral("False"), QVariant(true), QStringLiteral("True")},
      {"d", "DATE", "DATE", QVariant(QDate(1899, 12, 30)), QStringLiteral("1899-12-30"), QVariant(QDate(2024, 2, 29)),
       QStringLiteral("2024-02-29")},
      {"tm", "TIME", "TIME", QVariant(QTime(0, 0)), QStringLiteral("00:00:00"), QVariant(QTime(13, 45, 10)),
       QStringLiteral("13:45:10")},
      {"dt", "DATETIME", "TIMESTAMP", QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
       QStringLiteral("1899-12-30 00:00:00"), QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250))),
       QStringLiteral("2024-02-29 13:45:10.250")},
      {"s", "VARCHAR(20)", "VARCHAR(20)", QVariant(QStringLiteral("")), QString(), QVariant(QStringLiteral("héllo")),
       QStringLiteral("héllo")},
      {"tx", "TEXT", "TEXT", QVariant(QStringLiteral("")), QString(), QVariant(QStringLiteral("long text")),
       QStringLiteral("long text")},
      {"bl", "BLOB", "BYTEA", QVariant(QByteArray("", 0)), QString(), QVariant(QByteArray("\x00\x01\xff", 3)),
       QString::fromLatin1(QByteArray("\x00\x01\xff", 3))},
  };
}

// Three rows go through the data set: all NULL, all zero or empty, and all set. The database must
// then hold exactly one NULL per column, and the data set must read each row's state back apart.
TEST_P(DataSetFieldsTest, NullStaysApartFromZeroAndEmptyForEveryType) {
  const std::vector<TValueCase> cases = ValueCases();
  // A serial id gives the rows their insertion order under ORDER BY id.
  QStringList columns{QStringLiteral("id %1").arg(Type("serial"))};
  for (const TValueCase& c : cases)
    columns << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(Pg() ? c.pg : c.sqlite));
  Exec(QStringLiteral("CREATE TABLE v (%1)").arg(columns.join(QStringLiteral(", "))));

  auto ds = OpenQuery(QStringLiteral("SELECT * FROM v ORDER BY id"));
  ds->Append();  // row 1: nothing set, all NULL
  ds->Post();
  ds->Append();  // row 2: zeros and empties
  for (const TValueCase& c : cases) ds->FieldByName(QLatin1String(c.name))->SetValue(c.zero);
  ds->Post();
  ds->Append();  // row 3: values, then explicitly cleared again on one column
  for (const TValueCase& c : cases) ds->FieldByName(QLatin1String(c.name))->SetValue(c.value);
  ds->Post();

  for (const TValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly one NULL per column proves the zero values of row 2 were written as values, not
    // turned into NULL.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM v WHERE %1 IS NULL").arg(QLatin1String(c.name))).toInt(), 1);
  }
  // The empty string is stored as '', not as NULL.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM v WHERE s = ''")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM v WHERE i = 0")).toInt(), 1);

  // A fresh data set reads what the database holds, not the buffers left over from the posts.
  auto back = OpenQuery(QStringLiteral("SELECT * FROM v ORDER BY id"));
  ASSERT_EQ(back->RecordCount(), 3);
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    TField* f = back->FieldByName(QLatin1String(c.name));
    // First on every pass, because the previous pass left the cursor on row 3.
    back->First();
    // A NULL field reads as "", 0 and false through the typed getters. Only IsNull tells it apart
    // from a zero.
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->AsString(), QString());
    EXPECT_EQ(f->AsInteger(), 0);
    EXPECT_FALSE(f->AsBoolean());
    back->Next();
    EXPECT_FALSE(f->IsNull());
    EXPECT_EQ(f->AsString(), c.zeroText);
    back->Next();
    EXPECT_FALSE(f->IsNull());
    EXPECT_EQ(f->AsString(), c.valueText);
  }

  // Clearing a value writes NULL again.
  back->Edit();
  back->FieldByName(QStringLiteral("s"))->Clear();
  // Setting an empty string on an integer field writes NULL, just as Clear does on s.
  back->FieldByName(QStringLiteral("i"))->SetAsString(QString());
  back->Post();
  // 2 = row 1, NULL from the start, plus row 3, cleared just now.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM v WHERE s IS NULL AND i IS NULL")).toInt(), 2);
}

// Each setter converts its argument to the column's type, and each getter converts back. Invalid
// text throws EDatabaseError, either when it is set or when it is read as a number.
TEST_P(DataSetFieldsTest, TypedGettersAndSettersConvert) {
  Exec(QStringLiteral("CREATE TABLE g (id %1, i INTEGER, f %2, c NUMERIC(12,4), b BOOLEAN, d DATE, dt %3, "
                      "s VARCHAR(30))")
           .arg(Type("serial"), Type("float"), Type("datetime")));
  auto ds = OpenTable(QStringLiteral("g"));
  ds->Append();
  // 2.6 in an INTEGER column is stored as 3.
  ds->FieldByName(QStringLiteral("i"))->SetAsFloat(2.6);  // rounds
  ds->FieldByName(QStringLiteral("f"))->SetAsString(QStringLiteral("1.5e3"));
  // Read back below as 1.2346, four decimal places.
  ds->FieldByName(QStringLiteral("c"))->SetAsCurrency(1.23456);
  ds->FieldByName(QStringLiteral("b"))->SetAsString(QStringLiteral("true"));
  // 45351 days after 1899-12-30 is 2024-02-29. The .75 is 18:00, which the DATE column drops.
  ds->FieldByName(QStringLiteral("d"))->SetAsDateTime(45351.75);  // the time of day is dropped
  // .5 is noon, hence "12:00:00" below.
  ds->FieldByName(QStringLiteral("dt"))->SetAsDateTime(45351.5);
  ds->FieldByName(QStringLiteral("s"))->SetAsInteger(77);
  ds->Post();
  // Closing and reopening makes the checks read stored values rather than the posted buffer.
  ds->Close();
  ds->Open();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("i"))->AsInteger(), 3);
  EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("f"))->AsFloat(), 1500.0);
  EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("c"))->AsCurrency(), 1.2346);
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("b"))->AsBoolean());
  EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("d"))->AsDateTime(), 45351.0);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("d"))->Value().toDate(), QDate(2024, 2, 29));
  EXPECT_NEAR(ds->FieldByName(QStringLiteral("dt"))->AsDateTime(), 45351.5, 1e-8);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("dt"))->AsString(), QStringLiteral("2024-02-29 12:00:00"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("s"))->AsString(), QStringLiteral("77"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("s"))->AsInteger(), 77);
  EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("i"))->AsFloat(), 3.0);
  ds->Edit();
  ds->FieldByName(QStringLiteral("s"))->SetAsString(QStringLiteral("not a number"));
  // The text was accepted into the buffer; only reading it as an integer fails.
  EXPECT_THROW(ds->FieldByName(QStringLiteral("s"))->AsInteger(), EDatabaseError);
  EXPECT_THROW(ds->FieldByName(QStringLiteral("b"))->SetAsString(QStringLiteral("maybe")), EDatabaseError);
  EXPECT_THROW(ds->FieldByName(QStringLiteral("d"))->SetAsString(QStringLiteral("2024-13-45")), EDatabaseError);
  // Cancel drops the invalid edit, so s still holds "77" for the handler test.
  ds->Cancel();

  // Display text goes through the get-text handler when there is one.
  TField* s = ds->FieldByName(QStringLiteral("s"));
  // The handler's third argument is true for DisplayText and false for Text, hence the different
  // brackets.
  s->OnGetText = [](TField& field, QString& text, bool display) {
    text = (display ? QStringLiteral("[%1]") : QStringLiteral("<%1>")).arg(field.AsString());
  };
  EXPECT_EQ(s->DisplayText(), QStringLiteral("[77]"));
  EXPECT_EQ(s->Text(), QStringLiteral("<77>"));
  // DisplayTextAt takes a 0-based row index and goes through the same handler.
  EXPECT_EQ(ds->DisplayTextAt(0, s), QStringLiteral("[77]"));
}

TEST_P(DataSetFieldsTest, AMegabyteBlobRoundTripsDirectlyAndThroughFiles) {
  Exec(QStringLiteral("CREATE TABLE pics (id %1, data %2)").arg(Type("serial"), Type("blob")));
  // One MiB of pseudo-random bytes with a fixed seed, so every run uses the same data, zero bytes
  // included.
  QByteArray bytes(1 << 20, '\0');
  QRandomGenerator rng(7);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng.bounded(256));

  auto ds = OpenTable(QStringLiteral("pics"));
  TField* data = ds->FieldByName(QStringLiteral("data"));
  EXPECT_EQ(data->DataType(), ftBlob);
  ds->Append();
  data->SetAsBytes(bytes);
  ds->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT data FROM pics")).toByteArray(), bytes);
  // A blob that holds data displays as "(BLOB)". A NULL one shows "(blob)", as checked at the end.
  EXPECT_EQ(data->DisplayText(), QStringLiteral("(BLOB)"));

  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const QString saved = files.filePath(QStringLiteral("saved.bin"));
  data->SaveToFile(saved);
  QFile in(saved);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), bytes);
  in.close();

  // The reversed copy differs from the stored bytes, so the update below is visible in the
  // database.
  QByteArray other = bytes;
  std::reverse(other.begin(), other.end());
  const QString source = files.filePath(QStringLiteral("other.bin"));
  QFile out(source);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(other);
  out.close();
  // LoadFromFile changes the field, so it throws unless the data set is in edit or insert state.
  EXPECT_THROW(data->LoadFromFile(source), EDatabaseError);  // not editing
  ds->Edit();
  data->LoadFromFile(source);
  ds->Post();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT data FROM pics")).toByteArray(), other);

  ds->Edit();
  // A missing source file throws EDatabaseError.
  EXPECT_THROW(data->LoadFromFile(files.filePath(QStringLiteral("missing.bin"))), EDatabaseError);
  ds->Cancel();
  // Saving into a directory that does not exist throws as well.
  EXPECT_THROW(data->SaveToFile(files.filePath(QStringLiteral("no/such/dir/x.bin"))), EDatabaseError);
  ds->Append();
  ds->Post();
  // The appended row was posted with nothing set, so its blob is NULL.
  EXPECT_EQ(data->DisplayText(), QStringLiteral("(blob)"));
}

OVARO_BOTH_BACKENDS(DataSetFieldsTest);

class SqliteDatesTest : public DataSetBackendTest {};

// SQLite keeps DATETIME values as ISO text, Julian day numbers, Unix seconds or plain serial
// numbers. All six stored forms must read back as the same serial number and date.
TEST_P(SqliteDatesTest, DatesStoredAsTextOrNumbersAllRead) {
  Exec(QStringLiteral("CREATE TABLE dd (id INTEGER PRIMARY KEY, d DATETIME, t TIME)"));
  // Days from 1899-12-30 to 2024-02-29: 45351.
  const double day = QDate(1899, 12, 30).daysTo(QDate(2024, 2, 29));
  // 13:45:10 is 49510 seconds, about 0.573 of a day.
  const double time = (13 * 3600 + 45 * 60 + 10) / 86400.0;
  const double expected = day + time;
  const qint64 unix = QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)).toSecsSinceEpoch();
  // 2415018.5 is the Julian day number of 1899-12-30 at midnight, so expected + 2415018.5 is the
  // Julian day form. The last entry is the serial number itself.
  const QStringList stored = {
      QStringLiteral("'2024-02-29 13:45:10'"), QStringLiteral("'2024-02-29T13:45:10'"),
      QStringLiteral("'2024-02-29T13:45:10.000'"), QString::number(expected + 2415018.5, 'f', 10),
      QString::number(unix), QString::number(expected, 'f', 10)};
  // Row i + 1 holds stored[i]. Every row's TIME column is the same text, '13:45:10'.
  for (int i = 0; i < stored.size(); ++i)
    Exec(QStringLiteral("INSERT INTO dd VALUES (%1, %2, '13:45:10')").arg(i + 1).arg(stored[i]));
  auto ds = OpenQuery(QStringLiteral("SELECT * FROM dd ORDER BY id"));
  TField* d = ds->FieldByName(QStringLiteral("d"));
  for (int i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(stored[i].toStdString());
    ds->SetRecNo(i + 1);
    // A tolerance of 1e-6 of a day is under a tenth of a second.
    EXPECT_NEAR(d->AsDateTime(), expected, 1e-6);
    EXPECT_EQ(d->Value().toDateTime().date(), QDate(2024, 2, 29));
  }
  // The TIME column reads as a fraction of a day, with 0 for the date part.
  EXPECT_NEAR(ds->FieldByName(QStringLiteral("t"))->AsDateTime(), time, 1e-9);
  // Written back, a date-time is ISO text SQLite's own date functions read.
  ds->Edit();
  d->SetAsDateTime(expected);
  ds->Post();
  // strftime can parse only text it understands, so this shows the written value is ISO date text.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M', d) FROM dd WHERE id = 6")).toString(),
            QStringLiteral("2024-02-29 13:45"));
}

// Instantiated for SQLite alone, since these storage forms are specific to it.
INSTANTIATE_TEST_SUITE_P(Db, SqliteDatesTest, ::testing::Values(kSqlite), BackendName);

}  // namespace
}  // namespace ovaro::test
