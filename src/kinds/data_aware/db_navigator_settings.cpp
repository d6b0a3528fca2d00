/*
 * Stores a navigator's settings as one fixed-order record. Read must take the fields back in
 * exactly the order Write puts them, with the hints travelling as one joined string.
 */
#include "db_navigator_settings.h"

#include "model/primitives.h"

namespace ovaro {

bool TDBNavigatorSettings::Write(TStream& s) const {
  s.WriteBool(ConfirmDelete);
  PutString(s, DataSetName);
  PutString(s, JoinTextList(Hints));
  s.WriteBool(TabStop);
  s.WriteU16(VisibleButtons);
  return true;
}

bool TDBNavigatorSettings::Read(TStream& s) {
  ConfirmDelete = s.ReadBool();
  DataSetName = GetString(s);
  Hints = SplitTextList(GetString(s));
  TabStop = s.ReadBool();
  VisibleButtons = s.ReadU16();
  return true;
}

}  // namespace ovaro
