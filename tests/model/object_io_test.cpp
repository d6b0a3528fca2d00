/*
 * Tests reading and writing object records and their child trees. Each read record must get one
 * new component, made through the kind registry under its parent's component for the given form,
 * and a read must replace children, popup menu, actions and component in place. It pins the exact
 * field order of one record and shows the writer taking bounds from a live component or falling
 * back to a temporary one with the kind's defaults. It also covers unknown kinds, nested version
 * errors, failing payloads, absurd counts, nesting depth and every truncation. Each failing read
 * must show exactly one scripted box (none in web mode) and leave no component alive.
 */
#include "model/object_io.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/project_body.h"
#include "platform/error_report.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::ErrorCodeEnding;

using test::AttachTestComponent;
using test::MakeObject;
using test::TestComponentOf;

// payloadEnd, when given, receives the position where o's payload ends, which is where its child
// count begins; a failed write becomes a test failure.
QByteArray WriteObject(TKvObject& o, int64_t* payloadEnd = nullptr) {
  TMemoryStream s;
  EXPECT_TRUE(WriteKvObject(&s, o, true, payloadEnd));
  return s.Data();
}

class ObjectIo : public ::testing::Test {
 protected:
  // Reads bytes as a root record; the read must fail with exactly one box whose text
  // ends so. Returns the record as the failed read left it.
  std::unique_ptr<TKvObject> ExpectReadFails(const QByteArray& bytes, const QString& ending) {
    test::ScopedScriptedUi ui;
    TMemoryStream s(bytes);
    auto back = NewKvObject();
    EXPECT_FALSE(ReadKvObject(&s, *back, nullptr, true, &form_));
    const auto requests = ui.requests();
    EXPECT_EQ(requests.size(), 1u);
    // Guarding the index keeps a missing box a failed expectation rather than an out-of-range
    // access.
    if (!requests.empty()) {
      EXPECT_TRUE(requests[0].text.endsWith(ending)) << requests[0].text.toStdString();
    }
    return back;
  }

  test::ScopedTestKinds kinds_;
  // Passed as the form to every read, so tests can check each component was created for it.
  TFormHost form_;
};

// Calls f for the record and every record below it.
void Walk(const TKvObject& o, const std::function<void(const TKvObject&, const TKvObject*)>& f,
          const TKvObject* parent = nullptr) {
  f(o, parent);
  for (const auto& c : o.Objects) Walk(*c, f, &o);
}

TEST_F(ObjectIo, TreeWithChildrenAndPopupMenusRoundTrips) {
  auto root = test::MakeSampleRoot(6, 3);
  int64_t payloadEnd = -1;
  const QByteArray bytes = WriteObject(*root, &payloadEnd);

  // Resetting the creation counter here leaves out components made by MakeSampleRoot, so the later
  // count covers only the read.
  test::ResetTestKindCreations();
  auto back = NewKvObject();
  TMemoryStream s(bytes);
  ASSERT_TRUE(ReadKvObject(&s, *back, nullptr, true, &form_));
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_TRUE(test::SameObjectTrees(*root, *back));

  // One component per record, made through the registry, linked to its record and
  // created under its parent's component for the form.
  int records = 0;
  Walk(*back, [&](const TKvObject& o, const TKvObject* parent) {
    ++records;
    const test::TTestComponent* c = TestComponentOf(o);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->KvObject, &o);
    EXPECT_EQ(c->Kind, o.ObjectType);
    EXPECT_EQ(c->Parent, parent ? parent->ObjectControl.get() : nullptr);
    EXPECT_EQ(c->Form, &form_);
    // Child-taking was begun and ended exactly once per component, and only the root's begin call
    // saw it as the root.
    EXPECT_EQ(c->BeginCalls, 1);
    EXPECT_EQ(c->EndCalls, 1);
    EXPECT_EQ(c->BeginSawRoot, parent == nullptr);
  });
  EXPECT_EQ(test::TestKindCreations(), records);
  EXPECT_EQ(records, 9);  // root, six children, the group box's edit and label

  const TKvObject& button = *back->Objects[0];
  ASSERT_TRUE(button.PopupMenu);
  ASSERT_EQ(button.PopupMenu->Items.size(), 2u);
  EXPECT_EQ(button.PopupMenu->Items[0]->ShortCut, 0x4000 | 'C');

  // The root's payload ends where its child count begins.
  TMemoryStream at(bytes);
  // Seeking to payloadEnd must land on the int32 6, the root's child count.
  at.Seek(payloadEnd);
  EXPECT_EQ(at.ReadI32(), 6);
}

