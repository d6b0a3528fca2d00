// Geometry of the display kinds, without widgets: where pictures and captions go, and
// which pixels a bevel paints.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "kinds/display/display_layout.h"

namespace ovaro {
namespace {

// Checks the widget-free geometry helpers of the display kinds against tables of inputs and
// expected results. ImageDestRect places a picture in a client area, and LayoutImageButton places
// caption and picture on an image button. BevelLines and CornerMarks give the pixel runs a bevel
// or report image paints, and TransparentGraphic does colour keying. Pixel runs are painted with
// PaintPixelRuns onto white images and spelled as letters, so each expected drawing reads row by
// row. The numbers pin down integer division truncating toward zero and proportional scaling that
// truncates the smaller side.
TEST(ImageDestRect, Table) {
  struct Case {
    const char* what;
    QSize picture, client;
    bool stretch, proportional, center;
    QRect expected;
  };
  // Stretch fills the client, and proportional keeps the aspect ratio but enlarges only when
  // stretch is on. Center splits the slack. Worked: 100 x 300 shrinks to 100 * 100 / 300 = 33
  // wide, and 70 x 30 in 50 x 50 becomes 50 x 21. A centred 105 x 51 in 100 x 40 sits at (-5 / 2,
  // -11 / 2) = (-2, -5). With no picture, stretch gives the whole client, and centring gives an
  // empty rect at the centre.
  const Case cases[] = {
      {"plain", {50, 30}, {100, 100}, false, false, false, {0, 0, 50, 30}},
      {"centred", {50, 30}, {100, 100}, false, false, true, {25, 35, 50, 30}},
      {"stretched", {50, 30}, {100, 100}, true, false, false, {0, 0, 100, 100}},
      {"stretched, proportional, wide", {50, 30}, {100, 100}, true, true, false, {0, 0, 100, 60}},
      {"stretched, proportional, wide, centred", {50, 30}, {100, 100}, true, true, true, {0, 20, 100, 60}},
      {"proportional keeps a small picture", {50, 30}, {100, 100}, false, true, false, {0, 0, 50, 30}},
      {"proportional shrinks a wide picture", {200, 100}, {100, 100}, false, true, false, {0, 0, 100, 50}},
      {"proportional shrinks a tall picture", {100, 300}, {100, 100}, false, true, false, {0, 0, 33, 100}},
      {"tall, centred", {100, 300}, {100, 100}, false, true, true, {33, 0, 33, 100}},
      {"wide but the height limits", {300, 100}, {100, 20}, true, true, false, {0, 0, 60, 20}},
      {"tall but the width limits", {100, 200}, {30, 100}, true, true, false, {0, 0, 30, 60}},
      {"aspect truncated", {70, 30}, {50, 50}, true, true, false, {0, 0, 50, 21}},
      {"square picture counts as tall", {40, 40}, {100, 50}, true, true, false, {0, 0, 50, 50}},
      {"larger than the control, centred: cut right and bottom", {105, 51}, {100, 40}, false, false, true,
       {-2, -5, 105, 51}},
      {"no picture, stretched", {0, 0}, {100, 80}, true, false, false, {0, 0, 100, 80}},
      {"no picture, proportional and stretched", {0, 0}, {100, 80}, true, true, false, {0, 0, 100, 80}},
      {"no picture", {0, 0}, {100, 80}, false, false, true, {50, 40, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageDestRect(c.picture, c.client, c.stretch, c.proportional, c.center), c.expected) << c.what;
}

TEST(ImageButtonLayout, Table) {
  // Caption 60 x 13, picture 16 x 16, margin 10, space 5.
  const QSize caption(60, 13), picture(16, 16);
  struct Case {
    const char* what;
    TImageLayout layout;
    QSize button;
    QSize caption;
    bool withPicture;
    int slide;
    QPoint text, graphic;
  };
  // For ilLeft the caption starts at margin plus space, 10 + 5 = 15, but no further right than W -
  // M - tw, so a 150-wide caption lands at 129 - 10 - 150 = -31. For ilRight it starts at 129 - 10
  // - 5 - 60 = 54, but no further left than the margin, 10. Horizontally centred captions start at
  // (129 - 60) div 2 = 34. On a 60-high button ilBottom puts the caption at 60 - 10 - 5 - 13 = 32,
  // and on a low button it stops at the margin, 10.
  const Case cases[] = {
      {"left", ilLeft, {129, 33}, caption, false, 0, {15, 10}, {0, 0}},
      {"left, caption wider than the button", ilLeft, {129, 33}, {150, 13}, false, 0, {-31, 10}, {0, 0}},
      {"top, low button", ilTop, {129, 33}, caption, false, 0, {34, 10}, {0, 0}},
      {"top", ilTop, {129, 60}, caption, false, 0, {34, 15}, {0, 0}},
      {"right", ilRight, {129, 33}, caption, false, 0, {54, 10}, {0, 0}},
      {"right, wide caption stops at the margin", ilRight, {129, 33}, {150, 13}, false, 0, {10, 10}, {0, 0}},
      {"bottom, low button stops at the margin", ilBottom, {129, 33}, caption, false, 0, {34, 10}, {0, 0}},
      {"bottom", ilBottom, {129, 60}, caption, false, 0, {34, 32}, {0, 0}},
      {"centre", ilCenter, {129, 33}, caption, false, 0, {34, 15}, {0, 0}},
      {"centre stretch without picture", ilCenterStretch, {129, 33}, caption, false, 0, {34, 15}, {0, 0}},
      {"left with picture", ilLeft, {129, 33}, caption, true, 0, {31, 10}, {10, 8}},
      {"left with picture, long caption", ilLeft, {129, 33}, {100, 13}, true, 0, {19, 10}, {10, 8}},
      {"top with picture", ilTop, {129, 60}, caption, true, 0, {34, 31}, {56, 10}},
      {"top with picture, low button", ilTop, {129, 40}, caption, true, 0, {34, 17}, {56, 10}},
      {"right with picture", ilRight, {129, 33}, caption, true, 0, {38, 10}, {103, 8}},
      {"bottom with picture", ilBottom, {129, 60}, caption, true, 0, {34, 16}, {56, 34}},
      {"bottom with picture, low button", ilBottom, {129, 40}, caption, true, 0, {34, 10}, {56, 14}},
      {"centre with picture", ilCenter, {129, 33}, caption, true, 0, {34, 15}, {56, 8}},
      {"slid", ilLeft, {129, 33}, caption, true, 2, {33, 12}, {12, 10}},
      {"empty caption", ilLeft, {129, 33}, {0, 0}, false, 0, {15, 16}, {0, 0}},
      // (10 - 15) div 2 is -2: truncation toward zero, not the floor.
      {"narrow button", ilTop, {10, 60}, {15, 13}, false, 0, {-2, 15}, {0, 0}},
  };
  for (const Case& c : cases) {
    // With a picture, ilLeft puts it at the margin and centres it vertically at (33 - 16) div 2 =
    // 8, with the caption at 10 + 16 + 5 = 31. ilRight puts the picture at 129 - 10 - 16 = 103 and
    // the caption at 103 - 5 - 60 = 38. ilBottom puts it at 60 - 10 - 16 = 34 and the caption at
    // 34 - 5 - 13 = 16. A slide of 2 moves both by (2, 2).
    const auto at = LayoutImageButton(c.layout, c.button, 10, 5, c.caption,
                                      c.withPicture ? std::optional<QSize>(picture) : std::nullopt, c.slide);
    EXPECT_EQ(at.Caption, c.text) << c.what;
    if (c.withPicture) {
      EXPECT_EQ(at.Picture, c.graphic) << c.what;
    }
    // No row in this table yields a stretched picture; that rectangle is checked in the next test.
    EXPECT_FALSE(at.StretchedPicture.isValid()) << c.what;
    // The clip never moves with the slide.
    EXPECT_EQ(at.CaptionClip, QRect(10, 10, c.button.width() - 20, c.button.height() - 20)) << c.what;
  }
}

// ilCenterStretch with a picture stretches it over the area inside the margins, 129 - 20 by 33 -
// 20 = 109 x 13. A slide of 2 moves that rectangle by (2, 2) while the caption stays centred.
TEST(ImageButtonLayout, CentreStretchDrawsThePictureInsideTheMargins) {
  const auto still = LayoutImageButton(ilCenterStretch, {129, 33}, 10, 5, {60, 13}, QSize(16, 16), 0);
  EXPECT_EQ(still.StretchedPicture, QRect(10, 10, 109, 13));
  EXPECT_EQ(still.Caption, QPoint(34, 15));
  const auto slid = LayoutImageButton(ilCenterStretch, {129, 33}, 10, 5, {60, 13}, QSize(16, 16), 2);
  EXPECT_EQ(slid.StretchedPicture, QRect(12, 12, 109, 13));
}

// Paints the runs over a w x h image and spells it: 'H' highlight (red), 'S' shadow
// (blue), '.' untouched.
QStringList Spell(const std::vector<TPixelRun>& runs, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    // Both colours used here are plain red and blue, so the default palette is passed.
    PaintPixelRuns(p, runs, QPalette());
  }
  QStringList rows;
  for (int y = 0; y < h; ++y) {
    QString row;
    for (int x = 0; x < w; ++x) {
      const QColor c = img.pixelColor(x, y);
      // Any other colour, such as a blended pixel, is spelled '?' and fails the comparison.
      row += c == QColor(Qt::red) ? 'H' : c == QColor(Qt::blue) ? 'S' : c == QColor(Qt::white) ? '.' : '?';
    }
    rows << row;
  }
  return rows;
}

TEST(BevelLines, EveryShapeAndStylePixelByPixel) {
  // clRed is the highlight, clBlue the shadow; lowered bevels are shadowed top-left.
  struct Case {
    TBevelShape shape;
    TBevelStyle style;
    QStringList rows;
  };
  // In a 6 x 5 box, bsBox draws one-pixel edges: the top and left in one colour, the bottom and
  // right in the other, with the top-right corner in the bottom-right colour. bsFrame draws two 5
  // x 4 outlines, one at the origin drawn over the other shifted by (1, 1). The line shapes draw
  // two adjacent rows or columns, and bsSpacer draws nothing.
  const Case cases[] = {
      {bsBox, bsLowered, {"SSSSSH", "S....H", "S....H", "S....H", "SHHHHH"}},
      {bsBox, bsRaised, {"HHHHHS", "H....S", "H....S", "H....S", "HSSSSS"}},
      {bsFrame, bsLowered, {"SSSSS.", "SHHHSH", "SH..SH", "SSSSSH", ".HHHHH"}},
      {bsFrame, bsRaised, {"HHHHH.", "HSSSHS", "HS..HS", "HHHHHS", ".SSSSS"}},
      {bsTopLine, bsLowered, {"SSSSSS", "HHHHHH", "......", "......", "......"}},
      {bsBottomLine, bsLowered, {"......", "......", "......", "SSSSSS", "HHHHHH"}},
      {bsLeftLine, bsLowered, {"SH....", "SH....", "SH....", "SH....", "SH...."}},
      {bsRightLine, bsRaised, {"....HS", "....HS", "....HS", "....HS", "....HS"}},
      {bsSpacer, bsLowered, {"......", "......", "......", "......", "......"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Spell(BevelLines(c.shape, c.style, {6, 5}, clRed, clBlue), 6, 5), c.rows)
        << int(c.shape) << "/" << int(c.style);
}

// System colour constants are resolved through the palette given to PaintPixelRuns: clBtnShadow
// through Dark (blue, top-left of a lowered box) and clBtnHighlight through Light (red,
// bottom-right).
TEST(BevelLines, SystemColoursResolveThroughThePalette) {
  QPalette pal;
  pal.setColor(QPalette::Light, Qt::red);  // button highlight
  pal.setColor(QPalette::Dark, Qt::blue);  // button shadow
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    PaintPixelRuns(p, BevelLines(bsBox, bsLowered, {4, 4}, clBtnHighlight, clBtnShadow), pal);
  }
  EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::red));
}

TEST(CornerMarks, FourHooksWithoutTheirLastPoints) {
  const int w = 20, h = 10;
  QStringList expected;
  for (int y = 0; y < h; ++y) expected << QString(w, '.');
  // Each corner has 7 marked pixels, an arm of four along each edge sharing the corner pixel: 28
  // for the four corners.
  const QPoint marks[] = {{0, 3},  {0, 2},  {0, 1},  {0, 0},  {1, 0},  {2, 0},  {3, 0},   // top left
                          {16, 0}, {17, 0}, {18, 0}, {19, 0}, {19, 1}, {19, 2}, {19, 3},  // top right
                          {19, 6}, {19, 7}, {19, 8}, {19, 9}, {18, 9}, {17, 9}, {16, 9},  // bottom right
                          {3, 9},  {2, 9},  {1, 9},  {0, 9},  {0, 8},  {0, 7},  {0, 6}};  // bottom left
  for (const QPoint& p : marks) expected[p.y()][p.x()] = 'K';
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    // CornerMarks needs only the size; its runs come out black with the default palette.
    PaintPixelRuns(p, CornerMarks({w, h}), QPalette());
  }
  QStringList rows;
  for (int y = 0; y < h; ++y) {
    QString row;
    for (int x = 0; x < w; ++x) row += img.pixelColor(x, y) == QColor(Qt::black) ? 'K' : '.';
    rows << row;
  }
  EXPECT_EQ(rows, expected);
}

// For a TBitmap picture, every pixel of the bottom-left pixel's colour becomes fully transparent
// while other colours stay. Any other picture class gets the image back unchanged.
TEST(TransparentGraphic, OnlyBitmapsLoseTheirBottomLeftColour) {
  QImage img(3, 2, QImage::Format_RGB32);
  img.fill(Qt::green);
  img.setPixelColor(1, 0, Qt::red);
  TKvPicture bitmap, png;
  // The decoded image is passed to TransparentGraphic separately, so only the picture's class name
  // decides whether keying happens.
  bitmap.Assign("TBitmap", QByteArray("x"));
  png.Assign("TPngImage", QByteArray("x"));
  const QImage keyed = TransparentGraphic(img, bitmap);
  EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(keyed.pixel(2, 1)), 0);
  EXPECT_EQ(keyed.pixelColor(1, 0), QColor(Qt::red));
  EXPECT_EQ(TransparentGraphic(img, png), img);
}

}  // namespace
}  // namespace ovaro
