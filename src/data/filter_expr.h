#pragma once
// A data set's Filter text, parsed once and evaluated on our side against each row. The
// text never reaches SQL, so no filter can change what a statement does.
//
// Syntax (keywords in any letter case):
//   expression  := term { OR term }
//   term        := factor { AND factor }
//   factor      := NOT factor | "(" expression ")" | comparison
//   comparison  := operand ( "=" | "<>" | "<" | ">" | "<=" | ">=" ) operand
//                | operand IS [NOT] NULL
//                | operand [NOT] LIKE operand
//   operand     := field name, bare (letters, digits, "_", not starting with a digit and not a
//                  keyword) or in [brackets]
//                | 'text' ('' is a quote inside) | number (sign, digits, "." decimals,
//                  exponent) | #date# | NULL | TRUE | FALSE
// A #date# literal is written as stored filters write it: month/day/year, the year with two
// or four digits (two-digit years below 50 are 20xx, the others 19xx), or
// yyyy-mm-dd; either optionally followed by a time h:nn[:ss] with an optional AM or PM.
// A field compared with a value of another kind is converted to that value's kind (for two
// fields, to the right one's); a value that cannot be converted makes that comparison
// false. Text compared with a date or time field is read as a date ("yyyy-mm-dd[ hh:nn[:ss]]"
// or "dd/mm/yyyy[ hh:nn[:ss]]"). "= NULL" and "<> NULL" test nullness; any other comparison
// with a NULL is false. On "=" and "<>" a text value ending in "*" compares the start only.
// LIKE compares the left side as text with the pattern on the right: "%" (or "*") stands
// for any run of characters, "_" for exactly one, everything else for itself; LIKE and
// NOT LIKE with a NULL on either side are false.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

namespace ovaro {

// Filter options (bit flags), as data sets carry them.
enum TFilterOption : uint8_t {
  foCaseInsensitive = 1,
  foNoPartialCompare = 2,
};

class TFilterExpression {
 public:
  struct TNode;
  ~TFilterExpression();

  // Parses the filter text; nullptr and *error ("Filter syntax error at position N: ...",
  // N counting characters from 1) when it cannot be parsed. Empty or blank text gives a
  // filter that matches every row.
  static std::unique_ptr<TFilterExpression> Parse(const QString& text, QString* error,
                                                  uint8_t options = 0);
  // A filter that matches no row and reports error from Matches: what a data set holds
  // for a filter text that could not be parsed, so a filtered view never shows every row.
  static std::unique_ptr<TFilterExpression> MatchingNothing(const QString& error);

  // Evaluates against one row; fieldValue(name, &found) gives a field's value (a null
  // QVariant for NULL). A field the row does not have makes the filter fail on every row
  // (returns false, *error set), whichever branch names it.
  bool Matches(const std::function<QVariant(const QString&, bool*)>& fieldValue,
               QString* error = nullptr) const;

  bool IsEmpty() const { return root_ == nullptr && refusal_.isEmpty(); }
  // Why a MatchingNothing filter matches nothing; empty for a parsed one.
  const QString& Refusal() const { return refusal_; }
  // Field names the filter reads, each once (as written, first spelling kept).
  const QStringList& FieldNames() const { return fieldNames_; }

 private:
  TFilterExpression();

  std::unique_ptr<TNode> root_;
  QString refusal_;  // set for MatchingNothing
  QStringList fieldNames_;
  uint8_t options_ = 0;
};

}  // namespace ovaro
