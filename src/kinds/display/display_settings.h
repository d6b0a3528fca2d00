#pragma once
// The stored settings of the display kinds: standard button, image button, simple text,
// image and bevel. Widget-free, so the web controls read the same payloads.
//
// Each struct holds exactly what its payload carries, in stored order, with the values
// a new object starts with; Write and Read throw EStreamError on a short stream and
// return false when a nested primitive (font, picture) has already reported.

#include <QString>
#include <cstdint>

#include "kinds/containers/panel_back_settings.h"  // TAlignment, TTextLayout
#include "kinds/core/payload.h"
#include "platform/byte_stream.h"
#include "platform/color.h"
#include "platform/date_time.h"
#include "platform/font.h"
#include "platform/picture.h"

namespace ovaro {

// Location codes of the kinds' payloads.
inline constexpr TPayloadCodes kStandardButtonCodes{4077, 4078};
inline constexpr TPayloadCodes kImageButtonCodes{4001, 4002};
inline constexpr TPayloadCodes kSimpleTextCodes{4073, 4074};
inline constexpr TPayloadCodes kImageCodes{4075, 4076};
inline constexpr TPayloadCodes kBevelCodes{4065, 4066};

enum TButtonStyle : uint8_t { bsNormal = 0, bsNormalFlat = 1, bsThemes = 2, bsThemesFlat = 3, bsTransparent = 4 };
enum TImageLayout : uint8_t { ilLeft = 0, ilTop = 1, ilRight = 2, ilBottom = 3, ilCenter = 4, ilCenterStretch = 5 };
enum TBevelStyle : uint8_t { bsLowered = 0, bsRaised = 1 };
enum TBevelShape : uint8_t {
  bsBox = 0,
  bsFrame = 1,
  bsTopLine = 2,
  bsBottomLine = 3,
  bsLeftLine = 4,
  bsRightLine = 5,
  bsSpacer = 6
};

struct TStandardButtonSettings {
  QString Caption;
  TKvFont Font;
  bool Cancel = false;
  bool Default = false;
  bool TabStop = true;
  bool WordWrap = false;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TStandardButtonSettings&) const = default;
};

struct TImageButtonSettings {
  TImageButtonSettings();

  QString Caption = QStringLiteral("New ImageButton");
  TKvFont Font;
  TKvFont FontOver;  // the button's font coloured clBlue
  TKvPicture Image;
  TKvPicture ImageOver;
  QString Hint;
  int16_t Cursor = 0;
  TButtonStyle ButtonStyle = bsThemes;
  int32_t Margin = 10;
  TImageLayout ImageLayout = ilLeft;
  int32_t Space = 5;
  bool Slide = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TImageButtonSettings&) const = default;
};

struct TSimpleTextSettings {
  QString Caption;
  TKvFont Font;
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  TColor Color = clBtnFace;
  bool Transparent = true;
  // The six typed variables actions read and write by name; the label shows only its
  // caption.
  QString StringValue;
  int32_t IntegerValue = 0;
  double FloatValue = 0;
  TDateTime DateTimeValue = NowDateTime();
  bool BooleanValue = false;
  TColor ColorValue = clNone;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TSimpleTextSettings&) const = default;
};

struct TImageSettings {
  TKvPicture Picture;
  bool AutoSize = false;
  bool Center = false;
  bool Stretch = false;
  bool Transparent = false;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TImageSettings&) const = default;
};

struct TBevelSettings {
  TBevelStyle Style = bsLowered;
  TBevelShape Shape = bsBox;
  TColor HighlightColor = clBtnHighlight;
  TColor ShadowColor = clBtnShadow;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TBevelSettings&) const = default;
};

}  // namespace ovaro
