// The pure parts of the runtime form: placements, frame sizes, fade steps and the stored
// shortcut words.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/form_fade.h"
#include "runtime/form_menus.h"
#include "runtime/form_placement.h"
#include "runtime/frame_metrics.h"

namespace ovaro {
namespace {

struct TPlacementCase {
  const char* name;
  QRect reference;
  TFormPosition position;
  QRect expected;  // outer rectangle
};

// A 1920 x 1080 screen; its work area lies below a 30-pixel bar at the top and above a
// 40-pixel bar at the bottom. The window is 696 x 480 outside, margin 10, X 5, Y 7.
const QRect kScreen(0, 0, 1920, 1080);
const QRect kWorkArea(0, 30, 1920, 1010);

TEST(FormPlacement, FourteenPlacementsOverScreenAndWorkArea) {
  const std::vector<TPlacementCase> cases = {
      {"designed", kScreen, fpDesigned, {15, 17, 696, 480}},
      {"center", kScreen, fpCenter, {612, 300, 696, 480}},
      {"left center", kScreen, fpLeftCenter, {10, 300, 696, 480}},
      {"top center", kScreen, fpTopCenter, {612, 10, 696, 480}},
      {"right center", kScreen, fpRightCenter, {1214, 300, 696, 480}},
      {"bottom center", kScreen, fpBottomCenter, {612, 590, 696, 480}},
      {"left", kScreen, fpLeft, {10, 10, 696, 1060}},
      {"top", kScreen, fpTop, {10, 10, 1900, 480}},
      {"right", kScreen, fpRight, {1214, 10, 696, 1060}},
      {"bottom", kScreen, fpBottom, {10, 590, 1900, 480}},
      {"left top corner", kScreen, fpLeftTopCorner, {10, 10, 696, 480}},
      {"top right corner", kScreen, fpTopRightCorner, {1214, 10, 696, 480}},
      {"right bottom corner", kScreen, fpRightBottomCorner, {1214, 590, 696, 480}},
      {"bottom left corner", kScreen, fpBottomLeftCorner, {10, 590, 696, 480}},
      {"work area designed", kWorkArea, fpDesigned, {15, 47, 696, 480}},
      {"work area center", kWorkArea, fpCenter, {612, 295, 696, 480}},
      {"work area bottom center", kWorkArea, fpBottomCenter, {612, 550, 696, 480}},
      // Top = work area top + margin, bottom edge = work area bottom - margin.
      {"work area right", kWorkArea, fpRight, {1214, 40, 696, 990}},
      {"work area bottom", kWorkArea, fpBottom, {10, 550, 1900, 480}},
      {"desktop left of the primary screen", QRect(-1280, 0, 3200, 1080), fpLeftTopCorner, {-1270, 10, 696, 480}},
  };
  for (const TPlacementCase& c : cases) {
    TFormPlacementRequest q;
    q.Reference = c.reference;
    q.Margin = 10;
    q.Current = QRect(300, 200, 696, 480);
    q.Position = c.position;
    q.X = 5;
    q.Y = 7;
    EXPECT_EQ(ComputeFormPlacement(q), c.expected) << c.name;
  }
}

TEST(FormPlacement, CentringTruncatesTowardZeroAndUnknownRulesLeaveTheWindow) {
  TFormPlacementRequest q;
  q.Reference = QRect(0, 0, 100, 100);
  q.Current = QRect(40, 50, 151, 153);
  q.Position = fpCenter;
  // (100 - 151) div 2 = -25 and (100 - 153) div 2 = -26, not -26 and -27.
  EXPECT_EQ(ComputeFormPlacement(q), QRect(-25, -26, 151, 153));
  q.Position = static_cast<TFormPosition>(14);
  EXPECT_EQ(ComputeFormPlacement(q), q.Current);
}

TEST(FrameMetrics, OuterAndClientSizesConvertThroughOneTable) {
  struct Case {
    TFormBorderStyle style;
    int title, border;
  };
  const Case cases[] = {{bsNone, 0, 0},       {bsSingle, 23, 3},     {bsSizeable, 23, 4},
                        {bsDialog, 23, 3},    {bsToolWindow, 17, 3}, {bsSizeToolWin, 17, 4}};
  for (const Case& c : cases) {
    const TFrameMetrics m = FrameMetrics(c.style);
    EXPECT_EQ(m.TitleHeight, c.title) << int(c.style);
    EXPECT_EQ(m.Border, c.border) << int(c.style);
    const QSize outer(696, 480);
    const QSize client = ClientSizeFromOuter(c.style, outer);
    EXPECT_EQ(client, QSize(696 - 2 * c.border, 480 - c.title - 2 * c.border)) << int(c.style);
    EXPECT_EQ(OuterSizeFromClient(c.style, client), outer) << int(c.style);
    const QRect outerRect(100, 50, 696, 480);
    const QRect clientRect = ClientRectFromOuter(c.style, outerRect);
    EXPECT_EQ(clientRect.topLeft(), QPoint(100 + c.border, 50 + c.border + c.title)) << int(c.style);
    EXPECT_EQ(OuterRectFromClient(c.style, clientRect), outerRect) << int(c.style);
  }
  // A stored size smaller than the frame still leaves a client area to show.
  EXPECT_EQ(ClientSizeFromOuter(bsSizeable, QSize(3, 10)), QSize(1, 1));
}

TEST(FormFade, StepsTargetsAndEnds) {
  struct Case {
    int alpha, stepPercent;
    std::vector<int> in;  // the values shown one step each before the target
    int target;
  };
  const Case cases[] = {
      {50, 20, {0, 51, 102}, 127},
      {100, 50, {0, 127, 254}, 255},
      // A step of 0 still moves by 1.
      {2, 0, {0, 1, 2, 3, 4}, 5},
      {0, 10, {}, 0},
      // Percentages outside 0..100 stay on the 0..255 scale instead of wrapping.
      {150, 100, {0}, 255},
      {-20, 10, {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendFromAlpha(c.alpha), c.target) << c.alpha;
    EXPECT_EQ(FadeInSteps(c.alpha, c.stepPercent), c.in) << c.alpha << " " << c.stepPercent;
  }
  // A negative step moves by 1 as well: 0, 1, ... 203 below the target 204.
  const std::vector<int> slow = FadeInSteps(80, -30);
  ASSERT_EQ(slow.size(), 204u);
  EXPECT_EQ(slow.front(), 0);
  EXPECT_EQ(slow.back(), 203);
  EXPECT_EQ(FadeStepFromPercent(0), 1);
  EXPECT_EQ(FadeStepFromPercent(2), 5);
  EXPECT_EQ(FadeStepFromPercent(1000000000), 255);
  EXPECT_EQ(FadeOutSteps(127, 20), (std::vector<int>{127, 76, 25}));
  EXPECT_EQ(FadeOutSteps(3, 0), (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(FadeOutSteps(0, 10).empty());
  EXPECT_EQ(FadeOutSteps(255, 0).size(), 255u);
}

TEST(MenuShortCuts, StoredWordsAndKeySequences) {
  struct Case {
    uint16_t word;
    const char* keys;  // portable text; empty when the word has no key
  };
  const Case cases[] = {
      {0x4000 | 'O', "Ctrl+O"},
      {0x2000 | 0x71, "Shift+F2"},
      {0x8000 | 'X', "Alt+X"},
      {0x6000 | 0x24, "Ctrl+Shift+Home"},
      {0xE000 | 0x23, "Ctrl+Alt+Shift+End"},
      {0x2E, "Del"},
      {0x2D, "Ins"},
      {0x21, "PgUp"},
      {0x22, "PgDown"},
      {0x25, "Left"},
      {0x26, "Up"},
      {0x27, "Right"},
      {0x28, "Down"},
      {0x0D, "Return"},
      {0x1B, "Esc"},
      {0x20, "Space"},
      {0x08, "Backspace"},
      {0x09, "Tab"},
      {0x70, "F1"},
      {0x87, "F24"},
      {0x31, "1"},
      {0x4000 | 0x39, "Ctrl+9"},
      {0x60, "Num+0"},
      {0x69, "Num+9"},
      {0x6B, "Num++"},
      {0x6D, "Num+-"},
      {0xBC, ","},
      {0xBD, "-"},
      {0xDE, "'"},
      {0, ""},
      {0x4000, ""},
      {0xFF, ""},
  };
  for (const Case& c : cases) {
    const QKeySequence keys = ShortCutToKeySequence(c.word);
    EXPECT_EQ(keys.toString(QKeySequence::PortableText), QString::fromLatin1(c.keys)) << std::hex << c.word;
    if (!keys.isEmpty()) {
      EXPECT_EQ(KeySequenceToShortCut(keys), c.word) << std::hex << c.word;
    }
  }
  EXPECT_EQ(KeySequenceToShortCut(QKeySequence()), 0);
  EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::Key_Enter | Qt::KeypadModifier)), 0x0D);
  EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::Key_VolumeUp)), 0);
}

}  // namespace
}  // namespace ovaro
