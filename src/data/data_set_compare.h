#pragma once
// How a data set orders and matches field values: the rules sorting and Locate share.

#include <QVariant>

namespace ovaro {

class TField;

// NULL first; numbers (and booleans) by value; dates and times in time order; texts
// case-sensitively by code unit; values of different kinds by their text.
int CompareFieldValues(const QVariant& a, const QVariant& b);

// Whether a field's value matches a searched value. A NULL search matches only NULL.
// Text fields compare as text (the start only with partialKey, any letter case with
// caseInsensitive); other fields compare by value after reading the search as the field's
// type, and a search that cannot be read so matches nothing.
bool LocateMatches(const TField& field, const QVariant& value, const QVariant& search, bool caseInsensitive,
                   bool partialKey);

}  // namespace ovaro
