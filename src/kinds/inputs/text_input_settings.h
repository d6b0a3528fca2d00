#pragma once
// The stored settings of the text and choice inputs: edit, masked edit, spin edit, check
// box, radio button and memo. Widget-free, so the web controls read the same payloads.
//
// Each struct holds exactly what its payload carries, in stored order, with the values
// a new object starts with; Write and Read throw EStreamError on a short stream and
// return false when a nested primitive (a font) has already reported.

#include <QString>
#include <cstdint>

#include "kinds/containers/panel_back_settings.h"  // TAlignment
#include "kinds/core/payload.h"
#include "model/form_stream.h"  // bsNone / bsSingle
#include "platform/byte_stream.h"
#include "platform/color.h"
#include "platform/font.h"

namespace ovaro {

inline constexpr TPayloadCodes kEditCodes{4129, 4130};
inline constexpr TPayloadCodes kMaskEditCodes{4115, 4116};
inline constexpr TPayloadCodes kSpinEditCodes{4117, 4118};
inline constexpr TPayloadCodes kCheckBoxCodes{4127, 4128};
inline constexpr TPayloadCodes kRadioButtonCodes{4125, 4126};
inline constexpr TPayloadCodes kMemoCodes{4071, 4072};

enum TEditCharCase : uint8_t { ecNormal = 0, ecUpperCase = 1, ecLowerCase = 2 };
enum TCheckBoxState : uint8_t { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };
enum TScrollStyle : uint8_t { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

// The block every single-line edit stores after its text.
struct TEditBoxSettings {
  TKvFont Font;
  bool AutoSize = true;
  TEditCharCase CharCase = ecNormal;
  uint16_t PasswordChar = 0;  // a UTF-16 code unit; 0 shows the text
  int32_t MaxLength = 0;      // 0: no limit
  TColor Color = clWindow;
  uint8_t BorderStyle = bsSingle;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TEditBoxSettings&) const = default;
};

struct TKvEditSettings {
  QString Text;
  TEditBoxSettings Box;
  // Validation texts: kept and carried for actions, no behaviour of their own.
  int32_t AllowRetry = 0;
  QString ErrorMessage = QStringLiteral("Invalid text, please retry.");
  QString ErrorCaption = QStringLiteral("Invalid");
  QString CanNotRetryMessage = QStringLiteral("Invalid text, can not retry.");
  QString CanNotRetryCaption = QStringLiteral("Invalid");
  QString AccurateText;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TKvEditSettings&) const = default;
};

struct TKvMaskEditSettings {
  QString EditMask;  // in the stored mask syntax (see edit_mask.h), never rewritten
  QString Text;
  TEditBoxSettings Box;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TKvMaskEditSettings&) const = default;
};

struct TKvSpinEditSettings {
  QString Text = QStringLiteral("0");
  TEditBoxSettings Box;
  int32_t Value = 0;
  int32_t MaxValue = 0;  // equal bounds: no bounds
  int32_t MinValue = 0;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TKvSpinEditSettings&) const = default;
};

struct TKvCheckBoxSettings {
  QString Caption;
  TKvFont Font;
  TAlignment Alignment = taRightJustify;  // the caption right of the box
  bool Checked = false;
  bool WordWrap = false;
  TColor Color = clBtnFace;
  bool TabStop = true;
  bool AllowGrayed = false;
  TCheckBoxState State = cbUnchecked;
  QString CheckedValue = QStringLiteral("true");
  QString UncheckedValue = QStringLiteral("false");
  QString GrayedValue = QStringLiteral("null");
  QString ErrorMessage = QStringLiteral("Please select the check box.");
  QString ErrorCaption = QStringLiteral("Invalid");
  bool NeedCheck = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TKvCheckBoxSettings&) const = default;
};

struct TKvRadioButtonSettings {
  QString Caption;
  TKvFont Font;
  TAlignment Alignment = taRightJustify;
  bool Checked = false;
  bool WordWrap = false;
  TColor Color = clBtnFace;
  bool TabStop = true;
  QString CheckedValue = QStringLiteral("true");
  QString UncheckedValue = QStringLiteral("false");
  QString ErrorMessage = QStringLiteral("Please select the radio button.");
  QString ErrorCaption = QStringLiteral("Invalid");
  bool NeedCheck = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TKvRadioButtonSettings&) const = default;
};

struct TKvMemoSettings {
  bool ReadOnly = false;
  QString Text;  // all lines, joined with CR LF
  TKvFont Font;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = true;
  TScrollStyle ScrollBars = ssVertical;
  TColor Color = clWindow;
  uint8_t BorderStyle = bsSingle;
  bool TabStop = true;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TKvMemoSettings&) const = default;
};

}  // namespace ovaro
