// The painted background: gradients, pictures, caption, borders and the grid, probed
// pixel by pixel on images and on grabbed panels.
#include <QApplication>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

#include "components/containers/containers.h"
#include "kinds/containers/panel_back_paint.h"

namespace ovaro {
namespace {

// Colours shared by the tests: kGrey is Blank's default fill, so a pixel still equal to kGrey was
// left untouched by the painting under test.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGrey(0x80, 0x80, 0x80);

// Serves both as a canvas and as the expected result, so comparing a painted image with a fresh
// Blank of the same size shows that no pixel changed.
QImage Blank(int w, int h, const QColor& c = kGrey) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(c);
  return image;
}

// Converts to QColor so that EXPECT_EQ compares whole colours and failure messages print them.
QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// ---- gradients ----

// The stored rule, written out per channel: a + trunc((b - a) * i / n).
QColor Expected(const QColor& a, const QColor& b, int n, int i) {
  // A half of a one-pixel side has length 0 (for example hh = 1 / 2 = 0), so n is raised to 1 to
  // avoid dividing by zero; with i = 0 the result is then the first colour.
  if (n < 1) n = 1;
  // The product goes through int64_t and the quotient is truncated toward zero, so a falling
  // channel rounds toward a: a = 255, b = 0, n = 100, i = 50 gives 255 + trunc(-127.5) = 128.
  auto ch = [&](int x, int y) { return x + int(std::trunc(double(int64_t(y - x) * i) / n)); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

// What one pixel of each style must be, from the table of the drawing rules.
QColor ExpectedPixel(TGradientStyle style, int x, int y, int w, int h, const QColor& c1, const QColor& c2) {
  // For odd sides the second half is one pixel longer. With w = 9, mx = 4, so columns 0..3 form
  // the left half and 4..8 the right; x - mx runs 0..4 against n = 4, and column 8 reaches exactly
  // the second colour.
  const int hw = w / 2, hh = h / 2, mx = w / 2, my = h / 2;
  switch (style) {
    case gsTopBottom:
      return Expected(c1, c2, h, y);
    case gsBottomTop:
      return Expected(c2, c1, h, y);
    case gsLeftRight:
      return Expected(c1, c2, w, x);
    case gsRightLeft:
      return Expected(c2, c1, w, x);
    case gsMiddleTopBottom:
      // The upper half runs from c2 at the top edge toward c1 at the middle, and the lower half
      // starts again at c1, so c1 sits in the centre and c2 at both edges.
      return y < my ? Expected(c2, c1, hh, y) : Expected(c1, c2, hh, y - my);
    case gsTopBottomMiddle:
      return y < my ? Expected(c1, c2, hh, y) : Expected(c2, c1, hh, y - my);
    case gsMiddleLeftRight:
      // The left half counts outward from the middle (mx - 1 - x), so columns mx - 1 and mx both
      // take step 0 and the two halves mirror each other.
      return x < mx ? Expected(c1, c2, hw, mx - 1 - x) : Expected(c1, c2, hw, x - mx);
    case gsLeftRightMiddle:
      // Same mirroring as the case above, with the colours swapped, so c2 is at the centre and c1
      // at both sides.
      return x < mx ? Expected(c2, c1, hw, mx - 1 - x) : Expected(c2, c1, hw, x - mx);
    default:
      return {};
  }
}

// Checks every listed style at sizes with sides of 1, odd and even lengths, and unequal halves;
// ASSERT_EQ ends the test at the first wrong pixel.
TEST(PanelBackPaint, EveryGradientStyleFollowsTheInterpolationOnSmallSizes) {
  const QColor c1(250, 10, 130);
  const QColor c2(3, 240, 77);
  const TGradientStyle styles[] = {gsTopBottom,       gsBottomTop,       gsLeftRight,       gsRightLeft,
                                   gsMiddleTopBottom, gsMiddleLeftRight, gsTopBottomMiddle, gsLeftRightMiddle};
  const QSize sizes[] = {{1, 1}, {2, 2}, {9, 9}, {9, 1}, {1, 9}, {10, 7}, {3, 16}, {17, 5}};
  for (TGradientStyle style : styles) {
    for (const QSize& size : sizes) {
      QImage image = Blank(size.width(), size.height());
      {
        QPainter p(&image);
        PaintGradient(p, size, style, c1, c2);
      }
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
          ASSERT_EQ(At(image, x, y), ExpectedPixel(style, x, y, size.width(), size.height(), c1, c2))
              << "style " << int(style) << " size " << size.width() << "x" << size.height() << " at " << x << ","
              << y;
    }
  }
}

// Traced example: n = 4 on each side. Column 0 has i = 4 - 1 - 0 = 3, so red = trunc(200 * 3 / 4)
// = 150, green = 75 and blue = 30, which is the value checked at the end.
TEST(PanelBackPaint, MiddleLeftRightOfWidthNineMirrorsFromColumnsThreeAndFour) {
  const QColor c1(0, 0, 0);
  const QColor c2(200, 100, 40);
  QImage image = Blank(9, 2);
  {
    QPainter p(&image);
    PaintGradient(p, QSize(9, 2), gsMiddleLeftRight, c1, c2);
  }
  // n = 4 on both sides: column 3 and column 4 hold the first colour, columns 0 and 8
  // the fourth and fifth steps.
  const int expectedRed[9] = {150, 100, 50, 0, 0, 50, 100, 150, 200};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(At(image, x, 1).red(), expectedRed[x]) << x;
  EXPECT_EQ(At(image, 8, 0), c2);
  EXPECT_EQ(At(image, 0, 0), QColor(150, 75, 30));
}

// With h = 1, n is 1 and i is 0, so every pixel gets the first colour and none gets the second.
TEST(PanelBackPaint, TopBottomOfHeightOnePaintsTheFirstColour) {
  QImage image = Blank(5, 1);
  {
    QPainter p(&image);
    PaintGradient(p, QSize(5, 1), gsTopBottom, kRed, kBlue);
  }
  for (int x = 0; x < 5; ++x) EXPECT_EQ(At(image, x, 0), kRed);
}

// Zero or negative widths and heights, gsNone, and a cast value outside the styles used above must
// all leave the canvas identical to a fresh Blank.
TEST(PanelBackPaint, NothingIsDrawnOverAnEmptyRectangleOrForNoGradient) {
  for (const QSize& size : {QSize(0, 5), QSize(5, 0), QSize(-3, 4)}) {
    QImage image = Blank(6, 6);
    // No inner scope is used here, so p.end() is called before the image is compared.
    QPainter p(&image);
    PaintGradient(p, size, gsTopBottom, kRed, kBlue);
    p.end();
    EXPECT_EQ(image, Blank(6, 6));
  }
  QImage image = Blank(6, 6);
  QPainter p(&image);
  PaintGradient(p, QSize(6, 6), gsNone, kRed, kBlue);
  PaintGradient(p, QSize(6, 6), static_cast<TGradientStyle>(40), kRed, kBlue);
  p.end();
  EXPECT_EQ(image, Blank(6, 6));
}

// A panel on screen: the panel colour is the first colour, the background's gradient
// colour the second.
TEST(PanelBackPaint, ATwoColourGradientPanelShowsItsFirstMiddleAndLastRows) {
  // SetColor supplies the first colour, while the caption and border are cleared so that only the
  // gradient is drawn. Row 99: 255 + trunc(-255 * 99 / 100) = 255 - 252 = 3 for red, and
  // trunc(252.45) = 252 for blue.
  TKvPanel panel;
  panel.Widget()->resize(120, 100);
  panel.SetColor(clRed);
  TPanelBack* back = panel.PanelBack();
  back->SetCaption(QString());
  back->SetBorder(pbbNone);
  back->SetGradientStyle(gsTopBottom);
  back->SetGradientColor(clBlue);
  const QImage image = panel.Widget()->grab().toImage();
  ASSERT_EQ(image.size(), QSize(120, 100));
  EXPECT_EQ(At(image, 60, 0), QColor(255, 0, 0));
  EXPECT_EQ(At(image, 60, 50), QColor(128, 0, 127));  // 255 - trunc(127.5), trunc(127.5)
  EXPECT_EQ(At(image, 60, 99), QColor(3, 0, 252));
  // gsTopBottom depends only on y, so both edges of the same row must match.
  EXPECT_EQ(At(image, 0, 50), At(image, 119, 50));
}

// ---- pictures ----

TKvPicture Picture(const QImage& image) {
  TKvPicture p;
  p.AssignImage(image);
  return p;
}

// A picture whose pixel (x, y) has red x and green y (as far as they fit).
QImage CoordinateImage(int w, int h) {
  // Reading a painted pixel reveals which source pixel landed there: red is the source x, green is
  // the source y, and blue 77 marks picture pixels as opposed to the background.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 77));
  return image;
}

// The canvas starts white while the look's colour is grey, so the expected kGrey pixels show that
// PaintPanelBack filled the background wherever the picture does not reach.
QImage PaintBack(const QSize& size, const TPanelBackSettings& settings, TColor color = 0x808080) {
  QImage image = Blank(size.width(), size.height(), Qt::white);
  TPanelBackLook look;
  look.Color = color;
  QPainter p(&image);
  PaintPanelBack(p, size, settings, look);
  return image;
}

// Removes the caption and the border so that only the background colour and the picture remain to
// be probed.
TPanelBackSettings Bare() {
  TPanelBackSettings s;
  s.Caption.clear();
  s.Border = pbbNone;
  return s;
}

// 100×40 tiles: y = 45 falls in the second row of tiles (40..79), giving green 5. The corner (249,
// 89) lies at tile offset (49, 9).
TEST(PanelBackPaint, TiledPicturesStartAtZeroHundredAndTwoHundredOnA250PixelPanel) {
  TPanelBackSettings s = Bare();
  s.Picture = Picture(CoordinateImage(100, 40));
  s.BackImageStyle = psTile;
  const QImage image = PaintBack(QSize(250, 90), s);
  for (int start : {0, 100, 200}) {
    EXPECT_EQ(At(image, start, 0), QColor(0, 0, 77)) << start;
    EXPECT_EQ(At(image, start + 37, 45), QColor(37, 5, 77)) << start;
  }
  EXPECT_EQ(At(image, 99, 0).red(), 99);
  // The third column is cut at the panel's edge, the third row at its bottom.
  EXPECT_EQ(At(image, 249, 89), QColor(49, 9, 77));
}

// Offsets are truncated toward zero: (101 - 250) / 2 = -74, so panel column 0 shows source column
// 74 and column 100 shows 174. Vertically, 59 + 95 = 154.
TEST(PanelBackPaint, CentredPictureLargerThanThePanelGoesToNegativeOffsets) {
  TPanelBackSettings s = Bare();
  s.Picture = Picture(CoordinateImage(250, 250));
  s.BackImageStyle = psCenter;
  // (101 - 250) div 2 = -74 (towards zero), (60 - 250) div 2 = -95.
  const QImage image = PaintBack(QSize(101, 60), s);
  EXPECT_EQ(At(image, 0, 0), QColor(74, 95, 77));
  EXPECT_EQ(At(image, 100, 59), QColor(174, 154, 77));
  // Smaller than the panel: centred at positive offsets, the rest is the background.
  s.Picture = Picture(CoordinateImage(20, 10));
  // (101 - 20) / 2 = 40 and (60 - 10) / 2 = 25, so the picture's origin lands at (40, 25), and
  // column 39 is still background.
  const QImage small = PaintBack(QSize(101, 60), s);
  EXPECT_EQ(At(small, 40, 25), QColor(0, 0, 77));
  EXPECT_EQ(At(small, 39, 25), kGrey);
}

// Normal draws the picture unscaled at the origin. Stretch scales 10 to 30, so corner 29 shows
// source pixel 9. AutoSize paints no picture at all, leaving only the grey background.
TEST(PanelBackPaint, NormalStretchAndAutoSizePlacements) {
  TPanelBackSettings s = Bare();
  s.Picture = Picture(CoordinateImage(10, 10));
  s.BackImageStyle = psNormal;
  QImage image = PaintBack(QSize(30, 30), s);
  EXPECT_EQ(At(image, 9, 9), QColor(9, 9, 77));
  EXPECT_EQ(At(image, 10, 10), kGrey);

  s.BackImageStyle = psStretch;
  image = PaintBack(QSize(30, 30), s);
  EXPECT_EQ(At(image, 29, 29), QColor(9, 9, 77));
  EXPECT_EQ(At(image, 0, 0), QColor(0, 0, 77));

  s.BackImageStyle = psAutoSize;
  EXPECT_EQ(PaintBack(QSize(30, 30), s), Blank(30, 30));
}

// An empty QImage in tile mode must leave every pixel as it was.
TEST(PanelBackPaint, AnEmptyPictureTilesNothing) {
  QImage image = Blank(20, 20);
  QPainter p(&image);
  PaintBackPicture(p, QSize(20, 20), QImage(), psTile);
  p.end();
  EXPECT_EQ(image, Blank(20, 20));
}

// ---- borders ----

// o: outer colour, i: inner colour, m: their mid colour, '.': untouched.
struct BorderCase {
  TPanelBackBorder border;
  bool flat;  // the picture with the flat style (both colours the highlight)
  const char* rows[4];
};

// The box is the only border whose picture is the same across styles; its opposite corners take
// the mid colour.
const BorderCase kBorders[] = {
    {pbbBox, false, {"oooom", "o...i", "o...i", "miiii"}},
    {pbbFrame, false, {"oooo.", "oiioi", "ooooi", ".iiii"}},
    {pbbFrame, true, {".....", ".iiii", ".i..i", ".iiii"}},
    {pbbLeftLine, false, {"om...", "oi...", "oi...", "mi..."}},
    {pbbLeftLine, true, {"o....", "o....", "o....", "o...."}},
    {pbbTopLine, false, {"oooom", "miiii", ".....", "....."}},
    {pbbTopLine, true, {"ooooo", ".....", ".....", "....."}},
    {pbbRightLine, false, {"...om", "...oi", "...oi", "...mi"}},
    {pbbRightLine, true, {"...o.", "...o.", "...o.", "...o."}},
    {pbbBottomLine, false, {".....", ".....", "oooom", "miiii"}},
    {pbbBottomLine, true, {".....", ".....", "ooooo", "....."}},
};

// Each border is painted on a 5×4 grey canvas and then compared pixel by pixel against its letter
// picture.
TEST(PanelBackPaint, TheSixBorderKindsInEveryStyleWithTheCornerColour) {
  const QColor highlight(200, 100, 50);
  const QColor shadow(20, 40, 61);
  for (const BorderCase& c : kBorders) {
    const TPanelBackBorderStyle styles[] = {pbbsFlat, pbbsLowered, pbbsRaised};
    for (TPanelBackBorderStyle style : styles) {
      // Box cases run in all three styles. For the other borders, pictures with flat set apply
      // only to pbbsFlat, and the rest apply to lowered and raised.
      if ((style == pbbsFlat) != c.flat && c.border != pbbBox) continue;
      // Lowered puts the shadow outside, raised puts it inside, and flat uses the highlight for
      // both, so in flat style mid equals the highlight.
      const QColor outer = style == pbbsLowered ? shadow : highlight;
      const QColor inner = style == pbbsRaised ? shadow : highlight;
      // The box is drawn the same in every style; its picture's letters still follow
      // the style's colours.
      const QColor mid((outer.red() + inner.red()) / 2, (outer.green() + inner.green()) / 2,
                       (outer.blue() + inner.blue()) / 2);
      QImage image = Blank(5, 4);
      {
        QPainter p(&image);
        PaintBackBorder(p, QSize(5, 4), c.border, style, highlight, shadow);
      }
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
          const char k = c.rows[y][x];
          const QColor want = k == 'o' ? outer : k == 'i' ? inner : k == 'm' ? mid : kGrey;
          EXPECT_EQ(At(image, x, y), want) << "border " << int(c.border) << " style " << int(style) << " at " << x
                                           << "," << y;
        }
    }
  }
  // Worked mid colour for these inputs: the integer halves truncate, so (50 + 61) / 2 = 55.
  EXPECT_EQ(QColor((200 + 20) / 2, (100 + 40) / 2, (50 + 61) / 2), QColor(110, 70, 55));
}

// Default panel: highlight on the top and left edges, shadow on the right and bottom, the mid
// colour at the bottom-left and top-right corners, and the button face inside at (2, 2).
TEST(PanelBackPaint, ADefaultPanelHasARaisedBoxWithTheMidColourCorners) {
  TKvPanel panel;
  panel.Widget()->resize(40, 30);
  const QImage image = panel.Widget()->grab().toImage();
  const QPalette& app = QApplication::palette();
  const QColor hi = ColorToRgb(clBtnHighlight, app);
  const QColor sh = ColorToRgb(clBtnShadow, app);
  const QColor mid((hi.red() + sh.red()) / 2, (hi.green() + sh.green()) / 2, (hi.blue() + sh.blue()) / 2);
  EXPECT_EQ(At(image, 0, 0), hi);
  EXPECT_EQ(At(image, 0, 15), hi);
  EXPECT_EQ(At(image, 39, 15), sh);
  EXPECT_EQ(At(image, 20, 29), sh);
  EXPECT_EQ(At(image, 0, 29), mid);
  EXPECT_EQ(At(image, 39, 0), mid);
  EXPECT_EQ(At(image, 2, 2), ColorToRgb(clBtnFace, app));
}

// ---- caption ----

// The bounding box of every pixel that is not the background.
QRect Ink(const QImage& image, const QColor& background) {
  // The union of 1×1 rectangles stays an invalid QRect when nothing differs from the background,
  // so isValid() tells whether any ink was drawn.
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) != background) r |= QRect(x, y, 1, 1);
  return r;
}

