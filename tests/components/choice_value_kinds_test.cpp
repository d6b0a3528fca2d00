// The choice and value kinds: list box, combo box, date-time picker, track bar, progress
// bar, month calendar, colour box and timer. Default and non-default payloads round-trip
// byte for byte, payloads written by hand load into the widgets, what a user changes is
// what gets saved, and changes reach the change hook only outside loading.
#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractItemView>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "components/inputs/color_box.h"
#include "components/inputs/combo_box.h"
#include "kinds/inputs/date_time_format.h"
#include "components/inputs/date_time_picker.h"
#include "components/kind_registry.h"
#include "components/inputs/list_box.h"
#include "components/inputs/month_calendar.h"
#include "components/inputs/rich_text.h"
#include "components/inputs/timer.h"
#include "components/inputs/value_bars.h"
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

// Every font member is set away from its default, so a round trip that dropped or reordered one
// would change the bytes.
TKvFont OddFont(TColor color) {
  TKvFont f;
  f.Name = "DejaVu Serif";
  f.Color = color;
  f.Size = 13;
  f.Charset = 0;
  f.Style = fsBold | fsItalic;
  return f;
}

// Writes a font in payload order: name, colour, size, charset, style. This matches the members
// OddFont sets.
void PutFont(TStream& s, const QString& name, int32_t color, int32_t size, uint8_t charset, uint8_t style) {
  PutString(s, name);
  s.WriteI32(color);
  s.WriteI32(size);
  s.WriteU8(charset);
  s.WriteU8(style);
}

// Counts the change notifications a component sends.
struct TChangeCounter {
  // Counts OnChange calls; the next two count OnClick and OnDblClick.
  int changes = 0;
  int clicks = 0;
  int dblClicks = 0;
  // Assigning the hooks replaces any already set on the component.
  void Attach(TKvWidgetComponent& c) {
    c.OnChange = [this](TKvWidgetComponent*) { ++changes; };
    c.OnClick = [this](TKvWidgetComponent*) { ++clicks; };
    c.OnDblClick = [this](TKvWidgetComponent*) { ++dblClicks; };
  }
};

// Runs the event loop for ms.
void Pump(int ms) {
  // A nested event loop that quits via a single-shot timer, so timers and queued events run during
  // the wait.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until pred holds or ms pass.
bool WaitFor(const std::function<bool()>& pred, int ms) {
  // Re-checks every 10 ms and returns pred's final value, so a success just at the deadline still
  // counts.
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < ms) Pump(10);
  return pred();
}

// Each case gives a name, a factory for the component, and a payload built from settings with
// non-default values.
std::vector<TKindCase> KindCases() {
  return {
      {"timer", [] { return std::make_unique<TKvTimer>(); },
       [] {
         TTimerSettings s;
         s.Interval = 250;
         s.Enabled = false;
         return PayloadOf(s, kNoLocationCodes);
       }},
      {"list box", [] { return std::make_unique<TKvListBox>(); },
       [] {
         TListBoxSettings s;
         s.Lists.Items = {"alpha", "beta", "gamma", "delta"};
         s.Lists.Values = {"1", "2", "3"};
         s.Lists.DataSetName = "Orders";
         s.Lists.ItemField = "Name";
         s.Lists.ValueField = "Id";
         s.Font = OddFont(clRed);
         s.MultiSelect = true;
         s.ItemIndex = 2;
         s.Color = 0x00336699;
         s.BorderStyle = bsNone;
         s.TabStop = false;
         return PayloadOf(s, kListBoxCodes);
       }},
      {"combo box", [] { return std::make_unique<TKvComboBox>(); },
       [] {
         TComboBoxSettings s;
         s.Lists.Items = {"north", "south", "east"};
         s.Lists.Values = {"N", "S", "E"};
         s.Lists.DataSetName = "Regions";
         s.Lists.ItemField = "Title";
         s.Lists.ValueField = "Code";
         s.Font = OddFont(clBlue);
         // A drop-down count of 0 is an edge value that must survive the round trip.
         s.DropDownCount = 0;
         s.ItemIndex = 1;
         s.Color = clInfoBk;
         s.TabStop = false;
         return PayloadOf(s, kComboBoxCodes);
       }},
      {"date-time picker", [] { return std::make_unique<TKvDateTimePicker>(); },
       [] {
         TDateTimePickerSettings s;
         s.Color = 0x00CCFFCC;
         s.DateFormat = dfLong;
         s.DateMode = dmUpDown;
         s.Font = OddFont(0x000080);
         s.Format = "dd 'of' mmmm yyyy hh:nn";
         s.Kind = dtkTime;
         s.SetNow = false;
         // Many fraction digits make any loss of double precision show as a byte difference.
         s.DateTime = 45123.123456789012;
         s.ValueFormat = "yyyy-mm-dd";
         return PayloadOf(s, kDateTimePickerCodes);
       }},
      {"track bar", [] { return std::make_unique<TKvTrackBar>(); },
       [] {
         TTrackBarSettings s;
         s.BorderWidth = 3;
         s.Frequency = 5;
         s.LineSize = 2;
         s.Max = 50;
         s.Min = -50;
         s.Orientation = trVertical;
         s.PageSize = 10;
         s.Position = -7;
         s.SelEnd = 40;
         s.SelStart = -20;
         s.SliderVisible = false;
         s.TabStop = false;
         s.ThumbLength = 31;
         s.TickMarks = tmBoth;
         s.TickStyle = tsManual;
         return PayloadOf(s, kNoLocationCodes);
       }},
      {"track bar with a reversed range", [] { return std::make_unique<TKvTrackBar>(); },
       [] {
         TTrackBarSettings s;
         s.Max = 3;
         s.Min = 9;
         s.Position = 100;
         s.TickStyle = tsNone;
         return PayloadOf(s, kNoLocationCodes);
       }},
      {"progress bar", [] { return std::make_unique<TKvProgressBar>(); },
       [] {
         TProgressBarSettings s;
         s.BorderWidth = 2;
         s.Max = 500;
         s.Min = 100;
         s.Orientation = pbVertical;
         s.Position = 250;
         s.Smooth = true;
         s.Step = 25;
         s.TabStop = true;
         return PayloadOf(s, kNoLocationCodes);
       }},
      {"month calendar", [] { return std::make_unique<TKvMonthCalendar>(); },
       [] {
         TMonthCalendarSettings s;
         s.Date = 40000.75;
         s.TabStop = false;
         return PayloadOf(s, kNoLocationCodes);
       }},
      {"colour box", [] { return std::make_unique<TKvColorBox>(); },
       [] {
         TColorBoxSettings s;
         s.Color = 0xF0FBFF;
         s.DropDownCount = 20;
         s.Font = OddFont(clGrayText);
         s.ItemHeight = 22;
         s.Selected = 0x00123456;  // listed nowhere: held by the custom entry
         // 0xFF sets every style bit, so all entry groups are listed.
         s.Style = 0xFF;
         s.TabStop = false;
         return PayloadOf(s, kNoLocationCodes);
       }},
      {"rich text", [] { return std::make_unique<TKvRichText>(); },
       [] {
         TRichTextSettings s;
         // An RTF document stored while PlainText is on.
         s.Document = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\b centred\\b0\\par}";
         s.Font = OddFont(0x800000);
         s.Alignment = taRightJustify;
         s.WordWrap = false;
         s.PlainText = true;
         s.ScrollBars = ssNone;
         s.Color = clInfoBk;
         s.BorderStyle = bsNone;
         s.TabStop = true;
         return PayloadOf(s, kRichTextCodes);
       }},
  };
}

