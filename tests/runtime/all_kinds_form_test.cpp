// A form holding one object of every button, label, picture, bevel, input and timer
// kind, written by the kinds' own writers into a form stream, loaded into a runtime
// form offscreen and photographed. The picture is kept in the build tree for a person
// to look at; the test checks that every control is there, shown, and drew something
// where it sits.
#include <QApplication>
#include <QCalendarWidget>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <set>

#include "components/display/bevel.h"
#include "components/inputs/check_box.h"
#include "components/inputs/color_box.h"
#include "components/inputs/combo_box.h"
#include "components/inputs/date_time_picker.h"
#include "components/inputs/edit.h"
#include "components/display/image_button.h"
#include "components/display/image_ex.h"
#include "components/kind_registry.h"
#include "components/inputs/list_box.h"
#include "components/inputs/mask_edit.h"
#include "components/inputs/memo.h"
#include "components/inputs/month_calendar.h"
#include "components/inputs/radio_button.h"
#include "components/inputs/rich_text.h"
#include "components/display/simple_text.h"
#include "components/inputs/spin_edit.h"
#include "components/display/standard_button.h"
#include "components/inputs/timer.h"
#include "components/inputs/value_bars.h"
#include "model/project_body.h"
#include "platform/date_time.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/payload_change.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// Runs the event loop for the whole ms milliseconds, in slices of at most 20 ms, so paints and
// layouts queued by show() are processed before the form is grabbed; it waits the full time even
// when nothing is pending.
void Pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Edits the settings stored on record for kind K through test::ChangeStoredSettings and reports
// the object's name if that returns false; a failed ASSERT here only leaves this helper, so the
// fill lambda that called it carries on.
template <class K>
void Change(TKvObject& record, const std::function<void(decltype(K::Settings)&)>& change) {
  ASSERT_TRUE(test::ChangeStoredSettings<K>(record, change)) << record.ObjectName.toStdString();
}

// A picture in two halves, so a probe can tell it was drawn and not just filled.
TKvPicture TwoColourPicture(QSize size, QColor left, QColor right) {
  // RGB32 has no alpha, so every pixel is opaque and exactly one of the two colours; for a 64x48
  // picture, columns 0 to 31 get left and 32 to 63 get right.
  QImage image(size, QImage::Format_RGB32);
  image.fill(right);
  QPainter p(&image);
  p.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
  // The painter is ended before the image is handed to AssignImage, so the left-half fill is
  // complete in what the picture receives.
  p.end();
  TKvPicture picture;
  picture.AssignImage(image);
  return picture;
}

// Colour table entry 1 is (200,0,0), and the second paragraph switches to it with \cf1, so
// "Overdue: 3 items" is the red text the last checks look for.
const QByteArray kRichText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;}"
    "\\pard\\f0\\fs20 Order {\\b confirmed} on time.\\par"
    "\\pard\\cf1\\fs28 Overdue: 3 items\\cf0\\par}";

// One control of the form: its kind, its rectangle in form coordinates (used both to place it at
// design time and as the expected size at run time), and an optional fill for its stored settings;
// an empty fill, as on the bevel, keeps the kind's defaults.
struct TPlaced {
  TObjectType kind;
  QRect at;
  std::function<void(TKvObject&)> fill;
};