QImage Caption(const QString& text, const QSize& size, TAlignment a, TTextLayout l) {
  QImage image = Blank(size.width(), size.height(), Qt::white);
  QPainter p(&image);
  // A fixed family and pixel size keep the glyph metrics behind the width and height checks below
  // stable.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  PaintBackCaption(p, size, text, font, Qt::black, a, l);
  return image;
}

// "A&B" must be wider than "AB" by more than half of a lone '&', which shows that the '&' is drawn
// rather than consumed as a mnemonic marker.
TEST(PanelBackPaint, AnAmpersandInTheCaptionIsShownAsIs) {
  const QRect alone = Ink(Caption(QStringLiteral("&"), QSize(80, 30), taLeftJustify, tlTop), Qt::white);
  EXPECT_TRUE(alone.isValid());
  const QRect with = Ink(Caption(QStringLiteral("A&B"), QSize(80, 30), taLeftJustify, tlTop), Qt::white);
  const QRect without = Ink(Caption(QStringLiteral("AB"), QSize(80, 30), taLeftJustify, tlTop), Qt::white);
  EXPECT_GT(with.width(), without.width() + alone.width() / 2);
  // No mnemonic underline below the B either.
  EXPECT_EQ(with.bottom(), without.bottom());
}

TEST(PanelBackPaint, CaptionWrapsWordsAndFollowsAlignmentAndLayout) {
  const QString text = QStringLiteral("one two three four five six");
  const QSize size(70, 120);
  const QRect top = Ink(Caption(text, size, taLeftJustify, tlTop), Qt::white);
  ASSERT_TRUE(top.isValid());
  EXPECT_LE(top.right(), 69);
  // At 12-pixel text, a block taller than 24 pixels means the words wrapped onto more than two
  // lines.
  EXPECT_GT(top.height(), 2 * 12);  // wrapped onto several lines
  EXPECT_LE(top.top(), 4);

  const QRect bottom = Ink(Caption(text, size, taLeftJustify, tlBottom), Qt::white);
  EXPECT_GE(bottom.bottom(), 110);
  // Bottom layout moves the wrapped block down without changing its height.
  EXPECT_EQ(bottom.height(), top.height());

  const QRect centre = Ink(Caption(text, size, taLeftJustify, tlCenter), Qt::white);
  EXPECT_NEAR(centre.center().y(), 60, 4);

  const QRect right = Ink(Caption(QStringLiteral("ab"), QSize(70, 20), taRightJustify, tlTop), Qt::white);
  EXPECT_GE(right.right(), 66);
  const QRect middle = Ink(Caption(QStringLiteral("ab"), QSize(70, 20), taCenter, tlTop), Qt::white);
  EXPECT_NEAR(middle.center().x(), 35, 2);
  const QRect left = Ink(Caption(QStringLiteral("ab"), QSize(70, 20), taLeftJustify, tlTop), Qt::white);
  EXPECT_LE(left.left(), 2);
}

