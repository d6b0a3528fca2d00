#pragma once
// The stored settings of the rich text kind. The document is kept as the bytes it was
// stored as: rich text, or plain text when they do not start with "{\rtf".

#include <QByteArray>
#include <cstdint>

#include "kinds/inputs/text_input_settings.h"  // TAlignment, TScrollStyle, bsNone / bsSingle

namespace ovaro {

inline constexpr TPayloadCodes kRichTextCodes{4069, 4070};

struct TRichTextSettings {
  QByteArray Document;
  TKvFont Font;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = true;
  bool PlainText = false;
  TScrollStyle ScrollBars = ssVertical;
  TColor Color = clWindow;
  uint8_t BorderStyle = bsSingle;
  bool TabStop = false;

  bool Write(TStream& s) const;
  bool Read(TStream& s);
  bool operator==(const TRichTextSettings&) const = default;
};

}  // namespace ovaro
