/*
 * Parses a filter text into a tree of nodes and tests one record at a time against it. Conditions
 * are comparisons, IS [NOT] NULL and [NOT] LIKE, joined by AND, OR, NOT and parentheses.
 * TTokenizer turns the text into tokens. TParser reads those tokens one ahead and builds the TNode
 * tree, storing each field as an index into the expression's field-name list. Matches asks the
 * caller for the values of those fields in list order, then TEvaluator walks the tree over them.
 * Syntax errors travel as TSyntaxError inside the parser, and Parse turns them into a message and
 * a null result.
 */
#include "filter_expr.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <vector>

#include "data/display_format.h"
#include "platform/byte_stream.h"

namespace ovaro {

// Named (not anonymous) because the node type declared in the header holds them.
namespace filter_detail {

// Mirrored swaps the ordering operators when the two sides of a comparison trade places.
enum TCompareOp : uint8_t { coEqual, coNotEqual, coLess, coGreater, coLessEqual, coGreaterEqual };

// One side of a comparison: a field (by its index in the field list) or a value.
struct TOperand {
  // -1 means the operand is a value or the NULL keyword rather than a field.
  int field = -1;
  QVariant value;  // text, number, boolean; null for NULL
  // Set only for the NULL keyword; a field whose value is null still has this false, which Compare
  // relies on to tell the two apart.
  bool nullLiteral = false;
  bool partial = false;  // text ending in '*': compares the start only
};

}  // namespace filter_detail

namespace {

using namespace filter_detail;

// The keywords are matched case-insensitively, so a field named like one (e.g. Not) must be
// written in brackets.
enum TTokenKind : uint8_t {
  tkEnd, tkName, tkString, tkNumber, tkDate, tkOpenParen, tkCloseParen, tkOperator,
  tkAnd, tkOr, tkNot, tkNull, tkTrue, tkFalse, tkIs, tkLike,
};

struct TToken {
  TTokenKind kind = tkEnd;
  // Every syntax error points here; tkEnd gets the text length.
  qsizetype position = 0;  // index in the text, 0-based
  QString text;            // field name or text value
  QVariant number;         // a number, or a date literal's QDate / QDateTime
  TCompareOp op = coEqual;
};

// Thrown inside the parser only; Parse turns it into the message.
struct TSyntaxError {
  qsizetype position;
  QString message;
};

// Unbracketed names take letters, digits and underscores only; anything else, including spaces,
// needs [brackets].
bool IsNameStart(QChar c) { return c.isLetter() || c == '_'; }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == '_'; }
bool IsAsciiDigit(QChar c) { return c >= '0' && c <= '9'; }

class TTokenizer {
 public:
  explicit TTokenizer(const QString& text) : text_(text) {}

  // Checks for a number before a name, so "+" or "-" start a number only when a digit or ".digit"
  // follows; a lone "-" throws as an unexpected character.
  TToken Next() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
    TToken token;
    token.position = pos_;
    if (pos_ >= text_.size()) return token;
    const QChar c = text_[pos_];
    if (c == '(' || c == ')') {
      token.kind = c == '(' ? tkOpenParen : tkCloseParen;
      ++pos_;
    } else if (c == '=' || c == '<' || c == '>') {
      token.kind = tkOperator;
      ReadOperator(token);
    } else if (c == '\'') {
      token.kind = tkString;
      token.text = ReadQuoted();
    } else if (c == '[') {
      token.kind = tkName;
      token.text = ReadBracketed();
    } else if (c == '#') {
      token.kind = tkDate;
      token.number = ReadDate();
    } else if (StartsNumber()) {
      token.kind = tkNumber;
      token.number = ReadNumber();
    } else if (IsNameStart(c)) {
      const qsizetype start = pos_;
      while (pos_ < text_.size() && IsNamePart(text_[pos_])) ++pos_;
      token.text = text_.mid(start, pos_ - start);
      token.kind = KeywordKind(token.text);
    } else {
      throw TSyntaxError{pos_, QStringLiteral("unexpected character '%1'").arg(c)};
    }
    return token;
  }

