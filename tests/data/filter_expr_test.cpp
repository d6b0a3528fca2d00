/*
 * Checks how TFilterExpression parses filter text and matches it against one fixed sample row.
 * TRow holds the sample values and hands Matches a lookup callback that finds fields without
 * regard to case. ExpectCases runs tables of filter texts with optional option flags and checks
 * three things for each: that the text parses, that the row passes or fails as expected, and that
 * no error was reported. The remaining tests cover empty, refusing and unknown-field filters, how
 * often each field is read, exact syntax error messages, the nesting cap, and very long flat
 * AND/OR chains.
 */
#include "data/filter_expr.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <map>

#include "platform/byte_stream.h"

namespace ovaro {
namespace {

// One row of a data set, looked up by field name without regard to case as data sets do.
class TRow {
 public:
  // Note and Empty differ only in nullness: Note is a typed null string, Empty is a non-null empty
  // string. So "Note = NULL" is true while "Empty = NULL" is false and "Empty = ''" is true.
  TRow() {
    Set("Name", QString("Smith"));
    Set("Qty", 5);
    Set("Price", 2.5);
    Set("Born", QDate(1990, 6, 15));
    Set("Stamp", QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    Set("Note", QVariant(QMetaType(QMetaType::QString)));  // NULL
    Set("Empty", QString(""));                             // not NULL
    Set("Zero", 0);
    Set("Active", true);
    Set("Unit Price", 3.75);
    Set("Code", QString("0042"));
    Set("City", QString("O'Neil"));
    // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992. "Big =
    // 9007199254740992" is false only if the comparison keeps the full integer.
    Set("Big", qlonglong(9007199254740993LL));  // beyond a double's exact integers
  }

  // Keys are lowercased on the way in, and the lookup lowercases too. That is how "qty", "[unit
  // price]" and "QTY" all reach the same values, and why a second Set in another case overwrites
  // the first.
  void Set(const QString& name, const QVariant& value) { values_[name.toLower()] = value; }

  // Gives the callback shape Matches expects: it sets *found and returns the stored value, or an
  // invalid QVariant when the name is absent. The lambda captures this, so the row must outlive
  // every call made through it.
  std::function<QVariant(const QString&, bool*)> Lookup() const {
    return [this](const QString& name, bool* found) {
      const auto it = values_.find(name.toLower());
      *found = it != values_.end();
      return *found ? it->second : QVariant();
    };
  }

 private:
  std::map<QString, QVariant> values_;
};

// One filter text and whether the sample row should pass it.
struct TCase {
  const char* filter;
  bool expected;
};

// options goes to Parse as bit flags such as foCaseInsensitive or foNoPartialCompare; 0 keeps the
// default rules.
void ExpectCases(const TCase* begin, const TCase* end, uint8_t options = 0) {
  const TRow row;
  for (const TCase* c = begin; c != end; ++c) {
    QString error;
    const auto filter = TFilterExpression::Parse(QString::fromUtf8(c->filter), &error, options);
    // A failed ASSERT returns from ExpectCases, so the first text that does not parse stops the
    // rest of that table.
    ASSERT_NE(filter, nullptr) << c->filter << ": " << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << c->filter;
    QString matchError;
    // The match error is checked on its own because Matches can return the expected false while
    // still reporting an error, such as a missing field.
    EXPECT_EQ(filter->Matches(row.Lookup(), &matchError), c->expected) << c->filter;
    EXPECT_TRUE(matchError.isEmpty()) << c->filter << ": " << matchError.toStdString();
  }
}

TEST(FilterExpression, ComparisonsLogicAndValues) {
  // Each row follows from the TRow values. For example, "Qty >= .5" passes because 5 >= 0.5. "Code
  // = 42" passes because "0042" converts to the number 42, but "Code = '42'" compares text and
  // fails. "Qty > Price" converts Qty to the right-hand field's kind and compares 5 > 2.5.
  const TCase cases[] = {
      // each operator on a number
      {"Qty = 5", true}, {"Qty = 6", false}, {"Qty <> 5", false}, {"Qty <> 6", true},
      {"Qty < 6", true}, {"Qty < 5", false}, {"Qty > 4", true}, {"Qty > 5", false},
      {"Qty <= 5", true}, {"Qty <= 4", false}, {"Qty >= 5", true}, {"Qty >= 6", false},
      {"Qty=5", true}, {"Price = 2.5", true}, {"Price > 2.49", true}, {"Qty > 4.5", true},
      {"Qty > -1", true}, {"Price < +3", true}, {"Qty >= .5", true}, {"Price < 2.5e1", true},
      {"Big = 9007199254740993", true}, {"Big = 9007199254740992", false},
      // text: case-sensitive, quotes doubled
      {"Name = 'Smith'", true}, {"Name = 'smith'", false}, {"Name > 'Adams'", true},
      {"Name < 'Adams'", false}, {"City = 'O''Neil'", true}, {"City = 'O'", false},
      {"Empty = ''", true}, {"Empty = NULL", false},
      // a trailing * on = and <> compares the start
      {"Name = 'Sm*'", true}, {"Name = 'sm*'", false}, {"Name = 'Jo*'", false},
      {"Name <> 'Sm*'", false}, {"Name <> 'Jo*'", true}, {"Name = '*'", true},
      {"Name > 'Sm*'", true},  // not on ordering: '*' is an ordinary character there
      {"Qty = '5*'", true}, {"Born = '1990-06*'", true}, {"Born = '1991*'", false},
      // bracketed names
      {"[Unit Price] > 3", true}, {"[unit price] = 3.75", true}, {"[ Qty ] = 5", true},
      // NULL
      {"Note = NULL", true}, {"Note <> NULL", false}, {"Name = NULL", false},
      {"Name <> NULL", true}, {"NULL = Note", true}, {"null = null", true},
      {"Note = 'x'", false}, {"Note <> 'x'", false}, {"Note < 'x'", false}, {"Note > ''", false},
      {"Qty > NULL", false}, {"Note IS NULL", true}, {"Note is not null", false},
      {"Name IS NOT NULL", true}, {"Zero = NULL", false}, {"Zero = 0", true},
      // literal on the left
      {"5 = Qty", true}, {"6 > Qty", true}, {"4 >= Qty", false}, {"'Smith' = Name", true},
      {"'Sm*' = Name", true}, {"'2000-01-01' > Born", true},
      // precedence: NOT over AND over OR; parentheses; keywords in any case
      {"Qty = 1 OR Qty = 5 AND Name = 'Smith'", true},
      {"Qty = 5 OR Qty = 1 AND Name = 'X'", true},
      {"(Qty = 5 OR Qty = 1) AND Name = 'X'", false},
      {"NOT Qty = 5", false}, {"NOT Qty = 5 OR Name = 'Smith'", true},
      {"NOT (Qty = 5 OR Name = 'X')", false}, {"NOT NOT Qty = 5", true},
      {"qty = 5 and name = 'Smith'", true}, {"Qty=5 AnD NoT Name='X'", true},
      {"((Qty = 5)) and ((Price = 2.5) or (Qty = 0))", true},
      {"Qty = 1 OR Qty = 2 OR Qty = 3", false},
      // dates written as text
      {"Born = '1990-06-15'", true}, {"Born = '15/06/1990'", true}, {"Born < '2000-01-01'", true},
      {"Born > '15/06/1990'", false}, {"Born >= '15/06/1990'", true},
      {"Stamp > '2024-03-05 14:00'", true}, {"Stamp = '2024-03-05 14:07'", true},
      {"Stamp < '05/03/2024 14:07:01'", true}, {"Stamp < '2024-03-05'", false},
      {"Born = 'not a date'", false}, {"Born <> 'not a date'", false},
      // other kinds: the field converts to the value's kind or the comparison is false
      {"Qty = '5'", true}, {"Code = 42", true}, {"Code = '42'", false}, {"Code > 41.5", true},
      {"Name = 5", false}, {"Name <> 5", false}, {"Price = '2.5'", true},
      {"Active = TRUE", true}, {"Active = false", false}, {"Active = 1", true},
      {"Active = 'True'", true}, {"Qty = TRUE", true}, {"Name = TRUE", false},
      // two fields: the right one's kind
      {"Qty > Price", true}, {"Price > Qty", false}, {"Code = Qty", false}, {"Qty = Qty", true},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

// With foCaseInsensitive, "Name > 'sMITH'" is false because, ignoring case, both sides are equal.
// With foNoPartialCompare, '*' is an ordinary character, so 'Sm*' no longer matches Smith and the
// <> form becomes true.
TEST(FilterExpression, Options) {
  const TCase insensitive[] = {
      {"Name = 'smith'", true}, {"Name = 'SM*'", true}, {"Name > 'sMITH'", false}, {"Name = 'smyth'", false},
  };
  ExpectCases(std::begin(insensitive), std::end(insensitive), foCaseInsensitive);
  const TCase noPartial[] = {
      {"Name = 'Sm*'", false}, {"Name <> 'Sm*'", true}, {"City = 'O''Neil'", true},
  };
  ExpectCases(std::begin(noPartial), std::end(noPartial), foNoPartialCompare);
}

// "Name LIKE '_____'" passes because Smith has exactly five characters, and six underscores fails.
// Two-digit years are windowed: "Born > #12/31/89#" passes, so 89 reads as 1989, and "Born <
// #1/1/49#" passes, so 49 reads as a year after 1990.
TEST(FilterExpression, LikePatternsAndDateLiterals) {
  const TCase cases[] = {
      // % and * any run, _ one character, the rest literally (regex characters too)
      {"Name LIKE 'Sm%'", true}, {"Name LIKE 'S_ith'", true}, {"Name LIKE '%ith'", true},
      {"Name LIKE '%mi%'", true}, {"Name LIKE 'Smith_'", false}, {"Name LIKE 'Smith%'", true},
      {"Name LIKE 'Sm*'", true}, {"Name LIKE '%'", true}, {"Name LIKE 'sm%'", false},
      {"Name LIKE 'S.*'", false}, {"Name LIKE '%%h'", true}, {"Name LIKE 'Smit'", false},
      {"Name LIKE '_____'", true}, {"Name LIKE '______'", false}, {"Empty LIKE ''", true},
      {"Empty LIKE '%'", true}, {"City LIKE 'O''N%'", true}, {"Code LIKE '00__'", true},
      {"Qty LIKE '5'", true}, {"Born LIKE '1990-%'", true}, {"Name NOT LIKE 'A%'", true},
      {"Name not like 'S%'", false}, {"NOT Name LIKE 'S%'", false},
      // NULL on either side: LIKE and NOT LIKE are both false
      {"Note LIKE '%'", false}, {"Note NOT LIKE 'x'", false}, {"Name LIKE NULL", false},
      {"Name LIKE 'Sm%' AND (Qty > 4 OR Note IS NULL)", true},
      // #date# literals: month/day/year (two-digit years windowed) or ISO, time optional
      {"Born = #6/15/1990#", true}, {"Born = #06/15/1990#", true}, {"Born > #1/1/1990#", true},
      {"Born < #1/1/1990#", false}, {"Born = #1990-06-15#", true}, {"Born > #12/31/89#", true},
      {"Born < #1/1/49#", true}, {"#6/15/1990# = Born", true}, {"Born <> #6/16/1990#", true},
      {"Stamp > #3/5/2024#", true}, {"Stamp = #3/5/2024 14:07#", true}, {"Stamp = #3/5/2024 2:07 PM#", true},
      {"Stamp = #2024-03-05 14:07:00#", true}, {"Stamp < #3/5/2024 2:07:01 pm#", true},
      {"Stamp > #3/5/2024 12:00 AM#", true}, {"Note > #1/1/2000#", false}, {"Name = #1/1/2000#", false},
  };
  ExpectCases(std::begin(cases), std::end(cases));
  const TCase insensitive[] = {{"Name LIKE 'sm%'", true}, {"Name LIKE 'SMITH'", true}, {"Name LIKE 'x%'", false}};
  ExpectCases(std::begin(insensitive), std::end(insensitive), foCaseInsensitive);
}

// A long pattern of runs against a long text ends at once.
TEST(FilterExpression, LikeNeedsNoBacktrackingExplosion) {
  // Not const, because Set adds the long field to this row.
  TRow row;
  row.Set("Long", QString(5000, QLatin1Char('a')));
  QString pattern;
  // The pattern has 200 runs of "%a" and ends in "%b", while the text has 5000 'a' and no 'b', so
  // the match must fail. Trying every split of the text among the runs would not finish in any
  // practical time.
  for (int i = 0; i < 200; ++i) pattern += QStringLiteral("%a");
  QString error;
  const auto filter = TFilterExpression::Parse("Long LIKE '" + pattern + "%b'", &error);
  ASSERT_NE(filter, nullptr) << error.toStdString();
  // Matches is called without an error pointer, so that argument is optional.
  EXPECT_FALSE(filter->Matches(row.Lookup()));
}

TEST(FilterExpression, MatchingNothingRefusesEveryRowAndSaysWhy) {
  const TRow row;
  // MatchingNothing builds a filter that is not empty, rejects every row, and reports its text
  // both through the error argument and through Refusal().
  const auto filter = TFilterExpression::MatchingNothing("broken");
  EXPECT_FALSE(filter->IsEmpty());
  QString error;
  EXPECT_FALSE(filter->Matches(row.Lookup(), &error));
  EXPECT_EQ(error, "broken");
  EXPECT_EQ(filter->Refusal(), "broken");
}

TEST(FilterExpression, EmptyTextMatchesEveryRow) {
  const TRow row;
  for (const char* text : {"", "   ", "\t\n"}) {
    // The error starts as "stale" to show that a successful Parse clears it.
    QString error = "stale";
    const auto filter = TFilterExpression::Parse(text, &error);
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(filter->IsEmpty());
    EXPECT_TRUE(filter->Matches(row.Lookup()));
  }
}

TEST(FilterExpression, UnknownFieldFailsWhicheverBranchNamesIt) {
  const TRow row;
  // Parse accepts all of these, because fields are only resolved when matching. "Qty = 5 OR Nope =
  // 1" still fails even though its left branch is true, and "Nope IS NULL" fails instead of
  // treating the missing field as null.
  for (const char* text : {"Nope = 1", "Qty = 5 OR Nope = 1", "Qty = 4 AND [No Such] = 1", "Nope IS NULL"}) {
    QString error;
    const auto filter = TFilterExpression::Parse(text, &error);
    ASSERT_NE(filter, nullptr) << text;
    QString matchError;
    EXPECT_FALSE(filter->Matches(row.Lookup(), &matchError)) << text;
    EXPECT_TRUE(matchError.contains("does not exist")) << text << ": " << matchError.toStdString();
    // Without an error pointer the result is still false.
    EXPECT_FALSE(filter->Matches(row.Lookup())) << text;  // no error text asked for
  }
}

TEST(FilterExpression, ReadsEachFieldOnce) {
  QString error;
  // By precedence this reads "Qty = 1 OR (qty = 2 AND [Unit Price] > 0) OR Price < QTY", and the
  // last term, 2.5 < 5, makes it true.
  const auto filter = TFilterExpression::Parse("Qty = 1 OR qty = 2 AND [Unit Price] > 0 OR Price < QTY", &error);
  ASSERT_NE(filter, nullptr);
  // FieldNames lists each field once, in order of first appearance, under its first spelling
  // ("Qty", not "qty" or "QTY").
  EXPECT_EQ(filter->FieldNames(), QStringList({"Qty", "Unit Price", "Price"}));
  int calls = 0;
  const TRow row;
  const auto lookup = row.Lookup();
  // The wrapper counts lookups. Qty is named three times but read once, so there are three calls
  // for three distinct fields.
  EXPECT_TRUE(filter->Matches([&](const QString& name, bool* found) {
    ++calls;
    return lookup(name, found);
  }));
  EXPECT_EQ(calls, 3);
}

TEST(FilterExpression, SyntaxErrors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Positions are 1-based. In "Qty 5" position 5 is the '5'. In "Qty = ", which is six characters
  // long, position 7 is one past the end, and that is reported together with "before the end of
  // the text".
  const Case cases[] = {
      {"Qty = ", "Filter syntax error at position 7: expected a field name or a value before the end of the text"},
      {"Qty 5", "Filter syntax error at position 5: expected a comparison operator"},
      {"Qty", "Filter syntax error at position 4: expected a comparison operator before the end of the text"},
      {"Name = 'abc", "Filter syntax error at position 8: text value is not closed by a quote"},
      {"[Unit Price > 3", "Filter syntax error at position 1: field name is not closed by ']'"},
      {"[] = 1", "Filter syntax error at position 1: empty field name"},
      {"(Qty = 5", "Filter syntax error at position 9: expected ')' before the end of the text"},
      {"Qty = 5)", "Filter syntax error at position 8: unexpected ')'"},
      {"Qty = 5 Name = 'x'", "Filter syntax error at position 9: expected AND or OR"},
      {"Qty == 5", "Filter syntax error at position 6: expected a field name or a value"},
      {"Qty ! 5", "Filter syntax error at position 5: unexpected character '!'"},
      {"Qty != 5", "Filter syntax error at position 5: unexpected character '!'"},
      {"AND Qty = 5", "Filter syntax error at position 1: expected a field name or a value"},
      {"Qty = 5 AND", "Filter syntax error at position 12: expected a field name or a value before the end of the text"},
      {"Qty IS 5", "Filter syntax error at position 8: expected NULL"},
      {"Qty = 5 OR OR Qty = 6", "Filter syntax error at position 12: expected a field name or a value"},
      {"()", "Filter syntax error at position 2: expected a field name or a value"},
      {"Qty = - 5", "Filter syntax error at position 7: unexpected character '-'"},
      {"Qty = 1e999", "Filter syntax error at position 7: number out of range"},
      {"Name = \"Smith\"", "Filter syntax error at position 8: unexpected character '\"'"},
      {"Born = #1/1/2020", "Filter syntax error at position 8: date value is not closed by '#'"},
      {"Born = #13/45/2020#", "Filter syntax error at position 8: invalid date #13/45/2020#"},
      {"Born = #2020/1/1#", "Filter syntax error at position 8: invalid date #2020/1/1#"},
      {"Born = #1/1/120#", "Filter syntax error at position 8: invalid date #1/1/120#"},
      {"Born = ##", "Filter syntax error at position 8: invalid date ##"},
      {"Stamp = #3/5/2024 13:00 PM#", "Filter syntax error at position 9: invalid date #3/5/2024 13:00 PM#"},
      {"Stamp = #3/5/2024 14:07 later#", "Filter syntax error at position 9: invalid date #3/5/2024 14:07 later#"},
      {"Name NOT = 'x'", "Filter syntax error at position 10: expected LIKE"},
      {"Name LIKE", "Filter syntax error at position 10: expected a field name or a value before the end of the text"},
      {"Name LIKE 'a' LIKE 'b'", "Filter syntax error at position 15: expected AND or OR"},
  };
  for (const auto& c : cases) {
    QString error;
    // Every text here must fail to parse and produce exactly the listed message.
    EXPECT_EQ(TFilterExpression::Parse(c.text, &error), nullptr) << c.text;
    EXPECT_EQ(error.toStdString(), c.message) << c.text;
  }
}

// Wraps inner in depth copies of open and close; Nested(2, "(", "x", ")") gives "((x))".
QString Nested(int depth, const QString& open, const QString& inner, const QString& close) {
  return open.repeated(depth) + inner + close.repeated(depth);
}

TEST(FilterExpression, NestingIsCapped) {
  const TRow row;
  struct Case {
    QString text;
    bool accepted;
  };
  const Case cases[] = {
      {Nested(kMaxNestingDepth, "(", "Qty = 5", ")"), true},
      {Nested(kMaxNestingDepth + 1, "(", "Qty = 5", ")"), false},
      {Nested(kMaxNestingDepth, "NOT ", "Qty = 5", ""), true},  // an even count of NOTs
      {Nested(100000, "(", "Qty = 5", ")"), false},
      {Nested(100000, "NOT ", "Qty = 5", ""), false},
      {Nested(100000, "(NOT ", "Qty = 5", ")"), false},
  };
  for (const auto& c : cases) {
    QString error;
    const auto filter = TFilterExpression::Parse(c.text, &error);
    EXPECT_EQ(filter != nullptr, c.accepted) << c.text.left(40).toStdString();
    if (c.accepted) {
      // An accepted filter must still evaluate through every layer down to Qty = 5.
      EXPECT_TRUE(filter->Matches(row.Lookup()));
    } else {
      EXPECT_TRUE(error.contains(QString("nesting deeper than %1 levels").arg(kMaxNestingDepth)))
          << error.toStdString();
    }
  }
}

TEST(FilterExpression, LongFlatChainsNeedNoDeepRecursion) {
  const TRow row;
  QStringList terms;
  // The terms compare Qty with 10 through 50009, none of which is 5. So every "<>" term is true
  // for the AND chain, and every "=" term is false for the OR chain. A parser or evaluator nesting
  // one level per operator would go 50000 levels deep here.
  for (int i = 0; i < 50000; ++i) terms << QString("Qty <> %1").arg(i + 10);
  QString error;
  const auto all = TFilterExpression::Parse(terms.join(" AND "), &error);
  ASSERT_NE(all, nullptr) << error.toStdString();
  EXPECT_TRUE(all->Matches(row.Lookup()));
  // replace rewrites every "<>" to "=", and joining with lowercase "or" also exercises keyword
  // case.
  const auto any = TFilterExpression::Parse(terms.join(" or ").replace("<>", "="), &error);
  ASSERT_NE(any, nullptr) << error.toStdString();
  EXPECT_FALSE(any->Matches(row.Lookup()));
}

}  // namespace
}  // namespace ovaro
