/*
 * Tests the binary readers and writers for status panels and menu items. It checks the exact bytes
 * of one panel, round trips of nested menus with shortcuts, radio groups, bitmaps and actions
 * packed into hints, and reading into a null target to skip a record. Damaged input, every
 * truncation and too-deep nesting must each fail with exactly one scripted message box whose text
 * ends with the expected error and location codes. Several cases corrupt bytes at offsets computed
 * from the layout of a small written menu.
 */
#include "model/menu_io.h"

#include <gtest/gtest.h>

#include "model/action_io.h"
#include "model/project_body.h"
#include "platform/error_report.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::Bytes;
using test::ErrorCodeEnding;

using test::MakeMenuItem;
using test::MakeNestedActions;

// Writes a whole item list, a count followed by each item, and returns the bytes; a failed write
// becomes a test failure here instead of a return value.
QByteArray WriteItems(const TKvMenuItems& items) {
  TMemoryStream s;
  EXPECT_TRUE(WriteMenuItemList(s, items));
  return s.Data();
}

TEST(StatusPanelIo, GoldenBytesAndRoundTrip) {
  const TKvStatusPanel panel{spaCenter, QStringLiteral("Ok"), 120};
  TMemoryStream s;
  ASSERT_TRUE(WriteStatusPanel(&s, panel));
  const QByteArray expected = Bytes({0, 0, 0, 0, 2, 2, 0, 0, 0, 'O', 0, 'k', 0, 120, 0, 0, 0});
  // Comparing as spaced hex makes a mismatch show which byte differs.
  EXPECT_EQ(s.Data().toHex(' '), expected.toHex(' '));

  s.Seek(0);
  TKvStatusPanel back;
  ASSERT_TRUE(ReadStatusPanel(&s, &back));
  EXPECT_EQ(back.Alignment, spaCenter);
  EXPECT_EQ(back.Text, QStringLiteral("Ok"));
  EXPECT_EQ(back.Width, 120);

  // A nil panel reads the record and drops it.
  s.Seek(0);
  // A null target still consumes the full record, as the position reaching the end shows, so a
  // caller can skip a panel.
  EXPECT_TRUE(ReadStatusPanel(&s, nullptr));
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(StatusPanelIo, DamagedRecords) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
  };
  // Each case gives the whole box text: the system message for the error, a space, then the code
  // ending. A text count of 9 with one unit left is a bad count, while a short width is plain
  // truncation.
  const Case cases[] = {
      {"version 1", Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}), QString::fromLatin1(kDataVersionErrorText)},
      {"text past the end", Bytes({0, 0, 0, 0, 0, 9, 0, 0, 0, 'a', 0}),
       SystemErrorMessage(kErrBadCount) + QStringLiteral(" ") + ErrorCodeEnding(kErrBadCount, kCodeStatusPanelRead)},
      {"no width", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0}),
       SystemErrorMessage(kErrTruncated) + QStringLiteral(" ") + ErrorCodeEnding(kErrTruncated, kCodeStatusPanelRead)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    TMemoryStream s(c.bytes);
    TKvStatusPanel p;
    EXPECT_FALSE(ReadStatusPanel(&s, &p));
    const auto requests = ui.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, c.text);
  }
}