 private:
  static TTokenKind KeywordKind(const QString& word) {
    static const struct {
      const char* word;
      TTokenKind kind;
    } kKeywords[] = {{"AND", tkAnd},   {"OR", tkOr},       {"NOT", tkNot}, {"NULL", tkNull},
                     {"TRUE", tkTrue}, {"FALSE", tkFalse}, {"IS", tkIs},
                     {"LIKE", tkLike}};
    for (const auto& keyword : kKeywords)
      if (word.compare(QLatin1StringView(keyword.word), Qt::CaseInsensitive) == 0) return keyword.kind;
    return tkName;
  }

  // Takes two characters only for <>, <= and >=; "<5" reads coLess and leaves "5" for the next
  // token.
  void ReadOperator(TToken& token) {
    const QChar c = text_[pos_++];
    const QChar next = pos_ < text_.size() ? text_[pos_] : QChar();
    if (c == '=') {
      token.op = coEqual;
    } else if (c == '<' && next == '>') {
      token.op = coNotEqual;
      ++pos_;
    } else if (c == '<' && next == '=') {
      token.op = coLessEqual;
      ++pos_;
    } else if (c == '>' && next == '=') {
      token.op = coGreaterEqual;
      ++pos_;
    } else {
      token.op = c == '<' ? coLess : coGreater;
    }
  }

  // A doubled quote stands for one quote: 'O''Brien' gives O'Brien. An unclosed value is reported
  // at its opening quote.
  QString ReadQuoted() {
    const qsizetype start = pos_++;
    QString value;
    while (pos_ < text_.size()) {
      const QChar c = text_[pos_++];
      if (c != '\'') {
        value += c;
      } else if (pos_ < text_.size() && text_[pos_] == '\'') {
        value += c;
        ++pos_;
      } else {
        return value;
      }
    }
    throw TSyntaxError{start, QStringLiteral("text value is not closed by a quote")};
  }

  // There is no escape, so the name runs to the first ']' and cannot contain one; spaces around it
  // are trimmed.
  QString ReadBracketed() {
    const qsizetype start = pos_++;
    const qsizetype close = text_.indexOf(']', pos_);
    if (close < 0) throw TSyntaxError{start, QStringLiteral("field name is not closed by ']'")};
    const QString name = text_.mid(pos_, close - pos_).trimmed();
    if (name.isEmpty()) throw TSyntaxError{start, QStringLiteral("empty field name")};
    pos_ = close + 1;
    return name;
  }

  // "#...#": month/day/year or year-month-day, then an optional time of day.
  QVariant ReadDate() {
    const qsizetype start = pos_++;
    const qsizetype close = text_.indexOf('#', pos_);
    if (close < 0) throw TSyntaxError{start, QStringLiteral("date value is not closed by '#'")};
    const QString inside = text_.mid(pos_, close - pos_).trimmed();
    pos_ = close + 1;
    QDate date;
    QTime time;
    bool hasTime = false;
    if (!ParseDateLiteral(inside, &date, &time, &hasTime))
      throw TSyntaxError{start, QStringLiteral("invalid date #%1#").arg(inside)};
    // A date-only literal stays a QDate, and a literal with a time becomes a QDateTime.
    return hasTime ? QVariant(QDateTime(date, time)) : QVariant(date);
  }

  // Reads up to maxDigits ASCII digits and stops there even if more follow; false when no digit
  // was read.
  static bool ReadInt(QStringView t, qsizetype& i, int maxDigits, int* out, int* digits = nullptr) {
    const qsizetype start = i;
    int value = 0;
    while (i < t.size() && i - start < maxDigits && IsAsciiDigit(t[i])) value = value * 10 + (t[i++].unicode() - '0');
    if (digits) *digits = int(i - start);
    *out = value;
    return i > start;
  }

