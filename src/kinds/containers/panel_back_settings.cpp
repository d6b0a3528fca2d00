/*
 * Serialises a panel background's settings in one fixed order: picture, caption, the byte-sized
 * enumerations, then the 32-bit colours. Read must walk exactly the order Write uses, and
 * WritePanelBack and ReadPanelBack wrap them in the payload's version prefix and error codes.
 */
#include "panel_back_settings.h"

#include "model/primitives.h"

namespace ovaro {

bool TPanelBackSettings::Write(TStream& s) const {
  if (!WritePictureToStream(&s, &Picture)) return false;
  PutString(s, Caption);
  s.WriteU8(Alignment);
  s.WriteU8(Layout);
  s.WriteU8(BackImageStyle);
  s.WriteU8(GradientStyle);
  s.WriteI32(GradientColor);
  s.WriteU8(Border);
  s.WriteU8(BorderStyle);
  s.WriteI32(HighlightColor);
  s.WriteI32(ShadowColor);
  return true;
}

bool TPanelBackSettings::Read(TStream& s) {
  if (!ReadPictureFromStream(&s, &Picture)) return false;
  Caption = GetString(s);
  // These casts take any stored byte without a range check, so an ordinal from a newer program is
  // kept and written back unchanged.
  Alignment = static_cast<TAlignment>(s.ReadU8());
  Layout = static_cast<TTextLayout>(s.ReadU8());
  BackImageStyle = static_cast<TPictureStyle>(s.ReadU8());
  GradientStyle = static_cast<TGradientStyle>(s.ReadU8());
  GradientColor = s.ReadI32();
  Border = static_cast<TPanelBackBorder>(s.ReadU8());
  BorderStyle = static_cast<TPanelBackBorderStyle>(s.ReadU8());
  HighlightColor = s.ReadI32();
  ShadowColor = s.ReadI32();
  return true;
}

bool WritePanelBack(TStream* stream, const TPanelBackSettings& settings) {
  return WritePayload(stream, kPanelBackCodes.Save, [&](TStream& s) { return settings.Write(s); });
}

bool ReadPanelBack(TStream* stream, TPanelBackSettings& settings) {
  return ReadPayload(stream, kPanelBackCodes.Load, [&](TStream& s) { return settings.Read(s); });
}

}  // namespace ovaro
