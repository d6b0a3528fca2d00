// The "Frame" dialog, driven on real widgets while it runs modally.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "reporting/frame_dialog.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// Mirrors the arguments of EditReportFrame with their starting values (black, style 0, width 1,
// left and top drawn); the defaulted == compares every field.
struct TFrame {
  TColor color = clBlack;
  int style = 0;
  int size = 1;
  bool left = true, right = false, top = true, bottom = false;
  bool operator==(const TFrame&) const = default;
};

// Runs the dialog on frame; act sees the open dialog and then presses OK or Cancel.
bool RunDialog(TFrame& frame, const std::function<void(TReportFrameForm&)>& act, bool pressOk) {
  TReportFrameForm dialog;
  // The zero-delay timer fires only once EditReportFrame runs its modal loop, so act sees the open
  // dialog.
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    act(dialog);
    // Buttons are matched by text including the mnemonic ampersand, and each match is clicked.
    const QString text = pressOk ? QStringLiteral("&OK") : QStringLiteral("&Cancel");
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == text) button->click();
    }
  });
  // Passes on the dialog's result, which the tests below show is true only when OK was pressed and
  // a value changed.
  return dialog.EditReportFrame(frame.color, frame.style, frame.size, frame.left, frame.right, frame.top,
                                frame.bottom);
}

class FrameDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed colour list lets the tests pick entries by name, including the system colour "Btn
    // Face".
    SetFrameColorProvider([] {
      return std::vector<TFrameColorEntry>{{"Black", clBlack}, {"Red", clRed}, {"Blue", clBlue}, {"Btn Face", clBtnFace}};
    });
  }
  // Resets the provider so the fixed list does not reach other tests.
  void TearDown() override { SetFrameColorProvider(nullptr); }
};

TEST_F(FrameDialog, OkWithoutAChangeReturnsFalseAndWritesNothing) {
  TFrame frame;
  const TFrame given = frame;
  // OK on unchanged values returns false and leaves the frame as given.
  EXPECT_FALSE(RunDialog(frame, [](TReportFrameForm&) {}, true));
  EXPECT_EQ(frame, given);
}

// As the cases show, SideBox(2) is the top side and SideBox(3) the bottom.
TEST_F(FrameDialog, EachChangeAloneReturnsTrueWithTheOtherValuesAsGiven) {
  const struct {
    const char* what;
    std::function<void(TReportFrameForm&)> act;
    std::function<void(TFrame&)> expect;
  } cases[] = {
      {"untick Draw Top", [](TReportFrameForm& d) { d.SideBox(2)->setChecked(false); },
       [](TFrame& f) { f.top = false; }},
      {"tick Draw Bottom", [](TReportFrameForm& d) { d.SideBox(3)->setChecked(true); },
       [](TFrame& f) { f.bottom = true; }},
      {"width 12", [](TReportFrameForm& d) { d.WidthEdit()->setValue(12); }, [](TFrame& f) { f.size = 12; }},
      {"colour Red", [](TReportFrameForm& d) { d.ColorBox()->setCurrentIndex(d.ColorBox()->findText("Red")); },
       [](TFrame& f) { f.color = clRed; }},
      {"system colour", [](TReportFrameForm& d) { d.ColorBox()->setCurrentIndex(d.ColorBox()->findText("Btn Face")); },
       [](TFrame& f) { f.color = clBtnFace; }},
  };
  // Each case starts from a fresh default frame and expects only its own field to differ.
  for (const auto& c : cases) {
    TFrame frame;
    TFrame expected = frame;
    c.expect(expected);
    EXPECT_TRUE(RunDialog(frame, c.act, true)) << c.what;
    EXPECT_EQ(frame, expected) << c.what;
  }
}

TEST_F(FrameDialog, CancelWritesNothing) {
  TFrame frame;
  const TFrame given = frame;
  // Changes made before Cancel are dropped and the call returns false.
  EXPECT_FALSE(RunDialog(
      frame,
      [](TReportFrameForm& d) {
        d.SideBox(0)->setChecked(false);
        d.WidthEdit()->setValue(40);
      },
      false));
  EXPECT_EQ(frame, given);
}