  // Example "3/7/24 2:05 PM": a=3, b=7, and c=24 with two digits becomes 2024, giving 2024-03-07.
  // The time gives h=2, m=5, and PM turns 2 into 14, so the result is 14:05:00.
  static bool ParseDateLiteral(const QString& text, QDate* date, QTime* time, bool* hasTime) {
    const QStringView t(text);
    qsizetype i = 0;
    int a = 0, b = 0, c = 0, firstDigits = 0, yearDigits = 0;
    if (!ReadInt(t, i, 4, &a, &firstDigits)) return false;
    // The year-first form needs exactly four leading digits followed by '-'.
    if (firstDigits == 4 && i < t.size() && t[i] == '-') {
      ++i;
      if (!ReadInt(t, i, 2, &b) || i >= t.size() || t[i++] != '-' || !ReadInt(t, i, 2, &c)) return false;
      *date = QDate(a, b, c);
    } else if (firstDigits <= 2 && i < t.size() && t[i] == '/') {
      ++i;
      if (!ReadInt(t, i, 2, &b) || i >= t.size() || t[i++] != '/' || !ReadInt(t, i, 4, &c, &yearDigits)) return false;
      // Two-digit years 00–49 land in the 2000s and 50–99 in the 1900s: 49 gives 2049 and 50 gives
      // 1950.
      if (yearDigits == 2) c += c < 50 ? 2000 : 1900;
      else if (yearDigits != 4) return false;
      *date = QDate(c, a, b);
    } else {
      return false;
    }
    // Catches impossible days such as 2/30/2024, which QDate reports as invalid.
    if (!date->isValid()) return false;
    *hasTime = false;
    while (i < t.size() && t[i].isSpace()) ++i;
    if (i == t.size()) return true;
    int h = 0, m = 0, sec = 0;
    if (!ReadInt(t, i, 2, &h) || i >= t.size() || t[i++] != ':' || !ReadInt(t, i, 2, &m)) return false;
    // Seconds are optional, but a second ':' must be followed by digits.
    if (i < t.size() && t[i] == ':' && !ReadInt(t, ++i, 2, &sec)) return false;
    while (i < t.size() && t[i].isSpace()) ++i;
    const QStringView rest = t.mid(i);
    const bool am = rest.compare(QLatin1StringView("AM"), Qt::CaseInsensitive) == 0;
    const bool pm = rest.compare(QLatin1StringView("PM"), Qt::CaseInsensitive) == 0;
    // Anything after the time other than AM or PM makes the literal invalid.
    if (!rest.isEmpty() && !am && !pm) return false;
    if (am || pm) {
      if (h < 1 || h > 12) return false;
      // Maps the 12-hour clock: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
      h = h % 12 + (pm ? 12 : 0);
    }
    *time = QTime(h, m, sec);
    *hasTime = true;
    // Rejects hours past 23 or minutes and seconds past 59.
    return time->isValid();
  }

  bool DigitAt(qsizetype i) const { return i < text_.size() && IsAsciiDigit(text_[i]); }

  // Only called when pos_ is inside the text, so reading text_[i] at the sign position is within
  // range.
  bool StartsNumber() const {
    qsizetype i = pos_;
    if (text_[i] == '+' || text_[i] == '-') ++i;
    return DigitAt(i) || (i < text_.size() && text_[i] == '.' && DigitAt(i + 1));
  }

  // A literal without '.' or an exponent becomes a qlonglong when it fits. One that overflows 64
  // bits, or "1e3", becomes a double. An 'e' with no digits after it is left for the next token.
  QVariant ReadNumber() {
    const qsizetype start = pos_;
    if (text_[pos_] == '+' || text_[pos_] == '-') ++pos_;
    bool integral = true;
    while (DigitAt(pos_)) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      integral = false;
      ++pos_;
      while (DigitAt(pos_)) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      qsizetype i = pos_ + 1;
      if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
      if (DigitAt(i)) {
        integral = false;
        pos_ = i;
        while (DigitAt(pos_)) ++pos_;
      }
    }
    const QString literal = text_.mid(start, pos_ - start);
    bool ok = false;
    if (integral) {
      const qlonglong whole = literal.toLongLong(&ok);
      if (ok) return QVariant(whole);
    }
    const double value = literal.toDouble(&ok);
    if (!ok) throw TSyntaxError{start, QStringLiteral("number out of range")};
    return QVariant(value);
  }

  // Holds a reference, so the text given to the constructor must outlive the tokenizer; Parse
  // keeps both inside one call.
  const QString& text_;
  qsizetype pos_ = 0;
};

}  // namespace

