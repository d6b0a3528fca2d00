// What the display kinds draw, probed pixel by pixel on offscreen grabs: image button
// layouts, hover and pressed states and faces; label text; image placement, transparency
// and animation; bevels; the marks shown only on the design surface.
#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

#include "components/display/bevel.h"
#include "kinds/display/display_layout.h"
#include "components/display/image_button.h"
#include "components/display/image_ex.h"
#include "components/display/simple_text.h"
#include "components/display/standard_button.h"
#include "support/scripted_ui.h"
#include "display_test_support.h"

namespace ovaro {
namespace {

using test::Encode;
using test::SolidPicture;

// Paints the display widgets offscreen in desktop or designer mode and probes the grabbed pixels.
// Bounding boxes and counts of pixels passing colour tests, loose for anti-aliased text, are
// compared with LayoutImageButton and ImageDestRect results or with fixed rectangles. TProbeButton
// builds a faceless image button with a green caption and an optional red 16 x 16 picture, and
// Expected asks the layout code where that content belongs. Enter, Leave, Press and Release send
// synthetic events to reach hover and pressed states. ScopedMode decides whether design-only
// outlines and corner marks appear.
QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The bounding box of the pixels that pass.
QRect Box(const QImage& img, const std::function<bool(QColor)>& pass) {
  // A default QRect is invalid and stays so if no pixel passes, which the tests read as "that
  // colour is absent".
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (pass(img.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

int Count(const QImage& img, const std::function<bool(QColor)>& pass) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += pass(img.pixelColor(x, y));
  return n;
}

bool IsRed(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool IsYellow(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }
bool IsBlue(QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }
// Text ink is anti-aliased: a pixel leaning clearly towards the colour counts.
bool GreenInk(QColor c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; }
bool BlueInk(QColor c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 60; }
bool DarkInk(QColor c) { return c.red() < 140 && c.green() < 140 && c.blue() < 140; }
// The exact grey counted as a design-surface outline in the tests below.
bool OutlineGrey(QColor c) { return c == QColor(0x80, 0x80, 0x80); }

TKvFont InkFont(TColor color) {
  TKvFont f;
  f.Name = "DejaVu Sans";
  f.Size = 10;
  f.Color = color;
  return f;
}

void Enter(QWidget* w) {
  // Local and window positions (3, 3) put the pointer inside the widget; the global one is mapped
  // from the widget.
  QEnterEvent e(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
  QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

void Press(QWidget* w) { test::SendMouse(w, QEvent::MouseButtonPress); }
void Release(QWidget* w) { test::SendMouse(w, QEvent::MouseButtonRelease); }

// An image button with no face, a green caption and (optionally) a red 16 x 16 picture.
struct TProbeButton {
  // Declared before w, so the component exists when w is initialised from its Button().
  TKvImageButton component;
  TImageButton* w = component.Button();
  explicit TProbeButton(TImageLayout layout, bool picture, QString caption = "HH", QSize size = {129, 60}) {
    w->resize(size);
    // bsTransparent paints no face, so only the caption ink and the picture differ from the
    // background.
    w->SetButtonStyle(bsTransparent);
    w->SetKvFont(InkFont(clLime));
    w->setText(caption);
    w->SetLayout(layout);
    if (picture) w->SetImage(SolidPicture(16, 16, Qt::red));
  }
  // Measured with the widget's own font, giving the same caption size the layout code is handed in
  // Expected.
  QSize CaptionSize() const {
    const QFontMetrics fm(w->font());
    return {fm.horizontalAdvance(w->text()), fm.height()};
  }
  TImageButtonContent Expected(bool picture, int slide) const {
    // Layout, size, margin and space are read back from the widget, so Expected follows whatever
    // the widget currently holds.
    return LayoutImageButton(w->Layout(), w->size(), w->Margin(), w->Space(), CaptionSize(),
                             picture ? std::optional<QSize>(QSize(16, 16)) : std::nullopt, slide);
  }
};

// The caption's ink lies in its text box (as clipped), starting near the box's left and
// upper edges.
void ExpectCaptionAt(const QRect& ink, const QPoint& at, QSize text, const QRect& clip, const char* what) {
  ASSERT_TRUE(ink.isValid()) << what;
  // Intersected with the clip, since a caption wider than the button is drawn only inside it.
  const QRect box = QRect(at, text) & clip;
  EXPECT_TRUE(box.contains(ink)) << what << ": ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                 << ink.height() << " box " << box.x() << "," << box.y() << " " << box.width()
                                 << "x" << box.height();
  // Glyphs need not touch the box edge, but ink may start no more than 3 pixels in or half a line
  // down.
  EXPECT_LE(ink.left() - box.left(), 3) << what;
  EXPECT_LE(ink.top() - box.top(), text.height() / 2) << what;
}

// For six layouts, with and without a picture, the red box must match the laid-out 16 x 16
// rectangle. The exception is ilCenterStretch, whose picture fills the area inside the margins,
// 109 x 40 on a 129 x 60 button.
TEST(ImageButtonPaint, SixLayoutsWithAndWithoutAPicture) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  const TImageLayout layouts[] = {ilLeft, ilTop, ilRight, ilBottom, ilCenter, ilCenterStretch};
  for (TImageLayout layout : layouts) {
    for (bool picture : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "layout " << int(layout) << (picture ? " with" : " without")
                                        << " picture");
      TProbeButton b(layout, picture);
      const QImage img = Grab(b.w);
      const TImageButtonContent at = b.Expected(picture, 0);
      const QRect red = Box(img, IsRed);
      if (!picture) {
        EXPECT_FALSE(red.isValid());
      } else if (layout == ilCenterStretch) {
        EXPECT_EQ(red, QRect(10, 10, 109, 40));
      } else {
        EXPECT_EQ(red, QRect(at.Picture, QSize(16, 16)));
        if (layout != ilCenter) {
          // ilCenter is left out of the full count because caption and picture are both centred,
          // so the caption can cover part of the picture.
          EXPECT_EQ(Count(img, IsRed), 256);
        }
      }
      ExpectCaptionAt(Box(img, GreenInk), at.Caption, b.CaptionSize(), at.CaptionClip, "caption");
    }
  }
}

TEST(ImageButtonPaint, LayoutsPlaceContentWhereTheStoredDesignsExpect) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  // Fixed expectations, independent of the layout code: the picture of ilLeft sits at
  // the margin, vertically centred; ilRight mirrors it; ilTop and ilBottom centre it
  // horizontally at the top and bottom margins.
  struct Case {
    TImageLayout layout;
    QRect picture;
  };
  const Case cases[] = {{ilLeft, {10, 22, 16, 16}},
                        {ilRight, {103, 22, 16, 16}},
                        {ilTop, {56, 10, 16, 16}},
                        {ilBottom, {56, 34, 16, 16}},
                        {ilCenter, {56, 22, 16, 16}}};
  for (const Case& c : cases) {
    TProbeButton b(c.layout, true);
    EXPECT_EQ(Box(Grab(b.w), IsRed), c.picture) << int(c.layout);
  }
  // ilBottom without a picture: the caption's box ends S above the bottom margin.
  TProbeButton bottom(ilBottom, false);
  const QRect ink = Box(Grab(bottom.w), GreenInk);
  const int th = bottom.CaptionSize().height();
  // With a bottom margin of 10 and a space of 5 on a 60-high button, the last inked row is at most
  // 44 and the first at least 45 minus the text height.
  EXPECT_LE(ink.bottom(), 60 - 10 - 5 - 1);
  EXPECT_GE(ink.top(), 60 - 10 - 5 - th);
}

TEST(ImageButtonPaint, ACaptionWiderThanTheButtonIsClippedAtTheMargins) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  // Thirty 'H's must be wider than the button; the ASSERT checks this before the clipping checks
  // rely on it.
  TProbeButton b(ilLeft, false, QString(30, 'H'), {129, 33});
  ASSERT_GT(b.CaptionSize().width(), 129);
  const QImage img = Grab(b.w);
  const QRect ink = Box(img, GreenInk);
  ASSERT_TRUE(ink.isValid());
  // All ink stays inside the margins, columns 10 through 118.
  EXPECT_GE(ink.left(), 10);
  EXPECT_LE(ink.right(), 129 - 10 - 1);
  // It starts left of the margin (W - M - tw < M), so the margin column itself is inked
  // somewhere and the right end of the text is drawn up to the right margin.
  EXPECT_LE(ink.left(), 12);
  EXPECT_GE(ink.right(), 129 - 10 - 4);
}

TEST(ImageButtonPaint, HoverShowsTheHoverPictureAndFontUntilThePointerLeaves) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TProbeButton b(ilLeft, true);
  int entered = 0;
  b.component.OnMouseEnter = [&](TKvWidgetComponent*) { ++entered; };
  // Any leave callback fails the test: leaving must not reach OnMouseLeave for an image button.
  b.component.OnMouseLeave = [&](TKvWidgetComponent*) { ADD_FAILURE() << "the image button has no leave event"; };
  b.w->SetFontOver(InkFont(clBlue));

  // No hover picture: the normal picture in the hover font.
  Enter(b.w);
  EXPECT_TRUE(b.w->IsMouseInControl());
  EXPECT_EQ(entered, 1);
  QImage img = Grab(b.w);
  // Still at (10, 22): the margin, and (60 - 16) div 2 vertically.
  EXPECT_EQ(Box(img, IsRed), QRect(10, 22, 16, 16));
  EXPECT_TRUE(Box(img, BlueInk).isValid());
  EXPECT_FALSE(Box(img, GreenInk).isValid());

  // With one: the hover picture, laid out by its own size.
  b.w->SetImageOver(SolidPicture(8, 8, Qt::yellow));
  img = Grab(b.w);
  EXPECT_FALSE(Box(img, IsRed).isValid());
  // The 8 x 8 hover picture is centred on its own height: (60 - 8) div 2 = 26.
  EXPECT_EQ(Box(img, IsYellow), QRect(10, 26, 8, 8));

  // Held down under the pointer: the normal picture and font again.
  Press(b.w);
  ASSERT_TRUE(b.w->isDown());
  img = Grab(b.w);
  // While held, the normal picture is drawn two pixels right and down, at (12, 24).
  EXPECT_EQ(Box(img, IsRed), QRect(12, 24, 16, 16));
  EXPECT_TRUE(Box(img, GreenInk).isValid());
  EXPECT_FALSE(Box(img, IsYellow).isValid());
  Release(b.w);

  Leave(b.w);
  EXPECT_FALSE(b.w->IsMouseInControl());
  img = Grab(b.w);
  // After leaving, the normal picture and font come back and no hover ink remains.
  EXPECT_EQ(Box(img, IsRed), QRect(10, 22, 16, 16));
  EXPECT_TRUE(Box(img, GreenInk).isValid());
  EXPECT_FALSE(Box(img, BlueInk).isValid());
}

TEST(ImageButtonPaint, PressingSlidesTwoPixelsOnlyWithSlideOn) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  for (bool slide : {true, false}) {
    TProbeButton b(ilLeft, true);
    b.w->SetSlide(slide);
    const QImage up = Grab(b.w);
    int clicks = 0;
    b.component.OnClick = [&](TKvWidgetComponent*) { ++clicks; };
    Press(b.w);
    const QImage down = Grab(b.w);
    const int d = slide ? 2 : 0;
    // Pressing moves picture and caption by 2 in each direction only with slide on. Release then
    // fires one click and restores exactly the unpressed image.
    EXPECT_EQ(Box(down, IsRed), Box(up, IsRed).translated(d, d)) << slide;
    EXPECT_EQ(Box(down, GreenInk), Box(up, GreenInk).translated(d, d)) << slide;
    Release(b.w);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Grab(b.w), up);
  }
}