TEST_F(FrameDialog, TheStyleIsHiddenAndPassesThroughEvenOutsideTheList) {
  TFrame frame;
  frame.style = 3;
  bool hidden = false;
  int shownStyle = -2;
  EXPECT_FALSE(RunDialog(
      frame,
      [&](TReportFrameForm& d) {
        // The style list and its label exist but are not visible.
        hidden = !d.StyleList()->isVisible() && !d.StyleLabel()->isVisible();
        shownStyle = d.StyleList()->currentIndex();
        // Seven styles, indices 0 to 6, with "InsideFrame" last.
        EXPECT_EQ(d.StyleList()->count(), 7);
        EXPECT_EQ(d.StyleList()->itemText(6), QStringLiteral("InsideFrame"));
      },
      true));
  EXPECT_TRUE(hidden);
  EXPECT_EQ(shownStyle, 3);

  // Style 9 lies outside the list, so no row is selected (index -1), yet OK writes 9 back
  // unchanged along with the width change.
  frame.style = 9;
  EXPECT_TRUE(RunDialog(
      frame,
      [&](TReportFrameForm& d) {
        shownStyle = d.StyleList()->currentIndex();
        d.WidthEdit()->setValue(5);
      },
      true));
  EXPECT_EQ(shownStyle, -1);
  EXPECT_EQ(frame.style, 9);
  EXPECT_EQ(frame.size, 5);
}

TEST_F(FrameDialog, AnUnlistedColourIsHeldOnACustomEntryAndWidthsStayInFourDigits) {
  TFrame frame;
  frame.color = 0x123456;
  // 20000 exceeds the spin edit's range of 1 to 9999.
  frame.size = 20000;
  // Returns true because clamping the width to 9999 counts as a change.
  EXPECT_TRUE(RunDialog(
      frame,
      [](TReportFrameForm& d) {
        // A colour missing from the provider's list is shown on a "Custom" entry.
        EXPECT_EQ(d.ColorBox()->currentText(), QStringLiteral("Custom"));
        EXPECT_EQ(d.WidthEdit()->maximum(), 9999);
        EXPECT_EQ(d.WidthEdit()->minimum(), 1);
      },
      true));
  EXPECT_EQ(frame.color, 0x123456);
  EXPECT_EQ(frame.size, 9999);  // the spin edit cannot show more
}

// The colour box offers a colour of one's own through the colour dialog, as the colour
// box of the input controls does: picking "Custom" asks, an accepted colour is the frame's,
// a cancelled dialog goes back to the colour shown before.
TEST_F(FrameDialog, TheCustomRowTakesAColourFromTheColourDialog) {
  // Answers the colour dialog from a queue instead of showing it, and records each request.
  test::ScopedScriptedUi ui;
  auto pickCustom = [](TReportFrameForm& d) {
    QComboBox* box = d.ColorBox();
    const int row = box->findText(QStringLiteral("Custom"));
    ASSERT_GE(row, 0);
    box->setCurrentIndex(row);
    // setCurrentIndex alone does not emit activated, which Qt raises only on user interaction, so
    // the signal is sent by hand to start the colour request.
    emit box->activated(row);
  };
  TFrame frame;
  frame.color = clRed;
  ui.ui().QueueColor(QColor(0x12, 0x34, 0x56));
  EXPECT_TRUE(RunDialog(frame, pickCustom, true));
  // QColor(0x12, 0x34, 0x56) becomes TColor 0x563412: red in the low byte, blue in the high byte.
  EXPECT_EQ(frame.color, TColor(0x563412));
  ASSERT_EQ(ui.ui().ColorRequests().size(), 1u);

  // Cancelled: the colour shown before stays, nothing changes.
  ui.ui().QueueColor(QColor());
  QString shown;
  EXPECT_FALSE(RunDialog(
      frame,
      [&](TReportFrameForm& d) {
        // After a cancelled pick starting from Blue the box goes back to Blue; picking the Custom
        // row again asks a second time.
        d.ColorBox()->setCurrentIndex(d.ColorBox()->findText("Blue"));
        pickCustom(d);
        shown = d.ColorBox()->currentText();
        d.ColorBox()->setCurrentIndex(d.ColorBox()->findText("Custom"));
        pickCustom(d);
      },
      false));
  EXPECT_EQ(shown, QStringLiteral("Blue"));
  // One request from the first run plus two from this one.
  EXPECT_EQ(ui.ui().ColorRequests().size(), 3u);
  // Cancel keeps the colour the first run wrote.
  EXPECT_EQ(frame.color, TColor(0x563412));
}

TEST(FrameDialogFunction, CreatesRunsAndFreesTheDialog) {
  TFrame frame;
  QTimer::singleShot(0, [] {
    // The free function shows its own dialog modally, reached here as the active modal widget.
    auto* dialog = qobject_cast<TReportFrameForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Frame"));
    dialog->SideBox(1)->setChecked(true);
    // accept() closes the dialog directly, without the OK button.
    dialog->accept();
  });
  EXPECT_TRUE(EditReportFrame(frame.color, frame.style, frame.size, frame.left, frame.right, frame.top, frame.bottom));
  EXPECT_TRUE(frame.right);
  // No top-level widget left means the dialog was deleted before EditReportFrame returned.
  EXPECT_EQ(QApplication::topLevelWidgets().count(), 0) << "the dialog was not freed";
}

}  // namespace
}  // namespace ovaro
