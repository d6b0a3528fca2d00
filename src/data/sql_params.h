#pragma once
// Query parameters put into a stored statement without letting their values become SQL.
//
// A designer writes a statement with words of their own choosing (":ID", "%Name%") and
// names, per word, an object on the form whose text replaces it. Replacing the words by
// pasting the text would let anything typed into an edit run as SQL, so the text goes
// in by the place the word stands in:
//   - inside a quoted literal ('...' or "...") the value's quote characters are doubled
//     (and, in a PostgreSQL E'...' literal, its backslashes too), so it cannot end the
//     literal;
//   - inside a comment the word is left as it is (it changes nothing there);
//   - anywhere else the value is bound: the word becomes a positional placeholder "?"
//     and the value joins the bound list, unless the value is a plain number, a list of
//     plain numbers ("1, 2, 3") or a plain identifier that is no SQL keyword, which
//     stand as they are so "ORDER BY :Sort" and "IN (:List)" keep working.
//     Two forms that designs made for pasted values use are read by a strict grammar:
//     a value that is exactly one string literal ('NY', quotes doubled inside) binds
//     the literal's content, and a sort list (identifiers, optionally qualified by one
//     table name, each optionally followed by ASC or DESC, separated by commas, no
//     keyword among them) stands as written. Anything else is bound as it is.
// Words are replaced in list order in one pass over the stored statement: at each
// position the first listed word found there wins, so a word "ID" listed before "ID2"
// also takes the "ID" of "ID2", while a value that holds another word is never
// rewritten again.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace ovaro {

struct TSqlParamValue {
  QString Name;   // the word in the statement (case-sensitive); empty words are skipped
  QString Value;  // the text that stands for it
};

struct TSqlSubstitution {
  QString Sql;         // the statement to send
  QVariantList Bound;  // values of its "?" placeholders, in order
};

// True when the word takes part in a statement: it is not empty and occurs in it.
bool SqlParamOccurs(const QString& storedSql, const QString& name);

// The statement with every listed word replaced as described above.
TSqlSubstitution SubstituteSqlParams(const QString& storedSql, const std::vector<TSqlParamValue>& params);

// True when text may stand in SQL as it is outside a literal: digits with an optional
// fraction, a comma-separated list of those, or an identifier that is no SQL keyword.
bool IsInertSqlValue(const QString& text);

// True when text is a sort list as described above ("name DESC, t.id").
bool IsSqlSortList(const QString& text);

// The content of text when it is exactly one single-quoted string literal (blanks around
// it allowed, every quote inside doubled); nullopt otherwise.
std::optional<QString> SqlStringLiteralContent(const QString& text);

}  // namespace ovaro