TEST(ImageButtonPaint, FacesByStyleAndTheme) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  // Each face is grabbed from a fresh button with no caption, so only the face shows; hover and
  // press are applied by events.
  auto face = [](TButtonStyle style, bool hover, bool down) {
    TKvImageButton b;
    b.Button()->setText(QString());
    b.Button()->SetButtonStyle(style);
    if (hover) Enter(b.Button());
    if (down) Press(b.Button());
    return Grab(b.Button());
  };
  const QPalette pal = TKvImageButton().Button()->palette();
  const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
  const QColor shadow = pal.color(QPalette::Shadow), midlight = pal.color(QPalette::Midlight);
  const QColor window = pal.color(QPalette::Window);
  const int W = 129, H = 33;

  // The classic face: a raised frame, sunken while held down.
  const QImage classic = face(bsNormal, false, false);
  // The classic raised face has Light at the outer top-left and Midlight inside it, with Shadow at
  // the outer bottom-right and Dark inside it. The button colour fills the middle.
  EXPECT_EQ(classic.pixelColor(0, 0).rgb(), light.rgb());
  EXPECT_EQ(classic.pixelColor(1, 1).rgb(), midlight.rgb());
  EXPECT_EQ(classic.pixelColor(W - 1, H - 1).rgb(), shadow.rgb());
  EXPECT_EQ(classic.pixelColor(W - 2, H - 2).rgb(), dark.rgb());
  EXPECT_EQ(classic.pixelColor(W / 2, H / 2).rgb(), pal.color(QPalette::Button).rgb());
  const QImage pushed = face(bsNormal, false, true);
  // Held down, the frame inverts: Dark and Shadow at the top-left, Light at the bottom-right.
  EXPECT_EQ(pushed.pixelColor(0, 0).rgb(), dark.rgb());
  EXPECT_EQ(pushed.pixelColor(1, 1).rgb(), shadow.rgb());
  EXPECT_EQ(pushed.pixelColor(W - 1, H - 1).rgb(), light.rgb());

  // Themed faces come from the style, unless themes are off.
  EXPECT_NE(face(bsThemes, false, false), classic);
  // Turned back on a few lines below, so the remaining checks and later tests get themed faces
  // again.
  SetThemedFacesEnabled(false);
  EXPECT_EQ(face(bsThemes, false, false), classic);
  // With themes off, the flat themed style falls back to the flat classic face as well.
  EXPECT_EQ(face(bsThemesFlat, true, false), face(bsNormalFlat, true, false));
  SetThemedFacesEnabled(true);
  EXPECT_NE(face(bsThemes, false, true), face(bsThemes, false, false));

  // Flat faces show nothing until the pointer is over them.
  const QImage nothing = face(bsTransparent, false, false);
  EXPECT_EQ(Count(nothing, [&](QColor c) { return c.rgb() != window.rgb(); }), 0);
  EXPECT_EQ(face(bsNormalFlat, false, false), nothing);
  EXPECT_EQ(face(bsThemesFlat, false, false), nothing);
  EXPECT_NE(face(bsThemesFlat, true, false), nothing);
  // bsTransparent stays invisible even when hovered and pressed.
  EXPECT_EQ(face(bsTransparent, true, true), nothing);
  const QImage flatHot = face(bsNormalFlat, true, false);
  // The hot flat face is a thin frame, Light top-left and Dark bottom-right, with the window
  // colour just inside it.
  EXPECT_EQ(flatHot.pixelColor(0, 0).rgb(), light.rgb());
  EXPECT_EQ(flatHot.pixelColor(W - 1, H - 1).rgb(), dark.rgb());
  EXPECT_EQ(flatHot.pixelColor(1, 1).rgb(), window.rgb());
  const QImage flatDown = face(bsNormalFlat, true, true);
  EXPECT_EQ(flatDown.pixelColor(0, 0).rgb(), dark.rgb());
  EXPECT_EQ(flatDown.pixelColor(W - 1, H - 1).rgb(), light.rgb());
}

