/*
 * Tests the form stream: a form host's settings and root object tree are written with SaveToStream
 * or WriteFormStream and read back with LoadFromStream, along with the action and object offsets
 * the writer records. It also tests the record-level helpers SaveToFormData, LoadFormData and
 * BuildObjectInfo. Reads are checked to consume exactly the written bytes and to replace what the
 * target already held. They are also checked to fail on truncated or damaged input with exactly
 * one scripted message box. LoadFormData is run both with the stream held in the record and
 * through the loader installed by SetFormAtLoader, which the fixture clears after every test.
 */
#include "model/form_stream.h"

#include <gtest/gtest.h>

#include "model/action_io.h"
#include "model/object_io.h"
#include "model/project_body.h"
#include "platform/error_report.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"
#include "support/test_form_host.h"

namespace ovaro {
namespace {

using test::ErrorCodeEnding;

using test::TTestFormHost;

class FormStream : public ::testing::Test {
 protected:
  // Clearing the loader after each test stops a callback installed by one test, which captures
  // that test's locals by reference, from being called by a later one.
  void TearDown() override { SetFormAtLoader(nullptr); }
  test::ScopedTestKinds kinds_;
};

// Gives the form sample settings and a sample root with four children, so the menu, status panels,
// action lists and nested objects all reach the stream.
void FillSampleForm(TTestFormHost& form, const QString& caption) {
  test::FillSampleSettings(form.Settings, caption, 2);
  form.Root = test::MakeSampleRoot(4, 2);
}

TEST_F(FormStream, SettingsAndObjectsRoundTrip) {
  TTestFormHost source;
  FillSampleForm(source, QStringLiteral("Orders"));
  TMemoryStream s;
  TFormStreamOffsets offsets;
  // The offsets argument receives where the actions and objects sections start; here only saving
  // with it supplied is checked.
  ASSERT_TRUE(source.SaveToStream(&s, &offsets));

  TTestFormHost back;
  s.Seek(0);
  ASSERT_TRUE(back.LoadFromStream(&s, false));
  // Position equal to size shows the reader consumed exactly the bytes the writer produced,
  // neither stopping short nor running past.
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_TRUE(test::SameSettings(source.Settings, back.Settings));
  EXPECT_TRUE(test::SameObjectTrees(*source.Root, *back.Root));
  // The root's component was made for the form, as the root of the tree.
  const test::TTestComponent* root = test::TestComponentOf(*back.Root);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Form, &back);
  EXPECT_TRUE(root->BeginSawRoot);
}

TEST_F(FormStream, RecordedOffsetsAreRelativeToTheFormStream) {
  TTestFormHost form;
  FillSampleForm(form, QStringLiteral("F"));
  // A lead of 0 and a lead of 13 filler bytes must give the same offsets, so a reader adds the
  // lead itself: with lead 13 the actions lists are found at 13 + ActionsPosition.
  for (int lead : {0, 13}) {
    SCOPED_TRACE(lead);
    TMemoryStream s;
    s.WriteBytes(QByteArray(lead, '\x5A'));  // whatever comes before the form in a file
    TFormStreamOffsets offsets;
    ASSERT_TRUE(WriteFormStream(&s, form.Settings, *form.Root, nullptr, &offsets));
    // Everything after the lead equals a form stream written on its own, so the lead changes no
    // byte of the form.
    EXPECT_EQ(s.Data().mid(lead), test::FormStreamBytes(form.Settings, *form.Root));

    // The web runtime reads the two lists at the actions offset...
    s.Seek(lead + offsets.ActionsPosition);
    TKvActions onShow, onClose;
    ASSERT_TRUE(ReadActions(&s, onShow));
    ASSERT_TRUE(ReadActions(&s, onClose));
    EXPECT_TRUE(test::SameActions(onShow, form.Settings.OnShowActions));
    EXPECT_TRUE(test::SameActions(onClose, form.Settings.OnCloseActions));

    // ...and the root's children at the objects offset.
    s.Seek(lead + offsets.ObjectsPosition);
    // The objects section starts with an int32 count of the root's children, each then stored as a
    // full object record.
    const int32_t count = s.ReadI32();
    ASSERT_EQ(count, int32_t(form.Root->Objects.size()));
    for (int32_t i = 0; i < count; ++i) {
      auto child = NewKvObject();
      ASSERT_TRUE(ReadKvObject(&s, *child, nullptr, false, nullptr));
      EXPECT_TRUE(test::SameObjectTrees(*child, *form.Root->Objects[i]));
    }
    // The child records are the last part of the form stream, so reading them leaves nothing
    // after.
    EXPECT_EQ(s.Position(), s.Size());
  }
}

TEST_F(FormStream, ReadingRebuildsTheMainMenuAndStatusBar) {
  TTestFormHost plain;  // no menu, no panels
  plain.Root->ObjectName.clear();
  TMemoryStream empty;
  ASSERT_TRUE(plain.SaveToStream(&empty, nullptr));

  TTestFormHost sample;
  FillSampleForm(sample, QStringLiteral("S"));
  TMemoryStream full;
  ASSERT_TRUE(sample.SaveToStream(&full, nullptr));

  TTestFormHost form;
  form.Settings.MainMenu.Items.push_back(
      test::MakeMenuItem(QStringLiteral("Stale"), QStringLiteral("stale"), TKvActions()));
  // The stale menu item and panel show that loading replaces these lists rather than appending:
  // afterwards the menu holds the sample's 2 items, not 3, and there are 3 panels, not 4.
  form.Settings.StatusPanels.push_back({spaLeft, QStringLiteral("stale"), 10});

  full.Seek(0);
  ASSERT_TRUE(form.LoadFromStream(&full, false));
  ASSERT_EQ(form.Settings.MainMenu.Items.size(), 2u);
  EXPECT_EQ(form.Settings.MainMenu.Items[0]->Caption, QStringLiteral("&File"));
  EXPECT_TRUE(test::SameMenuItems(form.Settings.MainMenu.Items, sample.Settings.MainMenu.Items));
  EXPECT_EQ(form.Settings.StatusPanels.size(), 3u);

  empty.Seek(0);
  // Loading a stream saved from a form with no menu, panels or children clears all three, so
  // nothing from the previous load survives.
  ASSERT_TRUE(form.LoadFromStream(&empty, false));
  EXPECT_TRUE(form.Settings.MainMenu.Items.empty());
  EXPECT_TRUE(form.Settings.StatusPanels.empty());
  EXPECT_TRUE(form.Root->Objects.empty());
}

TEST_F(FormStream, EveryTruncationFailsWithOneBox) {
  TTestFormHost form;
  test::FillSampleSettings(form.Settings, QStringLiteral("T"), 1);
  form.Root = test::MakeSampleRoot(3, 1);
  const QByteArray bytes = test::FormStreamBytes(form.Settings, *form.Root);
  ASSERT_FALSE(bytes.isEmpty());
  // Every prefix from 0 bytes up to one byte short must be refused and reported by exactly one
  // box, not one box per nested reader that sees the failure.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    test::ScopedScriptedUi ui;
    TMemoryStream s(bytes.left(n));
    TTestFormHost back;
    ASSERT_FALSE(back.LoadFromStream(&s, false));
    ASSERT_EQ(ui.requests().size(), 1u);
  }
}

