/*
 * Serialises each text-input settings struct, and each Read takes fields in exactly the order its
 * Write produces them. The edit, masked edit and spin edit embed the shared TEditBoxSettings
 * block, and a failure inside it stops the outer pass. Every other struct writes its font inline.
 * A font that fails to write or read makes the method return false at once, leaving later fields
 * unwritten or unread.
 */
#include "text_input_settings.h"

#include "model/primitives.h"

namespace ovaro {

bool TEditBoxSettings::Write(TStream& s) const {
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteBool(AutoSize);
  s.WriteU8(CharCase);
  s.WriteU16(PasswordChar);
  s.WriteI32(MaxLength);
  s.WriteI32(Color);
  s.WriteU8(BorderStyle);
  s.WriteBool(TabStop);
  return true;
}

bool TEditBoxSettings::Read(TStream& s) {
  if (!ReadFontFromStream(&s, &Font)) return false;
  AutoSize = s.ReadBool();
  // CharCase is read with three as its number of stored values.
  CharCase = ReadStoredEnum<TEditCharCase>(s, 3);
  PasswordChar = s.ReadU16();
  MaxLength = s.ReadI32();
  Color = s.ReadI32();
  BorderStyle = s.ReadU8();
  TabStop = s.ReadBool();
  return true;
}

// Stored order: the text, the edit-box block, the retry count, then the four message and caption
// texts and the accurate text.
bool TKvEditSettings::Write(TStream& s) const {
  PutString(s, Text);
  if (!Box.Write(s)) return false;
  s.WriteI32(AllowRetry);
  PutString(s, ErrorMessage);
  PutString(s, ErrorCaption);
  PutString(s, CanNotRetryMessage);
  PutString(s, CanNotRetryCaption);
  PutString(s, AccurateText);
  return true;
}

bool TKvEditSettings::Read(TStream& s) {
  Text = GetString(s);
  if (!Box.Read(s)) return false;
  AllowRetry = s.ReadI32();
  ErrorMessage = GetString(s);
  ErrorCaption = GetString(s);
  CanNotRetryMessage = GetString(s);
  CanNotRetryCaption = GetString(s);
  AccurateText = GetString(s);
  return true;
}

// The mask comes before the text here, and the edit-box block is last, so its result is the
// method's result.
bool TKvMaskEditSettings::Write(TStream& s) const {
  PutString(s, EditMask);
  PutString(s, Text);
  return Box.Write(s);
}

bool TKvMaskEditSettings::Read(TStream& s) {
  EditMask = GetString(s);
  Text = GetString(s);
  return Box.Read(s);
}

// The three numbers follow the box in the order value, maximum, minimum, and Read must take them
// in the same order.
bool TKvSpinEditSettings::Write(TStream& s) const {
  PutString(s, Text);
  if (!Box.Write(s)) return false;
  s.WriteI32(Value);
  s.WriteI32(MaxValue);
  s.WriteI32(MinValue);
  return true;
}

bool TKvSpinEditSettings::Read(TStream& s) {
  Text = GetString(s);
  if (!Box.Read(s)) return false;
  Value = s.ReadI32();
  MaxValue = s.ReadI32();
  MinValue = s.ReadI32();
  return true;
}

// State follows AllowGrayed, and the three value strings are written in the order checked,
// unchecked, grayed.
bool TKvCheckBoxSettings::Write(TStream& s) const {
  PutString(s, Caption);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteU8(Alignment);
  s.WriteBool(Checked);
  s.WriteBool(WordWrap);
  s.WriteI32(Color);
  s.WriteBool(TabStop);
  s.WriteBool(AllowGrayed);
  s.WriteU8(State);
  PutString(s, CheckedValue);
  PutString(s, UncheckedValue);
  PutString(s, GrayedValue);
  PutString(s, ErrorMessage);
  PutString(s, ErrorCaption);
  s.WriteBool(NeedCheck);
  return true;
}

bool TKvCheckBoxSettings::Read(TStream& s) {
  Caption = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  // A check box has only two caption sides.
  Alignment = ReadStoredEnum<TAlignment>(s, 2);
  Checked = s.ReadBool();
  WordWrap = s.ReadBool();
  Color = s.ReadI32();
  TabStop = s.ReadBool();
  AllowGrayed = s.ReadBool();
  // State is read with three stored values: unchecked, checked or grayed.
  State = ReadStoredEnum<TCheckBoxState>(s, 3);
  CheckedValue = GetString(s);
  UncheckedValue = GetString(s);
  GrayedValue = GetString(s);
  ErrorMessage = GetString(s);
  ErrorCaption = GetString(s);
  NeedCheck = s.ReadBool();
  return true;
}

// Same layout as the check box, without AllowGrayed, State and GrayedValue.
bool TKvRadioButtonSettings::Write(TStream& s) const {
  PutString(s, Caption);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteU8(Alignment);
  s.WriteBool(Checked);
  s.WriteBool(WordWrap);
  s.WriteI32(Color);
  s.WriteBool(TabStop);
  PutString(s, CheckedValue);
  PutString(s, UncheckedValue);
  PutString(s, ErrorMessage);
  PutString(s, ErrorCaption);
  s.WriteBool(NeedCheck);
  return true;
}

bool TKvRadioButtonSettings::Read(TStream& s) {
  Caption = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  Alignment = ReadStoredEnum<TAlignment>(s, 2);
  Checked = s.ReadBool();
  WordWrap = s.ReadBool();
  Color = s.ReadI32();
  TabStop = s.ReadBool();
  CheckedValue = GetString(s);
  UncheckedValue = GetString(s);
  ErrorMessage = GetString(s);
  ErrorCaption = GetString(s);
  NeedCheck = s.ReadBool();
  return true;
}

// The read-only flag leads the memo payload, ahead of the text.
bool TKvMemoSettings::Write(TStream& s) const {
  s.WriteBool(ReadOnly);
  PutString(s, Text);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteU8(Alignment);
  s.WriteBool(WordWrap);
  s.WriteU8(ScrollBars);
  s.WriteI32(Color);
  s.WriteU8(BorderStyle);
  s.WriteBool(TabStop);
  return true;
}

bool TKvMemoSettings::Read(TStream& s) {
  ReadOnly = s.ReadBool();
  Text = GetString(s);
  if (!ReadFontFromStream(&s, &Font)) return false;
  // Unlike the check box and radio button, the memo alignment allows three values; scroll bars
  // allow four.
  Alignment = ReadStoredEnum<TAlignment>(s, 3);
  WordWrap = s.ReadBool();
  ScrollBars = ReadStoredEnum<TScrollStyle>(s, 4);
  Color = s.ReadI32();
  BorderStyle = s.ReadU8();
  TabStop = s.ReadBool();
  return true;
}

}  // namespace ovaro
