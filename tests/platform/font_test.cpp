/*
 * Checks the conversion between the stored font record TKvFont and QFont in both directions.
 * ToQFont must carry the family, point size and each style bit, and odd stored sizes must still
 * give a usable point size. AssignQFont must take the family, size and styles from a QFont while
 * leaving Color and Charset as they were.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

namespace ovaro {
namespace {

TEST(Font, ToQFontCarriesFamilySizeAndStyle) {
  // Each case pairs a style bit set with the QFont flags it must turn on; single-bit rows catch a
  // bit mapped to the wrong flag, and the all-bits row catches flags clearing one another.
  struct Case {
    uint8_t style;
    bool bold, italic, underline, strikeOut;
  };
  const Case cases[] = {
      {0, false, false, false, false},
      {fsBold, true, false, false, false},
      {fsItalic | fsUnderline, false, true, true, false},
      {fsStrikeOut, false, false, false, true},
      {fsBold | fsItalic | fsUnderline | fsStrikeOut, true, true, true, true},
  };
  for (const auto& c : cases) {
    TKvFont k;
    k.Name = "DejaVu Sans";
    k.Size = 14;
    k.Style = c.style;
    const QFont f = k.ToQFont();
    EXPECT_EQ(f.family(), "DejaVu Sans");
    EXPECT_EQ(f.pointSize(), 14);
    // The style is streamed as an int because a uint8_t would print as a character.
    EXPECT_EQ(f.bold(), c.bold) << int(c.style);
    EXPECT_EQ(f.italic(), c.italic) << int(c.style);
    EXPECT_EQ(f.underline(), c.underline) << int(c.style);
    EXPECT_EQ(f.strikeOut(), c.strikeOut) << int(c.style);
  }
}

TEST(Font, OddStoredSizes) {
  TKvFont k;
  k.Size = -11;  // a character height: its magnitude
  EXPECT_EQ(k.ToQFont().pointSize(), 11);
  k.Size = INT32_MIN;  // damaged data: capped, not negated into overflow
  EXPECT_EQ(k.ToQFont().pointSize(), 4096);
  k.Size = 0;  // keeps the default size
  EXPECT_GT(k.ToQFont().pointSizeF(), 0);
}

TEST(Font, AssignQFontKeepsColourAndCharset) {
  TKvFont k;
  k.Color = 0x00123456;
  k.Charset = 204;
  QFont f("Liberation Serif");
  f.setPointSize(21);
  f.setItalic(true);
  f.setStrikeOut(true);
  k.Style = fsBold | fsUnderline;  // replaced by the QFont's styles
  k.AssignQFont(f);
  EXPECT_EQ(k.Name, "Liberation Serif");
  EXPECT_EQ(k.Size, 21);
  // Italic and strike-out come from the QFont and the bold and underline bits set above are gone,
  // so the whole style byte is rewritten rather than merged.
  EXPECT_EQ(k.Style, fsItalic | fsStrikeOut);
  EXPECT_EQ(k.Color, 0x00123456);
  EXPECT_EQ(k.Charset, 204);

  // ToQFont carries no colour or charset, so the copy takes them over by hand before the whole
  // record is compared; every other field must survive the trip through QFont.
  TKvFont back;
  back.AssignQFont(k.ToQFont());
  back.Color = k.Color;
  back.Charset = k.Charset;
  EXPECT_EQ(back, k);

  QFont pixels("DejaVu Sans");
  pixels.setPixelSize(16);  // 12 points at 96 dpi
  k.AssignQFont(pixels);
  // A pixel-sized QFont is converted to points: 16 × 72 / 96 = 12.
  EXPECT_EQ(k.Size, 12);
}

}  // namespace
}  // namespace ovaro
