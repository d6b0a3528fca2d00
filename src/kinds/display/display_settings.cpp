/*
 * Writes and reads each display kind's settings field by field in one fixed order, so each Read
 * must mirror its Write. A nested font or picture that fails stops the call with false, leaving
 * fields already read assigned and the later ones untouched.
 */
#include "display_settings.h"

#include "model/primitives.h"

namespace ovaro {

bool TStandardButtonSettings::Write(TStream& s) const {
  PutString(s, Caption);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteBool(Cancel);
  s.WriteBool(Default);
  s.WriteBool(TabStop);
  s.WriteBool(WordWrap);
  return true;
}

bool TStandardButtonSettings::Read(TStream& s) {
  Caption = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Cancel = s.ReadBool();
  Default = s.ReadBool();
  TabStop = s.ReadBool();
  WordWrap = s.ReadBool();
  return true;
}

// FontOver starts as the default font coloured clBlue; the colour is set in the body because it is
// a member of a member.
TImageButtonSettings::TImageButtonSettings() { FontOver.Color = clBlue; }

bool TImageButtonSettings::Write(TStream& s) const {
  PutString(s, Caption);
  if (!WriteFontToStream(&s, &Font)) return false;
  if (!WriteFontToStream(&s, &FontOver)) return false;
  // Both fonts go before both pictures, not each font with its picture.
  if (!WritePictureToStream(&s, &Image)) return false;
  if (!WritePictureToStream(&s, &ImageOver)) return false;
  PutString(s, Hint);
  s.WriteI16(Cursor);
  s.WriteU8(ButtonStyle);
  s.WriteI32(Margin);
  s.WriteU8(ImageLayout);
  s.WriteI32(Space);
  s.WriteBool(Slide);
  return true;
}

bool TImageButtonSettings::Read(TStream& s) {
  Caption = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  if (!ReadFontFromStream(&s, &FontOver)) return false;
  if (!ReadPictureFromStream(&s, &Image)) return false;
  if (!ReadPictureFromStream(&s, &ImageOver)) return false;
  Hint = GetString(s);
  Cursor = s.ReadI16();
  // The bound passed is the number of stored values: 5 button styles here and 6 image layouts
  // below.
  ButtonStyle = ReadStoredEnum<TButtonStyle>(s, 5);
  Margin = s.ReadI32();
  ImageLayout = ReadStoredEnum<TImageLayout>(s, 6);
  Space = s.ReadI32();
  Slide = s.ReadBool();
  return true;
}

bool TSimpleTextSettings::Write(TStream& s) const {
  PutString(s, Caption);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteU8(Alignment);
  s.WriteU8(Layout);
  // Colours travel as 32-bit signed integers, and ColorValue below takes the same form.
  s.WriteI32(Color);
  s.WriteBool(Transparent);
  PutString(s, StringValue);
  s.WriteI32(IntegerValue);
  s.WriteDouble(FloatValue);
  // The date and time is stored as a double.
  s.WriteDouble(DateTimeValue);
  s.WriteBool(BooleanValue);
  s.WriteI32(ColorValue);
  return true;
}

bool TSimpleTextSettings::Read(TStream& s) {
  Caption = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Alignment = ReadStoredEnum<TAlignment>(s, 3);
  Layout = ReadStoredEnum<TTextLayout>(s, 3);
  Color = s.ReadI32();
  Transparent = s.ReadBool();
  StringValue = GetString(s);
  IntegerValue = s.ReadI32();
  FloatValue = s.ReadDouble();
  DateTimeValue = s.ReadDouble();
  BooleanValue = s.ReadBool();
  ColorValue = s.ReadI32();
  return true;
}

bool TImageSettings::Write(TStream& s) const {
  // The picture leads the payload, so a picture failure leaves every flag unread.
  if (!WritePictureToStream(&s, &Picture)) return false;
  s.WriteBool(AutoSize);
  s.WriteBool(Center);
  s.WriteBool(Stretch);
  s.WriteBool(Transparent);
  return true;
}

bool TImageSettings::Read(TStream& s) {
  if (!ReadPictureFromStream(&s, &Picture)) return false;
  AutoSize = s.ReadBool();
  Center = s.ReadBool();
  Stretch = s.ReadBool();
  Transparent = s.ReadBool();
  return true;
}

bool TBevelSettings::Write(TStream& s) const {
  s.WriteU8(Style);
  s.WriteU8(Shape);
  s.WriteI32(HighlightColor);
  s.WriteI32(ShadowColor);
  return true;
}

bool TBevelSettings::Read(TStream& s) {
  // Style allows two stored values and Shape seven, with bsSpacer the last.
  Style = ReadStoredEnum<TBevelStyle>(s, 2);
  Shape = ReadStoredEnum<TBevelShape>(s, 7);
  HighlightColor = s.ReadI32();
  ShadowColor = s.ReadI32();
  return true;
}

}  // namespace ovaro