// In designer mode only the three flat styles show a grey outline of more than 20 pixels. In
// desktop mode the flat styles show no outline at all.
TEST(ImageButtonPaint, FlatStylesAreOutlinedOnTheDesignSurfaceOnly) {
  for (TButtonStyle style : {bsNormal, bsNormalFlat, bsThemes, bsThemesFlat, bsTransparent}) {
    TKvImageButton b;
    b.Button()->setText(QString());
    b.Button()->SetButtonStyle(style);
    const bool flat = style == bsNormalFlat || style == bsThemesFlat || style == bsTransparent;
    {
      test::ScopedMode mode(test::ScopedMode::Designer);
      EXPECT_EQ(Count(Grab(b.Button()), OutlineGrey) > 20, flat) << int(style);
    }
    // Declared after the designer scope has closed, so desktop mode holds for the rest of the loop
    // body.
    test::ScopedMode mode(test::ScopedMode::Desktop);
    if (flat) {
      EXPECT_EQ(Count(Grab(b.Button()), OutlineGrey), 0) << int(style);
    }
  }
}

TEST(ImageButtonPaint, BitmapPicturesAreDrawnTransparent) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  QImage img(12, 12, QImage::Format_RGB32);
  img.fill(Qt::blue);  // the bottom-left colour: see-through
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) img.setPixelColor(x, y, Qt::red);
  TKvPicture bmp;
  bmp.Assign("TBitmap", Encode(img, "bmp"));
  TProbeButton b(ilLeft, false, QString(), {129, 33});
  b.w->SetImage(bmp);
  const QImage shot = Grab(b.w);
  EXPECT_EQ(Count(shot, IsBlue), 0);
  // The 12 x 12 picture sits at the margin and is centred vertically, (33 - 12) div 2 = 10, so its
  // red 4 x 4 middle lands at (14, 14).
  EXPECT_EQ(Box(shot, IsRed), QRect(10 + 4, (33 - 12) / 2 + 4, 4, 4));
}