TEST_F(ObjectIo, ReadingReplacesChildrenComponentAndPopup) {
  auto source = MakeObject(otPanel, QStringLiteral("Fresh"));
  source->Objects.push_back(MakeObject(otEdit, QStringLiteral("Only")));
  const QByteArray bytes = WriteObject(*source);

  auto target = test::MakeSampleRoot(4, 1);
  target->PopupMenu = std::make_unique<TKvMenu>();
  target->PopupMenu->Items.push_back(test::MakeMenuItem(QStringLiteral("Old"), QStringLiteral("old"), TKvActions()));
  target->OnClickActions = test::MakeNestedActions(2, 2);
  ASSERT_NE(TestComponentOf(*target), nullptr);
  // The serial identifies the component that existed before the read, so a new one can be told
  // apart afterwards.
  const int oldSerial = TestComponentOf(*target)->Serial;
  const int aliveBefore = test::TestKindAlive();

  TMemoryStream s(bytes);
  ASSERT_TRUE(ReadKvObject(&s, *target, nullptr, true, &form_));
  EXPECT_EQ(target->ObjectName, QStringLiteral("Fresh"));
  EXPECT_FALSE(target->PopupMenu);  // a stored count of 0 frees the menu
  EXPECT_TRUE(target->OnClickActions.IsEmpty());
  ASSERT_EQ(target->Objects.size(), 1u);
  EXPECT_EQ(target->Objects[0]->ObjectName, QStringLiteral("Only"));
  ASSERT_NE(TestComponentOf(*target), nullptr);
  EXPECT_NE(TestComponentOf(*target)->Serial, oldSerial) << "a new component, not the one read over";
  // Root + 4 children + 2 grandchildren went, root + 1 child came.
  EXPECT_EQ(test::TestKindAlive(), aliveBefore - 7 + 2);
}

TEST_F(ObjectIo, WriterTakesLiveBoundsFromTheComponent) {
  auto o = MakeObject(otStandardButton, QStringLiteral("B"), 1, 2, 3, 4);
  test::TTestComponent* c = AttachTestComponent(*o, QStringLiteral("x"), 5);
  ASSERT_NE(c, nullptr);
  // The live bounds differ from the record's 1, 2, 3, 4, so the test can tell which source the
  // writer used.
  c->Live = TLiveBounds{40, 50, 60, 70, alRight};
  const QByteArray bytes = WriteObject(*o);
  // Writing copies the live bounds back into the record itself as well as into the bytes.
  EXPECT_EQ(o->Left, 40);
  EXPECT_EQ(o->Height, 70);
  EXPECT_EQ(o->Align, alRight);

  auto back = NewKvObject();
  TMemoryStream s(bytes);
  // Read back as a non-root record, the stored bounds are the live ones.
  ASSERT_TRUE(ReadKvObject(&s, *back, nullptr, false, &form_));
  EXPECT_EQ(back->Left, 40);
  EXPECT_EQ(back->Top, 50);
  EXPECT_EQ(back->Width, 60);
  EXPECT_EQ(back->Height, 70);
  EXPECT_EQ(back->Align, alRight);
}

TEST_F(ObjectIo, RecordWithoutComponentWritesTheKindDefaults) {
  auto o = MakeObject(otEdit, QStringLiteral("E"));
  // Reset after MakeObject so exactly one creation, the writer's temporary component, is counted.
  test::ResetTestKindCreations();
  const QByteArray bytes = WriteObject(*o);
  EXPECT_FALSE(o->ObjectControl);  // the component made for writing is not kept
  EXPECT_EQ(test::TestKindCreations(), 1);

  auto back = NewKvObject();
  TMemoryStream s(bytes);
  ASSERT_TRUE(ReadKvObject(&s, *back, nullptr, false, &form_));
  const test::TTestComponent* c = TestComponentOf(*back);
  ASSERT_NE(c, nullptr);
  // Without a component the writer stored the kind's defaults, which reading hands to the new
  // component: text Edit and the kind's number.
  EXPECT_EQ(c->Text, QStringLiteral("Edit"));
  EXPECT_EQ(c->Number, int(otEdit));
}

