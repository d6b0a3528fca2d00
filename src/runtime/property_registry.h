#pragma once
// The vocabulary of property names actions use, per object kind, in one table: each
// entry says what a read gives, which value kinds a write takes (none: read-only) and
// how the designer offers it. The interpreter asks FindProperty before it touches an
// object; the Actions editor's drop-downs come from GetPropertyNames over the same rows.

#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "model/enums.h"
#include "runtime/property_value.h"

namespace ovaro {

// What a drop-down of property names is for.
enum TPropertyUse : uint8_t {
  puTarget = 0,      // written by ctSetPropertyValue (and the second input of a few others)
  puSource = 1,      // read by ctSetPropertyValue
  puComparison = 2,  // both sides of ctIfThenElse, a locate's key value
  puLoadSave = 3,    // a data set named by ctLoadFromFile / ctSaveToFile
};

enum TPropertyFlag : uint8_t {
  pfSourceOnly = 0x01,    // offered only as a source
  pfTargetOnly = 0x02,    // offered only as a target ([Add Item] ...)
  pfNoTarget = 0x04,      // offered as a source and for comparison only ([Count] ...)
  pfNoComparison = 0x08,  // never offered for comparison (fonts, pictures, rich text)
  pfDesktop = 0x10,       // offered in desktop projects only
  pfFieldNames = 0x20,    // stands for the data set's field names
  pfNotOffered = 0x40,    // accepted by the interpreter, never offered
};

struct TPropertyEntry {
  QString Name;
  TValueKind ReadKind = vkString;  // the usual kind read (a few kinds pick theirs live)
  TValueKinds WriteKinds = kNoKinds;  // kNoKinds: read-only
  uint8_t Flags = 0;

  bool ReadOnly() const { return WriteKinds == kNoKinds; }
  bool Accepts(TValueKind k) const { return KindIn(k, WriteKinds); }
};

// The entries of a kind in the order the designer offers them, the common ones
// ([Enabled], [Visible], and [Left] .. [Height] where the kind has them) included.
std::span<const TPropertyEntry> KindProperties(TObjectType kind);

// The entry the interpreter obeys for name on an object of kind (exact, case-sensitive);
// nullptr for a name the kind does not have. A data set's field names are not entries.
const TPropertyEntry* FindProperty(TObjectType kind, const QString& name);

// Kinds that have [Left], [Top], [Width] and [Height].
bool HasGeometryProperties(TObjectType kind);

// Appends the names offered for an object of kind for one use, in order. fieldNames
// appends the field names of a data set (asked only for the kinds that have fields, and
// not for comparison).
using TFieldNamesProvider = std::function<void(QStringList& names)>;
void GetPropertyNames(TObjectType kind, TPropertyUse use, TApplicationType projectType, QStringList& names,
                      const TFieldNamesProvider& fieldNames = {});

}  // namespace ovaro