TEST(PanelBackPaint, ACaptionTallerThanThePanelIsCentredAboveItsTop) {
  const QString text = QStringLiteral("a b c d e f g h i j k l");
  // One character per line at this width: far taller than the panel.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  // The measurement uses flags assumed to match the caption's wrapping and horizontal centring, so
  // that textHeight equals the height of the painted block.
  const int flags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignTop | Qt::AlignHCenter;
  QImage probe = Blank(14, 30);
  QPainter measure(&probe);
  measure.setFont(font);
  // boundingRect returns the full wrapped height even though it exceeds the 30-pixel rectangle
  // passed in.
  const int textHeight = measure.boundingRect(QRect(0, 0, 14, 30), flags, text).height();
  measure.end();
  ASSERT_GT(textHeight, 60);
  // The whole block drawn from the top of a tall image, then the panel's window on it:
  // the block moved by (30 - height) div 2, a negative offset.
  const QImage tall = Caption(text, QSize(14, textHeight), taCenter, tlTop);
  // Integer division truncates toward zero; for example, textHeight 100 gives -35, so the centred
  // 30-pixel window shows rows 35..64 of the tall image.
  const int offset = (30 - textHeight) / 2;
  const QImage centre = Caption(text, QSize(14, 30), taCenter, tlCenter);
  EXPECT_EQ(centre, tall.copy(0, -offset, 14, 30));
  // Guards against a pass where centring had not moved the text at all.
  EXPECT_NE(centre, tall.copy(0, 0, 14, 30));
}