TEST_F(ObjectIo, FieldOrderOnDisk) {
  auto o = MakeObject(otEdit, QStringLiteral("N"), 0x11, 0x22, 0x33, 0x44);
  o->Hint = QStringLiteral("H");
  o->Enable = false;
  o->Visible = true;
  o->Align = alBottom;
  o->Locked = true;
  o->MoveHandle = false;
  o->Cursor = -2;
  AttachTestComponent(*o, QString(), 9);
  const QByteArray bytes = WriteObject(*o);
  QByteArray expected;
  auto put = [&](std::initializer_list<int> v) {
    for (int b : v) expected.append(char(b));
  };
  put({0, 0, 0, 0, 1, 0, 0, 0, 'N', 0, 1, 0, 0, 0, 'H', 0});  // version, name, hint
  // Cursor -2 takes two bytes, FE FF, little-endian.
  put({11, 0, 1, 2, 1, 0, 0xFE, 0xFF});                       // kind, enable, visible, align, locked, move, cursor
  put({0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x33, 0, 0, 0, 0x44, 0, 0, 0});
  for (int i = 0; i < 6; ++i) put({0, 0, 0, 0});  // six empty lists
  put({0, 0, 0, 0});                              // no popup items
  put({0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0});      // the test payload
  put({0, 0, 0, 0});                              // no children
  // The expected record is 16 + 8 + 16 + 24 + 4 + 12 + 4 = 84 bytes, which makes
  // kMinObjectRecordBytes 84 - 4 - 8 = 72.
  EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
  // The smallest record plus the two one-unit strings and the payload's string and int32.
  EXPECT_EQ(expected.size(), kMinObjectRecordBytes + 2 * 2 + 8);
}

TEST_F(ObjectIo, UnknownKindShowsTheUnknownTypeBox) {
  auto o = MakeObject(otPanel, QStringLiteral("P"));
  QByteArray bytes = WriteObject(*o);
  // kindAt = 4 + 6 + 4 = 14: the version, the name P as a count plus one UTF-16 unit, then the
  // empty hint's count.
  const int kindAt = 4 + (4 + 2) + 4;
  ASSERT_EQ(bytes[kindAt], char(otPanel));

  // otDBChart has no handler, as the write check below shows; 57 and 255 are further kind bytes
  // the reader must refuse.
  for (int kind : {int(otDBChart), 57, 255}) {
    SCOPED_TRACE(kind);
    bytes[kindAt] = char(kind);
    test::ScopedScriptedUi ui;
    TMemoryStream s(bytes);
    auto back = NewKvObject();
    EXPECT_FALSE(ReadKvObject(&s, *back, nullptr, true, &form_));
    // No component is made for a record whose kind can't be handled.
    EXPECT_FALSE(back->ObjectControl);
    const auto requests = ui.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, QStringLiteral("Unknown object type, maybe file version has problem."));
    EXPECT_EQ(requests[0].title, QStringLiteral("Error"));
    EXPECT_EQ(requests[0].icon, TMsgIcon::Error);
  }
  // Writing a kind without a handler fails the same way and writes no payload.
  test::ScopedScriptedUi ui;
  auto chart = MakeObject(otDBChart, QStringLiteral("C"));
  TMemoryStream s;
  EXPECT_FALSE(WriteKvObject(&s, *chart, false));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].text, QStringLiteral("Unknown object type, maybe file version has problem."));
}

TEST_F(ObjectIo, UnknownTypeBoxIsNotShownInAWebApplication) {
  test::ScopedMode web(test::ScopedMode::Web);
  auto o = MakeObject(otPanel, QStringLiteral("P"));
  QByteArray bytes = WriteObject(*o);
  // Byte 14 is the kind byte, as in the previous test.
  bytes[4 + 6 + 4] = char(otDBChart);
  test::ScopedScriptedUi ui;
  TMemoryStream s(bytes);
  auto back = NewKvObject();
  EXPECT_FALSE(ReadKvObject(&s, *back, nullptr, true, &form_));
  // In web mode the read still fails but shows no box.
  EXPECT_TRUE(ui.requests().empty());
}