TEST(MenuItemIo, NestedMenusWithShortcutsRadioGroupsAndBitmapRoundTrip) {
  TKvMenu menu;
  test::FillSampleMenu(menu, 3);
  TMemoryStream s(WriteItems(menu.Items));
  TKvMenuItems back;
  // The stale item must be gone after the read, so ReadMenuItemList replaces the list rather than
  // appending to it.
  back.push_back(MakeMenuItem(QStringLiteral("Stale"), QStringLiteral("stale"), TKvActions()));
  ASSERT_TRUE(ReadMenuItemList(s, back));
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_TRUE(test::SameMenuItems(menu.Items, back));

  const TKvMenuItem& file = *back[0];
  const TKvMenuItem& open = *file.Items[0];
  EXPECT_EQ(open.ShortCut, 0x4000 | 'O');
  EXPECT_TRUE(open.Default);
  EXPECT_EQ(open.Bitmap.ClassName(), QStringLiteral("TBitmap"));
  EXPECT_EQ(open.Bitmap.Data(), test::MakeBitmapPicture().Data());
  EXPECT_EQ(file.Items[1]->Items.size(), 2u);                 // Recent: One, Two
  EXPECT_EQ(file.Items[1]->Items[1]->ShortCut, 0x2000 | 0x71);  // Shift+F2
  EXPECT_EQ(file.Items[3]->ShortCut, 0x8000 | 'X');
  EXPECT_FALSE(file.Items[4]->Visible);
  EXPECT_FALSE(file.Items[4]->Enabled);
  const TKvMenuItem& view = *back[1];
  ASSERT_EQ(view.Items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(view.Items[i]->RadioItem);
    EXPECT_EQ(view.Items[i]->GroupIndex, 7);
    EXPECT_TRUE(view.Items[i]->AutoCheck);
    // Only the second item of the radio group comes back checked.
    EXPECT_EQ(view.Items[i]->Checked, i == 1);
  }

  // The item's actions come back out of its hint.
  TKvActions actions;
  ASSERT_TRUE(UnpackActionsFromHint(open.Hint, actions));
  EXPECT_TRUE(test::SameActions(actions, MakeNestedActions(3, 2, QStringLiteral("open"))));
  // GetHintText drops the packed actions, leaving only the plain hint text.
  EXPECT_EQ(GetHintText(open.Hint), QStringLiteral("mnuOpen"));
}

TEST(MenuItemIo, NilItemReadsAndDiscardsTheWholeSubtree) {
  TKvMenu menu;
  test::FillSampleMenu(menu, 2);
  TMemoryStream s;
  ASSERT_TRUE(WriteMenuItem(&s, *menu.Items[0]));
  s.WriteI32(0x5A5A5A5A);  // what follows the record
  s.Seek(0);
  // Reading into nullptr must consume the item and all its sub-items, so the sentinel written
  // after the record is the next int32 read.
  ASSERT_TRUE(ReadMenuItem(&s, nullptr));
  EXPECT_EQ(s.ReadI32(), 0x5A5A5A5A);
}

