#pragma once
// The stored look of a panel's painted background (TPanelBack): picture, caption,
// gradient, border. Widget-free, so the web panel reads the same bytes.

#include <QString>
#include <cstdint>

#include "kinds/core/payload.h"
#include "platform/byte_stream.h"
#include "platform/color.h"
#include "platform/picture.h"

namespace ovaro {

enum TPictureStyle : uint8_t { psNormal = 0, psCenter = 1, psStretch = 2, psTile = 3, psAutoSize = 4 };

enum TGradientStyle : uint8_t {
  gsNone = 0,
  gsTopBottom = 1,
  gsBottomTop = 2,
  gsLeftRight = 3,
  gsRightLeft = 4,
  gsMiddleTopBottom = 5,
  gsMiddleLeftRight = 6,
  gsTopBottomMiddle = 7,
  gsLeftRightMiddle = 8,
};

enum TPanelBackBorder : uint8_t {
  pbbNone = 0,
  pbbBox = 1,
  pbbFrame = 2,
  pbbLeftLine = 3,
  pbbTopLine = 4,
  pbbRightLine = 5,
  pbbBottomLine = 6,
};

enum TPanelBackBorderStyle : uint8_t { pbbsFlat = 0, pbbsLowered = 1, pbbsRaised = 2 };

// Horizontal and vertical text placement, as stored by every kind that shows text.
enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TTextLayout : uint8_t { tlTop = 0, tlCenter = 1, tlBottom = 2 };

inline constexpr TPayloadCodes kPanelBackCodes{4087, 4088};

struct TPanelBackSettings {
  TKvPicture Picture;
  QString Caption = QStringLiteral("Panel");
  TAlignment Alignment = taCenter;
  TTextLayout Layout = tlCenter;
  TPictureStyle BackImageStyle = psStretch;
  TGradientStyle GradientStyle = gsNone;
  TColor GradientColor = clBlack;
  TPanelBackBorder Border = pbbBox;
  TPanelBackBorderStyle BorderStyle = pbbsRaised;
  TColor HighlightColor = clBtnHighlight;
  TColor ShadowColor = clBtnShadow;

  bool operator==(const TPanelBackSettings&) const = default;

  // The fields after the payload version. Unknown ordinals are kept as read, so a file
  // from a newer program survives a round trip; painting ignores them.
  bool Write(TStream& s) const;
  bool Read(TStream& s);
};

// The whole TPanelBack payload: version 0, the fields, failures reported with 4087/4088.
bool WritePanelBack(TStream* stream, const TPanelBackSettings& settings);
bool ReadPanelBack(TStream* stream, TPanelBackSettings& settings);

}  // namespace ovaro
