// The report frame dialog lists the colour box's named colours once the component kinds
// have registered, selects a frame's colour by its name, and still holds a colour that
// no name covers.
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "components/inputs/color_box.h"
#include "kinds/inputs/choice_value_settings.h"
#include "components/kind_registry.h"
#include "reporting/frame_dialog.h"

namespace ovaro {
namespace {

QStringList Names(const QComboBox& box) {
  QStringList out;
  for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
  return out;
}

// Runs the dialog on the colour, lets check look at it while it is open, then presses OK.
bool RunWithColor(TColor& color, const std::function<void(TReportFrameForm&)>& check) {
  TReportFrameForm dialog;
  int style = 0, size = 1;
  bool left = true, right = true, top = true, bottom = true;
  QTimer::singleShot(0, &dialog, [&] {
    check(dialog);
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("&OK")) button->click();
  });
  return dialog.EditReportFrame(color, style, size, left, right, top, bottom);
}

TEST(FrameColors, TheDialogListsTheColourBoxNamesAfterRegistration) {
  RegisterComponentKinds();
  TReportFrameForm dialog;
  const QComboBox& box = *dialog.ColorBox();
  const auto entries = ColorBoxEntries(cbStandardColors | cbExtendedColors | cbSystemColors | cbPrettyNames);
  // The dialog's own "Custom" row first, then the colour box's names in its order.
  ASSERT_EQ(box.count(), static_cast<int>(entries.size()) + 1);
  EXPECT_EQ(box.itemText(0), QStringLiteral("Custom"));
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    EXPECT_EQ(box.itemText(i + 1), entries[i].Name);
    EXPECT_EQ(box.itemData(i + 1).toInt(), entries[i].Color) << entries[i].Name.toStdString();
  }
  const QStringList names = Names(box);
  for (const char* name : {"Black", "Teal", "MoneyGreen", "BtnFace"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
  EXPECT_EQ(names.count(QStringLiteral("Custom")), 1) << "one custom row, whatever the colour";
  EXPECT_FALSE(names.contains(QStringLiteral("clTeal"))) << "readable names";
}

TEST(FrameColors, AFrameColourIsSelectedByNameAndAnUnnamedOneIsKept) {
  RegisterComponentKinds();
  struct Case {
    TColor color;
    const char* shown;
  };
  for (const Case& c : {Case{0x808000, "Teal"}, {clBtnFace, "BtnFace"}, {0x123456, "Custom"}}) {
    SCOPED_TRACE(c.shown);
    TColor color = c.color;
    const bool changed = RunWithColor(color, [&](TReportFrameForm& d) {
      EXPECT_EQ(d.ColorBox()->currentText(), QString::fromLatin1(c.shown));
      EXPECT_EQ(Names(*d.ColorBox()).count(QStringLiteral("Custom")), 1);
    });
    EXPECT_FALSE(changed) << "OK without a change";
    EXPECT_EQ(color, c.color);
  }
  // Picking another named colour hands that colour back.
  TColor color = 0x123456;
  EXPECT_TRUE(RunWithColor(color, [](TReportFrameForm& d) {
    d.ColorBox()->setCurrentIndex(d.ColorBox()->findText(QStringLiteral("MoneyGreen")));
  }));
  EXPECT_EQ(color, 0xC0DCC0);
}

}  // namespace
}  // namespace ovaro