TEST_F(ObjectIo, VersionOneInANestedRecordFailsTheWholeReadWithOneBox) {
  auto root = MakeObject(otPanel, QString());
  root->Objects.push_back(MakeObject(otGroupBox, QStringLiteral("G")));
  root->Objects[0]->Objects.push_back(MakeObject(otEdit, QStringLiteral("E")));
  root->Objects[0]->Objects.push_back(MakeObject(otSimpleText, QStringLiteral("L")));
  QByteArray bytes = WriteObject(*root);
  // The grandchild's record starts with the bytes "00 00 00 00 01 00 00 00 45 00" (version, name "E").
  const qsizetype at = bytes.indexOf(QByteArray("\0\0\0\0\1\0\0\0E\0", 10));
  ASSERT_GT(at, 0);
  // Only the grandchild's version becomes 1; its parents read normally until the error.
  bytes[at] = 1;

  test::ScopedScriptedUi ui;
  TMemoryStream s(bytes);
  auto back = NewKvObject();
  EXPECT_FALSE(ReadKvObject(&s, *back, nullptr, true, &form_));
  const auto requests = ui.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, QString::fromLatin1(kDataVersionErrorText));
  EXPECT_EQ(requests[0].title, QStringLiteral("Data Error"));
  // Alignment was resumed in every component that had begun taking children.
  Walk(*back, [](const TKvObject& o, const TKvObject*) {
    if (const auto* c = TestComponentOf(o)) {
      EXPECT_EQ(c->BeginCalls, c->EndCalls);
    }
  });
}

TEST_F(ObjectIo, FailingPayloadFailsTheWrite) {
  auto root = test::MakeSampleRoot(3, 1);
  // The failing payload is the group box's edit, two levels down, so the error passes up through
  // both parent writes yet gives one box.
  TestComponentOf(*root->Objects[1]->Objects[0])->FailSave = true;
  test::ScopedScriptedUi ui;
  TMemoryStream s;
  EXPECT_FALSE(WriteKvObject(&s, *root, true));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.endsWith(QStringLiteral("/%1).").arg(test::kCodeTestKindSave)));
}

TEST_F(ObjectIo, AbsurdChildCountFailsWithoutAllocating) {
  auto o = MakeObject(otPanel, QString());
  QByteArray bytes = WriteObject(*o);
  // A leaf record ends with its child count, so its last 4 bytes become the largest positive
  // int32.
  bytes.replace(bytes.size() - 4, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
  // The empty children show the count was refused before any child slot was made.
  EXPECT_TRUE(ExpectReadFails(bytes, ErrorCodeEnding(kErrBadCount, kCodeObjectRead))->Objects.empty());
}

TEST_F(ObjectIo, NestingIsCappedOnBothSides) {
  {
    auto ok = test::MakeNestedPanels(kMaxNestingDepth + 1);
    const QByteArray bytes = WriteObject(*ok);
    TMemoryStream s(bytes);
    auto back = NewKvObject();
    // A chain kMaxNestingDepth + 1 panels deep is the deepest that both writes and reads.
    EXPECT_TRUE(ReadKvObject(&s, *back, nullptr, true, &form_));
  }
  {
    test::ScopedScriptedUi ui;
    auto deep = test::MakeNestedPanels(kMaxNestingDepth + 2);
    TMemoryStream s;
    // One level deeper already fails on the write side, reported with the write code.
    EXPECT_FALSE(WriteKvObject(&s, *deep, true));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.endsWith(
        ErrorCodeEnding(kErrNesting, kCodeObjectWrite)));
  }
  {
    // Built by hand from one leaf record: each level's child count 1, then the next.
    auto leaf = MakeObject(otPanel, QStringLiteral("P"));
    const QByteArray one = WriteObject(*leaf);
    // head is the leaf without its trailing zero child count, so each head plus a count of 1
    // becomes the parent of what follows; kMaxNestingDepth + 3 heads and the full leaf make a
    // chain kMaxNestingDepth + 4 records deep.
    const QByteArray head = one.left(one.size() - 4);
    QByteArray bytes;
    for (int i = 0; i < kMaxNestingDepth + 3; ++i) bytes += head + QByteArray("\1\0\0\0", 4);
    bytes += one;
    ExpectReadFails(bytes, ErrorCodeEnding(kErrNesting, kCodeObjectRead));
  }
}

TEST_F(ObjectIo, EveryTruncationFailsCleanly) {
  auto root = test::MakeSampleRoot(4, 2);
  const QByteArray bytes = WriteObject(*root);
  // Taken after writing, so only components made by the failed reads could change it.
  const int aliveBefore = test::TestKindAlive();
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    test::ScopedScriptedUi ui;
    TMemoryStream s(bytes.left(n));
    // back is freed at the end of each pass, so the final count shows nothing a failed read made
    // outlived its record.
    auto back = NewKvObject();
    ASSERT_FALSE(ReadKvObject(&s, *back, nullptr, true, &form_));
    ASSERT_EQ(ui.requests().size(), 1u);
  }
  EXPECT_EQ(test::TestKindAlive(), aliveBefore);  // nothing leaked from the failed reads
}

}  // namespace
}  // namespace ovaro
