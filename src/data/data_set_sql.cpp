#include "data/data_set_sql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QTime>

#include "data/data_errors.h"
#include "data/field.h"

namespace ovaro {

namespace {

// start and end are offsets into the tokenized text, with end one past the token. depth counts
// open parentheses: a '(' carries the depth outside it and a ')' the depth inside, so in count(x)
// the tokens count and ( are at 0, and x and ) are at 1.
struct TToken {
  enum Kind : uint8_t { Word, Ident, Str, Punct } kind;
  QString text;  // identifiers without their quotes
  int start;
  int end;
  int depth;
};

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Splits SQL into words, quoted names, literals and punctuation, with the parenthesis
// depth of each; comments are skipped.
std::vector<TToken> Tokenize(const QString& sql) {
  std::vector<TToken> out;
  int depth = 0;
  const int n = static_cast<int>(sql.size());
  int i = 0;
  auto quoted = [&](QChar close, TToken::Kind kind) {
    const int start = i++;
    QString text;
    while (i < n) {
      if (sql[i] == close) {
        // A doubled closing quote stands for one quote character, so 'it''s' yields it's. Brackets
        // have no such escape, and an unterminated quote runs to the end of the text.
        if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
          text += close;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      text += sql[i++];
    }
    out.push_back({kind, text, start, i, depth});
  };
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) { ++i; continue; }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const int close = sql.indexOf(QLatin1String("*/"), i + 2);
      // An unclosed block comment swallows the rest of the text.
      i = close < 0 ? n : close + 2;
      continue;
    }
    if (c == QLatin1Char('\'')) { quoted(QLatin1Char('\''), TToken::Str); continue; }
    if (c == QLatin1Char('"')) { quoted(QLatin1Char('"'), TToken::Ident); continue; }
    if (c == QLatin1Char('`')) { quoted(QLatin1Char('`'), TToken::Ident); continue; }
    if (c == QLatin1Char('[')) { quoted(QLatin1Char(']'), TToken::Ident); continue; }
    if (IsWordChar(c)) {
      const int start = i;
      while (i < n && IsWordChar(sql[i])) ++i;
      out.push_back({TToken::Word, sql.mid(start, i - start), start, i, depth});
      continue;
    }
    if (c == QLatin1Char(')')) --depth;
    out.push_back({TToken::Punct, QString(c), i, i + 1, c == QLatin1Char(')') ? depth + 1 : depth});
    if (c == QLatin1Char('(')) ++depth;
    ++i;
  }
  return out;
}

bool IsWord(const TToken& t, const char* word) {
  return t.kind == TToken::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsName(const TToken& t) { return t.kind == TToken::Word || t.kind == TToken::Ident; }

bool IsPunct(const TToken& t, char c) { return t.kind == TToken::Punct && t.text == QLatin1Char(c); }

// Words after which a table name is followed by the rest of a one-table SELECT.
bool IsClauseWord(const TToken& t) {
  for (const char* w : {"WHERE", "ORDER", "LIMIT", "OFFSET", "FETCH", "FOR"})
    if (IsWord(t, w)) return true;
  return false;
}

bool IsJoiningWord(const TToken& t) {
  for (const char* w : {"JOIN", "UNION", "INTERSECT", "EXCEPT", "GROUP", "HAVING", "WINDOW", "NATURAL"})
    if (IsWord(t, w)) return true;
  return false;
}

}  // namespace

// Only depth-0 tokens count, so words inside parentheses never make a statement non-plain. For
// SELECT a, b FROM s.t x WHERE c = 1; the result is SelectList a, b, Table s.t, FromClause FROM
// s.t x WHERE c = 1, and Plain true. An early return may leave SelectList and Table filled while
// Plain stays false.
TSelectParts ParsePlainSelect(const QString& sql) {
  TSelectParts parts;
  std::vector<TToken> all = Tokenize(sql);
  std::vector<const TToken*> top;
  for (const TToken& t : all)
    if (t.depth == 0) top.push_back(&t);
  while (!top.empty() && IsPunct(*top.back(), ';')) top.pop_back();
  // SELECT x FROM t is the shortest accepted form at four tokens, so top[1] and top[2] exist
  // below.
  if (top.size() < 4 || !IsWord(*top[0], "SELECT")) return parts;
  size_t i = 1;
  if (IsWord(*top[i], "DISTINCT")) return parts;
  if (IsWord(*top[i], "ALL")) ++i;
  const int listStart = top[i]->start;
  while (i < top.size() && !IsWord(*top[i], "FROM")) ++i;
  // If there is no FROM, or FROM is the last token, the statement is not plain.
  if (i + 1 >= top.size()) return parts;
  const TToken& from = *top[i];
  parts.SelectList = sql.mid(listStart, from.start - listStart).trimmed();
  ++i;
  if (!IsName(*top[i])) return parts;
  QString table = top[i]->text;
  ++i;
  while (i + 1 < top.size() && IsPunct(*top[i], '.') && IsName(*top[i + 1])) {
    table += QLatin1Char('.') + top[i + 1]->text;
    i += 2;
  }
  parts.Table = table;
  if (i < top.size() && IsWord(*top[i], "AS")) i += 2;
  else if (i < top.size() && IsName(*top[i]) && !IsClauseWord(*top[i]) && !IsJoiningWord(*top[i])) ++i;
  // Anything else after the table or alias, such as the comma in FROM a, b, makes the statement
  // not plain, as does a top-level joining word anywhere later.
  if (i < top.size() && !IsClauseWord(*top[i])) return parts;
  for (size_t k = i; k < top.size(); ++k)
    if (IsJoiningWord(*top[k])) return parts;
  int end = top.back()->end;
  parts.FromClause = sql.mid(from.start, end - from.start).trimmed();
  parts.Plain = !parts.SelectList.isEmpty();
  return parts;
}