// Each case from KindCases is checked for default and non-default payloads, which must save back
// byte for byte.
TEST(ChoiceValueKinds, DefaultAndNonDefaultPayloadsRoundTripByteForByte) {
  test::ExpectPayloadRoundTrips(KindCases());
}

// Kinds must be registered before FindKindHandler can find them. The combo box and date-time
// picker heights come from their inner widget's size hint, so they follow the style in use.
TEST(ChoiceValueKinds, KindsComeFromTheRegistryWithTheirSizes) {
  RegisterComponentKinds();
  struct Case {
    TObjectType kind;
    QSize size;
  };
  const Case cases[] = {
      {otTimer, {24, 24}},
      {otListBox, {193, 193}},
      {otComboBox, {193, TKvComboBox().Combo()->sizeHint().height()}},
      {otTrackBar, {193, 33}},
      {otProgressBar, {193, 17}},
      {otMonthCalendar, {193, 193}},
      {otColorBox, {193, 25}},
      {otRichText, {193, 193}},
      {otDateTimePicker, {193, TKvDateTimePicker().Edit()->sizeHint().height()}},
  };
  for (const Case& c : cases) {
    auto object = NewKvObject();
    object->ObjectType = c.kind;
    const TKindHandler* h = FindKindHandler(c.kind);
    ASSERT_NE(h, nullptr) << int(c.kind);
    object->ObjectControl = h->Create(*object, nullptr, nullptr);
    auto* w = dynamic_cast<TKvWidgetComponent*>(object->ObjectControl.get());
    ASSERT_NE(w, nullptr) << int(c.kind);
    EXPECT_EQ(w->Kind(), c.kind);
    EXPECT_EQ(w->Widget()->size(), c.size) << int(c.kind);
  }
}

// --- timer ----------------------------------------------------------------------------

TEST(ChoiceValueKinds, HandWrittenTimerPayload) {
  // Hand-written timer payload: a leading i32 0, the interval 750 and an enabled byte of 0.
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(750);
  s.WriteU8(0);
  TKvTimer t;
  ASSERT_TRUE(Load(t, s.Data()));
  // While disabled, the QTimer keeps an interval of 1000. The stored 750 lives only in the
  // settings and is still written back unchanged.
  EXPECT_EQ(t.Timer()->interval(), 1000) << "a disabled timer is not started with the stored interval";
  EXPECT_FALSE(t.Timer()->isActive());
  EXPECT_EQ(t.Interval(), 750);
  EXPECT_FALSE(t.Enabled());
  EXPECT_EQ(Save(t), s.Data());
  t.SetEnabled(true);
  EXPECT_TRUE(t.Timer()->isActive());
  EXPECT_EQ(t.Timer()->interval(), 750);
  // Enabling moves 750 onto the QTimer. The tail is 750 as a little-endian i32 (0x02EE) followed
  // by enabled 1.
  EXPECT_EQ(Save(t).right(5), QByteArray::fromHex("ee02000001"));
}

// Loaded enabled with 50 ms, the timer's ticks reach OnChange. Three ticks must come within 3 s,
// and none after disabling during a 200 ms wait.
TEST(ChoiceValueKinds, TimerTicksAreChangesUntilDisabled) {
  TKvTimer t;
  TChangeCounter counter;
  counter.Attach(t);
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(50);
  s.WriteU8(1);
  ASSERT_TRUE(Load(t, s.Data()));
  EXPECT_EQ(counter.changes, 0) << "loading runs no actions";
  EXPECT_TRUE(WaitFor([&] { return counter.changes >= 3; }, 3000));
  t.SetEnabled(false);
  const int stopped = counter.changes;
  Pump(200);
  EXPECT_EQ(counter.changes, stopped);
}