// AND and OR nodes hold two or more children and NOT holds exactly one. The other kinds use left
// and right, with op for comparisons and negated for IS NULL and LIKE.
struct TFilterExpression::TNode {
  enum TKind : uint8_t { nkAnd, nkOr, nkNot, nkCompare, nkIsNull, nkLike };
  TKind kind = nkCompare;
  std::vector<std::unique_ptr<TNode>> children;
  filter_detail::TOperand left, right;
  filter_detail::TCompareOp op = filter_detail::coEqual;
  bool negated = false;  // IS NOT NULL, NOT LIKE
};

namespace {

using TNode = TFilterExpression::TNode;

// AND binds tighter than OR: the grammar is expression = and-list {OR and-list}, and-list = factor
// {AND factor}. A factor is NOT factor, ( expression ), or operand followed by IS [NOT] NULL,
// [NOT] LIKE operand, or operator operand.
class TParser {
 public:
  TParser(const QString& text, QStringList* fieldNames, uint8_t options)
      : tokenizer_(text), textLength_(text.size()), fieldNames_(fieldNames), options_(options) {
    // Reads the first token here, so a tokenizer error can already throw while the parser is being
    // built; Parse does this inside its try.
    Advance();
  }

  std::unique_ptr<TNode> ParseAll() {
    auto root = ParseExpression(0);
    // Reports a ')' with no matching '(' by name instead of as a missing AND or OR.
    if (token_.kind == tkCloseParen) throw TSyntaxError{token_.position, QStringLiteral("unexpected ')'")};
    if (token_.kind != tkEnd) Fail(QStringLiteral("expected AND or OR"));
    return root;
  }

 private:
  void Advance() { token_ = tokenizer_.Next(); }

  [[noreturn]] void Fail(const QString& what) const {
    // An error at the end of the text is placed at its length, just past the last character.
    if (token_.kind == tkEnd) throw TSyntaxError{textLength_, what + QStringLiteral(" before the end of the text")};
    throw TSyntaxError{token_.position, what};
  }

  // Builds flat lists: "a=1 OR b=2 OR c=3" gives one nkOr node with three children. A single item
  // comes back unwrapped.
  std::unique_ptr<TNode> ParseList(int depth, TTokenKind separator, TNode::TKind kind) {
    auto first = separator == tkOr ? ParseList(depth, tkAnd, TNode::nkAnd) : ParseFactor(depth);
    if (token_.kind != separator) return first;
    auto list = std::make_unique<TNode>();
    list->kind = kind;
    list->children.push_back(std::move(first));
    while (token_.kind == separator) {
      Advance();
      list->children.push_back(separator == tkOr ? ParseList(depth, tkAnd, TNode::nkAnd) : ParseFactor(depth));
    }
    return list;
  }

  std::unique_ptr<TNode> ParseExpression(int depth) { return ParseList(depth, tkOr, TNode::nkOr); }

  std::unique_ptr<TNode> ParseFactor(int depth) {
    // Depth grows only through NOT and parentheses, so this bounds the parser's recursion. Long
    // AND/OR chains add no depth.
    if (depth > kMaxNestingDepth)
      throw TSyntaxError{token_.position, QStringLiteral("nesting deeper than %1 levels").arg(kMaxNestingDepth)};
    if (token_.kind == tkNot) {
      Advance();
      auto node = std::make_unique<TNode>();
      node->kind = TNode::nkNot;
      node->children.push_back(ParseFactor(depth + 1));
      return node;
    }
    if (token_.kind == tkOpenParen) {
      Advance();
      auto inner = ParseExpression(depth + 1);
      if (token_.kind != tkCloseParen) Fail(QStringLiteral("expected ')'"));
      Advance();
      return inner;
    }
    auto node = std::make_unique<TNode>();
    node->left = ParseOperand();
    if (token_.kind == tkIs) {
      Advance();
      node->kind = TNode::nkIsNull;
      if (token_.kind == tkNot) {
        node->negated = true;
        Advance();
      }
      if (token_.kind != tkNull) Fail(QStringLiteral("expected NULL"));
      Advance();
      return node;
    }
    // After an operand, NOT can only begin NOT LIKE.
    if (token_.kind == tkNot || token_.kind == tkLike) {
      node->kind = TNode::nkLike;
      if (token_.kind == tkNot) {
        node->negated = true;
        Advance();
        if (token_.kind != tkLike) Fail(QStringLiteral("expected LIKE"));
      }
      Advance();
      node->right = ParseOperand();
      return node;
    }
    // A bare operand such as a boolean field is rejected; it has to be written as a comparison,
    // e.g. Active = TRUE.
    if (token_.kind != tkOperator) Fail(QStringLiteral("expected a comparison operator"));
    node->op = token_.op;
    Advance();
    node->right = ParseOperand();
    return node;
  }