// Splits at commas outside parentheses and quotes: a, f(b, c), 'x,y' gives three items, and an
// empty list gives one empty item.
QStringList SplitSelectList(const QString& list) {
  QStringList items;
  int start = 0;
  for (const TToken& t : Tokenize(list)) {
    if (t.depth == 0 && IsPunct(t, ',')) {
      items << list.mid(start, t.start - start).trimmed();
      start = t.end;
    }
  }
  items << list.mid(start).trimmed();
  return items;
}

// Returns the source column of an item that is a name (possibly qualified) with an optional alias,
// or * for a star; anything else gives an empty string. So t.a AS b gives a and t.* gives *, while
// a + 1, count(*) and * x give empty.
QString PlainColumnOf(const QString& item) {
  const std::vector<TToken> t = Tokenize(item);
  size_t i = 0;
  QString last;
  for (;;) {
    if (i >= t.size()) return QString();
    if (IsPunct(t[i], '*')) {
      ++i;
      last = QStringLiteral("*");
      break;
    }
    if (!IsName(t[i])) return QString();
    last = t[i].text;
    ++i;
    if (i < t.size() && IsPunct(t[i], '.')) {
      ++i;
      continue;
    }
    break;
  }
  if (i == t.size()) return last;
  if (last == QLatin1String("*")) return QString();
  if (IsWord(t[i], "AS")) ++i;
  if (i + 1 == t.size() && IsName(t[i])) return last;
  return QString();
}

