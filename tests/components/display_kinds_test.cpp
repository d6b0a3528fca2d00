// Payloads of the display kinds: defaults and fully non-default settings round-trip
// byte for byte, payloads written by hand from the stored layout load into the widgets,
// and what a user changes on a widget is what gets saved.
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "components/display/bevel.h"
#include "components/display/image_button.h"
#include "components/display/image_ex.h"
#include "components/kind_registry.h"
#include "components/display/simple_text.h"
#include "components/display/standard_button.h"
#include "model/primitives.h"
#include "model/records.h"
#include "support/scripted_ui.h"
#include "payload_test_support.h"
#include "display_test_support.h"

namespace ovaro {
namespace {

using test::Load;
using test::PayloadOf;
using test::Save;
using test::TKindCase;

using test::Click;
using test::Encode;
using test::SendMouse;
using test::SolidImage;

// Checks the stored payloads of the five display kinds (standard button, image button, simple
// text, image and bevel) against their component classes. KindCases pairs each kind with a factory
// and a fully non-default payload built by PayloadOf. The round-trip test and the click test both
// use that list. Hand-written payloads are built with PutFont and PutPicture in the field order
// the loader reads. Each is loaded, checked on the widget, and saved again to compare byte for
// byte. Other tests edit widgets directly and then save and reload them, or feed out-of-range
// ordinals and truncated pictures and expect exactly one message ending in a load code.
TKvPicture Picture(const char* cls, const QByteArray& bytes) {
  TKvPicture p;
  p.Assign(cls, bytes);
  return p;
}

// Fills every font field and combines three style flags, so a round trip has to keep each field
// and each style bit.
TKvFont OddFont(TColor color) {
  TKvFont f;
  f.Name = "DejaVu Serif";
  f.Color = color;
  f.Size = 13;
  f.Charset = 0;
  f.Style = fsBold | fsItalic | fsUnderline;
  return f;
}

// Each entry gives a name (shown by SCOPED_TRACE), a factory for a fresh component and a lambda
// producing that kind's non-default payload. The click test reuses the factories, so a kind added
// here is covered by both tests.
std::vector<TKindCase> KindCases() {
  return {
      {"standard button", [] { return std::make_unique<TKvStandardButton>(); },
       [] {
         TStandardButtonSettings s;
         // An ampersand in the caption must be stored and restored as plain text.
         s.Caption = "Go & run";
         s.Font = OddFont(clRed);
         s.Cancel = true;
         s.Default = true;
         s.TabStop = false;
         s.WordWrap = true;
         return PayloadOf(s, kStandardButtonCodes);
       }},
      {"image button", [] { return std::make_unique<TKvImageButton>(); },
       [] {
         TImageButtonSettings s;
         s.Caption = "Fetch";
         s.Font = OddFont(clLime);
         s.FontOver = OddFont(clRed);
         // A negative size checks that the signed 32-bit size field keeps its sign.
         s.FontOver.Size = -11;
         // Two picture classes with real encoded bytes of different sizes and formats, so class
         // name, length and data must all survive.
         s.Image = Picture("TPngImage", Encode(SolidImage(16, 16, Qt::red), "png"));
         s.ImageOver = Picture("TBitmap", Encode(SolidImage(8, 4, Qt::yellow), "bmp"));
         s.Hint = "Fetches the rows";
         // The cursor is written as a signed 16-bit value (see the hand-written image button
         // payload), so -21 tests the sign in that narrower field.
         s.Cursor = -21;
         s.ButtonStyle = bsTransparent;
         s.Margin = -3;
         s.ImageLayout = ilCenterStretch;
         // 70000 needs more than 16 bits, so Space must be stored in its full 32-bit field.
         s.Space = 70000;
         s.Slide = false;
         return PayloadOf(s, kImageButtonCodes);
       }},
      {"simple text", [] { return std::make_unique<TKvSimpleText>(); },
       [] {
         TSimpleTextSettings s;
         // CR LF inside the caption and an ampersand must come back byte for byte.
         s.Caption = "A & B\r\nsecond line";
         s.Font = OddFont(clBtnText);
         s.Alignment = taCenter;
         s.Layout = tlBottom;
         s.Color = 0x00336699;
         s.Transparent = false;
         // Non-ASCII text checks that the string value is not narrowed on the way through.
         s.StringValue = QString::fromUtf8("värde ✓");
         // The most negative 32-bit integer, written as a subtraction because the literal
         // 2147483648 does not fit in int.
         s.IntegerValue = -2147483647 - 1;
         // A repeating binary fraction: any loss of double precision would change the saved bytes.
         s.FloatValue = -1.0 / 3.0;
         // A day count with a fractional time of day; the many digits check that the whole double
         // is kept.
         s.DateTimeValue = 45123.123456789012;
         s.BooleanValue = true;
         // A system colour constant rather than a plain RGB value.
         s.ColorValue = clBtnFace;
         return PayloadOf(s, kSimpleTextCodes);
       }},
      {"image", [] { return std::make_unique<TKvImage>(); },
       [] {
         TImageSettings s;
         s.Picture = Picture("TJPEGImage", Encode(SolidImage(30, 20, Qt::darkCyan), "jpeg"));
         s.AutoSize = true;
         s.Center = true;
         s.Stretch = true;
         s.Transparent = true;
         return PayloadOf(s, kImageCodes);
       }},
      {"bevel", [] { return std::make_unique<TKvBevel>(); },
       [] {
         TBevelSettings s;
         s.Style = bsRaised;
         // A spacer shape with a raised style, a combination the hand-written bevel test does not
         // use.
         s.Shape = bsSpacer;
         s.HighlightColor = 0x00112233;
         s.ShadowColor = cl3DDkShadow;
         return PayloadOf(s, kBevelCodes);
       }},
  };
}

TEST(DisplayKinds, DefaultAndNonDefaultPayloadsRoundTripByteForByte) {
  test::ExpectPayloadRoundTrips(KindCases());
}

// After registering the kinds, checks each kind's handler. It creates the expected class with its
// starting widget size and a minimum size of 1 x 1, and links the control back to the record that
// made it.
TEST(DisplayKinds, ComponentsComeFromTheKindRegistryWithTheirSizes) {
  // Must run before FindKindHandler, which is expected to find a handler for every kind below.
  RegisterComponentKinds();
  struct Case {
    TObjectType kind;
    QSize size;
    // A predicate per case, since the handler returns the control only as the TKvComponent base.
    std::function<bool(TKvComponent*)> isClass;
  };
  const Case cases[] = {
      {otStandardButton, {97, 25}, [](TKvComponent* c) { return dynamic_cast<TKvStandardButton*>(c) != nullptr; }},
      {otImageButton, {129, 33}, [](TKvComponent* c) { return dynamic_cast<TKvImageButton*>(c) != nullptr; }},
      {otSimpleText, {97, 17}, [](TKvComponent* c) { return dynamic_cast<TKvSimpleText*>(c) != nullptr; }},
      {otImage, {193, 193}, [](TKvComponent* c) { return dynamic_cast<TKvImage*>(c) != nullptr; }},
      {otBevel, {193, 193}, [](TKvComponent* c) { return dynamic_cast<TKvBevel*>(c) != nullptr; }},
  };
  for (const Case& c : cases) {
    auto object = NewKvObject();
    object->ObjectType = c.kind;
    const TKindHandler* h = FindKindHandler(c.kind);
    ASSERT_NE(h, nullptr) << int(c.kind);
    // The created control is held by the record through ObjectControl.
    object->ObjectControl = h->Create(*object, nullptr, nullptr);
    EXPECT_TRUE(c.isClass(object->ObjectControl.get())) << int(c.kind);
    // Size checks need the widget-backed base; a kind that is not one fails the ASSERT and ends
    // the test.
    auto* w = dynamic_cast<TKvWidgetComponent*>(object->ObjectControl.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Widget()->size(), c.size) << int(c.kind);
    EXPECT_EQ(w->Widget()->minimumSize(), QSize(1, 1));
    // KvObject must point back to the record the handler was given.
    EXPECT_EQ(w->KvObject, object.get());
  }
}

// --- payloads written by hand from the stored layout ---------------------------------

void PutFont(TStream& s, const QString& name, int32_t color, int32_t size, uint8_t charset, uint8_t style) {
  // Font layout: name string, colour and size as signed 32-bit values, then one byte each for
  // charset and style flags.
  PutString(s, name);
  s.WriteI32(color);
  s.WriteI32(size);
  s.WriteU8(charset);
  s.WriteU8(style);
}

// Picture layout: class name string, a signed 32-bit byte count, then the raw encoded bytes.
void PutPicture(TStream& s, const QString& cls, const QByteArray& bytes) {
  PutString(s, cls);
  s.WriteI32(int32_t(bytes.size()));
  s.WriteBytes(bytes);
}

// Builds the standard button payload by hand: a leading 32-bit zero, the caption, the font, then
// four flag bytes in the order the loader reads them.
TEST(DisplayKinds, HandWrittenStandardButtonPayload) {
  TMemoryStream s;
  s.WriteI32(0);
  PutString(s, "&Save now");
  PutFont(s, "DejaVu Sans", 0x0000FF, 14, 0, fsBold);
  s.WriteU8(1);  // Cancel
  s.WriteU8(1);  // Default
  s.WriteU8(0);  // tab stop
  s.WriteU8(1);  // WordWrap
  TKvStandardButton b;
  ASSERT_TRUE(Load(b, s.Data()));
  EXPECT_EQ(b.Button()->text(), "&Save now");
  EXPECT_EQ(b.Button()->font().family(), "DejaVu Sans");
  EXPECT_EQ(b.Button()->font().pointSize(), 14);
  EXPECT_TRUE(b.Button()->font().bold());
  EXPECT_FALSE(b.Button()->font().italic());
  // The stored colour 0x0000FF becomes QColor(255, 0, 0): the lowest byte of a stored colour is
  // red.
  EXPECT_EQ(b.Button()->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  EXPECT_TRUE(b.Button()->isDefault());
  // A tab-stop byte of 0 appears on the widget as click-only focus, not as no focus.
  EXPECT_EQ(b.Button()->focusPolicy(), Qt::ClickFocus);
  EXPECT_TRUE(b.Settings.Cancel);
  EXPECT_TRUE(b.Settings.WordWrap);
  // Saving the loaded button must give back the hand-written bytes exactly, so writer and reader
  // share one layout.
  EXPECT_EQ(Save(b), s.Data());
}

// The image button layout: caption, normal and hover fonts, normal and hover pictures, hint,
// cursor, style byte, margin, layout byte, space and slide byte.
TEST(DisplayKinds, HandWrittenImageButtonPayload) {
  const QByteArray png = Encode(SolidImage(16, 16, Qt::red), "png");
  const QByteArray bmp = Encode(SolidImage(4, 4, Qt::yellow), "bmp");
  TMemoryStream s;
  s.WriteI32(0);
  PutString(s, "Open");
  PutFont(s, "DejaVu Sans", 0x00FF00, 10, 1, fsItalic);
  PutFont(s, "DejaVu Serif", 0xFF0000, 12, 1, fsUnderline);
  PutPicture(s, "TPngImage", png);
  PutPicture(s, "TBitmap", bmp);
  PutString(s, "Opens the file");
  // The cursor is the one 16-bit field in this payload.
  s.WriteI16(-21);
  s.WriteU8(bsThemesFlat);
  s.WriteI32(4);
  s.WriteU8(ilBottom);
  s.WriteI32(9);
  s.WriteU8(0);
  TKvImageButton b;
  ASSERT_TRUE(Load(b, s.Data()));
  TImageButton* w = b.Button();
  EXPECT_EQ(w->text(), "Open");
  EXPECT_EQ(w->font().family(), "DejaVu Sans");
  EXPECT_TRUE(w->font().italic());
  EXPECT_EQ(w->palette().color(QPalette::ButtonText), QColor(0, 255, 0));
  EXPECT_EQ(w->FontOver().Name, "DejaVu Serif");
  EXPECT_EQ(w->FontOver().Color, 0xFF0000);
  EXPECT_EQ(w->FontOver().Style, fsUnderline);
  EXPECT_EQ(w->Image().ClassName(), "TPngImage");
  EXPECT_EQ(w->Image().Data(), png);
  // The picture reports the size of its encoded image, 16 x 16.
  EXPECT_EQ(w->Image().Size(), QSize(16, 16));
  EXPECT_EQ(w->ImageOver().ClassName(), "TBitmap");
  EXPECT_EQ(w->ImageOver().Data(), bmp);
  EXPECT_EQ(w->toolTip(), "Opens the file");
  EXPECT_EQ(b.Settings.Cursor, -21);
  EXPECT_EQ(w->ButtonStyle(), bsThemesFlat);
  // bsThemesFlat also reports Flat(), so flatness follows from the style byte.
  EXPECT_TRUE(w->Flat());
  EXPECT_EQ(w->Margin(), 4);
  EXPECT_EQ(w->Layout(), ilBottom);
  EXPECT_EQ(w->Space(), 9);
  EXPECT_FALSE(w->Slide());
  // Image buttons take no keyboard focus at all.
  EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Save(b), s.Data());
}

// Simple text layout: caption, font, alignment and layout bytes, colour, transparency byte, then
// the string, integer, float, date-time, Boolean and colour values.
TEST(DisplayKinds, HandWrittenSimpleTextPayload) {
  TMemoryStream s;
  s.WriteI32(0);
  PutString(s, "Total & tax");
  PutFont(s, "DejaVu Sans Mono", 0x808080, 9, 1, fsStrikeOut);
  // taRightJustify with tlCenter must become AlignRight | AlignVCenter on the label.
  s.WriteU8(taRightJustify);
  s.WriteU8(tlCenter);
  s.WriteI32(0x0000FFFF);  // yellow
  s.WriteU8(0);            // not transparent
  PutString(s, "state");
  s.WriteI32(123456);
  s.WriteDouble(2.5e-7);
  s.WriteDouble(45000.999988425923);  // 23:59:59 on 2023-03-15
  s.WriteU8(1);
  // clNone is written as a plain 32-bit value like any other colour.
  s.WriteI32(clNone);
  TKvSimpleText t;
  ASSERT_TRUE(Load(t, s.Data()));
  QLabel* l = t.Label();
  EXPECT_EQ(l->text(), "Total & tax");
  EXPECT_EQ(l->font().family(), "DejaVu Sans Mono");
  EXPECT_TRUE(l->font().strikeOut());
  EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(l->alignment(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(l->palette().color(QPalette::Window), QColor(255, 255, 0));
  // A transparency byte of 0 turns on background filling, so the yellow window colour gets
  // painted.
  EXPECT_TRUE(l->autoFillBackground());
  // The label is set to wrap words and to show plain text, so its text is not taken as rich text.
  EXPECT_TRUE(l->wordWrap());
  EXPECT_EQ(l->textFormat(), Qt::PlainText);
  EXPECT_EQ(t.StringValue, "state");
  EXPECT_EQ(t.IntegerValue, 123456);
  EXPECT_EQ(t.FloatValue, 2.5e-7);
  EXPECT_EQ(t.DateTimeValue, 45000.999988425923);
  EXPECT_TRUE(t.BooleanValue);
  EXPECT_EQ(t.ColorValue, clNone);
  EXPECT_EQ(Save(t), s.Data());
}

// Image layout: the picture, then four flag bytes.
TEST(DisplayKinds, HandWrittenImagePayload) {
  const QByteArray png = Encode(SolidImage(40, 25, Qt::blue), "png");
  TMemoryStream s;
  s.WriteI32(0);
  PutPicture(s, "TPngImage", png);
  s.WriteU8(1);  // AutoSize
  s.WriteU8(1);  // centre
  s.WriteU8(0);  // stretch
  s.WriteU8(1);  // transparent
  TKvImage i;
  ASSERT_TRUE(Load(i, s.Data()));
  TImageEx* w = i.Image();
  EXPECT_EQ(w->Picture().Data(), png);
  EXPECT_TRUE(w->AutoSize());
  // With AutoSize on, loading gives the widget the picture's 40 x 25 size.
  EXPECT_EQ(w->size(), QSize(40, 25));
  EXPECT_TRUE(w->Center());
  EXPECT_FALSE(w->Stretch());
  EXPECT_TRUE(w->Transparent());
  // A component loaded this way is a plain image, not a report image, so it gets no corner marks.
  EXPECT_FALSE(w->IsRepImage);
  EXPECT_EQ(Save(i), s.Data());
}

// Bevel layout: style and shape bytes, then highlight and shadow colours as 32-bit values.
TEST(DisplayKinds, HandWrittenBevelPayload) {
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteU8(bsRaised);
  s.WriteU8(bsRightLine);
  s.WriteI32(0x00010203);
  s.WriteI32(clBtnText);
  TKvBevel b;
  ASSERT_TRUE(Load(b, s.Data()));
  EXPECT_EQ(b.Bevel()->Style(), bsRaised);
  EXPECT_EQ(b.Bevel()->Shape(), bsRightLine);
  EXPECT_EQ(b.Bevel()->HighlightColor, 0x00010203);
  EXPECT_EQ(b.Bevel()->ShadowColor, clBtnText);
  EXPECT_EQ(Save(b), s.Data());
}

// --- what users change is what gets saved ---------------------------------------------

TEST(DisplayKinds, LiveChangesAreWhatIsSaved) {
  {
    // Each block edits the widget directly, saves, loads into a fresh copy and checks the copy.
    // Saving must therefore read its state from the widget, not only from the Settings it loaded.
    TKvStandardButton b;
    b.Button()->setText("Pressed & saved");
    QFont f = b.Button()->font();
    f.setBold(true);
    f.setPointSize(17);
    b.Button()->setFont(f);
    b.Button()->setDefault(true);
    // No focus on the widget must be saved as TabStop false.
    b.Button()->setFocusPolicy(Qt::NoFocus);
    TKvStandardButton copy;
    ASSERT_TRUE(Load(copy, Save(b)));
    EXPECT_EQ(copy.Settings.Caption, "Pressed & saved");
    EXPECT_EQ(copy.Settings.Font.Size, 17);
    EXPECT_EQ(copy.Settings.Font.Style, fsBold);
    // Only bold and the point size were changed on the QFont, and the saved family is still the
    // default TKvFont name.
    EXPECT_EQ(copy.Settings.Font.Name, TKvFont().Name) << "the family stays as stored";
    EXPECT_TRUE(copy.Settings.Default);
    EXPECT_FALSE(copy.Settings.TabStop);
  }
  {
    TKvImageButton b;
    b.Button()->setText("Renamed");
    b.Button()->SetLayout(ilTop);
    b.Button()->SetMargin(2);
    b.Button()->setToolTip("new hint");
    TKvImageButton copy;
    ASSERT_TRUE(Load(copy, Save(b)));
    EXPECT_EQ(copy.Settings.Caption, "Renamed");
    EXPECT_EQ(copy.Settings.ImageLayout, ilTop);
    EXPECT_EQ(copy.Settings.Margin, 2);
    EXPECT_EQ(copy.Settings.Hint, "new hint");
  }
  {
    TKvSimpleText t;
    t.Label()->setText("typed");
    // AlignHCenter | AlignBottom must be split back into taCenter for alignment and tlBottom for
    // layout.
    t.Label()->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    t.IntegerValue = 42;  // as an action's property write would
    t.ColorValue = clRed;
    TKvSimpleText copy;
    ASSERT_TRUE(Load(copy, Save(t)));
    EXPECT_EQ(copy.Label()->text(), "typed");
    EXPECT_EQ(copy.Settings.Alignment, taCenter);
    EXPECT_EQ(copy.Settings.Layout, tlBottom);
    EXPECT_EQ(copy.IntegerValue, 42);
    EXPECT_EQ(copy.ColorValue, clRed);
  }
  {
    TKvImage i;
    const TKvPicture pic = Picture("TPngImage", Encode(SolidImage(5, 6, Qt::green), "png"));
    i.Image()->SetPicture(pic);
    i.Image()->SetStretch(true);
    TKvImage copy;
    ASSERT_TRUE(Load(copy, Save(i)));
    // The whole picture, class and bytes, must equal the one set on the widget.
    EXPECT_EQ(copy.Image()->Picture(), pic);
    EXPECT_TRUE(copy.Image()->Stretch());
  }
  {
    TKvBevel b;
    b.Bevel()->SetShape(bsFrame);
    b.Bevel()->ShadowColor = clLime;
    TKvBevel copy;
    ASSERT_TRUE(Load(copy, Save(b)));
    EXPECT_EQ(copy.Bevel()->Shape(), bsFrame);
    EXPECT_EQ(copy.Bevel()->ShadowColor, clLime);
  }
}

// For an image button, the cursor saved is taken from the owning record, not from Settings.
TEST(DisplayKinds, ImageButtonCursorIsTheRecordsOne) {
  auto object = NewKvObject();
  object->ObjectType = otImageButton;
  object->Cursor = -11;
  TKvImageButton b;
  // Linking the component to the record is what lets Save find the record's Cursor of -11.
  b.KvObject = object.get();
  TKvImageButton copy;
  ASSERT_TRUE(Load(copy, Save(b)));
  EXPECT_EQ(copy.Settings.Cursor, -11);
}

TEST(DisplayKinds, SimpleTextKeepsClNoneAndAFractionalMomentExactly) {
  TKvSimpleText t;
  // A new label's colour value starts as clNone.
  EXPECT_EQ(t.ColorValue, clNone);
  // A new label's moment is "now": within a few seconds of the clock, with a time part.
  EXPECT_NEAR(t.DateTimeValue, NowDateTime(), 5.0 / 86400);
  t.DateTimeValue = 44927.000011574074;  // one second past midnight
  const QByteArray bytes = Save(t);
  // The last 13 bytes: the moment (8), the Boolean (1), the colour (4).
  TMemoryStream tail(bytes.right(13));
  EXPECT_EQ(tail.ReadDouble(), 44927.000011574074);
  tail.ReadU8();
  // clNone is saved as 0x1FFFFFFF, read back here as an unsigned value.
  EXPECT_EQ(tail.ReadU32(), 0x1FFFFFFFu);
  TKvSimpleText copy;
  ASSERT_TRUE(Load(copy, bytes));
  EXPECT_EQ(copy.DateTimeValue, 44927.000011574074);
  EXPECT_EQ(copy.ColorValue, clNone);
}

// SetDesignContent puts the given name into the caption of each kind that has one. An image button
// not given a name starts with the caption "New ImageButton".
TEST(DisplayKinds, NewObjectsAreCaptionedWithTheirName) {
  TKvStandardButton b;
  b.SetDesignContent("StandardButton1");
  EXPECT_EQ(b.Button()->text(), "StandardButton1");
  TKvImageButton ib;
  ib.SetDesignContent("ImageButton1");
  EXPECT_EQ(ib.Button()->text(), "ImageButton1");
  TKvSimpleText t;
  t.SetDesignContent("SimpleText1");
  EXPECT_EQ(t.Label()->text(), "SimpleText1");
  EXPECT_EQ(TKvImageButton().Button()->text(), "New ImageButton");
}

// Feeds enum bytes that are out of range and expects LoadFromStream to fail with exactly one
// message ending in the given code.
TEST(DisplayKinds, AnOrdinalPastTheLastMemberIsRefusedWithTheLoadCode) {
  // The scripted UI records message requests instead of showing them; desktop mode holds for the
  // whole test.
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  struct Case {
    std::function<std::unique_ptr<TKvComponent>()> make;
    QByteArray bytes;
    const char* code;
  };
  // A bevel payload with the chosen style and shape bytes and both colours zero.
  auto bevel = [](uint8_t style, uint8_t shape) {
    TMemoryStream s;
    s.WriteI32(0);
    s.WriteU8(style);
    s.WriteU8(shape);
    s.WriteI32(0);
    s.WriteI32(0);
    return s.Data();
  };
  QByteArray label = PayloadOf(TSimpleTextSettings(), kSimpleTextCodes);
  // Offset of the alignment byte. It comes after the leading 4-byte field, the empty caption's
  // 4-byte length with no characters, and the font name's 4-byte length plus two bytes per
  // character. Then come 10 bytes of colour (4), size (4), charset (1) and style (1). An
  // 11-character font name, for example, puts it at 4 + 4 + 0 + 26 + 10 = 44.
  const int alignmentAt = 4 + 4 + 0 + (4 + 2 * TKvFont().Name.size()) + 10;
  // Overwrites the alignment with 3, which the loader must refuse with the simple text code.
  label[alignmentAt] = 3;
  const Case cases[] = {
      {[] { return std::make_unique<TKvBevel>(); }, bevel(0, 7), "/4066)."},
      {[] { return std::make_unique<TKvBevel>(); }, bevel(2, 0), "/4066)."},
      {[] { return std::make_unique<TKvSimpleText>(); }, label, "/4074)."},
  };
  for (const Case& c : cases) {
    // Clears earlier requests so each case counts only its own message.
    ui.ui().Clear();
    auto comp = c.make();
    TMemoryStream s(c.bytes);
    // Calls LoadFromStream directly rather than Load, to see the failure itself.
    EXPECT_FALSE(comp->LoadFromStream(&s));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.endsWith(c.code)) << ui.requests()[0].text.toStdString();
  }
}

TEST(DisplayKinds, ATruncatedPictureFailsOnceAndKeepsWhatWasRead) {
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TImageButtonSettings s;
  s.Caption = "Before the picture";
  s.Image = Picture("TPngImage", Encode(SolidImage(16, 16, Qt::red), "png"));
  const QByteArray bytes = PayloadOf(s, kImageButtonCodes);
  TKvImageButton b;
  // After the first picture: an empty picture (4), hint (4), cursor (2), style (1),
  // margin (4), layout (1), space (4), slide (1). Cut 10 bytes into the picture's data.
  TMemoryStream in(bytes.left(bytes.size() - 21 - 10));
  // The load fails with one message, but the fields read before the picture, like the caption,
  // stay applied to the widget.
  EXPECT_FALSE(b.LoadFromStream(&in));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.endsWith("/5206).")) << ui.requests()[0].text.toStdString();
  EXPECT_EQ(b.Button()->text(), "Before the picture");
}

// For every kind in KindCases, a left click fires OnClick once with the component as sender. A
// double-click fires OnDblClick once, and a right click adds no click.
TEST(DisplayKinds, ClicksAndDoubleClicksReachTheComponent) {
  for (const TKindCase& k : KindCases()) {
    SCOPED_TRACE(k.name);
    auto c = k.make();
    int clicks = 0, doubles = 0;
    c->OnClick = [&](TKvWidgetComponent* sender) {
      EXPECT_EQ(sender, c.get());
      ++clicks;
    };
    c->OnDblClick = [&](TKvWidgetComponent*) { ++doubles; };
    QWidget* w = c->Widget();
    // Gives the widget a size so that the synthetic mouse events land inside it.
    w->resize(60, 30);
    Click(w);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 0);
    SendMouse(w, QEvent::MouseButtonDblClick);
    // The release after the double-click may itself count as a click, so only at least one click
    // is required afterwards.
    SendMouse(w, QEvent::MouseButtonRelease);
    EXPECT_EQ(doubles, 1);
    EXPECT_GE(clicks, 1);
    // A right click is no click.
    const int before = clicks;
    Click(w, Qt::RightButton);
    EXPECT_EQ(clicks, before);
  }
}

}  // namespace
}  // namespace ovaro
