/*
 * Orders and matches field values for sorting and Locate. CompareFieldValues returns -1, 0 or 1:
 * NULL before any value, numbers by value, same-typed dates, times and byte arrays natively, and
 * everything else by text. LocateMatches compares text fields as text and other fields through
 * CompareFieldValues, after converting the search to the field's type.
 */
#include "data/data_set_compare.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "data/field.h"

namespace ovaro {

namespace {

// Bool counts as a number, so true compares equal to an int 1.
bool IsNumber(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Only meant for values IsNumber accepted; any type but Double or Float counts as whole.
bool IsWhole(const QVariant& v) {
  const int id = v.metaType().id();
  return id != QMetaType::Double && id != QMetaType::Float;
}

// A three-way result built from operator< alone, so a type needs only less-than.
template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareFieldValues(const QVariant& a, const QVariant& b) {
  // Compares non-null flags: two NULLs give 0, NULL against a value gives -1, a value against NULL
  // gives 1.
  if (a.isNull() || b.isNull()) return Order(!a.isNull(), !b.isNull());
  if (IsNumber(a) && IsNumber(b)) {
    // Whole numbers compare exactly; a double on either side compares as doubles.
    if (IsWhole(a) && IsWhole(b)) return Order(a.toLongLong(), b.toLongLong());
    // For example, int 2 against double 2.5 compares 2.0 with 2.5 and gives -1.
    return Order(a.toDouble(), b.toDouble());
  }
  const int ia = a.metaType().id();
  if (ia == b.metaType().id()) {
    switch (ia) {
      case QMetaType::QDate: return Order(a.toDate(), b.toDate());
      case QMetaType::QTime: return Order(a.toTime(), b.toTime());
      case QMetaType::QDateTime: return Order(a.toDateTime(), b.toDateTime());
      case QMetaType::QByteArray: return Order(a.toByteArray(), b.toByteArray());
      default: break;
    }
  }
  // Mixed kinds compare as text: int 10 against text "9" compares "10" with "9" and gives -1.
  const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool LocateMatches(const TField& field, const QVariant& value, const QVariant& search, bool caseInsensitive,
                   bool partialKey) {
  if (search.isNull()) return value.isNull();
  if (value.isNull()) return false;
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // The value's own type is checked too, so text held in a non-text field still matches as text.
  if (IsStringFieldType(field.DataType()) || IsMemoFieldType(field.DataType()) ||
      value.metaType().id() == QMetaType::QString) {
    const QString text = value.toString();
    const QString wanted = search.toString();
    return partialKey ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
  }
  QVariant converted;
  // A search the field cannot convert, or converts to NULL, matches nothing.
  if (!field.ConvertValue(search, &converted) || converted.isNull()) return false;
  return CompareFieldValues(value, converted) == 0;
}

}  // namespace ovaro
