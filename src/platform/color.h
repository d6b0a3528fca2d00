#pragma once
// TColor: 0x00BBGGRR, or a system colour 0xFF0000NN (read by its low byte), clNone, clDefault.

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstdint>

namespace ovaro {

using TColor = int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;

// System colours, by index (0xFF000000 | index).
inline constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | uint32_t(index & 0xFF)); }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clHotLight = SystemColor(26);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = SystemColor(28);
inline constexpr TColor clMenuHighlight = SystemColor(29);
inline constexpr TColor clMenuBar = SystemColor(30);

inline constexpr bool IsSystemColor(TColor c) { return c < 0; }

// The palette group and role a system colour stands for (by its low byte).
struct TPaletteSlot {
  QPalette::ColorGroup group = QPalette::Active;
  QPalette::ColorRole role = QPalette::Window;
};
TPaletteSlot SystemColorSlot(TColor c);

// The widget-free palette system colours resolve against off the GUI thread and in web
// pages (the Fusion style's light colours).
const QPalette& DefaultColorPalette();

// Resolves a colour against a palette. Without one, the application palette on the GUI
// thread and DefaultColorPalette() anywhere else (or when there is no GUI application).
// clNone yields an invalid QColor; clDefault yields the palette's Window colour.
QColor ToQColor(TColor c);
QColor ToQColor(TColor c, const QPalette& palette);
// 0x00BBGGRR from a QColor (alpha dropped); clNone for an invalid QColor.
TColor FromQColor(const QColor& c);

// CSS colour text for web pages: "#rrggbb", or "transparent" for clNone. System colours
// resolve through the given palette (a widget-free default palette when none).
QString ToCssColor(TColor c);
QString ToCssColor(TColor c, const QPalette& palette);

}  // namespace ovaro
