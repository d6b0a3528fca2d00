#pragma once
// What a data set needs to know about the one table it writes to, and the statements it
// sends there. Every name in a generated statement is quoted by the driver and every
// value is bound, so no field name or value can change what a statement does.

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "data/field_types.h"

namespace ovaro {

// A SELECT split where a single-table statement can be taken apart: the select list, the
// table named after FROM, and the text from FROM to the end. Plain is false for anything
// that does not read rows of exactly one table one for one (joins, unions, grouping,
// DISTINCT, several tables, WITH...).
struct TSelectParts {
  bool Plain = false;
  QString SelectList;
  QString Table;       // as written, quotes removed
  QString FromClause;  // "FROM ..." to the end, a trailing ";" dropped
};
TSelectParts ParsePlainSelect(const QString& sql);

// The items of a select list, split at the commas outside parentheses and quotes.
QStringList SplitSelectList(const QString& list);
// The column a select item reads unchanged ("a", "t.a", "\"a b\"", "a AS b" give a, a,
// a b, a); "*" for a star; empty for an expression.
QString PlainColumnOf(const QString& item);

struct TBaseTableInfo {
  bool Postgres = false;
  QString Table;        // the name as the database spells it
  QString QuotedTable;  // quoted by the driver
  QStringList Columns;  // in table order
  QStringList KeyColumns;
  // The hidden column rows are found by when the table has no key ("_rowid_" on SQLite,
  // "ctid" on PostgreSQL); empty when keyed.
  QString Locator;
  QHash<QString, TColumnType> DeclaredTypes;  // SQLite; by lower-case column name
  QSet<QString> Serial;    // columns the database numbers itself
  QSet<QString> Required;  // NOT NULL without a default
  // Per result column of the data set's statement: the table column it shows unchanged,
  // or empty when it shows something else.
  std::vector<QString> OutputColumns;
  QString SelectList = QStringLiteral("*");
  QString FromClause;
};

// Reads the table's columns, key, declared types and numbering of tableName (matched
// exactly, else without regard to case). False when the database has no such table.
bool LoadBaseTable(const QSqlDatabase& db, const QString& tableName, TBaseTableInfo* info);

// Maps the select list onto the table's columns (info->OutputColumns); when the list
// cannot be matched to resultColumns one for one, every column is left unwritable.
void MapOutputColumns(const QString& selectList, int resultColumns, TBaseTableInfo* info);

// The declared type of a column of a table of an SQLite database; ftUnknown when the
// table or column is unknown.
TColumnType SqliteDeclaredType(const QSqlDatabase& db, const QString& table, const QString& column);

QString QuoteName(const QSqlDatabase& db, const QString& name);

// Values as the driver should receive them: SQLite gets dates and times as ISO text,
// which its date functions and every other client read.
QVariant BindableValue(const QSqlDatabase& db, const QVariant& value);

// Runs a prepared statement with positional values; throws EDatabaseError with the
// driver's message when preparing or running fails.
void ExecPrepared(QSqlQuery& query, const QString& sql, const QVariantList& values);

}  // namespace ovaro