  TOperand ParseOperand() {
    TOperand operand;
    switch (token_.kind) {
      case tkName:
        operand.field = FieldIndex(token_.text);
        break;
      case tkString:
        operand.value = token_.text;
        // The trailing '*' only makes a prefix match under = and <>; with other operators the text
        // is compared as written, star included.
        operand.partial = !(options_ & foNoPartialCompare) && token_.text.endsWith('*');
        break;
      case tkNumber:
      case tkDate:
        operand.value = token_.number;
        break;
      case tkNull:
        operand.nullLiteral = true;
        break;
      case tkTrue:
      case tkFalse:
        operand.value = token_.kind == tkTrue;
        break;
      default:
        Fail(QStringLiteral("expected a field name or a value"));
    }
    Advance();
    return operand;
  }

  // Names are matched case-insensitively and added on first use, so the list holds each field
  // once, in order of first appearance, with its first spelling.
  int FieldIndex(const QString& name) {
    for (int i = 0; i < fieldNames_->size(); ++i)
      if (fieldNames_->at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    fieldNames_->append(name);
    return int(fieldNames_->size() - 1);
  }

  TTokenizer tokenizer_;
  qsizetype textLength_;
  QStringList* fieldNames_;
  uint8_t options_;
  TToken token_;
};

// ---------------------------------------------------------------------------------------
// Evaluation

enum TValueKind : uint8_t { vkText, vkNumber, vkBoolean, vkDate, vkOther };

TValueKind KindOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString: case QMetaType::QChar:
      return vkText;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
      return vkNumber;
    case QMetaType::Bool:
      return vkBoolean;
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime:
      return vkDate;
    default:
      return vkOther;
  }
}

// ULongLong and ULong are left out, so those values go through the double comparison.
bool IsIntegral(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Long:
      return true;
    default:
      return false;
  }
}

QString TextOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
      return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
      return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
      return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    default:
      return value.toString();
  }
}

// Text is trimmed before it is read as a number; "abc" fails, and the comparison is then false.
bool ToNumber(const QVariant& value, double* result) {
  switch (KindOf(value)) {
    case vkNumber:
      *result = value.toDouble();
      return true;
    case vkBoolean:
      *result = value.toBool() ? 1 : 0;
      return true;
    case vkDate:
      return VariantToDateTime(value, result);
    default: {
      bool ok = false;
      *result = TextOf(value).trimmed().toDouble(&ok);
      return ok;
    }
  }
}

// Besides true and false in any case, only "1" and "0" are read; "yes" fails.
bool ToBoolean(const QVariant& value, bool* result) {
  if (KindOf(value) == vkBoolean) {
    *result = value.toBool();
    return true;
  }
  if (KindOf(value) == vkNumber) {
    *result = value.toDouble() != 0;
    return true;
  }
  const QString text = TextOf(value).trimmed();
  if (text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0 || text == QLatin1StringView("1")) {
    *result = true;
    return true;
  }
  if (text.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0 || text == QLatin1StringView("0")) {
    *result = false;
    return true;
  }
  return false;
}

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool Holds(TCompareOp op, int order) {
  switch (op) {
    case coEqual: return order == 0;
    case coNotEqual: return order != 0;
    case coLess: return order < 0;
    case coGreater: return order > 0;
    case coLessEqual: return order <= 0;
    case coGreaterEqual: return order >= 0;
  }
  return false;
}

