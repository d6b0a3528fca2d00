/*
 * Tests how TColor values become Qt colours. System colour constants pick a palette group and role
 * by their low byte, plain colours hold red in the low byte, and clNone and clDefault are special
 * cases. It also checks the CSS text for each colour and which palette each thread uses.
 * DistinctPalette gives every slot its own colour, so a wrong mapping shows up as a mismatch.
 */
#include "platform/color.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <thread>

namespace ovaro {
namespace {

// Every role of every group gets a colour of its own, so a wrong slot cannot pass.
QPalette DistinctPalette() {
  // Red follows the role and green the group, so no two (group, role) pairs share a colour, and
  // every component stays within 0 to 255.
  QPalette p;
  for (int g = 0; g < QPalette::NColorGroups; ++g)
    for (int r = 0; r < QPalette::NColorRoles; ++r)
      p.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(r * 9, 40 + g * 70, 200 - r * 3));
  return p;
}

TEST(Color, SystemColoursMapToPaletteRoles) {
  struct Case {
    TColor color;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  };
  // Most roles come from the Active group; clGrayText alone reads the Disabled text. The unused
  // and unknown indexes fall back to Active Window, and only the low byte picks the slot, so the
  // extra high bits of the last two values change nothing.
  const Case cases[] = {
      {clBtnFace, QPalette::Active, QPalette::Button},
      {clWindow, QPalette::Active, QPalette::Base},
      {clWindowText, QPalette::Active, QPalette::Text},
      {clHighlight, QPalette::Active, QPalette::Highlight},
      {clHighlightText, QPalette::Active, QPalette::HighlightedText},
      {clInfoBk, QPalette::Active, QPalette::ToolTipBase},
      {clInfoText, QPalette::Active, QPalette::ToolTipText},
      {clGrayText, QPalette::Disabled, QPalette::Text},
      {clBtnText, QPalette::Active, QPalette::ButtonText},
      {clBtnShadow, QPalette::Active, QPalette::Dark},
      {clBtnHighlight, QPalette::Active, QPalette::Light},
      {cl3DDkShadow, QPalette::Active, QPalette::Shadow},
      {cl3DLight, QPalette::Active, QPalette::Midlight},
      {clMenu, QPalette::Active, QPalette::Window},
      {clMenuText, QPalette::Active, QPalette::WindowText},
      {clHotLight, QPalette::Active, QPalette::Link},
      {clMenuBar, QPalette::Active, QPalette::Window},
      {SystemColor(25), QPalette::Active, QPalette::Window},   // unused index
      {SystemColor(200), QPalette::Active, QPalette::Window},  // unknown index
      {TColor(0x8000000F), QPalette::Active, QPalette::Button},  // read by the low byte
      {TColor(0xC0123418), QPalette::Active, QPalette::ToolTipBase},
  };
  const QPalette pal = DistinctPalette();
  for (const auto& c : cases) {
    // Each case is checked twice: the colour ToQColor resolves, and the slot SystemColorSlot
    // returns.
    EXPECT_EQ(ToQColor(c.color, pal), pal.color(c.group, c.role)) << std::hex << c.color;
    const TPaletteSlot slot = SystemColorSlot(c.color);
    EXPECT_EQ(slot.group, c.group) << std::hex << c.color;
    EXPECT_EQ(slot.role, c.role) << std::hex << c.color;
  }
}

TEST(Color, CssTextOfPlainAndSpecialColours) {
  const QPalette& def = DefaultColorPalette();
  struct Case {
    TColor color;
    QString css;
  };
  // Plain colours are laid out as 0x00BBGGRR, so 0x00563412 has red 0x12, green 0x34 and blue 0x56
  // and prints as "#123456". clWindow and clWindowText give fixed white and black, while clBtnFace
  // and clDefault follow the default palette.
  const Case cases[] = {
      {clRed, "#ff0000"},
      {clLime, "#00ff00"},
      {clBlue, "#0000ff"},
      {clBlack, "#000000"},
      {clWhite, "#ffffff"},
      {0x00563412, "#123456"},
      {0x05563412, "#123456"},  // a high byte on a plain colour carries no colour
      {clNone, "transparent"},
      {clBtnFace, def.color(QPalette::Button).name()},
      {clWindow, "#ffffff"},
      {clWindowText, "#000000"},
      {clDefault, def.color(QPalette::Window).name()},
  };
  for (const auto& c : cases) EXPECT_EQ(ToCssColor(c.color), c.css) << std::hex << c.color;
  // Light grey buttons, as the Fusion style draws them.
  EXPECT_EQ(ToCssColor(clBtnFace), "#efefef");
  const QPalette pal = DistinctPalette();
  // Given an explicit palette, the CSS text follows that palette rather than the default one.
  EXPECT_EQ(ToCssColor(clBtnFace, pal), pal.color(QPalette::Active, QPalette::Button).name());
  EXPECT_EQ(ToCssColor(clNone, pal), "transparent");
}

TEST(Color, QColorRoundTrip) {
  // Each of these plain colours must survive ToQColor and then FromQColor unchanged.
  for (TColor c : {clBlack, clWhite, clRed, clLime, clBlue, TColor(0x00563412), TColor(0x0080FF01)}) {
    const QColor q = ToQColor(c);
    EXPECT_EQ(FromQColor(q), c) << std::hex << c;
  }
  EXPECT_EQ(ToQColor(0x00563412), QColor(0x12, 0x34, 0x56));
  // QColor(1, 2, 3) packs to 0x030201, and its alpha of 50 is discarded.
  EXPECT_EQ(FromQColor(QColor(1, 2, 3, 50)), 0x030201);  // alpha dropped
  // clNone and an invalid QColor map to each other in both directions.
  EXPECT_FALSE(ToQColor(clNone).isValid());
  EXPECT_EQ(FromQColor(QColor()), clNone);
  const QPalette pal = DistinctPalette();
  EXPECT_EQ(ToQColor(clDefault, pal), pal.color(QPalette::Active, QPalette::Window));
}

// On the GUI thread ToQColor reads the application palette, ToCssColor always reads the default
// one, and any other thread gets the default one.
TEST(Color, GuiThreadUsesTheApplicationPaletteOtherThreadsTheDefault) {
  const QPalette saved = QGuiApplication::palette();
  QPalette custom = saved;
  custom.setColor(QPalette::Button, QColor(1, 2, 3));
  QGuiApplication::setPalette(custom);
  EXPECT_EQ(ToQColor(clBtnFace), QColor(1, 2, 3));
  // Web pages never follow the desktop's palette.
  EXPECT_EQ(ToCssColor(clBtnFace), DefaultColorPalette().color(QPalette::Button).name());

  QColor fromWorker;
  QString cssFromWorker;
  // The worker writes into locals captured by reference, and join runs before they are read; the
  // saved palette is restored afterwards so later tests see the original.
  std::thread worker([&] {
    fromWorker = ToQColor(clBtnFace);
    cssFromWorker = ToCssColor(clInfoBk);
  });
  worker.join();
  QGuiApplication::setPalette(saved);
  EXPECT_EQ(fromWorker, DefaultColorPalette().color(QPalette::Button));
  EXPECT_EQ(cssFromWorker, DefaultColorPalette().color(QPalette::ToolTipBase).name());
}

}  // namespace
}  // namespace ovaro
