/*
 * Serializes each container kind's settings to and from a TStream, one field after another in a
 * fixed order. Nothing in the stream names the fields, so each Read must mirror its Write exactly.
 * The font, picture and panel-background helpers return false on failure, and that ends the call
 * at once. The scroll bar's Read is the only one that checks values: it checks range and page size
 * together before assigning any of them.
 */
#include "container_settings.h"

#include <algorithm>
#include <cerrno>

#include "model/primitives.h"

namespace ovaro {

bool TKvPanelSettings::Write(TStream& s) const {
  // The background's payload reports its own failures (4087); ours only pass it on.
  if (!WritePanelBack(&s, Back)) return false;
  // The panel's own fields follow the background payload, and Read takes them in this same order.
  s.WriteI32(Color);
  s.WriteU8(BorderStyle);
  return WriteFontToStream(&s, &Font);
}

bool TKvPanelSettings::Read(TStream& s) {
  if (!ReadPanelBack(&s, Back)) return false;
  Color = s.ReadI32();
  BorderStyle = s.ReadU8();
  return ReadFontFromStream(&s, &Font);
}

bool TKvTabNotebookSettings::Write(TStream& s) const {
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteI32(Color);
  s.WriteI32(ImageWidth);
  s.WriteI32(ImageHeight);
  s.WriteI32(DefaultActivePageIndex);
  // TabStop is the last field written, so Read must take it last too.
  s.WriteBool(TabStop);
  return true;
}

bool TKvTabNotebookSettings::Read(TStream& s) {
  if (!ReadFontFromStream(&s, &Font)) return false;
  Color = s.ReadI32();
  ImageWidth = s.ReadI32();
  ImageHeight = s.ReadI32();
  DefaultActivePageIndex = s.ReadI32();
  TabStop = s.ReadBool();
  return true;
}

bool TKvTabSheetSettings::Write(TStream& s) const {
  // Caption first, then the icon. The picture write's result is the result of the whole call.
  PutString(s, Caption);
  return WritePictureToStream(&s, &Icon);
}

bool TKvTabSheetSettings::Read(TStream& s) {
  Caption = GetString(s);
  return ReadPictureFromStream(&s, &Icon);
}

bool TKvGroupBoxSettings::Write(TStream& s) const {
  PutString(s, Caption);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteI32(Color);
  return true;
}

bool TKvGroupBoxSettings::Read(TStream& s) {
  Caption = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Color = s.ReadI32();
  return true;
}

bool TKvScrollBoxSettings::Write(TStream& s) const {
  s.WriteI32(Color);
  s.WriteU8(BorderStyle);
  return WriteFontToStream(&s, &Font);
}

bool TKvScrollBoxSettings::Read(TStream& s) {
  Color = s.ReadI32();
  BorderStyle = s.ReadU8();
  return ReadFontFromStream(&s, &Font);
}

bool TKvSplitterSettings::Write(TStream& s) const {
  s.WriteBool(AutoSnap);
  s.WriteBool(Beveled);
  s.WriteI32(Color);
  s.WriteI32(MinSize);
  s.WriteU8(ResizeStyle);
  return true;
}

bool TKvSplitterSettings::Read(TStream& s) {
  AutoSnap = s.ReadBool();
  Beveled = s.ReadBool();
  Color = s.ReadI32();
  MinSize = s.ReadI32();
  // Stored as one byte and cast back to the enum.
  ResizeStyle = static_cast<TResizeStyle>(s.ReadU8());
  return true;
}

bool TKvScrollBarSettings::Write(TStream& s) const {
  s.WriteU8(Kind);
  s.WriteI32(LargeChange);
  s.WriteI32(Max);
  s.WriteI32(Min);
  s.WriteI32(PageSize);
  s.WriteI32(Position);
  s.WriteI32(SmallChange);
  s.WriteBool(TabStop);
  return true;
}

bool TKvScrollBarSettings::ValidRange(int32_t min, int32_t max, int32_t pageSize) {
  // Computed in 64 bits so max - min + 1 cannot overflow: for INT32_MIN .. INT32_MAX the size is
  // 2^32. Example: min -10, max -5 gives a size of 6, so a page of 6 passes and a page of 7 fails.
  return min <= max && pageSize >= 0 && int64_t(pageSize) <= int64_t(max) - int64_t(min) + 1;
}

bool TKvScrollBarSettings::Read(TStream& s) {
  Kind = static_cast<TScrollBarKind>(s.ReadU8());
  // Stored as they are: the steps have no range to check against.
  LargeChange = s.ReadI32();
  // Max comes before Min, as Write put them. They are read into locals so the four values can be
  // checked together before any member changes.
  const int32_t max = s.ReadI32();
  const int32_t min = s.ReadI32();
  const int32_t pageSize = s.ReadI32();
  const int32_t position = s.ReadI32();
  if (!ValidRange(min, max, pageSize)) TStream::Fail(EINVAL, "scroll bar range");
  Max = max;
  Min = min;
  PageSize = pageSize;
  // A position outside the range is pulled to the nearer end, e.g. min 0, max 100, position 150
  // becomes 100.
  Position = std::clamp(position, min, max);
  SmallChange = s.ReadI32();
  TabStop = s.ReadBool();
  return true;
}

}  // namespace ovaro