// An interval of 0 leaves Enabled true but the QTimer inactive, so nothing fires. It saves as 0
// and 1.
TEST(ChoiceValueKinds, TimerWithoutIntervalNeverTicks) {
  TKvTimer t;
  TChangeCounter counter;
  counter.Attach(t);
  t.SetInterval(0);
  EXPECT_TRUE(t.Enabled());
  EXPECT_FALSE(t.Timer()->isActive());
  Pump(60);
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(Save(t).right(5), QByteArray::fromHex("0000000001"));
}

// On the design surface the timer shows as a fixed 24x24 panel filled by its stock picture; the
// red pixel is read at the centre. Elsewhere the panel stays hidden even when asked to show, yet
// its timer still fires.
TEST(ChoiceValueKinds, TimerPanelShowsOnlyOnTheDesignSurface) {
  QWidget host;
  host.resize(100, 100);
  const QImage icon = [] {
    QImage i(16, 16, QImage::Format_RGB32);
    i.fill(Qt::red);
    return i;
  }();
  {
    test::ScopedMode mode(test::ScopedMode::Designer);
    TKvTimer t;
    t.Panel()->setParent(&host);
    t.SetStockPicture(icon);
    t.Panel()->setVisible(true);
    host.show();
    EXPECT_TRUE(t.Panel()->isVisible());
    EXPECT_EQ(t.Panel()->size(), QSize(24, 24));
    EXPECT_EQ(t.Panel()->minimumSize(), QSize(24, 24));
    EXPECT_EQ(t.Panel()->maximumSize(), QSize(24, 24));
    EXPECT_EQ(t.Panel()->Image()->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(t.Panel()->Image()->geometry(), t.Panel()->rect());
    host.hide();
  }
  {
    test::ScopedMode mode(test::ScopedMode::Desktop);
    TKvTimer t;
    t.Panel()->setParent(&host);
    t.Panel()->setVisible(true);
    host.show();
    EXPECT_FALSE(t.Panel()->isVisible());
    TChangeCounter counter;
    counter.Attach(t);
    t.SetInterval(20);
    EXPECT_TRUE(WaitFor([&] { return counter.changes >= 2; }, 3000)) << "the hidden panel's timer still works";
  }
}


// --- list box -------------------------------------------------------------------------

void PutItemLists(TStream& s, const QString& items, const QString& values) {
  // Items and values are written as CRLF-terminated text, followed by a fixed data-set name, item
  // field and value field.
  PutString(s, items);
  PutString(s, values);
  PutString(s, "Customers");
  PutString(s, "FullName");
  PutString(s, "CustomerId");
}

// MultiSelect becomes ExtendedSelection. Index 3 is both the current row and the single selected
// item, and its value is "4" by position. Colours are stored as 0x00BBGGRR, so font 0x0000FF is
// red and 0x00FFFF is yellow. A tab stop of 0 gives ClickFocus.
TEST(ChoiceValueKinds, HandWrittenMultiSelectListBoxRestoresSelectionAndCurrentItem) {
  TMemoryStream s;
  s.WriteI32(0);
  PutItemLists(s, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n", "1\r\n2\r\n3\r\n4\r\n5\r\n");
  PutFont(s, "DejaVu Sans", 0x0000FF, 11, 1, fsItalic);
  s.WriteU8(1);       // MultiSelect
  s.WriteI32(3);      // item index
  s.WriteI32(0x00FFFF);  // yellow
  s.WriteU8(bsNone);
  s.WriteU8(0);       // tab stop
  TKvListBox box;
  ASSERT_TRUE(Load(box, s.Data()));
  QListWidget* l = box.List();
  ASSERT_EQ(l->count(), 5);
  EXPECT_EQ(l->item(4)->text(), "five");
  EXPECT_EQ(l->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(l->currentRow(), 3);
  ASSERT_EQ(l->selectedItems().size(), 1);
  EXPECT_EQ(l->selectedItems()[0]->text(), "four");
  EXPECT_EQ(box.CurrentValue(), "4");
  EXPECT_EQ(box.Settings.Lists.DataSetName, "Customers");
  EXPECT_EQ(box.Settings.Lists.ItemField, "FullName");
  EXPECT_EQ(box.Settings.Lists.ValueField, "CustomerId");
  EXPECT_EQ(l->font().family(), "DejaVu Sans");
  EXPECT_TRUE(l->font().italic());
  EXPECT_EQ(l->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(l->palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_EQ(l->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(l->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(Save(box), s.Data());
}

// In both selection modes, a valid index selects that one item. An index of -1, or one past the
// three items (7 or 9), leaves no current row and no selection.
TEST(ChoiceValueKinds, ListBoxItemIndexCases) {
  struct Case {
    bool multi;
    int32_t index;
    int current;
    int selected;  // -1: none
  };
  const Case cases[] = {
      {false, 1, 1, 1}, {false, -1, -1, -1}, {false, 7, -1, -1}, {true, 0, 0, 0}, {true, -1, -1, -1}, {true, 9, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.multi << " " << c.index);
    TListBoxSettings s;
    s.Lists.Items = {"a", "b", "c"};
    s.MultiSelect = c.multi;
    s.ItemIndex = c.index;
    TKvListBox box;
    ASSERT_TRUE(Load(box, PayloadOf(s, kListBoxCodes)));
    EXPECT_EQ(box.List()->currentRow(), c.current);
    const auto sel = box.List()->selectedItems();
    if (c.selected < 0) {
      EXPECT_TRUE(sel.isEmpty());
    } else {
      ASSERT_EQ(sel.size(), 1);
      EXPECT_EQ(box.List()->row(sel[0]), c.selected);
    }
  }
}

// A mouse press and release at item 2's centre count one click and make row 2 current. The value
// "b" is found by position, and the pick is saved as ItemIndex 2.
TEST(ChoiceValueKinds, ListBoxUserPickIsSavedAndClicksReachTheHook) {
  TListBoxSettings s;
  s.Lists.Items = {"red", "green", "blue"};
  s.Lists.Values = {"r", "g", "b"};
  TKvListBox box;
  ASSERT_TRUE(Load(box, PayloadOf(s, kListBoxCodes)));
  TChangeCounter counter;
  counter.Attach(box);
  box.Widget()->resize(120, 120);
  box.Widget()->show();
  QListWidget* l = box.List();
  const QRect cell = l->visualItemRect(l->item(2));
  test::SendMouse(l->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, cell.center());
  test::SendMouse(l->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, cell.center());
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(l->currentRow(), 2);
  EXPECT_EQ(box.CurrentValue(), "b");
  TKvListBox copy;
  ASSERT_TRUE(Load(copy, Save(box)));
  EXPECT_EQ(copy.Settings.ItemIndex, 2);
  EXPECT_EQ(copy.List()->currentRow(), 2);
}

// Destroying a parented list box with a click hook set calls no hook and takes its list widget out
// of the host.
TEST(ChoiceValueKinds, ListBoxTornDownWithAHookSetRunsNoAction) {
  int clicks = 0;
  QWidget host;
  auto box = std::make_unique<TKvListBox>();
  box->OnClick = [&](TKvWidgetComponent*) { ++clicks; };
  box->Widget()->setParent(&host);
  box.reset();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(host.findChildren<QListWidget*>().isEmpty());
}

// --- combo box ------------------------------------------------------------------------

TEST(ChoiceValueKinds, HandWrittenComboBoxPayload) {
  // A drop-down count of 2 becomes maxVisibleItems. The combo is not editable, and tab stop 1
  // gives StrongFocus.
  TMemoryStream s;
  s.WriteI32(0);
  PutItemLists(s, "small\r\nmedium\r\nlarge\r\n", "S\r\nM\r\nL\r\n");
  PutFont(s, "DejaVu Serif", 0x008000, 12, 1, fsBold);
  s.WriteI32(2);  // drop-down count
  s.WriteI32(2);  // item index
  s.WriteI32(0x00E0E0E0);
  s.WriteU8(1);
  TKvComboBox box;
  ASSERT_TRUE(Load(box, s.Data()));
  QComboBox* c = box.Combo();
  EXPECT_FALSE(c->isEditable());
  ASSERT_EQ(c->count(), 3);
  EXPECT_EQ(c->currentIndex(), 2);
  EXPECT_EQ(c->currentText(), "large");
  EXPECT_EQ(box.CurrentValue(), "L");
  EXPECT_EQ(c->maxVisibleItems(), 2);
  EXPECT_EQ(c->font().family(), "DejaVu Serif");
  EXPECT_TRUE(c->font().bold());
  EXPECT_EQ(c->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(c->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(box.Settings.Lists.ValueField, "CustomerId");
  EXPECT_EQ(Save(box), s.Data());
}

// A Down key from the user is one change. setCurrentIndex from code counts none, yet its index is
// what gets saved ("third").
TEST(ChoiceValueKinds, ComboBoxUserPickIsAChangeAndIsSaved) {
  TComboBoxSettings s;
  s.Lists.Items = {"first", "second", "third"};
  s.ItemIndex = 0;
  TKvComboBox box;
  TChangeCounter counter;
  counter.Attach(box);
  ASSERT_TRUE(Load(box, PayloadOf(s, kComboBoxCodes)));
  EXPECT_EQ(counter.changes, 0) << "loading runs no actions";
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(box.Combo(), &down);
  EXPECT_EQ(box.Combo()->currentIndex(), 1);
  EXPECT_EQ(counter.changes, 1);
  box.Combo()->setCurrentIndex(2);  // as an action would: no change event
  EXPECT_EQ(counter.changes, 1);
  TKvComboBox copy;
  ASSERT_TRUE(Load(copy, Save(box)));
  EXPECT_EQ(copy.Combo()->currentText(), "third");
}

// Destroying the box with a change hook set must not call it.
TEST(ChoiceValueKinds, ComboBoxTornDownWithAHookSetRunsNoAction) {
  int changes = 0;
  auto box = std::make_unique<TKvComboBox>();
  box->OnChange = [&](TKvWidgetComponent*) { ++changes; };
  box.reset();
  EXPECT_EQ(changes, 0);
}

// --- track bar and progress bar -------------------------------------------------------

TEST(ChoiceValueKinds, HandWrittenTrackBarPayload) {
  // The slider receives range, value, orientation, page step, single step (line size) and tick
  // interval (frequency); tmTopLeft becomes TicksLeft. Border width, selection, slider visibility,
  // thumb length and tick style stay in the settings and are written back.
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(1);    // border width
  s.WriteI32(4);    // frequency
  s.WriteI32(3);    // line size
  s.WriteI32(40);   // max
  s.WriteI32(-10);  // min
  s.WriteU8(trVertical);
  s.WriteI32(8);    // page size
  s.WriteI32(12);   // position
  s.WriteI32(30);   // SelEnd
  s.WriteI32(5);    // SelStart
  s.WriteU8(0);     // slider visible
  s.WriteU8(1);     // tab stop
  s.WriteI32(25);   // thumb length
  s.WriteU8(tmTopLeft);
  s.WriteU8(tsAuto);
  TKvTrackBar t;
  ASSERT_TRUE(Load(t, s.Data()));
  QSlider* w = t.Slider();
  EXPECT_EQ(w->minimum(), -10);
  EXPECT_EQ(w->maximum(), 40);
  EXPECT_EQ(w->value(), 12);
  EXPECT_EQ(w->orientation(), Qt::Vertical);
  EXPECT_EQ(w->pageStep(), 8);
  EXPECT_EQ(w->singleStep(), 3);
  EXPECT_EQ(w->tickInterval(), 4);
  EXPECT_EQ(w->tickPosition(), QSlider::TicksLeft);
  EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(t.Settings.SelStart, 5);
  EXPECT_EQ(t.Settings.SelEnd, 30);
  EXPECT_EQ(Save(t), s.Data()) << "what the slider cannot show is written back";
}

// A Right key moves 4 to 5 and counts one change. The saved copy keeps the new position and the
// untouched selection 2..6.
TEST(ChoiceValueKinds, TrackBarUserMoveIsAChangeAndIsSaved) {
  TKvTrackBar t;
  TChangeCounter counter;
  counter.Attach(t);
  TTrackBarSettings s;
  s.Position = 4;
  s.SelStart = 2;
  s.SelEnd = 6;
  ASSERT_TRUE(Load(t, PayloadOf(s, kNoLocationCodes)));
  EXPECT_EQ(counter.changes, 0) << "loading runs no actions";
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(t.Slider(), &key);
  EXPECT_EQ(t.Slider()->value(), 5);
  EXPECT_EQ(counter.changes, 1);
  TKvTrackBar copy;
  ASSERT_TRUE(Load(copy, Save(t)));
  EXPECT_EQ(copy.Settings.Position, 5);
  EXPECT_EQ(copy.Settings.SelStart, 2);
  EXPECT_EQ(copy.Settings.SelEnd, 6);
}

// A fresh bar shows 10 at 193x17. After loading, StepIt adds the step, 35 + 15 = 50, and that
// value is saved.
TEST(ChoiceValueKinds, HandWrittenProgressBarPayloadAndDefaults) {
  TKvProgressBar fresh;
  EXPECT_EQ(fresh.Bar()->value(), 10);
  EXPECT_EQ(fresh.Widget()->size(), QSize(193, 17));
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(2);    // border width
  s.WriteI32(80);   // max
  s.WriteI32(20);   // min
  s.WriteU8(pbVertical);
  s.WriteI32(35);   // position
  s.WriteU8(1);     // smooth
  s.WriteI32(15);   // step
  s.WriteU8(1);     // tab stop
  TKvProgressBar p;
  ASSERT_TRUE(Load(p, s.Data()));
  EXPECT_EQ(p.Bar()->minimum(), 20);
  EXPECT_EQ(p.Bar()->maximum(), 80);
  EXPECT_EQ(p.Bar()->value(), 35);
  EXPECT_EQ(p.Bar()->orientation(), Qt::Vertical);
  EXPECT_NE(p.Bar()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Save(p), s.Data());
  p.StepIt();
  EXPECT_EQ(p.Bar()->value(), 50);
  TKvProgressBar copy;
  ASSERT_TRUE(Load(copy, Save(p)));
  EXPECT_EQ(copy.Settings.Position, 50);
}

// --- month calendar -------------------------------------------------------------------

TEST(ChoiceValueKinds, HandWrittenMonthCalendarPayloadAndClicks) {
  // The stored value is 2024-02-29 at 18:00. The calendar shows only the day, yet saving writes
  // the 18:00 fraction back unchanged.
  const TDateTime stored = QDateTimeToDateTime(QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteDouble(stored);
  s.WriteU8(0);
  TKvMonthCalendar m;
  ASSERT_TRUE(Load(m, s.Data()));
  EXPECT_EQ(m.Calendar()->selectedDate(), QDate(2024, 2, 29));
  EXPECT_EQ(m.Calendar()->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(Save(m), s.Data()) << "the time of day stays while the day is shown";

  TChangeCounter counter;
  counter.Attach(m);
  m.Widget()->resize(260, 220);
  m.Widget()->show();
  auto* view = m.Calendar()->findChild<QAbstractItemView*>();
  ASSERT_NE(view, nullptr);
  const QPoint at = view->viewport()->rect().center();
  test::SendMouse(view->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, at);
  test::SendMouse(view->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, at);
  // Press and release at the viewport centre count as one click; the double-click event that
  // follows counts one double-click.
  EXPECT_EQ(counter.clicks, 1);
  test::SendMouse(view->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, at);
  EXPECT_EQ(counter.dblClicks, 1);
  m.Calendar()->setSelectedDate(QDate(2024, 3, 2));
  TKvMonthCalendar copy;
  ASSERT_TRUE(Load(copy, Save(m)));
  // A date set from code is still saved.
  EXPECT_EQ(DateTimeToQDateTime(copy.Settings.Date).date(), QDate(2024, 3, 2));
}

// No week-number column; the day names shrink to single letters rather than being cut
// short when seven short names do not fit across.
TEST(ChoiceValueKinds, MonthCalendarDayNamesFitItsWidth) {
  struct Case {
    int width;
    QCalendarWidget::HorizontalHeaderFormat names;
  };
  // At 193 pixels, seven short day names do not fit, so single letters are used; at 320 they fit.
  const Case cases[] = {{193, QCalendarWidget::SingleLetterDayNames}, {320, QCalendarWidget::ShortDayNames}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TKvMonthCalendar m;
    m.Widget()->resize(c.width, 193);
    m.Widget()->show();
    EXPECT_EQ(m.Calendar()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    EXPECT_EQ(m.Calendar()->horizontalHeaderFormat(), c.names);
  }
}

// --- colour box -----------------------------------------------------------------------

TEST(ChoiceValueKinds, ColorBoxEntriesFollowTheStyleBits) {
  // Style bits choose the entry groups: standard (16), extended (4 more) and system (30). A custom
  // entry comes first and None or Default comes last. With pretty names, "MoneyGreen" is shown
  // without the "cl" prefix. ColorBoxName gives "" for a colour no entry lists.
  struct Case {
    uint8_t style;
    size_t count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {cbStandardColors, 16, "clBlack", "clWhite"},
      {cbStandardColors | cbExtendedColors, 20, "clBlack", "clMedGray"},
      {cbSystemColors, 30, "clScrollBar", "clMenuBar"},
      {cbStandardColors | cbIncludeNone | cbCustomColor, 18, "Custom", "clNone"},
      {cbExtendedColors | cbIncludeDefault | cbPrettyNames, 5, "MoneyGreen", "Default"},
  };
  for (const Case& c : cases) {
    const auto entries = ColorBoxEntries(c.style);
    ASSERT_EQ(entries.size(), c.count) << int(c.style);
    EXPECT_EQ(entries.front().Name, c.first);
    EXPECT_EQ(entries.back().Name, c.last);
  }
  // 0x808000 in 0x00BBGGRR order is RGB (0, 128, 128), the teal swatch checked below.
  EXPECT_EQ(ColorBoxName(0x808000), "clTeal");
  EXPECT_EQ(ColorBoxName(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorBoxName(0xF0CAA6), "clSkyBlue");
  EXPECT_EQ(ColorBoxName(0x123456), "");
}

// Standard, system and None give 16 + 30 + 1 = 47 entries. Selecting clTeal shows its entry, and
// the base colour 0x00F0FBFF is RGB (FF, FB, F0).
TEST(ChoiceValueKinds, HandWrittenColorBoxPayload) {
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(0x00F0FBFF);  // colour
  s.WriteI32(12);          // drop-down count
  PutFont(s, "DejaVu Sans", 0x800000, 9, 1, 0);
  s.WriteI32(20);          // item height
  s.WriteI32(0x00808000);  // clTeal
  s.WriteU8(cbStandardColors | cbSystemColors | cbIncludeNone);
  s.WriteU8(1);
  TKvColorBox box;
  ASSERT_TRUE(Load(box, s.Data()));
  QComboBox* c = box.Combo();
  EXPECT_EQ(c->count(), 16 + 30 + 1);
  EXPECT_EQ(c->currentText(), "clTeal");
  EXPECT_EQ(box.Selected(), 0x808000);
  EXPECT_EQ(c->maxVisibleItems(), 12);
  EXPECT_EQ(c->palette().color(QPalette::Base), QColor(0xFF, 0xFB, 0xF0));
  // Every entry carries a swatch of its colour.
  const QImage swatch = c->itemIcon(c->currentIndex()).pixmap(16, 12).toImage();
  EXPECT_EQ(swatch.pixelColor(8, 6), QColor(0, 0x80, 0x80));
  EXPECT_EQ(Save(box), s.Data());
}

// System colours, clNone, an unlisted colour and clDefault all survive Selected and a save and
// load under the default style, which stays unchanged.
TEST(ChoiceValueKinds, ColorBoxHoldsSystemNoneAndCustomColours) {
  const TColor cases[] = {clBtnFace, clNone, 0x00123456, clDefault};
  for (TColor color : cases) {
    SCOPED_TRACE(color);
    TKvColorBox box;
    box.SetSelected(color);
    EXPECT_EQ(box.Selected(), color);
    TKvColorBox copy;
    ASSERT_TRUE(Load(copy, Save(box)));
    EXPECT_EQ(copy.Selected(), color);
    EXPECT_EQ(copy.Settings.Style, TColorBoxSettings().Style) << "the style is not changed to hold it";
  }
}

// The default box starts on clBlack. One Down key is a change, and the next entry, clMaroon
// (0x000080), is saved.
TEST(ChoiceValueKinds, ColorBoxUserPickIsAChangeAndIsSaved) {
  TKvColorBox box;
  TChangeCounter counter;
  counter.Attach(box);
  ASSERT_TRUE(Load(box, Save(box)));
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(box.Combo()->currentText(), "clBlack");
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(box.Combo(), &down);
  EXPECT_EQ(counter.changes, 1);
  TKvColorBox copy;
  ASSERT_TRUE(Load(copy, Save(box)));
  EXPECT_EQ(copy.Selected(), 0x000080) << "clMaroon follows clBlack";
}

// The custom entry asks the person for a colour. An answer selects the listed entry of
// that colour or shows it on the custom entry, and is a change; a cancel goes back to
// the entry chosen before and is none.
TEST(ChoiceValueKinds, ColorBoxCustomEntryAsksForAColour) {
  struct Case {
    const char* name;
    QColor answer;  // invalid: the dialog is cancelled
    QString shown;
    TColor selected;
    int changes;
  };
  // The dialog answer RGB (0x12, 0x34, 0x56) is stored as 0x00563412 and shown on the custom
  // entry. Teal matches a listed entry and selects it instead.
  const Case cases[] = {
      {"a colour not listed", QColor(0x12, 0x34, 0x56), "Custom", 0x00563412, 1},
      {"a listed colour", QColor(0, 0x80, 0x80), "clTeal", 0x00808000, 1},
      {"cancelled", QColor(), "clBlack", clBlack, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    // The queued colour answers the next colour request; an invalid QColor cancels it.
    ui.ui().QueueColor(c.answer);
    TKvColorBox box;
    box.Settings.Style = cbCustomColor | cbStandardColors;
    box.SetSelected(clBlack);
    ASSERT_TRUE(Load(box, Save(box)));
    TChangeCounter counter;
    counter.Attach(box);
    // The custom entry sits at index 0, so clBlack, the first standard colour, is at 1.
    ASSERT_EQ(box.Combo()->currentIndex(), 1) << "clBlack follows the custom entry";
    // The user steps up onto the custom entry.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(box.Combo(), &up);
    const auto asked = ui.ui().ColorRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].initial, QColor(Qt::black)) << "the dialog opens on the custom entry's colour";
    EXPECT_EQ(counter.changes, c.changes);
    EXPECT_EQ(box.Combo()->currentText(), c.shown);
    EXPECT_EQ(box.Selected(), c.selected);
    TKvColorBox copy;
    ASSERT_TRUE(Load(copy, Save(box)));
    EXPECT_EQ(copy.Selected(), c.selected);
    EXPECT_EQ(copy.Combo()->currentText(), c.shown);
    // Only the colour dialog is requested, never a message.
    EXPECT_TRUE(ui.requests().empty());
  }
}

// Picking the custom entry again while it shows a colour: the dialog opens on that
// colour, and a cancel keeps it.
TEST(ChoiceValueKinds, ColorBoxCustomEntryPickedAgainKeepsItsColourOnCancel) {
  // A box showing an unlisted colour on its custom entry is re-picked from the popup with Return.
  // The dialog opens on that colour, the cancel counts no change, and the colour stays.
  test::ScopedScriptedUi ui;
  ui.ui().QueueColor(QColor());
  TKvColorBox box;
  box.Settings.Style = cbCustomColor | cbStandardColors;
  box.SetSelected(0x00563412);
  ASSERT_TRUE(Load(box, Save(box)));
  TChangeCounter counter;
  counter.Attach(box);
  ASSERT_EQ(box.Combo()->currentText(), "Custom");
  box.Widget()->show();
  box.Combo()->showPopup();
  QAbstractItemView* view = box.Combo()->view();
  view->setCurrentIndex(view->model()->index(0, 0));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(view, &enter);
  const auto asked = ui.ui().ColorRequests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initial, QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(box.Combo()->currentText(), "Custom");
  EXPECT_EQ(box.Selected(), 0x00563412);
}

// --- date-time picker -----------------------------------------------------------------

TEST(ChoiceValueKinds, DateTimeFormatConversionTable) {
  // Stored formats use their own letters. "nn" and an "m" after an hour become minutes, and other
  // "m" runs become months. Case is normalised, and am/pm forms map to ap or AP. Double-quoted
  // text becomes single-quoted with inner quotes doubled. In single quotes, '' is read as close
  // and reopen, so it drops out. Letters with no meaning, like Q, are quoted.
  struct Case {
    const char* stored;
    const char* qt;
  };
  const Case cases[] = {
      {"d/m/yy", "d/M/yy"},
      {"dd.mm.yyyy", "dd.MM.yyyy"},
      {"ddd, d mmm yyyy", "ddd, d MMM yyyy"},
      {"dddd mmmm", "dddd MMMM"},
      {"hh:mm:ss", "hh:mm:ss"},
      {"h:nn am/pm", "h:mm ap"},
      {"h:nn AM/PM", "h:mm AP"},
      {"hh:nn a/p", "hh:mm ap"},
      {"hh:nn ampm", "hh:mm AP"},
      {"hh:mm tt", "hh:mm AP"},
      {"ss.zzz", "ss.zzz"},
      {"s.z", "s.z"},
      {"YYYY-MM-DD", "yyyy-MM-dd"},
      {"dd 'of' mmmm", "dd 'of' MMMM"},
      {"yyyy \"week\" d", "yyyy 'week' d"},
      {"'it''s' hh", "'its' hh"},
      {"\"it's\" hh", "'it''s' hh"},
      {"d mmm, hh:nn", "d MMM, hh:mm"},
      {"m/d h:m", "M/d h:m"},
      {"dd (Q) yy", "dd ('Q') yy"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToQtDateTimeFormat(c.stored), c.qt) << c.stored;
}

// The display format is converted for Qt, while the stored format is saved in its own syntax.
// dmUpDown gives no calendar popup. ValueText applies ValueFormat to the shown moment.
TEST(ChoiceValueKinds, HandWrittenDateTimePickerPayload) {
  const QDateTime moment(QDate(2023, 7, 14), QTime(9, 30, 15));
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(0x00DDEEFF);
  s.WriteU8(dfLong);
  s.WriteU8(dmUpDown);
  PutFont(s, "DejaVu Sans Mono", 0x000080, 10, 1, fsBold);
  PutString(s, "dd 'de' mmmm yyyy, hh:nn");
  s.WriteU8(dtkDate);
  s.WriteU8(0);  // SetNow
  s.WriteDouble(QDateTimeToDateTime(moment));
  PutString(s, "yyyy-mm-dd hh:nn");
  TKvDateTimePicker p;
  ASSERT_TRUE(Load(p, s.Data()));
  QDateTimeEdit* e = p.Edit();
  EXPECT_EQ(e->displayFormat(), "dd 'de' MMMM yyyy, hh:mm");
  EXPECT_EQ(e->dateTime().toString("yyyy-MM-dd hh:mm"), "2023-07-14 09:30");
  EXPECT_FALSE(e->calendarPopup());
  EXPECT_EQ(e->font().family(), "DejaVu Sans Mono");
  EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0xFF, 0xEE, 0xDD));
  EXPECT_EQ(p.Settings.ValueFormat, "yyyy-mm-dd hh:nn");
  EXPECT_EQ(p.ValueText(), "2023-07-14 09:30");
  EXPECT_EQ(Save(p), s.Data()) << "the stored format stays in its own syntax";
}

// SetNow replaces the stored 1999 date with the time of loading, checked within a second either
// side of the Load call.
TEST(ChoiceValueKinds, DateTimePickerSetNowShowsTheMomentOfLoading) {
  TDateTimePickerSettings s;
  s.SetNow = true;
  s.DateTime = QDateTimeToDateTime(QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  TKvDateTimePicker p;
  ASSERT_TRUE(Load(p, PayloadOf(s, kDateTimePickerCodes)));
  const QDateTime after = QDateTime::currentDateTime().addSecs(1);
  EXPECT_GE(p.Edit()->dateTime(), before);
  EXPECT_LE(p.Edit()->dateTime(), after);
  EXPECT_GE(DateTimeToQDateTime(p.Value()), before);
}

// Up in the day section moves 10 May to 11 May and counts one change. The saved copy holds the new
// date.
TEST(ChoiceValueKinds, DateTimePickerUserChangeIsAChangeAndIsSaved) {
  TDateTimePickerSettings s;
  s.Format = "yyyy-mm-dd";
  s.DateTime = QDateTimeToDateTime(QDateTime(QDate(2020, 5, 10), QTime(0, 0)));
  TKvDateTimePicker p;
  TChangeCounter counter;
  counter.Attach(p);
  ASSERT_TRUE(Load(p, PayloadOf(s, kDateTimePickerCodes)));
  EXPECT_EQ(counter.changes, 0) << "loading runs no actions";
  p.Edit()->setCurrentSection(QDateTimeEdit::DaySection);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(p.Edit(), &up);
  EXPECT_EQ(p.Edit()->date(), QDate(2020, 5, 11));
  EXPECT_EQ(counter.changes, 1);
  TKvDateTimePicker copy;
  ASSERT_TRUE(Load(copy, Save(p)));
  EXPECT_EQ(DateTimeToQDateTime(copy.Settings.DateTime).date(), QDate(2020, 5, 11));
}

// --- rich text ------------------------------------------------------------------------

QByteArray RichPayload(const QByteArray& document, bool plainText) {
  // The document is written as an i32 byte length and the raw bytes. Then come the font,
  // alignment, word wrap, PlainText, scroll bars, colour, border and tab stop.
  TMemoryStream s;
  s.WriteI32(0);
  s.WriteI32(int32_t(document.size()));
  s.WriteBytes(document);
  PutFont(s, "DejaVu Sans", 0x000000, 10, 1, 0);
  s.WriteU8(taCenter);
  s.WriteU8(0);  // word wrap
  s.WriteU8(plainText ? 1 : 0);
  s.WriteU8(ssBoth);
  s.WriteI32(0x00EEEEEE);
  s.WriteU8(bsNone);
  s.WriteU8(1);  // tab stop
  return s.Data();
}

// The RTF is read as rich text before PlainText applies, so "bold" (position 2) is bold and
// "plain" (position 7) is not. After that, the editor refuses rich input and is read-only. An
// unedited document saves byte for byte.
TEST(ChoiceValueKinds, HandWrittenRichTextKeepsItsFormattingWhenPlainTextIsOn) {
  const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\b bold\\b0  plain\\par}";
  const QByteArray bytes = RichPayload(rtf, true);
  TKvRichText r;
  ASSERT_TRUE(Load(r, bytes));
  QTextEdit* e = r.Edit();
  EXPECT_EQ(e->toPlainText(), "bold plain");
  QTextCursor c(e->document());
  c.setPosition(2);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold) << "read as rich text before PlainText applied";
  c.setPosition(7);
  EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
  EXPECT_FALSE(e->acceptRichText());
  EXPECT_TRUE(e->isReadOnly());
  EXPECT_EQ(e->lineWrapMode(), QTextEdit::NoWrap);
  EXPECT_EQ(e->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(e->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0xEE, 0xEE, 0xEE));
  EXPECT_EQ(e->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(e->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(Save(r), bytes) << "an unedited document is written back as it came";
}

// Bytes that are not RTF load as plain text, with CRLF shown as line breaks and the braces kept
// literally. The original bytes are saved back.
TEST(ChoiceValueKinds, RichTextBlockThatIsNotRtfLoadsAsPlainText) {
  const QByteArray plain = "first line\r\n{\\b not rich}\r\nlast";
  const QByteArray bytes = RichPayload(plain, false);
  TKvRichText r;
  ASSERT_TRUE(Load(r, bytes));
  EXPECT_EQ(r.Edit()->toPlainText(), "first line\n{\\b not rich}\nlast");
  EXPECT_EQ(Save(r), bytes);
}

// For both PlainText settings, the test clears read-only and types at the end, which counts as a
// change. The saved document is RTF only when PlainText is off, and then the italic "old" stays
// italic.
TEST(ChoiceValueKinds, RichTextEditsAreChangesAndAreSaved) {
  for (bool plainText : {false, true}) {
    SCOPED_TRACE(plainText);
    TKvRichText r;
    TChangeCounter counter;
    counter.Attach(r);
    ASSERT_TRUE(Load(r, RichPayload("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\i old\\i0\\par}", plainText)));
    EXPECT_EQ(counter.changes, 0) << "loading runs no actions";
    r.Edit()->setReadOnly(false);
    r.Edit()->moveCursor(QTextCursor::End);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(r.Edit(), &key);
    EXPECT_GE(counter.changes, 1);
    TKvRichText copy;
    ASSERT_TRUE(Load(copy, Save(r)));
    EXPECT_EQ(copy.Edit()->toPlainText(), "oldx");
    EXPECT_EQ(LooksLikeRtf(copy.Settings.Document), !plainText);
    if (!plainText) {
      QTextCursor c(copy.Edit()->document());
      c.setPosition(2);
      EXPECT_TRUE(c.charFormat().fontItalic());
    }
  }
}

}  // namespace
}  // namespace ovaro
