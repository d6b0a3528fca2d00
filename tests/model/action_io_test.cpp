/*
 * Checks the binary form of action records and action lists written by WriteAction and
 * WriteActions and read by ReadAction and ReadActions, plus the hint strings that carry a packed
 * list after a name. Golden bytes pin the layout, and round trips are compared with SameActions.
 * Damaged input must fail with exactly one box, captured by test::ScopedScriptedUi: a version
 * other than zero, absurd counts, nesting past kMaxNestingDepth, truncation at any length, or a
 * null stream. The writer is held to the same nesting cap as the reader.
 */
#include "model/action_io.h"

#include <gtest/gtest.h>

#include "model/project_body.h"
#include "platform/error_report.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::Bytes;
using test::ErrorCodeEnding;

using test::MakeAction;
using test::MakeNestedActions;
using test::SameActions;

// Serialises a list for the other tests. A failed write is flagged by the EXPECT, but the possibly
// partial bytes are still returned so the caller's own checks run.
QByteArray WriteList(const TKvActions& list) {
  TMemoryStream s;
  EXPECT_TRUE(WriteActions(&s, list));
  return s.Data();
}

// The text of the one box a failed read showed; fails the test unless exactly one.
QString OnlyBox(const test::ScopedScriptedUi& ui) {
  const auto requests = ui.requests();
  EXPECT_EQ(requests.size(), 1u);
  // Returning an empty string when no box was shown makes a following endsWith check fail too,
  // instead of reading a missing element.
  return requests.empty() ? QString() : requests.front().text;
}

TEST(ActionIo, ActionRecordGoldenBytes) {
  TKvAction a;
  a.Command = ctShowForm;
  a.Param1 = QStringLiteral("F");
  a.OptionBool = true;
  a.OptionInt = 0x01020304;
  a.Actions2.Actions.push_back(MakeAction(ctExit));
  TMemoryStream s;
  ASSERT_TRUE(WriteAction(&s, a));
  const QByteArray expected = Bytes({0, 0, 0, 0,                    // version
                                     11,                            // ctShowForm
                                     1, 0, 0, 0, 'F', 0,            // Param1
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // Param2..4
                                     1,                             // OptionBool
                                     4, 3, 2, 1,                    // OptionInt
                                     0, 0, 0, 0,                    // Actions1: empty
                                     1, 0, 0, 0,                    // Actions2: one action
                                     0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0});
  // Comparing hex text rather than raw arrays makes a failure print the differing bytes readably.
  EXPECT_EQ(s.Data().toHex(' '), expected.toHex(' '));

  TMemoryStream in(expected);
  TKvAction back;
  ASSERT_TRUE(ReadAction(&in, back));
  // The reader must consume exactly the bytes the writer produced, with nothing left over.
  EXPECT_EQ(in.Position(), expected.size());
  TKvActions one, other;
  // SameActions compares lists, so each single action is cloned into a one-element list first.
  one.Actions.push_back(a.Clone());
  other.Actions.push_back(back.Clone());
  EXPECT_TRUE(SameActions(one, other));
}

TEST(ActionIo, ListsNestedThreeDeepRoundTrip) {
  const TKvActions list = MakeNestedActions(3, 3);
  ASSERT_EQ(test::ActionDepth(list), 3);
  TMemoryStream s(WriteList(list));
  TKvActions back;
  // The stale action placed in back beforehand checks that ReadActions replaces the list's
  // contents rather than appending; the count comparison below would catch a leftover.
  back.Actions.push_back(MakeAction(ctExit, QStringLiteral("stale")));
  ASSERT_TRUE(ReadActions(&s, back));
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_TRUE(SameActions(list, back));
  EXPECT_EQ(test::CountActions(back), test::CountActions(list));
  EXPECT_EQ(test::ActionDepth(back), 3);
  // Characters outside the basic plane survive as two code units.
  EXPECT_EQ(back.Actions[0]->Param4, QStringLiteral("\u03A9 \U0001D11E"));
}