TEST(StandardButtonPaint, CaptionInTheStoredFont) {
  TKvStandardButton b;
  b.Button()->setText("OK");
  TStandardButtonSettings s;
  s.Caption = "Go";
  s.Font = InkFont(clLime);
  TMemoryStream out;
  // The settings are framed as a payload so that LoadFromStream can read them; the stored lime
  // font must turn the caption green.
  ASSERT_TRUE(WritePayload(&out, 1, [&](TStream& st) { return s.Write(st); }));
  TMemoryStream in(out.Data());
  ASSERT_TRUE(b.LoadFromStream(&in));
  EXPECT_TRUE(Box(Grab(b.Button()), GreenInk).isValid());
}

// --- simple text ------------------------------------------------------------------

TKvSimpleText* MakeLabel(std::unique_ptr<TKvSimpleText>& holder, const QString& text, QSize size) {
  // Replaces whatever the holder owned, so a pointer from an earlier call must not be used after
  // the next one.
  holder = std::make_unique<TKvSimpleText>();
  holder->Label()->resize(size);
  TSimpleTextSettings s;
  s.Caption = text;
  s.Font = InkFont(clBlack);
  TMemoryStream out;
  WritePayload(&out, 1, [&](TStream& st) { return s.Write(st); });
  TMemoryStream in(out.Data());
  // EXPECT, not ASSERT, since ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(holder->LoadFromStream(&in));
  return holder.get();
}