// Keeps the meaning when the sides are swapped: 5 < Price becomes Price > 5. = and <> stay
// unchanged.
TCompareOp Mirrored(TCompareOp op) {
  switch (op) {
    case coLess: return coGreater;
    case coGreater: return coLess;
    case coLessEqual: return coGreaterEqual;
    case coGreaterEqual: return coLessEqual;
    default: return op;
  }
}

// Orders `left` against `right`, converting left to right's kind. False when the
// conversion fails (the comparison is then false whatever the operator).
bool OrderValues(const QVariant& left, const QVariant& right, Qt::CaseSensitivity cs, int* order) {
  // The right side's kind decides. For example, a text field holding "12" against 5 reads as 12
  // and orders as 1, while "abc" against 5 fails, so even <> is false.
  switch (KindOf(right)) {
    case vkNumber: {
      // Comparing as 64-bit integers keeps values above 2^53 apart, which a double could not.
      if (IsIntegral(left) && IsIntegral(right)) {
        *order = Order(left.toLongLong(), right.toLongLong());
        return true;
      }
      double a = 0;
      if (!ToNumber(left, &a)) return false;
      *order = Order(a, right.toDouble());
      return true;
    }
    case vkBoolean: {
      bool a = false;
      if (!ToBoolean(left, &a)) return false;
      *order = Order(int(a), int(right.toBool()));
      return true;
    }
    case vkDate: {
      double a = 0, b = 0;
      if (!VariantToDateTime(left, &a) || !VariantToDateTime(right, &b)) return false;
      *order = Order(a, b);
      return true;
    }
    case vkText:
      if (KindOf(left) == vkDate) {  // a date written as text
        double a = 0, b = 0;
        if (!VariantToDateTime(left, &a) || !TextToDateTime(right.toString(), &b)) return false;
        *order = Order(a, b);
        return true;
      }
      [[fallthrough]];
    // Any other kind, such as QByteArray, is compared as text using the filter's case sensitivity.
    case vkOther:
      *order = TextOf(left).compare(TextOf(right), cs);
      return true;
  }
  return false;
}

// Whether text matches a LIKE pattern: '%' and '*' any run, '_' one character. Walks both
// once, going back only to the last run wildcard seen, so no pattern can take long.
bool LikeMatches(QStringView text, QStringView pattern, Qt::CaseSensitivity cs) {
  auto same = [cs](QChar a, QChar b) { return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded(); };
  // star is the last % or * seen, and resume is the text position that wildcard covers up to. For
  // "abc" against "a%c", 'b' misses 'c', so the star takes one more character and 'c' then
  // matches.
  qsizetype t = 0, p = 0, star = -1, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '%' || pattern[p] == '*')) {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && (pattern[p] == '_' || same(pattern[p], text[t]))) {
      ++p;
      ++t;
    } else if (star >= 0) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '%' || pattern[p] == '*')) ++p;
  // Trailing run wildcards have been skipped, so "ab%" matches "ab".
  return p == pattern.size();
}

// values lines up with the expression's field list, so an operand's field index selects its value.
struct TEvaluator {
  const std::vector<QVariant>& values;
  Qt::CaseSensitivity cs;

  const QVariant& ValueOf(const TOperand& operand) const {
    return operand.field >= 0 ? values[size_t(operand.field)] : operand.value;
  }

  bool Compare(const TNode& node) const {
    // Copies are taken so the swap below leaves the shared tree unchanged.
    TOperand left = node.left;
    TOperand right = node.right;
    TCompareOp op = node.op;
    if (left.field < 0 && right.field >= 0) {  // the value's kind decides: keep it on the right
      std::swap(left, right);
      op = Mirrored(op);
    }
    // Against the NULL keyword only = and <> mean anything: Price = NULL holds when Price is null,
    // and every ordering operator gives false.
    if (left.nullLiteral || right.nullLiteral) {
      const bool leftNull = left.nullLiteral || ValueOf(left).isNull();
      const bool rightNull = right.nullLiteral || ValueOf(right).isNull();
      if (op == coEqual) return leftNull && rightNull;
      if (op == coNotEqual) return leftNull != rightNull;
      return false;
    }
    const QVariant& a = ValueOf(left);
    const QVariant& b = ValueOf(right);
    // A null field against any value is false under every operator, <> included.
    if (a.isNull() || b.isNull()) return false;
    if (right.partial && (op == coEqual || op == coNotEqual)) {
      // After the swap a starred literal is on the right, and chopped(1) drops the star: 'Sm*'
      // becomes the prefix "Sm".
      const QString prefix = right.value.toString().chopped(1);
      return TextOf(a).startsWith(prefix, cs) == (op == coEqual);
    }
    int order = 0;
    return OrderValues(a, b, cs, &order) && Holds(op, order);
  }

