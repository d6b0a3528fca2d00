/*
 * Writes and reads the settings of the list, choice, date, track, progress, calendar, colour box
 * and timer kinds, each as one fixed-order record. The list box and combo box share an item-list
 * block written first, with the item and value lists each joined into one string. Each Read must
 * mirror its Write, and a failing nested font returns false with earlier fields already assigned.
 */
#include "choice_value_settings.h"

#include "model/primitives.h"

namespace ovaro {

// Returns nothing, having no nested font or picture whose failure it would pass on.
void TItemListSettings::Write(TStream& s) const {
  PutString(s, JoinTextList(Items));
  PutString(s, JoinTextList(Values));
  PutString(s, DataSetName);
  PutString(s, ItemField);
  PutString(s, ValueField);
}

void TItemListSettings::Read(TStream& s) {
  // Items and Values are split separately, so the two lists can come back with different lengths;
  // nothing here checks that they match.
  Items = SplitTextList(GetString(s));
  Values = SplitTextList(GetString(s));
  DataSetName = GetString(s);
  ItemField = GetString(s);
  ValueField = GetString(s);
}

bool TListBoxSettings::Write(TStream& s) const {
  Lists.Write(s);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteBool(MultiSelect);
  s.WriteI32(ItemIndex);
  s.WriteI32(Color);
  s.WriteU8(BorderStyle);
  s.WriteBool(TabStop);
  return true;
}

bool TListBoxSettings::Read(TStream& s) {
  Lists.Read(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  MultiSelect = s.ReadBool();
  ItemIndex = s.ReadI32();
  Color = s.ReadI32();
  // BorderStyle is kept as a raw byte, read with a bound of 2 stored values.
  BorderStyle = ReadStoredEnum<uint8_t>(s, 2);
  TabStop = s.ReadBool();
  return true;
}

bool TComboBoxSettings::Write(TStream& s) const {
  Lists.Write(s);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteI32(DropDownCount);
  s.WriteI32(ItemIndex);
  s.WriteI32(Color);
  s.WriteBool(TabStop);
  return true;
}

bool TComboBoxSettings::Read(TStream& s) {
  Lists.Read(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  DropDownCount = s.ReadI32();
  ItemIndex = s.ReadI32();
  Color = s.ReadI32();
  TabStop = s.ReadBool();
  return true;
}

bool TDateTimePickerSettings::Write(TStream& s) const {
  s.WriteI32(Color);
  // The colour comes before the two date enums and the font, an order Read repeats exactly.
  s.WriteU8(DateFormat);
  s.WriteU8(DateMode);
  if (!WriteFontToStream(&s, &Font)) return false;
  PutString(s, Format);
  s.WriteU8(Kind);
  s.WriteBool(SetNow);
  s.WriteDouble(DateTime);
  PutString(s, ValueFormat);
  return true;
}

bool TDateTimePickerSettings::Read(TStream& s) {
  Color = s.ReadI32();
  // DateFormat, DateMode and Kind each allow two stored values.
  DateFormat = ReadStoredEnum<TDateFormat>(s, 2);
  DateMode = ReadStoredEnum<TDateMode>(s, 2);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Format = GetString(s);
  Kind = ReadStoredEnum<TDateTimeKind>(s, 2);
  SetNow = s.ReadBool();
  DateTime = s.ReadDouble();
  ValueFormat = GetString(s);
  return true;
}

bool TTrackBarSettings::Write(TStream& s) const {
  s.WriteI32(BorderWidth);
  s.WriteI32(Frequency);
  s.WriteI32(LineSize);
  // Max is stored before Min, and SelEnd before SelStart; swapping either pair here or in Read
  // would exchange the stored values.
  s.WriteI32(Max);
  s.WriteI32(Min);
  s.WriteU8(Orientation);
  s.WriteI32(PageSize);
  s.WriteI32(Position);
  s.WriteI32(SelEnd);
  s.WriteI32(SelStart);
  s.WriteBool(SliderVisible);
  s.WriteBool(TabStop);
  s.WriteI32(ThumbLength);
  s.WriteU8(TickMarks);
  s.WriteU8(TickStyle);
  return true;
}

bool TTrackBarSettings::Read(TStream& s) {
  BorderWidth = s.ReadI32();
  Frequency = s.ReadI32();
  LineSize = s.ReadI32();
  Max = s.ReadI32();
  Min = s.ReadI32();
  // Orientation allows two values, and TickMarks and TickStyle three each.
  Orientation = ReadStoredEnum<TTrackBarOrientation>(s, 2);
  PageSize = s.ReadI32();
  Position = s.ReadI32();
  SelEnd = s.ReadI32();
  SelStart = s.ReadI32();
  SliderVisible = s.ReadBool();
  TabStop = s.ReadBool();
  ThumbLength = s.ReadI32();
  TickMarks = ReadStoredEnum<TTickMark>(s, 3);
  TickStyle = ReadStoredEnum<TTickStyle>(s, 3);
  return true;
}

bool TProgressBarSettings::Write(TStream& s) const {
  s.WriteI32(BorderWidth);
  // Here too Max precedes Min in the stream.
  s.WriteI32(Max);
  s.WriteI32(Min);
  s.WriteU8(Orientation);
  s.WriteI32(Position);
  s.WriteBool(Smooth);
  s.WriteI32(Step);
  s.WriteBool(TabStop);
  return true;
}

bool TProgressBarSettings::Read(TStream& s) {
  BorderWidth = s.ReadI32();
  Max = s.ReadI32();
  Min = s.ReadI32();
  Orientation = ReadStoredEnum<TProgressBarOrientation>(s, 2);
  Position = s.ReadI32();
  Smooth = s.ReadBool();
  Step = s.ReadI32();
  TabStop = s.ReadBool();
  return true;
}

bool TMonthCalendarSettings::Write(TStream& s) const {
  // The date is written as a double, with no font or enum to check.
  s.WriteDouble(Date);
  s.WriteBool(TabStop);
  return true;
}

bool TMonthCalendarSettings::Read(TStream& s) {
  Date = s.ReadDouble();
  TabStop = s.ReadBool();
  return true;
}

bool TColorBoxSettings::Write(TStream& s) const {
  s.WriteI32(Color);
  s.WriteI32(DropDownCount);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteI32(ItemHeight);
  s.WriteI32(Selected);
  s.WriteU8(Style);
  s.WriteBool(TabStop);
  return true;
}

bool TColorBoxSettings::Read(TStream& s) {
  Color = s.ReadI32();
  DropDownCount = s.ReadI32();
  if (!ReadFontFromStream(&s, &Font)) return false;
  ItemHeight = s.ReadI32();
  Selected = s.ReadI32();
  // Style is read as a plain byte, with no bound applied.
  Style = s.ReadU8();
  TabStop = s.ReadBool();
  return true;
}

bool TTimerSettings::Write(TStream& s) const {
  // Interval goes before Enabled; the timer payload carries only these two fields.
  s.WriteI32(Interval);
  s.WriteBool(Enabled);
  return true;
}

bool TTimerSettings::Read(TStream& s) {
  Interval = s.ReadI32();
  Enabled = s.ReadBool();
  return true;
}

}  // namespace ovaro