TEST(SimpleTextPaint, AmpersandsWrappingAlignmentAndBackground) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  std::unique_ptr<TKvSimpleText> holder;
  const QFontMetrics fm(InkFont(clBlack).ToQFont());

  // "&" is shown, not taken as a mnemonic.
  TKvSimpleText* t = MakeLabel(holder, "A&B", {97, 17});
  const QRect amp = Box(Grab(t->Label()), DarkInk);
  // Ink about as wide as "A&B" and clearly wider than "AB" shows that the ampersand is drawn, not
  // taken as a mnemonic.
  EXPECT_GE(amp.width(), fm.boundingRect("A&B").width() - 2);
  EXPECT_GT(amp.width(), fm.boundingRect("AB").width() + 3);

  // Words wrap onto further lines.
  t = MakeLabel(holder, "one two three four five six seven", {97, 80});
  // More than one line's height of ink means the text wrapped within 97 pixels.
  EXPECT_GT(Box(Grab(t->Label()), DarkInk).height(), fm.height() + 2);

  // Right-justified at the bottom.
  t = MakeLabel(holder, "x", {97, 40});
  t->Label()->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  const QRect x = Box(Grab(t->Label()), DarkInk);
  EXPECT_GE(x.right(), 97 - 3);
  EXPECT_GE(x.bottom(), 40 - fm.descent() - 3);

  // Transparent by default; an opaque label fills its colour.
  const QColor window = t->Label()->palette().color(QPalette::Window);
  t = MakeLabel(holder, QString(), {20, 10});
  EXPECT_FALSE(t->Label()->autoFillBackground());
  TSimpleTextSettings s;
  // 0x0000FFFF is yellow, since a stored colour keeps red in its lowest byte and green in the
  // next.
  s.Color = 0x0000FFFF;
  s.Transparent = false;
  TMemoryStream out;
  WritePayload(&out, 1, [&](TStream& st) { return s.Write(st); });
  TMemoryStream in(out.Data());
  // Loading into the existing label replaces its settings with the opaque yellow ones.
  ASSERT_TRUE(t->LoadFromStream(&in));
  EXPECT_EQ(Grab(t->Label()).pixelColor(5, 5), QColor(255, 255, 0));
  EXPECT_NE(window, QColor(255, 255, 0));
}

// In design mode the label shows more than 40 outline pixels; on the desktop it shows none.
TEST(SimpleTextPaint, OutlinedOnTheDesignSurfaceOnly) {
  std::unique_ptr<TKvSimpleText> holder;
  TKvSimpleText* t = MakeLabel(holder, QString(), {97, 17});
  {
    test::ScopedMode mode(test::ScopedMode::Designer);
    EXPECT_GT(Count(Grab(t->Label()), OutlineGrey), 40);
  }
  test::ScopedMode mode(test::ScopedMode::Desktop);
  EXPECT_EQ(Count(Grab(t->Label()), OutlineGrey), 0);
}

// --- image ------------------------------------------------------------------------

TEST(ImagePaint, PlacementFollowsDestRect) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TKvImage i;
  TImageEx* w = i.Image();
  ASSERT_EQ(w->size(), QSize(193, 193));
  w->SetPicture(SolidPicture(40, 20, Qt::red));
  EXPECT_EQ(Box(Grab(w), IsRed), QRect(0, 0, 40, 20));
  w->SetCenter(true);
  // Centred: (193 - 40) div 2 = 76 and (193 - 20) div 2 = 86.
  EXPECT_EQ(w->DestRect(), QRect(76, 86, 40, 20));
  EXPECT_EQ(Box(Grab(w), IsRed), QRect(76, 86, 40, 20));
  w->SetStretch(true);
  EXPECT_EQ(Box(Grab(w), IsRed), QRect(0, 0, 193, 193));
  w->SetProportional(true);
  // A proportional stretch of 40 x 20 into 193 gives 193 x 96 (96.5 truncated), centred at (193 -
  // 96) div 2 = 48.
  EXPECT_EQ(Box(Grab(w), IsRed), QRect(0, 48, 193, 96));
  w->SetStretch(false);
  // Without stretch, proportional does not enlarge the small picture, so it is merely centred
  // again.
  EXPECT_EQ(Box(Grab(w), IsRed), QRect(76, 86, 40, 20));
  w->SetPicture(SolidPicture(400, 100, Qt::red));
  // 400 x 100 shrinks to 193 x 48 (193 / 4 truncated), centred at (193 - 48) div 2 = 72.
  EXPECT_EQ(Box(Grab(w), IsRed), QRect(0, 72, 193, 48));
}

