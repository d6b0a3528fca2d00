#pragma once
// TKvFont: the stored font (name, colour, point size, charset, style set).

#include <QFont>
#include <QString>
#include <cstdint>

#include "color.h"

namespace ovaro {

enum TFontStyle : uint8_t { fsBold = 0x01, fsItalic = 0x02, fsUnderline = 0x04, fsStrikeOut = 0x08 };

struct TKvFont {
  QString Name = QStringLiteral("Tahoma");
  TColor Color = clWindowText;
  int32_t Size = 8;         // points
  uint8_t Charset = 1;      // DEFAULT_CHARSET; Qt has no use for it but files keep it
  uint8_t Style = 0;        // TFontStyle bits

  bool operator==(const TKvFont&) const = default;

  // The Qt font: family, point size, bold/italic/underline/strike-out.
  QFont ToQFont() const;
  // Takes family, size and style from a QFont; colour and charset stay as they are.
  void AssignQFont(const QFont& f);
};

}  // namespace ovaro
