// The text and choice inputs: edit, masked edit, spin edit, check box, radio button and
// memo. Defaults and fully non-default payloads round-trip byte for byte, payloads
// written by hand from the stored layout load into the widgets, what a user types or
// clicks is what gets saved, and user changes (never loads) report change events.
#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "components/inputs/check_box.h"
#include "components/inputs/edit.h"
#include "components/kind_registry.h"
#include "components/inputs/mask_edit.h"
#include "components/inputs/memo.h"
#include "components/inputs/radio_button.h"
#include "components/inputs/spin_edit.h"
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
using test::SendMouse;

// Builds a font with a set family, size 13, charset 0 and bold plus italic; only the colour
// varies, so each kind's case passes its own colour.
TKvFont OddFont(TColor color) {
  TKvFont f;
  f.Name = "DejaVu Serif";
  f.Color = color;
  f.Size = 13;
  f.Charset = 0;
  f.Style = fsBold | fsItalic;
  return f;
}

// Edit box settings shared by the edit, mask edit and spin edit cases below: upper case, a
// password character, a length limit, a colour, no border and no tab stop.
TEditBoxSettings OddBox() {
  TEditBoxSettings b;
  b.Font = OddFont(clRed);
  b.AutoSize = false;
  b.CharCase = ecUpperCase;
  b.PasswordChar = 0x25CF;  // a black circle: Qt cannot show it, the file keeps it
  b.MaxLength = 20;
  b.Color = 0x00CCFFFF;
  b.BorderStyle = bsNone;
  b.TabStop = false;
  return b;
}

// Types text into a widget as key presses.
void Type(QWidget* w, const QString& text) {
  // Each character goes as a press and a release with key code 0 and the character as the event's
  // text, so the widget takes it as typed text; an empty string sends nothing.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// A click on the indicator of a check box or radio button.
// The indicator is on the right when the caption is on its left.
void ClickBox(QWidget* w) {
  // The point sits 6 pixels in from the indicator's side; the tests resize to 97 by 20 first, so a
  // right-to-left box is hit at (91, 10) and any other at (6, 10).
  const qreal x = w->layoutDirection() == Qt::RightToLeft ? w->width() - 6 : 6;
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(x, w->height() / 2.0));
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(x, w->height() / 2.0));
}

// Sends only a press, no release: enough for a spin box to step on Key_Up and for a memo to break
// the line on Key_Return.
void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

// Each case pairs a kind's name, a factory for an empty component and a payload built by PayloadOf
// from settings with many fields set away from the struct's defaults.
std::vector<TKindCase> KindCases() {
  return {
      {"edit", [] { return std::make_unique<TKvEdit>(); },
       [] {
         TKvEditSettings s;
         s.Text = "SECRET";
         s.Box = OddBox();
         s.AllowRetry = 3;
         s.ErrorMessage = "Wrong code";
         s.ErrorCaption = "Code";
         s.CanNotRetryMessage = "No more tries";
         s.CanNotRetryCaption = "Locked";
         s.AccurateText = "OPEN";
         return PayloadOf(s, kEditCodes);
       }},
      {"mask edit", [] { return std::make_unique<TKvMaskEdit>(); },
       [] {
         TKvMaskEditSettings s;
         s.EditMask = R"(!\(999\)000-0000;0;_)";
         s.Text = "5551234567";
         s.Box = OddBox();
         // The mask edit case alone clears the password character taken from OddBox.
         s.Box.PasswordChar = 0;
         return PayloadOf(s, kMaskEditCodes);
       }},
      {"spin edit", [] { return std::make_unique<TKvSpinEdit>(); },
       [] {
         TKvSpinEditSettings s;
         // Text and Value agree on -7, which lies inside the stored bounds of -10 to 10.
         s.Text = "-7";
         s.Box = OddBox();
         s.Value = -7;
         s.MaxValue = 10;
         s.MinValue = -10;
         return PayloadOf(s, kSpinEditCodes);
       }},
      {"check box", [] { return std::make_unique<TKvCheckBox>(); },
       [] {
         TKvCheckBoxSettings s;
         s.Caption = "Send & keep";
         s.Font = OddFont(clBlue);
         s.Alignment = taLeftJustify;
         s.Checked = false;
         s.WordWrap = true;
         s.Color = 0x00336699;
         s.TabStop = false;
         s.AllowGrayed = true;
         // A grey state stored with AllowGrayed on and Checked off, each grey-related field set.
         s.State = cbGrayed;
         s.CheckedValue = "Y";
         s.UncheckedValue = "N";
         s.GrayedValue = "?";
         s.ErrorMessage = "Tick it";
         s.ErrorCaption = "Missing";
         s.NeedCheck = false;
         return PayloadOf(s, kCheckBoxCodes);
       }},
      {"radio button", [] { return std::make_unique<TKvRadioButton>(); },
       [] {
         TKvRadioButtonSettings s;
         s.Caption = "Express";
         s.Font = OddFont(clLime);
         s.Alignment = taLeftJustify;
         s.Checked = true;
         s.WordWrap = true;
         s.Color = clWindow;
         s.TabStop = false;
         s.CheckedValue = "1";
         s.UncheckedValue = "0";
         s.ErrorMessage = "Choose one";
         s.ErrorCaption = "Choice";
         s.NeedCheck = false;
         return PayloadOf(s, kRadioButtonCodes);
       }},
      {"memo", [] { return std::make_unique<TKvMemo>(); },
       [] {
         TKvMemoSettings s;
         s.ReadOnly = true;
         // Lines end in CR LF, with one empty line, the form a memo's text is saved in.
         s.Text = "first\r\nsecond\r\n\r\nfourth";
         s.Font = OddFont(clGrayText);
         s.Alignment = taCenter;
         s.WordWrap = false;
         s.ScrollBars = ssBoth;
         s.Color = clInfoBk;
         s.BorderStyle = bsNone;
         s.TabStop = false;
         return PayloadOf(s, kMemoCodes);
       }},
  };
}