// ---- grid ----

TEST(PanelBackPaint, GridDotsComeFromTheCachedBitmapAndDragsReuseIt) {
  // PanelBackGrid() returns shared state seen by every panel, so it is copied here and assigned
  // back at the end for the tests that follow.
  TPanelBackGrid& grid = PanelBackGrid();
  const TPanelBackGrid saved = grid;
  // Dot spacing of 10 horizontally and 7 vertically, with Dragging false.
  grid = TPanelBackGrid{10, 7, false};
  TKvPanel panel;
  panel.Widget()->resize(45, 30);
  panel.SetColor(0xFFFFFF);
  panel.PanelBack()->SetPaintGrid(true);
  QImage image = panel.Widget()->grab().toImage();
  // The cached bitmap must match the grabbed widget, which shows that the panel paints from this
  // cache.
  const QImage& bitmap = panel.PanelBack()->GridBitmap();
  ASSERT_EQ(bitmap.size(), QSize(45, 30));
  EXPECT_EQ(bitmap.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 45; ++x) {
      // Dots sit at multiples of the spacing starting at 0: columns 0, 10, ..., 40 and rows 0, 7,
      // 14, 21, 28.
      const bool dot = x % 10 == 0 && y % 7 == 0;
      ASSERT_EQ(At(image, x, y), dot ? QColor(Qt::black) : QColor(Qt::white)) << x << "," << y;
    }

  // During a drag the composed image stands: a new colour shows only afterwards.
  grid.Dragging = true;
  // With Dragging set, the earlier composed image stays on screen, so the new green colour is not
  // yet visible at (5, 5).
  panel.SetColor(0x00FF00);
  image = panel.Widget()->grab().toImage();
  EXPECT_EQ(At(image, 5, 5), QColor(Qt::white));
  grid.Dragging = false;
  image = panel.Widget()->grab().toImage();
  EXPECT_EQ(At(image, 5, 5), QColor(0, 255, 0));
  grid = saved;
}