// Three columns of controls, as a person would lay out an order form.
std::vector<TPlaced> Layout() {
  // Each kind appears once, because indexOf below returns the first match and names are matched to
  // this list by position.
  return {
      {otStandardButton, {8, 8, 100, 28},
       [](TKvObject& o) { Change<TKvStandardButton>(o, [](auto& s) { s.Caption = "&Save"; }); }},
      {otImageButton, {8, 44, 190, 40},
       [](TKvObject& o) {
         Change<TKvImageButton>(o, [](auto& s) {
           s.Caption = "Open order";
           s.Image = TwoColourPicture({24, 24}, QColor(0, 0, 200), QColor(0, 160, 255));
         });
       }},
      {otSimpleText, {8, 92, 190, 20},
       [](TKvObject& o) { Change<TKvSimpleText>(o, [](auto& s) { s.Caption = "Customer name:"; }); }},
      {otImage, {8, 116, 96, 72},
       [](TKvObject& o) {
         Change<TKvImage>(o, [](auto& s) {
           s.Picture = TwoColourPicture({64, 48}, QColor(220, 0, 0), QColor(0, 170, 0));
           s.Center = true;
         });
       }},
      {otBevel, {112, 116, 86, 72}, {}},
      {otEdit, {8, 196, 190, 24}, [](TKvObject& o) { Change<TKvEdit>(o, [](auto& s) { s.Text = "Alice Martin"; }); }},
      {otMaskEdit, {8, 228, 190, 24},
       [](TKvObject& o) {
         Change<TKvMaskEdit>(o, [](auto& s) {
           s.EditMask = "!\\(999\\) 000-0000;1;_";
           s.Text = "(555) 123-4567";
         });
       }},
      {otSpinEdit, {8, 260, 100, 24},
       [](TKvObject& o) {
         Change<TKvSpinEdit>(o, [](auto& s) {
           s.MaxValue = 100;
           s.Value = 42;
           // Value and Text are both set, so the stored number and the shown text agree.
           s.Text = "42";
         });
       }},
      {otCheckBox, {8, 292, 190, 20},
       [](TKvObject& o) {
         Change<TKvCheckBox>(o, [](auto& s) {
           s.Caption = "Active customer";
           s.Checked = true;
           // Checked and State are set together, so both stored fields say checked.
           s.State = cbChecked;
         });
       }},
      {otRadioButton, {8, 316, 190, 20},
       [](TKvObject& o) {
         Change<TKvRadioButton>(o, [](auto& s) {
           s.Caption = "Pay by card";
           s.Checked = true;
         });
       }},
      {otTimer, {8, 344, 28, 28}, [](TKvObject& o) { Change<TKvTimer>(o, [](auto& s) { s.Enabled = false; }); }},
      {otMemo, {216, 8, 200, 90},
       [](TKvObject& o) {
         // The memo's lines are separated by CR LF pairs, giving three lines.
         Change<TKvMemo>(o, [](auto& s) { s.Text = "Deliver to the back door.\r\nCall before noon.\r\nFragile."; });
       }},
      {otListBox, {216, 106, 200, 90},
       [](TKvObject& o) {
         Change<TKvListBox>(o, [](auto& s) {
           s.Lists.Items = {"Standard", "Express", "Overnight", "Pick-up"};
           // ItemIndex is zero-based, so 1 selects "Express".
           s.ItemIndex = 1;
         });
       }},
      {otComboBox, {216, 204, 200, 24},
       [](TKvObject& o) {
         Change<TKvComboBox>(o, [](auto& s) {
           s.Lists.Items = {"Paris", "Lyon", "Nantes"};
           // Index 0 selects "Paris", the first item.
           s.ItemIndex = 0;
         });
       }},
      {otColorBox, {216, 236, 200, 25},
       [](TKvObject& o) { Change<TKvColorBox>(o, [](auto& s) { s.Selected = 0x00808000; }); }},
      {otDateTimePicker, {216, 268, 200, 24},
       [](TKvObject& o) {
         Change<TKvDateTimePicker>(o, [](auto& s) {
           // Only the date is of interest; the time is set to midnight.
           s.DateTime = QDateTimeToDateTime(QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
         });
       }},
      {otTrackBar, {216, 300, 200, 33},
       [](TKvObject& o) { Change<TKvTrackBar>(o, [](auto& s) { s.Position = 4; }); }},
      {otProgressBar, {216, 340, 200, 17},
       [](TKvObject& o) { Change<TKvProgressBar>(o, [](auto& s) { s.Position = 60; }); }},
      {otMonthCalendar, {432, 8, 193, 193},
       [](TKvObject& o) {
         Change<TKvMonthCalendar>(o, [](auto& s) {
           s.Date = QDateTimeToDateTime(QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
         });
       }},
      {otRichText, {432, 209, 260, 148},
       [](TKvObject& o) { Change<TKvRichText>(o, [](auto& s) { s.Document = kRichText; }); }},
  };
}

// The pixels of the rectangle that pass the test.
int CountPixels(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& pass) {
  int n = 0;
  // Clipping to the image means a rectangle partly outside counts only its visible part, and one
  // wholly outside gives 0; right() and bottom() are inclusive, hence the <= bounds.
  const QRect r = rect & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (pass(image.pixelColor(x, y))) ++n;
  return n;
}

int DistinctColours(const QImage& image, const QRect& rect) {
  std::set<QRgb> seen;
  // CountPixels is used only to visit each pixel: the predicate records the colour and returns
  // false, so its count is discarded.
  CountPixels(image, rect, [&](QColor c) {
    seen.insert(c.rgb());
    return false;
  });
  return int(seen.size());
}

// Every channel must be within tolerance; with the default 40, (200,30,10) is near (220,0,0) but
// (200,50,10) is not.
bool Near(QColor a, QColor b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Lightness runs from 0 to 255; below 90 is taken as glyph ink rather than a light background.
bool Dark(QColor c) { return c.lightness() < 90; }

class AllKindsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Component kinds are registered before the test adds or loads any objects.
    RegisterComponentKinds();
    // Keeps the application running when the form window is the last one closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // The project is reset both here and in TearDown, so each test starts and ends on a fresh
    // project.
    ResetProject(false, atNormal);
  }
  void TearDown() override {
    ResetProject(false, atNormal);
    // The streamed message is only evaluated when the expectation fails, so front() is reached
    // only when at least one UI request was recorded; it prints the first.
    EXPECT_TRUE(ui_.requests().empty()) << ui_.requests().front().text.toStdString();
  }

  test::ScopedScriptedUi ui_;
  test::ScopedMode mode_{test::ScopedMode::Desktop};
};

// Designs the form, writes it to bytes, loads those bytes into a new runtime form, photographs it
// and checks every control in the picture.
TEST_F(AllKindsFormTest, EveryKindLoadsShowsAndDraws) {
  const std::vector<TPlaced> layout = Layout();
  QStringList names;
  QByteArray bytes;
  {
    TKivoForm designed;
    designed.InitForm(QStringLiteral("Order"));
    designed.Settings.Width = 720;
    designed.Settings.Height = 420;
    TKvObject& root = *designed.PanelObject;
    for (const TPlaced& p : layout) {
      // AddKvObject takes x, then the form, then y.
      TKvObject* added = AddKvObject(root, p.kind, p.at.x(), &designed, p.at.y());
      ASSERT_NE(added, nullptr) << int(p.kind);
      if (p.fill) p.fill(*added);
      auto* component = dynamic_cast<TKvWidgetComponent*>(added->ObjectControl.get());
      ASSERT_NE(component, nullptr);
      // Geometry is set both on the widget and on the record's Left, Top, Width and Height, so the
      // two agree when the stream is written.
      component->Widget()->setGeometry(p.at);
      added->Left = p.at.x();
      added->Top = p.at.y();
      added->Width = p.at.width();
      added->Height = p.at.height();
      names.append(added->ObjectName);
    }
    bytes = test::FormStreamBytes(designed.Settings, root);
  }

  TKivoForm form;
  form.FadeStepDelayMs = 0;
  TMemoryStream stream(bytes);
  ASSERT_TRUE(form.LoadFromStream(&stream, false));
  form.show();
  Pump(150);
  // The shot is saved in the build tree for a person to inspect, and every pixel check below reads
  // from it.
  const QImage shot = form.grab().toImage();
  const QString path = QStringLiteral(OVARO_BINARY_DIR "/all_kinds_form.png");
  ASSERT_TRUE(shot.save(path));
  std::cout << "all kinds form picture: " << path.toStdString() << std::endl;

  // Ink counts pixels that differ from the button-face colour.
  const QColor face = ToQColor(clBtnFace);
  for (size_t i = 0; i < layout.size(); ++i) {
    const TPlaced& p = layout[i];
    SCOPED_TRACE(names[int(i)].toStdString());
    TKvObject* record = form.GetKvObjectFromName(names[int(i)]);
    ASSERT_NE(record, nullptr);
    auto* component = dynamic_cast<TKvWidgetComponent*>(record->ObjectControl.get());
    ASSERT_NE(component, nullptr);
    QWidget* widget = component->Widget();
    ASSERT_NE(widget, nullptr);
    // The timer gets no drawing checks; it is only required to be hidden.
    if (p.kind == otTimer) {
      EXPECT_FALSE(widget->isVisible()) << "a timer has no face at run time";
      continue;
    }
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->size(), p.at.size());
    // Maps the widget's top-left into form coordinates, so the rectangle indexes the grabbed
    // image.
    const QRect where(widget->mapTo(&form, QPoint(0, 0)), widget->size());
    ASSERT_TRUE(shot.rect().contains(where)) << "placed inside the window";
    // Something other than the form's face, in more than one colour.
    const int ink = CountPixels(shot, where, [&](QColor c) { return c != face; });
    // The bound is min(40, area/10); every laid-out control has an area of at least 400, so it is
    // 40 here, e.g. a 190x20 label gives min(40, 380) = 40.
    EXPECT_GE(ink, std::min(40, where.width() * where.height() / 10));
    EXPECT_GE(DistinctColours(shot, where), 2);
  }

  // Looks the control up by name again; the loop above already asserted each lookup and widget is
  // present.
  auto at = [&](int index) {
    QWidget* w = dynamic_cast<TKvWidgetComponent*>(form.GetKvObjectFromName(names[index])->ObjectControl.get())
                     ->Widget();
    return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
  };
  // Returns -1 for a kind not in the layout; every kind probed below is in it.
  auto indexOf = [&](TObjectType kind) {
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i].kind == kind) return int(i);
    return -1;
  };
  // Texts are drawn: dark glyph pixels on the label, the edit, the button and the check box.
  for (TObjectType kind : {otSimpleText, otEdit, otStandardButton, otCheckBox, otMemo, otListBox}) {
    SCOPED_TRACE(int(kind));
    EXPECT_GE(CountPixels(shot, at(indexOf(kind)), Dark), 20);
  }
  // Pictures are shown: both halves of the centred image, the button's glyph.
  const QRect image = at(indexOf(otImage));
  // The 64x48 picture centred in the 96x72 box spans columns 16 to 79, and center() is at column
  // 47, so 35 lands in the red half (16 to 47) and 59 in the green half (48 to 79).
  EXPECT_TRUE(Near(shot.pixelColor(image.center() - QPoint(12, 0)), QColor(220, 0, 0)));
  EXPECT_TRUE(Near(shot.pixelColor(image.center() + QPoint(12, 0)), QColor(0, 170, 0)));
  // The button's 24x24 glyph has 288 pixels in its (0,0,200) left half; at least 50 must show.
  EXPECT_GE(CountPixels(shot, at(indexOf(otImageButton)), [](QColor c) { return Near(c, QColor(0, 0, 200)); }), 50);
  // The rich text's red line, the colour box's teal swatch, the progress bar's chunk.
  EXPECT_GE(CountPixels(shot, at(indexOf(otRichText)), [](QColor c) { return Near(c, QColor(200, 0, 0), 60); }), 30);
  // The selected colour must render as (0,128,128) within a tight tolerance of 8.
  EXPECT_GE(CountPixels(shot, at(indexOf(otColorBox)), [](QColor c) { return Near(c, QColor(0, 128, 128), 8); }), 40);
  // The progress chunk is expected in the form palette's Highlight colour across at least a third
  // of the bar's width in pixels, 66 for the 200-wide bar.
  const QColor chunk = form.palette().color(QPalette::Highlight);
  const QRect bar = at(indexOf(otProgressBar));
  EXPECT_GE(CountPixels(shot, bar, [&](QColor c) { return Near(c, chunk, 30); }), bar.width() / 3);
}

}  // namespace
}  // namespace ovaro