TEST(InputEdits, DefaultAndNonDefaultPayloadsRoundTripByteForByte) {
  test::ExpectPayloadRoundTrips(KindCases());
}

TEST(InputEdits, ComponentsComeFromTheKindRegistryWithTheirSizes) {
  RegisterComponentKinds();
  struct Case {
    TObjectType kind;
    int width;
    int height;  // -1: the platform's own
    std::function<bool(TKvComponent*)> isClass;
  };
  const Case cases[] = {
      {otEdit, 97, -1, [](TKvComponent* c) { return dynamic_cast<TKvEdit*>(c) != nullptr; }},
      {otMaskEdit, 97, -1, [](TKvComponent* c) { return dynamic_cast<TKvMaskEdit*>(c) != nullptr; }},
      {otSpinEdit, 97, -1, [](TKvComponent* c) { return dynamic_cast<TKvSpinEdit*>(c) != nullptr; }},
      {otCheckBox, 97, -1, [](TKvComponent* c) { return dynamic_cast<TKvCheckBox*>(c) != nullptr; }},
      {otRadioButton, 97, -1, [](TKvComponent* c) { return dynamic_cast<TKvRadioButton*>(c) != nullptr; }},
      {otMemo, 193, 193, [](TKvComponent* c) { return dynamic_cast<TKvMemo*>(c) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // The object's kind picks its handler; Create gets the object and two null arguments, and the
    // control it returns is kept on the object.
    auto object = NewKvObject();
    object->ObjectType = c.kind;
    const TKindHandler* h = FindKindHandler(c.kind);
    ASSERT_NE(h, nullptr);
    object->ObjectControl = h->Create(*object, nullptr, nullptr);
    EXPECT_TRUE(c.isClass(object->ObjectControl.get()));
    auto* w = dynamic_cast<TKvWidgetComponent*>(object->ObjectControl.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Widget()->width(), c.width);
    // A height of -1 expects the widget's size hint height, floored at 1: a hint of 0 would expect
    // 1.
    const int height = c.height >= 0 ? c.height : qMax(1, w->Widget()->sizeHint().height());
    EXPECT_EQ(w->Widget()->height(), height);
    // Every kind gets a minimum size of 1 by 1, whatever its default size.
    EXPECT_EQ(w->Widget()->minimumSize(), QSize(1, 1));
  }
}

// --- payloads written by hand from the stored layout ---------------------------------

void PutFont(TStream& s, const QString& name, int32_t color, int32_t size, uint8_t style) {
  // Stored font layout: the name string, colour and size as 32-bit values, then charset and style
  // bytes. With a 4-byte length and 2 bytes per code unit for the name, a font takes 14 + 2n
  // bytes, the fontBytes sum used below.
  PutString(s, name);
  s.WriteI32(color);
  s.WriteI32(size);
  s.WriteU8(1);  // charset
  s.WriteU8(style);
}

// Font, AutoSize, CharCase, PasswordChar, MaxLength, Color, BorderStyle, tab stop.
void PutEditBox(TStream& s, uint8_t charCase, uint16_t passwordChar, int32_t maxLength, int32_t color,
                uint8_t border, uint8_t tabStop) {
  // The colour is stored with red in the low byte: 0x000080 loads as QColor(0x80, 0, 0), as
  // checked for the edit.
  PutFont(s, "DejaVu Sans Mono", 0x000080, 11, fsItalic);
  // AutoSize off; the CharCase byte follows, then the password character as one 16-bit unit.
  s.WriteU8(0);
  s.WriteU8(charCase);
  s.WriteU16(passwordChar);
  s.WriteI32(maxLength);
  s.WriteI32(color);
  s.WriteU8(border);
  s.WriteU8(tabStop);
}

TEST(InputEdits, HandWrittenEditPayload) {
  TMemoryStream s;
  // Every payload opens with a 32-bit version, 0 here.
  s.WriteI32(0);
  PutString(s, "hunter2");
  // A tab stop byte of 0 turns into Qt::ClickFocus, a password character into Password echo, and
  // bsSingle into a frame.
  PutEditBox(s, ecLowerCase, u'*', 12, 0x00F0F0F0, bsSingle, 0);
  // AllowRetry, then the four retry message strings and the accurate text.
  s.WriteI32(2);
  PutString(s, "Try again");
  PutString(s, "Bad");
  PutString(s, "Stop");
  PutString(s, "Locked");
  PutString(s, "hunter2");
  const QByteArray bytes = s.Data();
  TKvEdit e;
  ASSERT_TRUE(Load(e, bytes));
  QLineEdit* w = e.Edit();
  EXPECT_EQ(w->text(), "hunter2");
  EXPECT_EQ(w->font().family(), "DejaVu Sans Mono");
  EXPECT_EQ(w->font().pointSize(), 11);
  EXPECT_TRUE(w->font().italic());
  EXPECT_EQ(w->palette().color(QPalette::Text), QColor(0x80, 0, 0));
  EXPECT_EQ(w->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->maxLength(), 12);
  EXPECT_EQ(w->palette().color(QPalette::Base), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_TRUE(w->hasFrame());
  EXPECT_EQ(w->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(e.Settings.AllowRetry, 2);
  EXPECT_EQ(e.Settings.ErrorMessage, "Try again");
  EXPECT_EQ(e.Settings.ErrorCaption, "Bad");
  EXPECT_EQ(e.Settings.CanNotRetryMessage, "Stop");
  EXPECT_EQ(e.Settings.CanNotRetryCaption, "Locked");
  EXPECT_EQ(e.Settings.AccurateText, "hunter2");
  // RetryCount is not in the payload; a load leaves it at 0.
  EXPECT_EQ(e.RetryCount, 0);
  // Saving writes back exactly the bytes that were loaded.
  EXPECT_EQ(Save(e), bytes);
}

TEST(InputEdits, PasswordCharacterIsStoredAsOneCodeUnit) {
  TKvEdit e;
  e.Edit()->setText("pw");
  // Only the echo mode is set, not Settings, so the saved password character comes from the
  // widget's live state.
  e.Edit()->setEchoMode(QLineEdit::Password);  // as a user's settings change would
  const QByteArray bytes = Save(e);
  // After version (4), text (4 + 4), the default font and two single bytes.
  const int at = 4 + 8 + (4 + 2 * int(TKvFont().Name.size()) + 10) + 2;
  // Password echo saves '*' as one little-endian 16-bit unit. Offset: version 4, "pw" as 4 + 2 * 2
  // = 8, the default font, then the AutoSize and CharCase bytes.
  EXPECT_EQ(bytes.mid(at, 2), QByteArray("\x2A\x00", 2));
  TKvEdit back;
  ASSERT_TRUE(Load(back, bytes));
  EXPECT_EQ(back.Settings.Box.PasswordChar, u'*');
  EXPECT_EQ(back.Edit()->echoMode(), QLineEdit::Password);
  // Shown text again: no password character is saved.
  back.Edit()->setEchoMode(QLineEdit::Normal);
  // Normal echo saves a zero password character.
  EXPECT_EQ(Save(back).mid(at, 2), QByteArray(2, '\0'));
}

TEST(InputEdits, HandWrittenMaskEditPayload) {
  struct Case {
    const char* mask;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {R"(!\(999\)000-0000;1;_)", "(555)123-4567", "(555)123-4567"},
      {R"(!\(999\)000-0000;0;_)", "5551234567", "(555)123-4567"},
      {"!99/99/00;1;_", "12/31/99", "12/31/99"},
      {">LL00 0LL;1;_", "SW1A 1AA", ""},  // 'A' is no digit: Qt refuses it, the file keeps it
      {">LL00 0LL;1;_", "SW12 3AB", "SW12 3AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    TMemoryStream s;
    s.WriteI32(0);
    PutString(s, c.mask);
    PutString(s, c.text);
    // No case change, no password character, no length limit, window colour, a frame and a tab
    // stop.
    PutEditBox(s, ecNormal, 0, 0, clWindow, bsSingle, 1);
    TKvMaskEdit m;
    ASSERT_TRUE(Load(m, s.Data()));
    // The widget's Qt mask is the stored mask put through ConvertEditMask.
    EXPECT_EQ(m.Edit()->inputMask(), ConvertEditMask(c.mask));
    // An empty shown text skips the display check, for the case whose stored text Qt refuses.
    if (*c.shown) {
      EXPECT_EQ(m.Edit()->displayText(), c.shown);
    }
    EXPECT_EQ(m.Settings.EditMask, c.mask);
    // Even text Qt refused is saved back as it was stored.
    EXPECT_EQ(Save(m), s.Data()) << "mask and text written back as stored";
  }
}

TEST(InputEdits, TypingIntoAMaskEditSavesTheTextTheMaskSays) {
  TKvMaskEditSettings st;
  st.EditMask = R"(!\(999\)000-0000;0;_)";
  TKvMaskEdit m;
  ASSERT_TRUE(Load(m, PayloadOf(st, kMaskEditCodes)));
  // home(false) puts the cursor before the first slot without selecting, so typed digits fill the
  // slots in order while the literals are skipped.
  m.Edit()->setFocus();
  m.Edit()->home(false);
  Type(m.Edit(), "0201234567");
  EXPECT_EQ(m.Edit()->displayText(), "(020)123-4567");
  TKvMaskEdit copy;
  ASSERT_TRUE(Load(copy, Save(m)));
  // With ";0" the literals "(", ")" and "-" are left out of the saved text.
  EXPECT_EQ(copy.Settings.Text, "0201234567");
  EXPECT_EQ(copy.Settings.EditMask, st.EditMask);

  // Saving the literals, with letters forced to upper case by the mask.
  st.EditMask = ">LL00 0LL;1;_";
  TKvMaskEdit p;
  ASSERT_TRUE(Load(p, PayloadOf(st, kMaskEditCodes)));
  p.Edit()->home(false);
  // The ">" mask upper-cases the typed letters and the space is a literal, so "ec121bb" fills E,
  // C, 1, 2, space, 1, B, B; with ";1" the saved text is "EC12 1BB".
  Type(p.Edit(), "ec121bb");
  TKvMaskEdit pc;
  ASSERT_TRUE(Load(pc, Save(p)));
  EXPECT_EQ(pc.Settings.Text, "EC12 1BB") << pc.Settings.Text.toStdString();
}

TEST(InputEdits, HandWrittenSpinEditPayload) {
  TMemoryStream s;
  s.WriteI32(0);
  PutString(s, "25");
  // A length limit of 4 reaches the spin box's inner line edit; bsNone removes its frame.
  PutEditBox(s, ecNormal, 0, 4, clWindow, bsNone, 1);
  // After the edit box come Value, MaxValue and MinValue, each a 32-bit value.
  s.WriteI32(25);
  s.WriteI32(50);  // MaxValue
  s.WriteI32(5);   // MinValue
  TKvSpinEdit e;
  ASSERT_TRUE(Load(e, s.Data()));
  EXPECT_EQ(e.Spin()->value(), 25);
  EXPECT_EQ(e.Spin()->maximum(), 50);
  EXPECT_EQ(e.Spin()->minimum(), 5);
  EXPECT_FALSE(e.Spin()->hasFrame());
  EXPECT_EQ(e.Spin()->Edit()->maxLength(), 4);
  EXPECT_EQ(e.Spin()->font().family(), "DejaVu Sans Mono");
  EXPECT_EQ(Save(e), s.Data());
}

TEST(InputEdits, SpinEditBounds) {
  struct Case {
    int32_t value, max, min;
    int shown, lo, hi;
  };
  // Equal bounds, 0 and 0 or 7 and 7, leave the spin box unbounded, from INT_MIN to INT_MAX.
  const Case cases[] = {
      // Equal bounds: none.
      {123456789, 0, 0, 123456789, INT_MIN, INT_MAX},
      {-5, 7, 7, -5, INT_MIN, INT_MAX},
      // A stored value outside its bounds shows clamped but is written back as stored.
      {99, 10, 1, 10, 1, 10},
      // Bounds the wrong way round bound the range between them.
      {3, 1, 10, 3, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TKvSpinEditSettings st;
    st.Text = QString::number(c.value);
    st.Value = c.value;
    st.MaxValue = c.max;
    st.MinValue = c.min;
    const QByteArray bytes = PayloadOf(st, kSpinEditCodes);
    TKvSpinEdit e;
    ASSERT_TRUE(Load(e, bytes));
    EXPECT_EQ(e.Spin()->value(), c.shown);
    EXPECT_EQ(e.Spin()->minimum(), c.lo);
    EXPECT_EQ(e.Spin()->maximum(), c.hi);
    // However the widget shows the value, the saved bytes match the stored ones: 99 shows as 10
    // yet stays 99.
    EXPECT_EQ(Save(e), bytes);
  }
}

TEST(InputEdits, SteppingASpinEditSavesTheNewValue) {
  TKvSpinEditSettings st;
  st.Value = 4;
  st.Text = "4";
  st.MaxValue = 5;
  st.MinValue = 0;
  TKvSpinEdit e;
  ASSERT_TRUE(Load(e, PayloadOf(st, kSpinEditCodes)));
  int changes = 0;
  e.OnChange = [&](TKvWidgetComponent*) { ++changes; };
  // The first Up steps 4 to 5 and reports one change; the second meets the maximum of 5, changes
  // nothing and reports nothing.
  Key(e.Spin(), Qt::Key_Up);
  Key(e.Spin(), Qt::Key_Up);  // stops at the upper bound
  EXPECT_EQ(changes, 1);
  TKvSpinEdit copy;
  ASSERT_TRUE(Load(copy, Save(e)));
  EXPECT_EQ(copy.Settings.Value, 5);
  EXPECT_EQ(copy.Settings.Text, "5");
  EXPECT_EQ(copy.Settings.MaxValue, 5);
  EXPECT_EQ(copy.Settings.MinValue, 0);
}

// The stored head shared by check boxes and radio buttons: caption, font, alignment, Checked,
// WordWrap, colour and tab stop; the kind-specific fields follow it.
void PutToggleHead(TStream& s, const QString& caption, uint8_t alignment, uint8_t checked) {
  PutString(s, caption);
  PutFont(s, "DejaVu Sans", 0x00FF00, 10, fsUnderline);
  s.WriteU8(alignment);
  s.WriteU8(checked);
  s.WriteU8(1);            // WordWrap
  s.WriteI32(0x000000FF);  // red
  s.WriteU8(1);            // tab stop
}

TEST(InputEdits, HandWrittenCheckBoxPayloadsApplyInStoredOrder) {
  struct Case {
    uint8_t checked, allowGrayed, state;
    Qt::CheckState shown;
    const char* value;
    Qt::CheckState afterClick, afterTwoClicks;
  };
  // The click columns follow Qt's tristate order when grey is allowed: unchecked, grey, checked,
  // then unchecked again. Without it, clicks only check and uncheck.
  const Case cases[] = {
      {1, 0, cbChecked, Qt::Checked, "on", Qt::Unchecked, Qt::Checked},
      // State comes after Checked and wins.
      {1, 0, cbUnchecked, Qt::Unchecked, "off", Qt::Checked, Qt::Unchecked},
      {0, 1, cbGrayed, Qt::PartiallyChecked, "unknown", Qt::Checked, Qt::Unchecked},
      {0, 1, cbUnchecked, Qt::Unchecked, "off", Qt::PartiallyChecked, Qt::Checked},
      // Grey without AllowGrayed: shown grey; clicks then only check and uncheck.
      {0, 0, cbGrayed, Qt::PartiallyChecked, "unknown", Qt::Checked, Qt::Unchecked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state) * 10 + c.checked);
    TMemoryStream s;
    s.WriteI32(0);
    PutToggleHead(s, "Agree", taLeftJustify, c.checked);
    // After the head: AllowGrayed, State, the checked, unchecked and grey value strings, the error
    // message and caption, and NeedCheck.
    s.WriteU8(c.allowGrayed);
    s.WriteU8(c.state);
    PutString(s, "on");
    PutString(s, "off");
    PutString(s, "unknown");
    PutString(s, "Please agree");
    PutString(s, "Terms");
    s.WriteU8(0);
    TKvCheckBox b;
    ASSERT_TRUE(Load(b, s.Data()));
    QCheckBox* w = b.Box();
    EXPECT_EQ(w->text(), "Agree");
    EXPECT_EQ(w->font().family(), "DejaVu Sans");
    EXPECT_TRUE(w->font().underline());
    // taLeftJustify puts the caption on the left, which the widget shows as right-to-left layout.
    EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft) << "caption left of the box";
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(w->checkState(), c.shown);
    EXPECT_EQ(b.Box()->AllowGrayed, bool(c.allowGrayed));
    // ValueText gives the stored string for the state shown: "on", "off" or "unknown".
    EXPECT_EQ(b.ValueText(), c.value);
    EXPECT_TRUE(b.Settings.WordWrap);
    EXPECT_EQ(b.Settings.ErrorMessage, "Please agree");
    EXPECT_EQ(b.Settings.ErrorCaption, "Terms");
    EXPECT_FALSE(b.Settings.NeedCheck);
    // Saved from the live state: Checked follows the state shown.
    TKvCheckBox copy;
    ASSERT_TRUE(Load(copy, Save(b)));
    EXPECT_EQ(copy.Box()->checkState(), c.shown);
    EXPECT_EQ(copy.Settings.Checked, c.shown == Qt::Checked);
    EXPECT_EQ(copy.Settings.AllowGrayed, bool(c.allowGrayed));
    // The widget is resized so ClickBox's point falls on the indicator: (91, 10) for this
    // right-to-left box.
    w->resize(97, 20);
    ClickBox(w);
    EXPECT_EQ(w->checkState(), c.afterClick);
    ClickBox(w);
    EXPECT_EQ(w->checkState(), c.afterTwoClicks);
  }
}

TEST(InputEdits, ClickingACheckBoxReportsAClickAndSavesTheState) {
  TKvCheckBoxSettings st;
  st.Caption = "Notify";
  st.AllowGrayed = true;
  TKvCheckBox b;
  int clicks = 0, doubles = 0, changes = 0;
  b.OnClick = [&](TKvWidgetComponent* sender) {
    EXPECT_EQ(sender, &b);
    ++clicks;
  };
  b.OnDblClick = [&](TKvWidgetComponent*) { ++doubles; };
  b.OnChange = [&](TKvWidgetComponent*) { ++changes; };
  ASSERT_TRUE(Load(b, PayloadOf(st, kCheckBoxCodes)));
  // State changes by load run none of the three callbacks; clicks stays 0.
  st.State = cbChecked;  // loads that change the state run nothing
  ASSERT_TRUE(Load(b, PayloadOf(st, kCheckBoxCodes)));
  st.State = cbUnchecked;
  ASSERT_TRUE(Load(b, PayloadOf(st, kCheckBoxCodes)));
  EXPECT_EQ(clicks, 0);
  b.Box()->resize(97, 20);
  ClickBox(b.Box());  // unchecked -> grey (AllowGrayed puts it between the two)
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b.Box()->checkState(), Qt::PartiallyChecked);
  // With default settings the grey state's value text is "null".
  EXPECT_EQ(b.ValueText(), "null");
  TKvCheckBox copy;
  ASSERT_TRUE(Load(copy, Save(b)));
  EXPECT_EQ(copy.Settings.State, cbGrayed);
  EXPECT_FALSE(copy.Settings.Checked);
  // The point assumes the indicator on the left, as default settings leave it.
  const QPointF box(6, 10);
  // A press and release take grey to checked; the double-click press and its release take checked
  // to unchecked, giving three clicks and one double click.
  SendMouse(b.Box(), QEvent::MouseButtonPress, Qt::LeftButton, box);
  SendMouse(b.Box(), QEvent::MouseButtonRelease, Qt::LeftButton, box);
  SendMouse(b.Box(), QEvent::MouseButtonDblClick, Qt::LeftButton, box);
  SendMouse(b.Box(), QEvent::MouseButtonRelease, Qt::LeftButton, box);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(b.Box()->checkState(), Qt::Unchecked);
  EXPECT_EQ(clicks, 3) << "both halves of a double click toggle, as single clicks do";
  EXPECT_EQ(changes, 0) << "a check box reports clicks, not changes";
}

TEST(InputEdits, HandWrittenRadioButtonPayload) {
  TMemoryStream s;
  s.WriteI32(0);
  // taRightJustify keeps left-to-right layout, the caption right of the button; the radio button
  // has no AllowGrayed or State bytes.
  PutToggleHead(s, "By post", taRightJustify, 1);
  PutString(s, "post");
  // An empty unchecked value is stored as an empty string and saved back the same.
  PutString(s, "");
  PutString(s, "Pick a way");
  PutString(s, "Delivery");
  s.WriteU8(1);
  TKvRadioButton r;
  ASSERT_TRUE(Load(r, s.Data()));
  QRadioButton* w = r.Button();
  EXPECT_EQ(w->text(), "By post");
  EXPECT_TRUE(w->isChecked());
  EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
  // A tab stop byte of 1 gives Qt::StrongFocus, against ClickFocus for 0.
  EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(r.ValueText(), "post");
  EXPECT_EQ(r.Settings.ErrorMessage, "Pick a way");
  EXPECT_TRUE(r.Settings.NeedCheck);
  EXPECT_EQ(Save(r), s.Data());
}

TEST(InputEdits, RadioButtonsInOneParentExcludeEachOtherAndReportClicks) {
  QWidget parent;
  TKvRadioButton a, b;
  // Sharing one parent lets Qt's auto-exclusive radio buttons uncheck a when b is clicked.
  a.Button()->setParent(&parent);
  b.Button()->setParent(&parent);
  TKvRadioButtonSettings st;
  st.Checked = true;
  ASSERT_TRUE(Load(a, PayloadOf(st, kRadioButtonCodes)));
  int clicks = 0;
  b.OnClick = [&](TKvWidgetComponent* sender) {
    EXPECT_EQ(sender, &b);
    ++clicks;
  };
  b.Button()->resize(97, 20);
  ClickBox(b.Button());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b.Button()->isChecked());
  EXPECT_FALSE(a.Button()->isChecked());
  TKvRadioButton ca, cb;
  ASSERT_TRUE(Load(ca, Save(a)));
  ASSERT_TRUE(Load(cb, Save(b)));
  EXPECT_FALSE(ca.Settings.Checked);
  EXPECT_TRUE(cb.Settings.Checked);
  // With default settings the value text is "true" or "false".
  EXPECT_EQ(cb.ValueText(), "true");
  EXPECT_EQ(ca.ValueText(), "false");
}

TEST(InputEdits, HandWrittenMemoPayload) {
  TMemoryStream s;
  s.WriteI32(0);
  // In a memo, ReadOnly comes before the text, unlike the other kinds.
  s.WriteU8(1);  // ReadOnly
  // The closing CR LF leaves an empty last block: one, two, empty, four, empty is five blocks.
  PutString(s, "one\r\ntwo\r\n\r\nfour\r\n");
  PutFont(s, "DejaVu Serif", 0x404040, 12, fsBold);
  s.WriteU8(taRightJustify);
  s.WriteU8(0);  // WordWrap
  // Then the colour, border style and tab stop.
  s.WriteU8(ssHorizontal);
  s.WriteI32(0x00E0FFFF);
  s.WriteU8(bsNone);
  s.WriteU8(0);
  TKvMemo m;
  ASSERT_TRUE(Load(m, s.Data()));
  QPlainTextEdit* w = m.Memo();
  EXPECT_TRUE(w->isReadOnly());
  EXPECT_EQ(w->document()->blockCount(), 5);
  EXPECT_EQ(w->document()->findBlockByNumber(1).text(), "two");
  EXPECT_EQ(w->document()->findBlockByNumber(2).text(), "");
  EXPECT_EQ(w->document()->findBlockByNumber(3).text(), "four");
  EXPECT_EQ(w->font().family(), "DejaVu Serif");
  EXPECT_TRUE(w->font().bold());
  EXPECT_TRUE(w->document()->defaultTextOption().alignment() & Qt::AlignRight);
  EXPECT_EQ(w->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(w->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(w->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(w->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE0));
  EXPECT_EQ(w->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(w->focusPolicy(), Qt::ClickFocus);
  // A read-only memo's viewport shows an arrow cursor.
  EXPECT_EQ(w->viewport()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(Save(m), s.Data());
}

TEST(InputEdits, MemoDefaultsAndTypedLinesSavedWithCrLf) {
  TKvMemo m;
  EXPECT_EQ(m.Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(m.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(m.Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  int changes = 0, clicks = 0, doubles = 0;
  m.OnChange = [&](TKvWidgetComponent*) { ++changes; };
  m.OnClick = [&](TKvWidgetComponent*) { ++clicks; };
  m.OnDblClick = [&](TKvWidgetComponent*) { ++doubles; };
  TKvMemoSettings st;
  st.Text = "a\r\nb";
  ASSERT_TRUE(Load(m, PayloadOf(st, kMemoCodes)));
  EXPECT_EQ(changes, 0) << "loading runs no actions";
  // The cursor goes to the end so "c" joins the "b" line.
  m.Memo()->moveCursor(QTextCursor::End);
  Type(m.Memo(), "c");
  Key(m.Memo(), Qt::Key_Return);
  Type(m.Memo(), "d");
  // Three changes: "c", the line break and "d".
  EXPECT_EQ(changes, 3);
  TKvMemo copy;
  ASSERT_TRUE(Load(copy, Save(m)));
  // The widget's line break is saved as CR LF.
  EXPECT_EQ(copy.Settings.Text, "a\r\nbc\r\nd");
  QWidget* vp = m.Memo()->viewport();
  // Mouse events go to the viewport, which takes the memo's clicks; a click and then a double
  // click count as one of each.
  Click(vp);
  SendMouse(vp, QEvent::MouseButtonDblClick);
  SendMouse(vp, QEvent::MouseButtonRelease);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
}

TEST(InputEdits, TypingIntoEditsReportsChangesAndSaves) {
  TKvEdit e;
  TKvEditSettings st;
  st.Box.CharCase = ecUpperCase;
  int changes = 0, clicks = 0, doubles = 0;
  e.OnChange = [&](TKvWidgetComponent* sender) {
    EXPECT_EQ(sender, &e);
    ++changes;
  };
  e.OnClick = [&](TKvWidgetComponent*) { ++clicks; };
  e.OnDblClick = [&](TKvWidgetComponent*) { ++doubles; };
  st.Text = "loaded";
  ASSERT_TRUE(Load(e, PayloadOf(st, kEditCodes)));
  EXPECT_EQ(changes, 0) << "loading runs no actions";
  // ecUpperCase leaves loaded text as stored and applies only to typing.
  EXPECT_EQ(e.Edit()->text(), "loaded") << "a loaded text is kept as stored";
  e.Edit()->end(false);
  Type(e.Edit(), "Ab");
  // One change per typed character, so two for "Ab".
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(e.Edit()->text(), "LOADEDAB") << "typing puts the text in upper case";
  TKvEdit copy;
  ASSERT_TRUE(Load(copy, Save(e)));
  EXPECT_EQ(copy.Settings.Text, "LOADEDAB");
  EXPECT_EQ(copy.Settings.Box.CharCase, ecUpperCase);

  Click(e.Edit());
  SendMouse(e.Edit(), QEvent::MouseButtonDblClick);
  SendMouse(e.Edit(), QEvent::MouseButtonRelease);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
  // The double click still selects the text, one word here.
  EXPECT_EQ(e.Edit()->selectedText(), "LOADEDAB") << "the edit still selects the word";

  // The masked and spin edits report changes as typed too, and clicks on the text.
  TKvMaskEdit m;
  int maskChanges = 0;
  m.OnChange = [&](TKvWidgetComponent*) { ++maskChanges; };
  // A mask edit with nothing loaded reports one change for one typed character.
  Type(m.Edit(), "x");
  EXPECT_EQ(maskChanges, 1);
  TKvSpinEdit sp;
  int spinChanges = 0, spinClicks = 0;
  sp.OnChange = [&](TKvWidgetComponent*) { ++spinChanges; };
  sp.OnClick = [&](TKvWidgetComponent*) { ++spinClicks; };
  // Selecting all first makes the typed "42" replace the text; each keystroke may report, so only
  // at least two changes are expected.
  sp.Spin()->Edit()->selectAll();
  Type(sp.Spin()->Edit(), "42");
  EXPECT_EQ(sp.Spin()->value(), 42);
  EXPECT_GE(spinChanges, 2);
  Click(sp.Spin()->Edit());
  EXPECT_EQ(spinClicks, 1);
  TKvSpinEdit spCopy;
  ASSERT_TRUE(Load(spCopy, Save(sp)));
  EXPECT_EQ(spCopy.Settings.Value, 42);
  EXPECT_EQ(spCopy.Settings.Text, "42");
}

TEST(InputEdits, NewObjectsTakeTheirNameAsContent) {
  TKvEdit e;
  // SetDesignContent puts the given name into the widget's text; the memo then saves it as its
  // Text.
  e.SetDesignContent("Edit1");
  EXPECT_EQ(e.Edit()->text(), "Edit1");
  TKvMaskEdit m;
  m.SetDesignContent("MaskEdit1");
  EXPECT_EQ(m.Edit()->text(), "MaskEdit1");
  TKvCheckBox c;
  c.SetDesignContent("CheckBox1");
  EXPECT_EQ(c.Box()->text(), "CheckBox1");
  TKvRadioButton r;
  r.SetDesignContent("RadioButton1");
  EXPECT_EQ(r.Button()->text(), "RadioButton1");
  TKvMemo mm;
  mm.SetDesignContent("Memo1");
  EXPECT_EQ(mm.Memo()->toPlainText(), "Memo1");
  TKvMemo copy;
  ASSERT_TRUE(Load(copy, Save(mm)));
  EXPECT_EQ(copy.Settings.Text, "Memo1");
}

TEST(InputEdits, AnOrdinalPastTheLastMemberIsRefusedWithTheLoadCode) {
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  // Bytes a stored default font takes: 4 for the name's length, 2 per code unit, 10 for colour,
  // size, charset and style.
  const int fontBytes = 4 + 2 * int(TKvFont().Name.size()) + 10;
  // Returns the bytes with the single byte at the offset overwritten.
  auto patched = [](QByteArray bytes, int at, char value) {
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    std::function<std::unique_ptr<TKvComponent>()> make;
    QByteArray bytes;
    const char* code;
  };
  // Offsets: edit skips version, empty text and font plus AutoSize to CharCase; spin edit's
  // default text takes 6 bytes, one code unit; check box and radio skip to alignment; memo skips
  // ReadOnly, text, font, alignment and WordWrap to its scroll bars.
  const Case cases[] = {
      // CharCase of an edit: version, text, font, AutoSize.
      {[] { return std::make_unique<TKvEdit>(); },
       patched(PayloadOf(TKvEditSettings(), kEditCodes), 4 + 4 + fontBytes + 1, 3), "/4130)."},
      {[] { return std::make_unique<TKvSpinEdit>(); },
       patched(PayloadOf(TKvSpinEditSettings(), kSpinEditCodes), 4 + 6 + fontBytes + 1, 3), "/4118)."},
      // A check box's caption side: left or right only.
      {[] { return std::make_unique<TKvCheckBox>(); },
       patched(PayloadOf(TKvCheckBoxSettings(), kCheckBoxCodes), 4 + 4 + fontBytes, 2), "/4128)."},
      {[] { return std::make_unique<TKvRadioButton>(); },
       patched(PayloadOf(TKvRadioButtonSettings(), kRadioButtonCodes), 4 + 4 + fontBytes, 2), "/4126)."},
      // A memo's scroll bars.
      {[] { return std::make_unique<TKvMemo>(); },
       patched(PayloadOf(TKvMemoSettings(), kMemoCodes), 4 + 1 + 4 + fontBytes + 2, 4), "/4072)."},
  };
  for (const Case& c : cases) {
    // Messages are cleared per case so each load is checked for exactly one message of its own.
    ui.ui().Clear();
    auto comp = c.make();
    TMemoryStream s(c.bytes);
    EXPECT_FALSE(comp->LoadFromStream(&s));
    ASSERT_EQ(ui.requests().size(), 1u) << c.code;
    EXPECT_TRUE(ui.requests()[0].text.endsWith(c.code)) << ui.requests()[0].text.toStdString();
  }
}

TEST(InputEdits, ATruncatedPayloadFailsOnceWithTheLoadCode) {
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TKvMaskEditSettings st;
  st.EditMask = "000;1;_";
  st.Text = "123";
  const QByteArray bytes = PayloadOf(st, kMaskEditCodes);
  TKvMaskEdit m;
  // Three bytes are cut from the end, inside the edit box fields after the mask and text.
  TMemoryStream s(bytes.left(bytes.size() - 3));
  EXPECT_FALSE(m.LoadFromStream(&s));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.endsWith("/4116)."));
  // Load fails with one message naming the load code, yet the mask and text read before the cut
  // stay on the widget.
  EXPECT_EQ(m.Edit()->displayText(), "123") << "what was read before the failure stays applied";
}

}  // namespace
}  // namespace ovaro
