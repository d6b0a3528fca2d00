/*
 * Serialises the data grid: its web look, its own look, the 16-bit option mask, two fonts, then a
 * counted run of columns. Each column reads and writes inside its own GuardedRecord with the
 * column codes, so a failing column is reported under those codes. The grid's own fields are read
 * with no guard in this code. Read and Write must keep the same field order.
 */
#include "db_grid_settings.h"

#include "model/guarded.h"
#include "model/primitives.h"

namespace ovaro {

namespace {

// The fewest bytes a stored column can take: every fixed field, empty strings and
// lists, and two fonts with empty names.
constexpr int64_t kMinColumnBytes = 1 + 4 + 4 + 4 + 14 + 4 + 1 + 4 + 1 + 4 + 4 + 14;

}  // namespace

bool TDBGridColumn::Write(TStream& s) const {
  return GuardedRecord(kDBGridColumnCodes.Save, [&] {
    s.WriteU8(Alignment);
    s.WriteI32(Color);
    s.WriteI32(DropDownRows);
    PutString(s, FieldName);
    if (!WriteFontToStream(&s, &Font)) return false;
    PutString(s, JoinTextList(PickList));
    s.WriteBool(ReadOnly);
    s.WriteI32(Width);
    s.WriteU8(TitleAlignment);
    PutString(s, TitleCaption);
    s.WriteI32(TitleColor);
    // The title font's result is the record's result, so a failed title font fails the whole
    // column.
    return WriteFontToStream(&s, &TitleFont);
  });
}

bool TDBGridColumn::Read(TStream& s) {
  return GuardedRecord(kDBGridColumnCodes.Load, [&] {
    Alignment = ReadStoredEnum<TAlignment>(s, 3);
    Color = s.ReadI32();
    DropDownRows = s.ReadI32();
    FieldName = GetString(s);
    if (!ReadFontFromStream(&s, &Font)) return false;
    PickList = SplitTextList(GetString(s));
    ReadOnly = s.ReadBool();
    Width = s.ReadI32();
    TitleAlignment = ReadStoredEnum<TAlignment>(s, 3);
    TitleCaption = GetString(s);
    TitleColor = s.ReadI32();
    return ReadFontFromStream(&s, &TitleFont);
  });
}

bool TDBGridSettings::Write(TStream& s) const {
  s.WriteI32(WebRowLimit);
  s.WriteI32(WebRowCurrentColor);
  s.WriteI32(WebRowAlternateColor);
  s.WriteI32(WebRollOverColor);
  s.WriteBool(WebRowClick);
  s.WriteBool(WebFromStart);
  s.WriteBool(WebUseFrame);
  s.WriteBool(WebUseSize);
  s.WriteBool(WebGridLines);
  s.WriteU8(BorderStyle);
  s.WriteI32(Color);
  PutString(s, DataSetName);
  s.WriteI32(FixedColor);
  if (!WriteFontToStream(&s, &Font)) return false;
  // The whole mask is stored, so bits above dgTitleHotTrack are written and read back unchanged.
  s.WriteU16(Options);
  s.WriteBool(ReadOnly);
  s.WriteBool(TabStop);
  if (!WriteFontToStream(&s, &TitleFont)) return false;
  // An empty Columns stores a count of 0, which Read turns back into no columns, meaning the data
  // set's own columns are shown.
  s.WriteI32(static_cast<int32_t>(Columns.size()));
  for (const TDBGridColumn& c : Columns)
    if (!c.Write(s)) return false;
  return true;
}

bool TDBGridSettings::Read(TStream& s) {
  WebRowLimit = s.ReadI32();
  WebRowCurrentColor = s.ReadI32();
  WebRowAlternateColor = s.ReadI32();
  WebRollOverColor = s.ReadI32();
  WebRowClick = s.ReadBool();
  WebFromStart = s.ReadBool();
  WebUseFrame = s.ReadBool();
  WebUseSize = s.ReadBool();
  WebGridLines = s.ReadBool();
  // Like the other kinds, border style accepts only ordinals 0 and 1.
  BorderStyle = ReadStoredEnum<uint8_t>(s, 2);
  Color = s.ReadI32();
  DataSetName = GetString(s);
  FixedColor = s.ReadI32();
  if (!ReadFontFromStream(&s, &Font)) return false;
  Options = s.ReadU16();
  ReadOnly = s.ReadBool();
  TabStop = s.ReadBool();
  if (!ReadFontFromStream(&s, &TitleFont)) return false;
  // The count is checked against the bytes left before anything is made for it; the
  // columns read so far stay, as every field read before a failure does.
  const int32_t count = s.ReadCount(kMinColumnBytes);
  // Cleared only after the count has been read, so columns from an earlier Read are replaced
  // rather than appended to.
  Columns.clear();
  for (int32_t i = 0; i < count; ++i) {
    TDBGridColumn c;
    const bool ok = c.Read(s);
    // A column is kept only if it read fully. On the first failure the loop stops and returns
    // false, leaving the columns read before it in place.
    if (ok) Columns.push_back(std::move(c));
    if (!ok) return false;
  }
  return true;
}

}  // namespace ovaro