// A spacing below 1 on either axis yields a plain background without dots.
TEST(PanelBackPaint, AGridSpacingBelowOneDrawsNoDots) {
  TPanelBackSettings s = Bare();
  TPanelBackLook look;
  look.Color = 0xFFFFFF;
  for (auto [gx, gy] : {std::pair{0, 8}, std::pair{8, 0}, std::pair{-3, -3}}) {
    QImage bitmap;
    ComposeGridImage(bitmap, QSize(20, 20), s, look, gx, gy);
    EXPECT_EQ(bitmap, Blank(20, 20, Qt::white)) << gx << "," << gy;
  }
  QImage empty(3, 3, QImage::Format_RGB32);
  // A zero-width size leaves the bitmap null, even though the 3×3 image passed in was not null.
  ComposeGridImage(empty, QSize(0, 10), s, look, 8, 8);
  EXPECT_TRUE(empty.isNull());
}

TEST(PanelBackPaint, GridModeLeavesOutCaptionAndBorder) {
  // Default settings include a caption and a box border, yet the grid image holds only the
  // background plus the single dot at (0, 0), since a spacing of 100 exceeds the 64-pixel sides.
  TPanelBackSettings s;  // caption "Panel", raised box
  TPanelBackLook look;
  look.Color = 0xFFFFFF;
  QImage bitmap;
  ComposeGridImage(bitmap, QSize(64, 64), s, look, 100, 100);
  QImage expected = Blank(64, 64, Qt::white);
  expected.setPixel(0, 0, qRgb(0, 0, 0));
  EXPECT_EQ(bitmap, expected);
}

}  // namespace
}  // namespace ovaro
