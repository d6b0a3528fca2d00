/*
 * Writes and reads the rich text payload in one fixed order: the document as an I32 byte count
 * followed by its raw bytes, then the font and the display fields. A font failure ends either pass
 * with false before the remaining fields.
 */
#include "rich_text_settings.h"

#include "model/primitives.h"

namespace ovaro {

bool TRichTextSettings::Write(TStream& s) const {
  s.WriteI32(int32_t(Document.size()));
  s.WriteBytes(Document);
  if (!WriteFontToStream(&s, &Font)) return false;
  s.WriteU8(Alignment);
  s.WriteBool(WordWrap);
  s.WriteBool(PlainText);
  s.WriteU8(ScrollBars);
  s.WriteI32(Color);
  s.WriteU8(BorderStyle);
  s.WriteBool(TabStop);
  return true;
}

bool TRichTextSettings::Read(TStream& s) {
  // The count is checked against what the stream holds before anything is allocated.
  Document = s.ReadBytes(s.ReadCount(1));
  if (!ReadFontFromStream(&s, &Font)) return false;
  Alignment = ReadStoredEnum<TAlignment>(s, 3);
  WordWrap = s.ReadBool();
  PlainText = s.ReadBool();
  ScrollBars = ReadStoredEnum<TScrollStyle>(s, 4);
  Color = s.ReadI32();
  BorderStyle = ReadStoredEnum<uint8_t>(s, 2);
  TabStop = s.ReadBool();
  return true;
}

}  // namespace ovaro
