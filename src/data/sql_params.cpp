#include "sql_params.h"

#include <QSet>

namespace ovaro {

namespace {

// Words that would change what a statement does if a value could stand as one. Values
// spelled like these are bound instead. TRUE, FALSE, NULL, ASC and DESC are missing on
// purpose: they only ever stand for a value or a sort direction.
const QSet<QString>& SqlKeywords() {
  static const QSet<QString> words = [] {
    const char* list[] = {
        "ABORT", "ADD", "ALL", "ALTER", "ANALYZE", "AND", "ANY", "AS", "ATTACH", "BEGIN",
        "BETWEEN", "BY", "CALL", "CASCADE", "CASE", "CAST", "CHECK", "COLLATE", "COLUMN", "COMMIT",
        "CONSTRAINT", "COPY", "CREATE", "CROSS", "CURRENT", "DATABASE", "DEALLOCATE", "DECLARE",
        "DEFAULT", "DELETE", "DETACH", "DISTINCT", "DO", "DROP", "ELSE", "END", "ESCAPE", "EXCEPT",
        "EXEC", "EXECUTE", "EXISTS", "EXPLAIN", "FETCH", "FOR", "FOREIGN", "FROM", "FULL", "GLOB",
        "GRANT", "GROUP", "HAVING", "IF", "ILIKE", "IN", "INDEX", "INNER", "INSERT", "INTERSECT",
        "INTO", "IS", "ISNULL", "JOIN", "KEY", "LEFT", "LIKE", "LIMIT", "LISTEN", "LOAD", "LOCK",
        "MATCH", "MERGE", "NATURAL", "NOT", "NOTIFY", "NOTNULL", "OF", "OFFSET", "ON", "OR",
        "ORDER", "OUTER", "OVER", "PRAGMA", "PREPARE", "PRIMARY", "REFERENCES", "REGEXP", "REINDEX",
        "RELEASE", "RENAME", "REPLACE", "RETURNING", "REVOKE", "RIGHT", "ROLLBACK", "SAVEPOINT",
        "SELECT", "SET", "SHUTDOWN", "SIMILAR", "SOME", "TABLE", "THEN", "TO", "TRANSACTION",
        "TRIGGER", "TRUNCATE", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW",
        "WHEN", "WHERE", "WINDOW", "WITH",
    };
    QSet<QString> set;
    for (const char* w : list) set.insert(QString::fromLatin1(w));
    return set;
  }();
  return words;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsIdentStart(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         c == QLatin1Char('_');
}
bool IsIdentChar(QChar c) { return IsIdentStart(c) || IsDigit(c); }

// Digits, optionally '.' and more digits, from pos; the position after it or -1.
qsizetype PlainNumberEnd(const QString& t, qsizetype pos) {
  qsizetype i = pos;
  while (i < t.size() && IsDigit(t[i])) ++i;
  if (i == pos) return -1;
  if (i < t.size() && t[i] == QLatin1Char('.')) {
    const qsizetype frac = ++i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    if (i == frac) return -1;
  }
  return i;
}

bool IsNumberList(const QString& t) {
  qsizetype i = 0;
  for (;;) {
    while (i < t.size() && t[i] == QLatin1Char(' ')) ++i;
    i = PlainNumberEnd(t, i);
    if (i < 0) return false;
    while (i < t.size() && t[i] == QLatin1Char(' ')) ++i;
    if (i == t.size()) return true;
    if (t[i] != QLatin1Char(',')) return false;
    ++i;
  }
}

bool IsPlainIdentifier(const QString& t) {
  if (t.isEmpty() || !IsIdentStart(t[0])) return false;
  for (QChar c : t)
    if (!IsIdentChar(c)) return false;
  return !SqlKeywords().contains(t.toUpper());
}

// Where the scanner stands in the stored statement.
enum TSqlRegion : uint8_t { srCode, srSingle, srEscapedSingle, srDouble, srLineComment, srBlockComment };

// Walks a statement one lexical unit at a time. A unit is one character, or two where
// they belong together (a doubled quote, a backslash escape in E'...', a comment
// opener or closer), so a word is only ever looked for at a unit boundary.
class TSqlScanner {
 public:
  explicit TSqlScanner(const QString& sql) : sql_(sql) {}
  TSqlRegion Region() const { return region_; }

  // Consumes the unit at pos and returns its length.
  qsizetype Step(qsizetype pos) {
    const QChar c = sql_[pos];
    const QChar next = pos + 1 < sql_.size() ? sql_[pos + 1] : QChar();
    switch (region_) {
      case srCode:
        if (c == QLatin1Char('\'')) {
          region_ = EscapePrefixBefore(pos) ? srEscapedSingle : srSingle;
        } else if (c == QLatin1Char('"')) {
          region_ = srDouble;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
          region_ = srLineComment;
          return 2;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
          region_ = srBlockComment;
          return 2;
        }
        return 1;
      case srEscapedSingle:
        if (c == QLatin1Char('\\') && pos + 1 < sql_.size()) return 2;
        [[fallthrough]];
      case srSingle:
        if (c == QLatin1Char('\'')) {
          if (next == QLatin1Char('\'')) return 2;
          region_ = srCode;
        }
        return 1;
      case srDouble:
        if (c == QLatin1Char('"')) {
          if (next == QLatin1Char('"')) return 2;
          region_ = srCode;
        }
        return 1;
      case srLineComment:
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) region_ = srCode;
        return 1;
      case srBlockComment:
        if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
          region_ = srCode;
          return 2;
        }
        return 1;
    }
    return 1;
  }