TEST(ImagePaint, ALargerCentredPictureLosesItsRightAndBottomEdges) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  // 250 x 100 in 193 x 193: offset (193 - 250) div 2 = -28. Column 28 of the picture is
  // green, so the control's first column is green only with truncation toward zero.
  QImage img(250, 100, QImage::Format_RGB32);
  img.fill(Qt::red);
  for (int y = 0; y < 100; ++y) img.setPixelColor(28, y, Qt::green);
  TKvPicture pic;
  pic.Assign("TPngImage", Encode(img, "png"));
  TKvImage i;
  i.Image()->SetPicture(pic);
  i.Image()->SetCenter(true);
  // Vertically: (193 - 100) div 2 = 46.
  EXPECT_EQ(i.Image()->DestRect(), QRect(-28, 46, 250, 100));
  const QImage shot = Grab(i.Image());
  EXPECT_EQ(shot.pixelColor(0, 50), QColor(Qt::green));
  EXPECT_EQ(shot.pixelColor(1, 50), QColor(Qt::red));
  // Column 192 shows picture column 220, still red, so the surplus is cut off on the right.
  EXPECT_EQ(shot.pixelColor(192, 50), QColor(Qt::red));
}

// With AutoSize on, the widget takes the picture's size. With alTop only the height follows and
// the width stays 100; with alLeft only the width follows and the height stays 10.
TEST(ImagePaint, AutoSizeFollowsThePictureAndTheAlignment) {
  TKvImage i;
  i.Image()->SetAutoSize(true);
  i.Image()->SetPicture(SolidPicture(40, 20, Qt::red));
  EXPECT_EQ(i.Image()->size(), QSize(40, 20));
  i.Alignment = alTop;
  i.Image()->resize(100, 100);
  i.Image()->SetPicture(SolidPicture(30, 10, Qt::red));
  EXPECT_EQ(i.Image()->size(), QSize(100, 10));
  i.Alignment = alLeft;
  i.Image()->SetPicture(SolidPicture(50, 60, Qt::red));
  EXPECT_EQ(i.Image()->size(), QSize(50, 10));
}

TEST(ImagePaint, TransparentBitmapsShowTheBackgroundThroughTheirKeyColour) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::blue);
  for (int y = 3; y < 7; ++y)
    for (int x = 3; x < 7; ++x) img.setPixelColor(x, y, Qt::red);
  TKvPicture bmp;
  bmp.Assign("TBitmap", Encode(img, "bmp"));
  TKvImage i;
  i.Image()->SetPicture(bmp);
  // Opaque by default: 100 - 16 = 84 blue pixels around the red 4 x 4 square.
  EXPECT_EQ(Count(Grab(i.Image()), IsBlue), 100 - 16);
  i.Image()->SetTransparent(true);
  const QImage shot = Grab(i.Image());
  // Transparent keys out the bottom-left blue, leaving only the red square.
  EXPECT_EQ(Count(shot, IsBlue), 0);
  EXPECT_EQ(Box(shot, IsRed), QRect(3, 3, 4, 4));
}

// In designer mode a report image shows 28 black corner-mark pixels, unless a preview is running,
// and an ordinary image shows a grey outline instead. In desktop mode neither appears.
TEST(ImagePaint, OutlineForImagesCornerMarksForReportImagesOnlyWhileDesigning) {
  TImageEx rep;
  rep.IsRepImage = true;
  rep.resize(20, 10);
  TKvImage image;
  image.Image()->resize(20, 10);
  auto black = [](QColor c) { return c == QColor(Qt::black); };
  {
    test::ScopedMode mode(test::ScopedMode::Designer);
    const QImage marks = Grab(&rep);
    EXPECT_EQ(Count(marks, black), 28);
    EXPECT_EQ(marks.pixelColor(0, 0), QColor(Qt::black));
    // Pixel (4, 0) lies just past the top-left arm, so it keeps the window colour.
    EXPECT_EQ(marks.pixelColor(4, 0).rgb(), rep.palette().color(QPalette::Window).rgb());
    EXPECT_EQ(Count(marks, OutlineGrey), 0);
    EXPECT_GT(Count(Grab(image.Image()), OutlineGrey), 10);
    EXPECT_EQ(Count(Grab(image.Image()), black), 0);
    // Global state, cleared right after the grab so that later grabs are not affected.
    ProcessState().previewRunning = true;
    EXPECT_EQ(Count(Grab(&rep), black), 0);
    ProcessState().previewRunning = false;
  }
  test::ScopedMode mode(test::ScopedMode::Desktop);
  EXPECT_EQ(Count(Grab(&rep), black), 0);
  EXPECT_EQ(Count(Grab(image.Image()), OutlineGrey), 0);
}

