/*
 * Reads and writes the settings of each data-aware control, field by field, in the order its
 * struct declares. Every Read mirrors its Write, so a field added to one must go into the other at
 * the same place. Enumerations are read through ReadStoredEnum with their member count, which
 * fails the stream for an ordinal out of range. String lists are stored as one CR LF joined
 * string. Both lookup kinds append a shared lookup block after their own fields, and the
 * check-value helpers parse the check box's ";"-separated value lists.
 */
#include "db_controls_settings.h"

#include "model/primitives.h"

namespace ovaro {

namespace {

// Border style is a raw byte where only ordinals 0 and 1 pass; anything higher fails the stream
// instead of reaching the control.
uint8_t ReadBorderStyle(TStream& s) { return ReadStoredEnum<uint8_t>(s, 2); }
// The counts are exclusive bounds: alignment accepts 0 to 2, and scroll style accepts 0 to 3.
TAlignment ReadAlignment(TStream& s) { return ReadStoredEnum<TAlignment>(s, 3); }
TScrollStyle ReadScrollStyle(TStream& s) { return ReadStoredEnum<TScrollStyle>(s, 4); }
// An item that itself contains CR or LF comes back as several items, because the split treats
// every CR, LF or CR LF as a line end.
void PutList(TStream& s, const QStringList& lines) { PutString(s, JoinTextList(lines)); }
QStringList GetList(TStream& s) { return SplitTextList(GetString(s)); }

}  // namespace

bool TDBTextSettings::Write(TStream& s) const {
  s.WriteU8(Alignment);
  s.WriteBool(AutoSize);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  // A failed font write returns false at once, and the fields after it are not written. Per the
  // payload contract, the font primitive has already reported the failure.
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteBool(Transparent);
  s.WriteBool(WordWrap);
  return true;
}

bool TDBTextSettings::Read(TStream& s) {
  // An out-of-range ordinal fails here before any later field is read; fields assigned earlier in
  // a Read keep the values just read.
  Alignment = ReadAlignment(s);
  AutoSize = s.ReadBool();
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Transparent = s.ReadBool();
  WordWrap = s.ReadBool();
  return true;
}

bool TDBEditSettings::Write(TStream& s) const {
  s.WriteBool(AutoSize);
  s.WriteU8(BorderStyle);
  s.WriteU8(CharCase);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteI32(MaxLength);
  s.WriteBool(ReadOnly);
  s.WriteBool(TabStop);
  return true;
}

bool TDBEditSettings::Read(TStream& s) {
  AutoSize = s.ReadBool();
  BorderStyle = ReadBorderStyle(s);
  // Three character cases, so ordinals 0 to 2 pass.
  CharCase = ReadStoredEnum<TEditCharCase>(s, 3);
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  MaxLength = s.ReadI32();
  ReadOnly = s.ReadBool();
  TabStop = s.ReadBool();
  return true;
}

bool TDBMemoSettings::Write(TStream& s) const {
  s.WriteU8(Alignment);
  s.WriteBool(AutoDisplay);
  s.WriteU8(BorderStyle);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteI32(MaxLength);
  s.WriteBool(ReadOnly);
  s.WriteU8(ScrollBars);
  s.WriteBool(TabStop);
  s.WriteBool(WordWrap);
  return true;
}

bool TDBMemoSettings::Read(TStream& s) {
  Alignment = ReadAlignment(s);
  AutoDisplay = s.ReadBool();
  BorderStyle = ReadBorderStyle(s);
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  MaxLength = s.ReadI32();
  ReadOnly = s.ReadBool();
  // ScrollBars sits between ReadOnly and TabStop, the same place Write puts it.
  ScrollBars = ReadScrollStyle(s);
  TabStop = s.ReadBool();
  WordWrap = s.ReadBool();
  return true;
}

bool TDBListBoxSettings::Write(TStream& s) const {
  s.WriteU8(BorderStyle);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  if (!WriteFontToStream(&s, &Font)) return false;
  PutList(s, Items);
  s.WriteBool(ReadOnly);
  s.WriteBool(TabStop);
  return true;
}

bool TDBListBoxSettings::Read(TStream& s) {
  BorderStyle = ReadBorderStyle(s);
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Items = GetList(s);
  ReadOnly = s.ReadBool();
  TabStop = s.ReadBool();
  return true;
}

bool TDBComboBoxSettings::Write(TStream& s) const {
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  s.WriteI32(DropDownCount);
  if (!WriteFontToStream(&s, &Font)) return false;
  PutList(s, Items);
  s.WriteBool(ReadOnly);
  s.WriteU8(Style);
  s.WriteBool(TabStop);
  return true;
}

bool TDBComboBoxSettings::Read(TStream& s) {
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  DropDownCount = s.ReadI32();
  if (!ReadFontFromStream(&s, &Font)) return false;
  Items = GetList(s);
  ReadOnly = s.ReadBool();
  // Five combo styles, so ordinals 0 to 4 pass.
  Style = ReadStoredEnum<TComboBoxStyle>(s, 5);
  TabStop = s.ReadBool();
  return true;
}

bool TDBRadioGroupSettings::Write(TStream& s) const {
  PutString(s, Caption);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  if (!WriteFontToStream(&s, &Font)) return false;
  PutList(s, Items);
  s.WriteBool(ReadOnly);
  s.WriteBool(TabStop);
  // Values is stored last, after TabStop, not next to Items; Read takes it from the same place.
  PutList(s, Values);
  return true;
}

bool TDBRadioGroupSettings::Read(TStream& s) {
  Caption = GetString(s);
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Items = GetList(s);
  ReadOnly = s.ReadBool();
  TabStop = s.ReadBool();
  Values = GetList(s);
  return true;
}

bool TDBCheckBoxSettings::Write(TStream& s) const {
  // The check box puts its two check-value strings first, ahead of Alignment and Caption.
  PutString(s, ValueChecked);
  PutString(s, ValueUnchecked);
  s.WriteU8(Alignment);
  PutString(s, Caption);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteBool(ReadOnly);
  s.WriteBool(TabStop);
  s.WriteBool(WordWrap);
  return true;
}

bool TDBCheckBoxSettings::Read(TStream& s) {
  ValueChecked = GetString(s);
  ValueUnchecked = GetString(s);
  Alignment = ReadAlignment(s);
  Caption = GetString(s);
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  ReadOnly = s.ReadBool();
  TabStop = s.ReadBool();
  WordWrap = s.ReadBool();
  return true;
}

// There is no failure result here because no font is involved; the owning kind's Write returns
// true once its own font has been written.
void TDBLookupListSettings::Write(TStream& s) const {
  PutString(s, KeyField);
  PutString(s, ListField);
  s.WriteI32(ListFieldIndex);
  PutString(s, ListDataSetName);
  // NullValueKey is stored in 16 bits, unlike the 32-bit integers around it.
  s.WriteU16(NullValueKey);
  s.WriteBool(ReadOnly);
  s.WriteBool(TabStop);
}

void TDBLookupListSettings::Read(TStream& s) {
  KeyField = GetString(s);
  ListField = GetString(s);
  ListFieldIndex = s.ReadI32();
  ListDataSetName = GetString(s);
  NullValueKey = s.ReadU16();
  ReadOnly = s.ReadBool();
  TabStop = s.ReadBool();
}

bool TDBLookupListBoxSettings::Write(TStream& s) const {
  s.WriteU8(BorderStyle);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  if (!WriteFontToStream(&s, &Font)) return false;
  // The lookup block is always written after the font, so it ends the payload of both lookup
  // kinds.
  Lookup.Write(s);
  return true;
}

bool TDBLookupListBoxSettings::Read(TStream& s) {
  BorderStyle = ReadBorderStyle(s);
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Lookup.Read(s);
  return true;
}

bool TDBLookupComboBoxSettings::Write(TStream& s) const {
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  s.WriteU8(DropDownAlign);
  s.WriteI32(DropDownRows);
  s.WriteI32(DropDownWidth);
  if (!WriteFontToStream(&s, &Font)) return false;
  Lookup.Write(s);
  return true;
}

bool TDBLookupComboBoxSettings::Read(TStream& s) {
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  // Three drop-down alignments, so ordinals 0 to 2 pass.
  DropDownAlign = ReadStoredEnum<TDropDownAlign>(s, 3);
  DropDownRows = s.ReadI32();
  DropDownWidth = s.ReadI32();
  if (!ReadFontFromStream(&s, &Font)) return false;
  Lookup.Read(s);
  return true;
}

// No font is written for this kind, so the payload goes straight from DataSetName to the scroll
// and selection flags.
bool TDBRichTextSettings::Write(TStream& s) const {
  s.WriteU8(Alignment);
  s.WriteBool(AutoDisplay);
  s.WriteU8(BorderStyle);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  s.WriteBool(HideScrollBars);
  s.WriteBool(HideSelection);
  s.WriteBool(ReadOnly);
  s.WriteU8(ScrollBars);
  s.WriteBool(TabStop);
  s.WriteBool(WordWrap);
  return true;
}

bool TDBRichTextSettings::Read(TStream& s) {
  Alignment = ReadAlignment(s);
  AutoDisplay = s.ReadBool();
  BorderStyle = ReadBorderStyle(s);
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  HideScrollBars = s.ReadBool();
  HideSelection = s.ReadBool();
  ReadOnly = s.ReadBool();
  ScrollBars = ReadScrollStyle(s);
  TabStop = s.ReadBool();
  WordWrap = s.ReadBool();
  return true;
}

bool TDBImageSettings::Write(TStream& s) const {
  s.WriteBool(AutoDisplay);
  s.WriteU8(BorderStyle);
  s.WriteBool(Center);
  s.WriteI32(Color);
  PutString(s, DataField);
  PutString(s, DataSetName);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteBool(QuickDraw);
  s.WriteBool(ReadOnly);
  s.WriteBool(Stretch);
  s.WriteBool(TabStop);
  return true;
}

bool TDBImageSettings::Read(TStream& s) {
  AutoDisplay = s.ReadBool();
  BorderStyle = ReadBorderStyle(s);
  Center = s.ReadBool();
  Color = s.ReadI32();
  DataField = GetString(s);
  DataSetName = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  QuickDraw = s.ReadBool();
  ReadOnly = s.ReadBool();
  Stretch = s.ReadBool();
  TabStop = s.ReadBool();
  return true;
}

QStringList SplitCheckValues(const QString& values) {
  QStringList out;
  // Splitting on ";" then trimming and dropping empties means " a; ;B " gives "a","B", and an
  // empty string gives an empty list.
  for (const QString& part : values.split(QLatin1Char(';'))) {
    const QString v = part.trimmed();
    if (!v.isEmpty()) out.push_back(v);
  }
  return out;
}

bool MatchesCheckValue(const QString& values, const QString& text) {
  for (const QString& v : SplitCheckValues(values))
    if (v.compare(text.trimmed(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace ovaro