TEST(ActionIo, VersionOneInANestedRecordShowsOneDataErrorBox) {
  TKvActions list;
  list.Actions.push_back(MakeAction(ctIfThenElse));
  list.Actions[0]->Actions1.Actions.push_back(MakeAction(ctMessage, QStringLiteral("hi")));
  QByteArray bytes = WriteList(list);
  // list count (4) + the outer action up to its Actions1 (26) + Actions1's count (4)
  const int nestedVersionAt = 4 + 26 + 4;
  // Guards the computed offset. If the layout shifted, the four bytes there would not be the
  // nested record's zero version, and the test would be patching the wrong field.
  ASSERT_EQ(bytes.mid(nestedVersionAt, 4), QByteArray(4, '\0'));
  bytes[nestedVersionAt] = 1;

  test::ScopedScriptedUi ui;
  TMemoryStream s(bytes);
  TKvActions back;
  // The failure is one level below the top list, yet only one box may appear, so the nested read's
  // report is not repeated by the outer one.
  EXPECT_FALSE(ReadActions(&s, back));
  const auto requests = ui.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, QStringLiteral("Invalid data, maybe software version problem."));
  EXPECT_EQ(requests[0].title, QStringLiteral("Data Error"));
  EXPECT_EQ(requests[0].icon, TMsgIcon::Information);
}

TEST(ActionIo, FailingActionLeavesTheRestAllocatedAndEmpty) {
  TKvActions list;
  for (int i = 0; i < 3; ++i) list.Actions.push_back(MakeAction(ctMessage, QStringLiteral("m%1").arg(i)));
  QByteArray bytes = WriteList(list);
  const int recordSize = 26 + 2 * 2;  // each Param1 has two code units
  bytes[4 + recordSize] = 1;          // the second action's version

  test::ScopedScriptedUi ui;
  TMemoryStream s(bytes);
  TKvActions back;
  EXPECT_FALSE(ReadActions(&s, back));
  // After a failed record the list still holds all three entries. Those read before the failure
  // keep their data, and the rest stay as empty actions.
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Actions[0]->Param1, QStringLiteral("m0"));
  EXPECT_TRUE(back.Actions[1]->Param1.isEmpty());
  EXPECT_TRUE(back.Actions[2]->Param1.isEmpty());
  EXPECT_EQ(ui.requests().size(), 1u);
}