// A two-frame 1 x 1 GIF, red then blue, 10 hundredths of a second apart, looping.
QByteArray TwoFrameGif() {
  QByteArray g("GIF89a", 6);
  g += QByteArray::fromHex("01000100" "80" "00" "00");  // 1 x 1, global table of 2 entries
  g += QByteArray::fromHex("FF0000" "0000FF");          // red, blue
  g += QByteArray::fromHex("21FF0B") + QByteArray("NETSCAPE2.0") + QByteArray::fromHex("030100" "00" "00");
  for (const char* pixel : {"44", "4C"}) {  // LZW: clear, index 0 or 1, end (3-bit codes)
    g += QByteArray::fromHex("21F904" "00" "0A00" "00" "00");
    g += QByteArray::fromHex("2C" "00000000" "01000100" "00");
    g += QByteArray::fromHex("02" "02") + QByteArray::fromHex(pixel) + QByteArray::fromHex("01" "00");
  }
  g += QByteArray::fromHex("3B");
  return g;
}

TEST(ImagePaint, AnimatedGifPlaysAndItsBytesStayAsStored) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TImageSettings s;
  s.Picture.Assign("TGIFImage", TwoFrameGif());
  s.Stretch = true;
  TMemoryStream out;
  // Written with the image kind's save code, so that saving the loaded image later can reproduce
  // these bytes exactly.
  ASSERT_TRUE(WritePayload(&out, kImageCodes.Save, [&](TStream& st) { return s.Write(st); }));
  TKvImage i;
  TMemoryStream in(out.Data());
  ASSERT_TRUE(i.LoadFromStream(&in));
  // The GIF picture is flagged to animate, and playing starts on load.
  ASSERT_TRUE(i.Image()->Picture().Animate);
  ASSERT_TRUE(i.Image()->IsAnimating());
  EXPECT_TRUE(IsRed(i.Image()->CurrentImage().pixelColor(0, 0)));
  i.Image()->SetCenter(true);  // settings other than the picture leave it playing
  EXPECT_TRUE(i.Image()->IsAnimating());
  i.Image()->SetCenter(false);
  // Any pixel of the stretched 1 x 1 picture shows the current frame.
  EXPECT_TRUE(IsRed(Grab(i.Image()).pixelColor(100, 100)));
  // Wait for the second frame (the movie's own timer drives it).
  QElapsedTimer clock;
  clock.start();
  // Processes events for up to 10 seconds until the frame turns blue; if it never does, the next
  // check fails.
  while (!IsBlue(i.Image()->CurrentImage().pixelColor(0, 0)) && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_TRUE(IsBlue(Grab(i.Image()).pixelColor(100, 100)));
  TMemoryStream saved;
  ASSERT_TRUE(i.SaveToStream(&saved));
  // Playing must leave the stored GIF bytes untouched.
  EXPECT_EQ(saved.Data(), out.Data());

  // A still picture does not animate.
  i.Image()->SetPicture(SolidPicture(2, 2, Qt::red));
  EXPECT_FALSE(i.Image()->IsAnimating());
}

// With an empty picture, GetCanvas gives a widget-sized image to draw on, and CanvasChanged stores
// it as a TBitmap picture. Once a picture from SolidPicture is set, GetCanvas throws
// std::runtime_error.
TEST(ImagePaint, CanvasEditsABitmapAndRefusesOtherGraphics) {
  TImageEx w;
  w.resize(8, 6);
  QImage& canvas = w.GetCanvas();
  EXPECT_EQ(canvas.size(), QSize(8, 6));
  canvas.setPixelColor(2, 3, Qt::red);
  w.CanvasChanged();
  EXPECT_EQ(w.Picture().ClassName(), "TBitmap");
  EXPECT_EQ(w.Picture().Image().pixelColor(2, 3), QColor(Qt::red));
  w.SetPicture(SolidPicture(4, 4, Qt::red));
  EXPECT_THROW(w.GetCanvas(), std::runtime_error);
}

// A metafile is not drawn; its bytes are kept as assigned while more than 40 placeholder-grey
// pixels are shown.
TEST(ImagePaint, AMetafileIsKeptAndShownAsAPlaceholder) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TKvImage i;
  i.Image()->resize(30, 20);
  TKvPicture wmf;
  wmf.Assign("TMetafile", QByteArray::fromHex("D7CDC69A0000"));
  i.Image()->SetPicture(wmf);
  const QImage shot = Grab(i.Image());
  EXPECT_GT(Count(shot, [](QColor c) { return c == QColor(0xA0, 0xA0, 0xA0); }), 40);
  EXPECT_EQ(i.Image()->Picture(), wmf);
}