QString QuoteName(const QSqlDatabase& db, const QString& name) {
  return db.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

bool LoadBaseTable(const QSqlDatabase& db, const QString& tableName, TBaseTableInfo* info) {
  const QStringList tables = db.tables(QSql::Tables);
  QString exact;
  // The default schema's tables are listed without it: "public.t" and "main.t" are "t".
  QString wanted = tableName;
  const QString schema = wanted.section(QLatin1Char('.'), 0, 0);
  if (wanted.contains(QLatin1Char('.')) && !tables.contains(wanted) &&
      (schema.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0 ||
       schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0))
    wanted = wanted.section(QLatin1Char('.'), 1);
  // An exact match wins; otherwise the last name equal apart from case is taken, so public.Orders
  // finds a listed orders.
  if (tables.contains(wanted)) {
    exact = wanted;
  } else {
    for (const QString& t : tables)
      if (t.compare(wanted, Qt::CaseInsensitive) == 0) exact = t;
  }
  if (exact.isEmpty()) return false;
  info->Table = exact;
  info->QuotedTable = db.driver()->escapeIdentifier(exact, QSqlDriver::TableName);
  info->Postgres = db.driverName() == QLatin1String("QPSQL");
  info->Columns.clear();
  info->KeyColumns.clear();
  info->DeclaredTypes.clear();
  info->Serial.clear();
  info->Required.clear();

  QSqlQuery q(db);
  if (!info->Postgres) {
    ExecPrepared(q, QStringLiteral("PRAGMA table_info(%1)").arg(info->QuotedTable), {});
    struct TCol { QString name, type; bool notNull, hasDefault; int pk; };
    std::vector<TCol> cols;
    while (q.next())
      cols.push_back({q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0,
                      !q.value(4).isNull(), q.value(5).toInt()});
    int pkCount = 0;
    for (const TCol& c : cols) pkCount += c.pk > 0;
    for (const TCol& c : cols) {
      info->Columns << c.name;
      // Only a sole primary key column declared exactly INTEGER aliases the rowid. So id INTEGER
      // PRIMARY KEY is serial and never required, while id INT PRIMARY KEY is not an alias.
      const bool rowIdAlias = pkCount == 1 && c.pk > 0 && c.type.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
      info->DeclaredTypes.insert(c.name.toLower(), ColumnTypeFromSqlite(c.type, rowIdAlias));
      if (rowIdAlias) info->Serial.insert(c.name);
      if (c.notNull && !c.hasDefault && !rowIdAlias) info->Required.insert(c.name);
    }
    // Key columns are listed by their place in the key, so PRIMARY KEY (b, a) gives b then a,
    // whatever the column order.
    for (int k = 1; k <= pkCount; ++k)
      for (const TCol& c : cols)
        if (c.pk == k) info->KeyColumns << c.name;
  } else {
    const QSqlRecord record = db.record(info->QuotedTable);
    for (int c = 0; c < record.count(); ++c) info->Columns << record.fieldName(c);
    const QSqlIndex key = db.primaryIndex(info->QuotedTable);
    for (int c = 0; c < key.count(); ++c) info->KeyColumns << key.fieldName(c);
    // Per column, the query returns NOT NULL, whether there is a default, and whether it is serial
    // (identity, or a nextval default). attnum > 0 leaves out system columns, and dropped columns
    // are skipped. DeclaredTypes stays empty on this path.
    ExecPrepared(q,
                 QStringLiteral(
                     "SELECT a.attname, a.attnotnull, d.adbin IS NOT NULL, "
                     "a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid), '') LIKE 'nextval(%' "
                     "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                     "WHERE a.attrelid = CAST(? AS regclass) AND a.attnum > 0 AND NOT a.attisdropped"),
                 {info->QuotedTable});
    while (q.next()) {
      const QString name = q.value(0).toString();
      const bool serial = q.value(3).toBool();
      if (serial) info->Serial.insert(name);
      if (q.value(1).toBool() && !q.value(2).toBool() && !serial) info->Required.insert(name);
    }
  }
  info->Locator.clear();
  // Without a primary key, rows are told apart by the system row id, which FetchRows reads as one
  // extra result column.
  if (info->KeyColumns.isEmpty())
    info->Locator = info->Postgres ? QStringLiteral("ctid") : QStringLiteral("_rowid_");
  return !info->Columns.isEmpty();
}

// Each select item maps to the base column it reads, matched without regard to case, and * expands
// to every column. Computed or unknown items map to an empty name. If the count differs from the
// result's columns, every entry is made empty. Example: id, price * 2 AS p over two result columns
// gives id and empty.
void MapOutputColumns(const QString& selectList, int resultColumns, TBaseTableInfo* info) {
  std::vector<QString> mapped;
  for (const QString& item : SplitSelectList(selectList)) {
    const QString column = PlainColumnOf(item);
    if (column == QLatin1String("*")) {
      for (const QString& c : info->Columns) mapped.push_back(c);
      continue;
    }
    QString exact;
    for (const QString& c : info->Columns)
      if (c.compare(column, Qt::CaseInsensitive) == 0) exact = c;
    mapped.push_back(exact);
  }
  if (static_cast<int>(mapped.size()) != resultColumns) mapped.assign(std::max(resultColumns, 0), QString());
  info->OutputColumns = std::move(mapped);
}

TColumnType SqliteDeclaredType(const QSqlDatabase& db, const QString& table, const QString& column) {
  TBaseTableInfo info;
  // The whole table is loaded on each call; an unknown table or column gives a default
  // TColumnType.
  if (table.isEmpty() || !LoadBaseTable(db, table, &info)) return {};
  return info.DeclaredTypes.value(column.toLower());
}

QVariant BindableValue(const QSqlDatabase& db, const QVariant& value) {
  // Only non-null values on SQLite are converted: dates become yyyy-MM-dd text, and times and
  // date-times become the text from TimeValueText and DateTimeValueText.
  if (value.isNull() || db.driverName() != QLatin1String("QSQLITE")) return value;
  switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return TimeValueText(value.toTime());
    case QMetaType::QDateTime: return DateTimeValueText(value.toDateTime());
    default: return value;
  }
}

// Values bind by position in list order; a failure at prepare or at exec throws EDatabaseError
// with the driver's message.
void ExecPrepared(QSqlQuery& query, const QString& sql, const QVariantList& values) {
  if (!query.prepare(sql)) throw EDatabaseError(query.lastError().text());
  for (const QVariant& v : values) query.addBindValue(v);
  if (!query.exec()) throw EDatabaseError(query.lastError().text());
}

}  // namespace ovaro