TEST(MenuItemIo, DamagedItemsFailWithOneBox) {
  TKvMenuItems items;
  items.push_back(MakeMenuItem(QStringLiteral("Top"), QStringLiteral("t"), TKvActions()));
  items[0]->Items.push_back(MakeMenuItem(QStringLiteral("Sub"), QStringLiteral("s"), TKvActions()));
  const QByteArray good = WriteItems(items);
  // list count, then the top item: version, caption "Top", hint "t" + marker + 4 units
  const int topFixed = 4 + (4 + 6) + (4 + 2 * 6) + 2 + 7;
  // Worked offsets: topFixed = 4 + 10 + 16 + 2 + 7 = 39, so topPicture = 43, the sub-item count is
  // at 47, the sub-item's version at 51 and its picture at 51 + 39 = 90.
  const int topPicture = 4 + topFixed;
  const int subCountAt = topPicture + 4;
  const int subVersionAt = subCountAt + 4;
  const int subPictureAt = subVersionAt + 4 + (4 + 6) + (4 + 2 * 6) + 2 + 7;
  // Checks that the computed offset lands on the count of 1, so a change to the layout fails here
  // instead of corrupting the wrong bytes.
  ASSERT_EQ(good.mid(subCountAt, 4), Bytes({1, 0, 0, 0}));

  struct Case {
    const char* name;
    QByteArray bytes;
    QString ending;
  };
  QByteArray version = good, count = good, picture = good;
  // Makes the sub-item's version 1 while the top item stays valid.
  version[subVersionAt] = 1;
  // Replaces the count of 1 with the largest positive int32.
  count.replace(subCountAt, 4, Bytes({0xFF, 0xFF, 0xFF, 0x7F}));
  // A picture class no reader knows: "TX" with a size.
  picture = good.left(subPictureAt) + Bytes({2, 0, 0, 0, 'T', 0, 'X', 0, 1, 0, 0, 0, 0}) + good.mid(subPictureAt + 4);
  const Case cases[] = {
      {"version 1 in a sub-item", version, QString::fromLatin1(kDataVersionErrorText)},
      {"absurd sub-item count", count, ErrorCodeEnding(kErrBadCount, kCodeMenuItemRead)},
      {"unknown bitmap class", picture,
       ErrorCodeEnding(kErrUnknownClass, kCodePictureRead)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    TMemoryStream s(c.bytes);
    TKvMenuItems back;
    EXPECT_FALSE(ReadMenuItemList(s, back));
    const auto requests = ui.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Only the ending is compared, since the start of the text depends on the error.
    EXPECT_TRUE(requests[0].text.endsWith(c.ending)) << requests[0].text.toStdString();
  }
}

TEST(MenuItemIo, EveryTruncationFailsWithOneBox) {
  TKvMenu menu;
  test::FillSampleMenu(menu, 1);
  TMemoryStream whole;
  ASSERT_TRUE(WriteMenuItem(&whole, *menu.Items[0]));
  const QByteArray bytes = whole.Data();
  // Every prefix of one written item, from 0 bytes to one byte short, must fail with one box.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    test::ScopedScriptedUi ui;
    TMemoryStream s(bytes.left(n));
    TKvMenuItem item;
    ASSERT_FALSE(ReadMenuItem(&s, &item));
    ASSERT_EQ(ui.requests().size(), 1u);
  }
}

TEST(MenuItemIo, NestingIsCapped) {
  // Builds a chain of depth items, each the only sub-item of the one above.
  auto chain = [](int depth) {
    auto top = std::make_unique<TKvMenuItem>();
    TKvMenuItem* at = top.get();
    for (int i = 1; i < depth; ++i) {
      at->Items.push_back(std::make_unique<TKvMenuItem>());
      at = at->Items.back().get();
    }
    return top;
  };
  {
    TMemoryStream s;
    // A chain of kMaxNestingDepth + 1 items is the deepest that both writes and reads.
    ASSERT_TRUE(WriteMenuItem(&s, *chain(kMaxNestingDepth + 1)));
    s.Seek(0);
    TKvMenuItem back;
    EXPECT_TRUE(ReadMenuItem(&s, &back));
  }
  {
    test::ScopedScriptedUi ui;
    TMemoryStream s;
    // One level deeper is already refused by the writer, reported with the write code.
    EXPECT_FALSE(WriteMenuItem(&s, *chain(kMaxNestingDepth + 2)));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.endsWith(
        ErrorCodeEnding(kErrNesting, kCodeMenuItemWrite)));
  }
  {
    // Bytes nested one level too deep, built by hand: each item holds the next.
    const QByteArray fixedPart = Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    QByteArray bytes;
    // Each level is the fixed fields followed by a sub-item count of 1, repeated kMaxNestingDepth
    // + 2 times; the expected nesting ending shows the depth check fires before the short tail
    // could count as truncation.
    for (int i = 0; i < kMaxNestingDepth + 2; ++i) bytes += fixedPart + Bytes({1, 0, 0, 0});
    bytes += Bytes({0, 0, 0, 0});
    test::ScopedScriptedUi ui;
    TMemoryStream s(bytes);
    TKvMenuItem back;
    EXPECT_FALSE(ReadMenuItem(&s, &back));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.endsWith(
        ErrorCodeEnding(kErrNesting, kCodeMenuItemRead)));
  }
}

}  // namespace
}  // namespace ovaro