  bool Evaluate(const TNode& node) const {
    switch (node.kind) {
      // AND and OR stop at the first child that settles the result.
      case TNode::nkAnd:
        for (const auto& child : node.children)
          if (!Evaluate(*child)) return false;
        return true;
      case TNode::nkOr:
        for (const auto& child : node.children)
          if (Evaluate(*child)) return true;
        return false;
      case TNode::nkNot:
        return !Evaluate(*node.children.front());
      case TNode::nkIsNull:
        // NULL IS NULL holds, since the keyword counts as null.
        return (node.left.nullLiteral || ValueOf(node.left).isNull()) != node.negated;
      case TNode::nkCompare:
        return Compare(node);
      case TNode::nkLike:
        return Like(node);
    }
    return false;
  }

  bool Like(const TNode& node) const {
    // A null on either side makes LIKE and NOT LIKE both false.
    if (node.left.nullLiteral || node.right.nullLiteral) return false;
    const QVariant& a = ValueOf(node.left);
    const QVariant& b = ValueOf(node.right);
    if (a.isNull() || b.isNull()) return false;
    return LikeMatches(TextOf(a), TextOf(b), cs) != node.negated;
  }
};

}  // namespace

TFilterExpression::TFilterExpression() = default;
TFilterExpression::~TFilterExpression() = default;

// Blank text gives an expression with no root that matches every record. A syntax error gives
// nullptr, with the message in error when it is given.
std::unique_ptr<TFilterExpression> TFilterExpression::Parse(const QString& text, QString* error,
                                                            uint8_t options) {
  std::unique_ptr<TFilterExpression> result(new TFilterExpression());
  result->options_ = options;
  if (error) error->clear();
  if (text.trimmed().isEmpty()) return result;
  try {
    TParser parser(text, &result->fieldNames_, options);
    result->root_ = parser.ParseAll();
  } catch (const TSyntaxError& e) {
    // Positions are 0-based internally and shown 1-based.
    if (error) *error = QStringLiteral("Filter syntax error at position %1: %2").arg(e.position + 1).arg(e.message);
    return nullptr;
  }
  return result;
}

// Gives an expression that every Matches call refuses, returning false with this message, or a
// default message when it is empty.
std::unique_ptr<TFilterExpression> TFilterExpression::MatchingNothing(const QString& error) {
  std::unique_ptr<TFilterExpression> result(new TFilterExpression());
  result->refusal_ = error.isEmpty() ? QStringLiteral("The filter cannot be used") : error;
  return result;
}

// Asks fieldValue once for each name in the field list, in order, before evaluating. It stops at
// the first name that fieldValue reports as not found and returns false with a message.
bool TFilterExpression::Matches(const std::function<QVariant(const QString&, bool*)>& fieldValue,
                                QString* error) const {
  if (error) error->clear();
  if (!refusal_.isEmpty()) {
    if (error) *error = refusal_;
    return false;
  }
  // An empty filter matches every record without asking for any field.
  if (!root_) return true;
  std::vector<QVariant> values;
  values.reserve(size_t(fieldNames_.size()));
  for (const QString& name : fieldNames_) {
    bool found = false;
    values.push_back(fieldValue(name, &found));
    if (!found) {
      if (error) *error = QStringLiteral("Field \"%1\" in the filter does not exist").arg(name);
      return false;
    }
  }
  const TEvaluator evaluator{values, (options_ & foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive};
  return evaluator.Evaluate(*root_);
}

}  // namespace ovaro