// --- bevel ------------------------------------------------------------------------

TEST(BevelPaint, ShapesOnTheWidgetAndTheInvisibleSpacer) {
  TKvBevel b;
  TBevelWidget* w = b.Bevel();
  w->resize(6, 5);
  w->HighlightColor = clRed;
  w->ShadowColor = clBlue;
  // Set after the widget is configured; it governs the grabs below.
  test::ScopedMode mode(test::ScopedMode::Desktop);
  auto spell = [&] {
    const QImage img = Grab(w);
    QStringList rows;
    for (int y = 0; y < img.height(); ++y) {
      QString row;
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        row += IsRed(c) ? 'H' : IsBlue(c) ? 'S' : '.';
      }
      rows << row;
    }
    return rows;
  };
  // Unconfigured, the bevel paints a lowered box, matching the BevelLines table.
  EXPECT_EQ(spell(), QStringList({"SSSSSH", "S....H", "S....H", "S....H", "SHHHHH"}));
  w->SetStyle(bsRaised);
  w->SetShape(bsBottomLine);
  EXPECT_EQ(spell(), QStringList({"......", "......", "......", "HHHHHH", "SSSSSS"}));
  w->SetShape(bsSpacer);
  EXPECT_EQ(spell(), QStringList({"......", "......", "......", "......", "......"}));
  w->resize(40, 30);
  const QColor window = w->palette().color(QPalette::Window);
  // A spacer on the desktop leaves every pixel in the window colour.
  EXPECT_EQ(Count(Grab(w), [&](QColor c) { return c.rgb() != window.rgb(); }), 0);
  // In design mode the spacer gets a grey outline, which a box shape does not get.
  test::ScopedMode designing(test::ScopedMode::Designer);
  EXPECT_GT(Count(Grab(w), OutlineGrey), 20);
  w->SetShape(bsBox);
  EXPECT_EQ(Count(Grab(w), OutlineGrey), 0);
}

// --- all of them together ---------------------------------------------------------

TEST(DisplayKindsPicture, OneOfEachKindOnAPlainParent) {
  test::ScopedMode mode(test::ScopedMode::Desktop);
  QWidget parent;
  parent.resize(420, 250);

  TKvStandardButton button;
  button.Button()->setParent(&parent);
  button.Button()->move(10, 10);
  button.Button()->setText("Save");

  QImage icon(20, 20, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  {
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 120, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 18, 18);
  }
  TKvPicture iconPicture;
  // The icon is assigned from an in-memory image rather than encoded bytes.
  iconPicture.AssignImage(icon);
  TKvImageButton imageButton;
  imageButton.Button()->setParent(&parent);
  imageButton.Button()->move(120, 6);
  imageButton.Button()->setText("Open");
  imageButton.Button()->SetImage(iconPicture);

  TKvSimpleText label;
  label.Label()->setParent(&parent);
  label.Label()->setGeometry(10, 50, 200, 40);
  label.Label()->setText("Total & tax: 12.50, a caption that wraps onto a second line");

  QImage photo(160, 100, QImage::Format_RGB32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) photo.setPixelColor(x, y, QColor(x * 255 / 160, y * 255 / 100, 160));
  TKvPicture photoPicture;
  photoPicture.AssignImage(photo);
  TKvImage image;
  image.Image()->setParent(&parent);
  image.Image()->setGeometry(270, 10, 140, 140);
  image.Image()->SetPicture(photoPicture);
  image.Image()->SetStretch(true);
  image.Image()->SetProportional(true);
  image.Image()->SetCenter(true);

  TKvBevel bevel;
  bevel.Bevel()->setParent(&parent);
  bevel.Bevel()->setGeometry(10, 110, 240, 120);
  bevel.Bevel()->SetShape(bsFrame);

  parent.show();
  const QImage shot = Grab(&parent);
  const QString path = QStringLiteral("/tmp/display_kinds.png");
  // The grab is written to a file, and a failed write fails the test.
  ASSERT_TRUE(shot.save(path));
  // Every kind left something on the parent.
  const QColor window = parent.palette().color(QPalette::Window);
  // Each rectangle is one widget's area, with the default 97 x 25 and 129 x 33 sizes for the two
  // buttons. Each must hold more than 20 pixels that differ from the parent's window colour.
  for (const QRect& r : {QRect(10, 10, 97, 25), QRect(120, 6, 129, 33), QRect(10, 50, 200, 40),
                         QRect(270, 10, 140, 140), QRect(10, 110, 240, 120)})
    EXPECT_GT(Count(shot.copy(r), [&](QColor c) { return c.rgb() != window.rgb(); }), 20) << r.x() << "," << r.y();
}

}  // namespace
}  // namespace ovaro