TEST(ActionIo, AbsurdCountFailsWithoutAllocating) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The top count is the largest positive int, and four 0xFF bytes read as a signed int give -1.
  // The nested case overwrites the ctLoop action's Actions1 count at 4 + 26 = 30. Each must be
  // refused with kErrBadCount under the list-read code before any entries are made.
  const Case cases[] = {
      {"top count", Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
      {"negative count", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"nested count", WriteList([] {
         TKvActions l;
         l.Actions.push_back(MakeAction(ctLoop));
         return l;
       }()).replace(30, 4, Bytes({0xFF, 0xFF, 0xFF, 0x7F}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    TMemoryStream s(c.bytes);
    TKvActions back;
    EXPECT_FALSE(ReadActions(&s, back));
    EXPECT_TRUE(OnlyBox(ui).endsWith(ErrorCodeEnding(kErrBadCount, kCodeActionListRead)));
  }
}

// Bytes of levels action lists, each holding one action whose Actions1 is the next.
QByteArray DeepListBytes(int levels) {
  const QByteArray action = Bytes({0, 0, 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Each level adds a count of one and a 26-byte action prefix. One zero count then ends the
  // innermost Actions1, and the tail supplies each level's zero Actions2 count. For example, 2
  // levels give 2 * (4 + 26) + 4 + 2 * 4 = 72 bytes.
  QByteArray head, tail;
  for (int i = 0; i < levels; ++i) {
    head += Bytes({1, 0, 0, 0}) + action;
    tail += Bytes({0, 0, 0, 0});  // Actions2 of that level
  }
  return head + Bytes({0, 0, 0, 0}) + tail;
}

TEST(ActionIo, NestingIsCappedOnBothSides) {
  {
    TMemoryStream s(DeepListBytes(kMaxNestingDepth));
    TKvActions back;
    ASSERT_TRUE(ReadActions(&s, back));
    EXPECT_EQ(test::ActionDepth(back), kMaxNestingDepth);
  }
  {
    test::ScopedScriptedUi ui;
    // Five levels past the cap must be refused with kErrNesting, while exactly kMaxNestingDepth
    // levels read above.
    TMemoryStream s(DeepListBytes(kMaxNestingDepth + 5));
    TKvActions back;
    EXPECT_FALSE(ReadActions(&s, back));
    EXPECT_TRUE(OnlyBox(ui).endsWith(ErrorCodeEnding(kErrNesting, kCodeActionListRead)));
  }
  {
    // The writer refuses what the reader would refuse, so no unreadable file is saved.
    test::ScopedScriptedUi ui;
    const TKvActions deep = MakeNestedActions(kMaxNestingDepth + 2, 1);
    TMemoryStream s;
    EXPECT_FALSE(WriteActions(&s, deep));
    EXPECT_TRUE(OnlyBox(ui).endsWith(ErrorCodeEnding(kErrNesting, kCodeActionListWrite)));
  }
}

TEST(ActionIo, EveryTruncationFailsWithOneBox) {
  const QByteArray bytes = WriteList(MakeNestedActions(3, 2));
  // Every prefix, from zero bytes up to one short of the whole, must fail with exactly one box. So
  // no partial stream is accepted, and no nested failure is reported twice.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    test::ScopedScriptedUi ui;
    TMemoryStream s(bytes.left(n));
    TKvActions back;
    ASSERT_FALSE(ReadActions(&s, back));
    ASSERT_EQ(ui.requests().size(), 1u);
  }
}

TEST(ActionIo, NilStreamFails) {
  test::ScopedScriptedUi ui;
  TKvActions list = MakeNestedActions(1, 1);
  EXPECT_FALSE(WriteActions(nullptr, list));
  EXPECT_FALSE(ReadActions(nullptr, list));
  // Reading from a null stream still empties the list it was given, and each of the two calls
  // shows its own box.
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(ui.requests().size(), 2u);
}

TEST(PackedHint, LayoutIsNameMarkerListThenZeroes) {
  const TKvActions list = MakeNestedActions(2, 2);
  const QByteArray serialised = WriteList(list);
  const qsizetype n = serialised.size();
  QString hint;
  ASSERT_TRUE(PackActionsIntoHint(QStringLiteral("mnuOpen"), list, hint));
  // The hint is the 7 name characters, one marker unit, then n code units for an n-byte serialised
  // list.
  ASSERT_EQ(hint.size(), 7 + 1 + n);
  EXPECT_EQ(hint.left(7), QStringLiteral("mnuOpen"));
  EXPECT_EQ(hint.at(7).unicode(), 0x0001);
  // The block's storage as it is stored: little-endian code units.
  QByteArray block;
  // Each unit is split low byte first. The assertions below require the list's bytes to fill the
  // first n/2 units, two per unit, with the remaining units zero; for n = 8 that is 8 units, 4
  // carrying data.
  for (qsizetype i = 8; i < hint.size(); ++i) {
    block.append(char(hint.at(i).unicode() & 0xFF));
    block.append(char(hint.at(i).unicode() >> 8));
  }
  ASSERT_EQ(block.size(), 2 * n);
  EXPECT_EQ(block.left(n), serialised);
  EXPECT_EQ(block.mid(n), QByteArray(n, '\0'));

  TKvActions back;
  ASSERT_TRUE(UnpackActionsFromHint(hint, back));
  EXPECT_TRUE(SameActions(list, back));
  EXPECT_EQ(GetHintText(hint), QStringLiteral("mnuOpen"));
}

TEST(PackedHint, EmptyListAndMarkerInName) {
  QString hint;
  ASSERT_TRUE(PackActionsIntoHint(QStringLiteral("a\u0001b"), TKvActions(), hint));
  // The marker cannot be part of a name; the empty list is its four count bytes.
  EXPECT_EQ(hint, QStringLiteral("ab") + QChar(1) + QString(4, QChar(0)));
  TKvActions back = MakeNestedActions(1, 1);
  // Unpacking the empty list must clear the action back held beforehand.
  EXPECT_TRUE(UnpackActionsFromHint(hint, back));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(GetHintText(hint), QStringLiteral("ab"));
}

TEST(PackedHint, HintsThatCarryNoUsableList) {
  struct Case {
    const char* name;
    QString hint;
    QString text;  // GetHintText
    int boxes;     // a damaged block is reported, a plain hint is not
  };
  // "short block" has one unit, which is two bytes and too few for the four-byte count. In "count
  // past block" the units 5 and 0 give a count of 5 with no records after it. A plain hint without
  // the marker yields empty text, not the whole hint.
  const Case cases[] = {
      {"empty", QString(), QString(), 0},
      {"plain hint", QStringLiteral("Opens a file"), QString(), 0},
      {"marker, no block", QStringLiteral("name") + QChar(1), QStringLiteral("name"), 1},
      {"short block", QStringLiteral("name") + QChar(1) + QChar(0x0101), QStringLiteral("name"), 1},
      {"count past block", QStringLiteral("n") + QChar(1) + QChar(5) + QChar(0), QStringLiteral("n"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    TKvActions back = MakeNestedActions(1, 1);
    EXPECT_FALSE(UnpackActionsFromHint(c.hint, back));
    // Every failing hint also leaves the prefilled list emptied.
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_EQ(GetHintText(c.hint), c.text);
    EXPECT_EQ(int(ui.requests().size()), c.boxes);
  }
}

}  // namespace
}  // namespace ovaro