TEST_F(FormStream, DamagedFormStreams) {
  TTestFormHost form;
  FillSampleForm(form, QStringLiteral("D"));
  TFormStreamOffsets offsets;
  const QByteArray good = test::FormStreamBytes(form.Settings, *form.Root, &offsets);

  struct Case {
    const char* name;
    QByteArray bytes;
    QString ending;
  };
  QByteArray version = good, objects = good;
  // The first byte is the low byte of the leading version, so this makes version 1, which is
  // rejected with the data-version text.
  version[0] = 1;
  // Writes the largest positive int32, little-endian, over the root's child count, which the
  // reader must refuse as a bad count.
  objects.replace(offsets.ObjectsPosition, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
  const Case cases[] = {
      {"version 1", version, QString::fromLatin1(kDataVersionErrorText)},
      {"absurd child count", objects, ErrorCodeEnding(kErrBadCount, kCodeObjectRead)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedUi ui;
    TMemoryStream s(c.bytes);
    TTestFormHost back;
    EXPECT_FALSE(back.LoadFromStream(&s, false));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.endsWith(c.ending)) << ui.requests()[0].text.toStdString();
  }
}

TEST_F(FormStream, SaveToFormDataStoresTheFormIntoItsRecord) {
  TTestFormHost form;
  FillSampleForm(form, QStringLiteral("Customer"));
  form.Color = clWhite;
  form.DataChanged = true;
  TFormData record;
  // A successful store clears DataChanged and fills the record with the stream bytes, both
  // offsets, the caption, the colour and a name-and-kind tree of the objects.
  ASSERT_TRUE(SaveToFormData(form, record));
  EXPECT_FALSE(form.DataChanged);
  ASSERT_TRUE(record.FormInfoData);
  TFormStreamOffsets offsets;
  EXPECT_EQ(record.FormInfoData->Data(), test::FormStreamBytes(form.Settings, *form.Root, &offsets));
  EXPECT_EQ(record.WebFormObjectsPosition, offsets.ObjectsPosition);
  EXPECT_EQ(record.WebFormActionsPosition, offsets.ActionsPosition);
  EXPECT_EQ(record.WebFormCaption, QStringLiteral("Customer"));
  EXPECT_EQ(record.WebFormColor, clWhite);
  ASSERT_TRUE(record.ObjectInfo);
  EXPECT_EQ(record.ObjectInfo->Objects.size(), form.Root->Objects.size());
  // Index 1 of the sample root is the group box, whose first child is an edit; the info tree keeps
  // that nesting.
  EXPECT_EQ(record.ObjectInfo->Objects[1]->ObjectName, QStringLiteral("GroupBox1"));
  EXPECT_EQ(record.ObjectInfo->Objects[1]->Objects[0]->ObjectType, otEdit);
}

TEST_F(FormStream, FailedStoreLeavesTheRecordAsItWas) {
  TTestFormHost form;
  FillSampleForm(form, QStringLiteral("Kept"));
  TFormData record;
  ASSERT_TRUE(SaveToFormData(form, record));
  const QByteArray before = record.FormInfoData->Data();

  // Changing the objects and caption before a store made to fail shows the record keeps the
  // earlier stream, caption and 4-entry info tree, while DataChanged stays set.
  form.Root->Objects.clear();
  form.Settings.Caption = QStringLiteral("Changed");
  form.FailSave = true;
  form.DataChanged = true;
  EXPECT_FALSE(SaveToFormData(form, record));
  EXPECT_TRUE(form.DataChanged);
  EXPECT_EQ(record.FormInfoData->Data(), before);
  EXPECT_EQ(record.WebFormCaption, QStringLiteral("Kept"));
  EXPECT_EQ(record.ObjectInfo->Objects.size(), 4u);
}

TEST_F(FormStream, LoadFormDataFromMemoryOrThroughTheLoader) {
  TTestFormHost source;
  FillSampleForm(source, QStringLiteral("Mem"));
  TFormData record;
  ASSERT_TRUE(SaveToFormData(source, record));
  record.FormInfoData->Seek(record.FormInfoData->Size());  // left at the end by an earlier reader

  TTestFormHost target;
  target.DataChanged = true;
  // LoadFormData reads the in-memory stream from its start, not from where the earlier reader left
  // it, and clears DataChanged on success.
  ASSERT_TRUE(LoadFormData(record, target, false));
  EXPECT_FALSE(target.DataChanged);
  EXPECT_EQ(target.Settings.Caption, QStringLiteral("Mem"));
  EXPECT_TRUE(test::SameObjectTrees(*source.Root, *target.Root));

  // Without a stream in memory the container's loader fetches it.
  record.FormInfoData.reset();
  record.Position = 1234;
  const TFormData* seen = nullptr;
  bool answer = false;
  // The loader receives the target form, the record itself and the isGotoPage flag; its return
  // value becomes LoadFormData's result.
  SetFormAtLoader([&](TFormStreamHost& form, const TFormData& r, bool isGotoPage) {
    seen = &r;
    EXPECT_EQ(&form, &target);
    EXPECT_FALSE(isGotoPage);
    return answer;
  });
  target.DataChanged = true;
  // A false answer from the loader leaves DataChanged set; only a true answer clears it.
  EXPECT_FALSE(LoadFormData(record, target, false));
  EXPECT_EQ(seen, &record);
  EXPECT_TRUE(target.DataChanged);
  answer = true;
  EXPECT_TRUE(LoadFormData(record, target, false));
  EXPECT_FALSE(target.DataChanged);

  // With no loader at all the failure is reported, not silent.
  SetFormAtLoader(nullptr);
  test::ScopedScriptedUi ui;
  EXPECT_FALSE(LoadFormData(record, target, false));
  ASSERT_EQ(ui.requests().size(), 1u);
  // The box text ends with the form-stream read code inside the parenthesised code suffix.
  EXPECT_TRUE(ui.requests()[0].text.endsWith(QStringLiteral("/%1).").arg(kCodeFormStreamRead)));
}

TEST_F(FormStream, BuildObjectInfoCopiesNamesAndKinds) {
  auto root = test::MakeSampleRoot(5, 1);
  TObjectInfo info;
  info.Objects.push_back(std::make_unique<TObjectInfo>());  // replaced
  BuildObjectInfo(*root, info);
  // std::function lets the lambda call itself for each child pair; the size assertion before
  // recursing keeps the indexing in range and shows the placeholder child was replaced, not kept.
  std::function<void(const TKvObject&, const TObjectInfo&)> same = [&](const TKvObject& o, const TObjectInfo& i) {
    EXPECT_EQ(i.ObjectName, o.ObjectName);
    EXPECT_EQ(i.ObjectType, o.ObjectType);
    ASSERT_EQ(i.Objects.size(), o.Objects.size());
    for (size_t k = 0; k < o.Objects.size(); ++k) same(*o.Objects[k], *i.Objects[k]);
  };
  same(*root, info);
}

}  // namespace
}  // namespace ovaro