 private:
  // An E or e standing alone right before the quote opens a literal with backslash
  // escapes (PostgreSQL); as the end of a longer word it is just a name.
  bool EscapePrefixBefore(qsizetype quotePos) const {
    if (quotePos < 1) return false;
    const QChar e = sql_[quotePos - 1];
    if (e != QLatin1Char('E') && e != QLatin1Char('e')) return false;
    return quotePos < 2 || !IsIdentChar(sql_[quotePos - 2]);
  }

  const QString& sql_;
  TSqlRegion region_ = srCode;
};

// A value put inside a literal or a quoted name: the quote doubled so it cannot end
// the region, and NUL dropped since drivers that take C strings would cut the
// statement there.
QString QuotedInside(QString value, TSqlRegion region) {
  value.remove(QChar(u'\0'));
  switch (region) {
    case srEscapedSingle:
      value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
      [[fallthrough]];
    case srSingle:
      value.replace(QLatin1Char('\''), QStringLiteral("''"));
      break;
    case srDouble:
      value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

bool IsInertSqlValue(const QString& text) { return IsNumberList(text) || IsPlainIdentifier(text); }

bool IsSqlSortList(const QString& text) {
  const QStringList items = text.split(QLatin1Char(','));
  for (const QString& item : items) {
    const QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2) return false;
    const QStringList parts = words[0].split(QLatin1Char('.'));
    if (parts.size() > 2) return false;
    for (const QString& part : parts)
      if (!IsPlainIdentifier(part)) return false;
    if (words.size() == 2 && words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0 &&
        words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0)
      return false;
  }
  return true;
}

std::optional<QString> SqlStringLiteralContent(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() < 2 || !t.startsWith(QLatin1Char('\'')) || !t.endsWith(QLatin1Char('\''))) return std::nullopt;
  QString content;
  for (qsizetype i = 1; i < t.size() - 1; ++i) {
    if (t[i] != QLatin1Char('\'')) {
      content += t[i];
      continue;
    }
    // Inside the literal a quote only ever comes doubled.
    if (i + 1 >= t.size() - 1 || t[i + 1] != QLatin1Char('\'')) return std::nullopt;
    content += t[i];
    ++i;
  }
  return content;
}

bool SqlParamOccurs(const QString& storedSql, const QString& name) {
  return !name.isEmpty() && storedSql.contains(name, Qt::CaseSensitive);
}

TSqlSubstitution SubstituteSqlParams(const QString& storedSql, const std::vector<TSqlParamValue>& params) {
  std::vector<const TSqlParamValue*> active;
  for (const TSqlParamValue& p : params)
    if (SqlParamOccurs(storedSql, p.Name)) active.push_back(&p);

  TSqlSubstitution out;
  out.Sql.reserve(storedSql.size());
  TSqlScanner scanner(storedSql);
  qsizetype i = 0;
  while (i < storedSql.size()) {
    const TSqlRegion region = scanner.Region();
    const TSqlParamValue* hit = nullptr;
    if (region != srLineComment && region != srBlockComment) {
      for (const TSqlParamValue* p : active) {
        if (QStringView(storedSql).mid(i).startsWith(p->Name, Qt::CaseSensitive)) {
          hit = p;
          break;
        }
      }
    }
    if (!hit) {
      const qsizetype n = scanner.Step(i);
      out.Sql += QStringView(storedSql).mid(i, n);
      i += n;
      continue;
    }
    if (region == srCode) {
      if (IsInertSqlValue(hit->Value) || IsSqlSortList(hit->Value)) {
        out.Sql += hit->Value;
      } else if (const std::optional<QString> literal = SqlStringLiteralContent(hit->Value)) {
        out.Sql += QLatin1Char('?');
        out.Bound.append(QVariant(*literal));
      } else {
        out.Sql += QLatin1Char('?');
        out.Bound.append(QVariant(hit->Value));
      }
    } else {
      out.Sql += QuotedInside(hit->Value, region);
    }
    // The word's own characters still move the scanner (a word may hold a quote); a
    // unit that runs past the word's end keeps its remaining characters.
    const qsizetype end = i + hit->Name.size();
    qsizetype j = i;
    while (j < end) j += scanner.Step(j);
    if (j > end) out.Sql += QStringView(storedSql).mid(end, j - end);
    i = j;
  }
  return out;
}

}  // namespace ovaro
