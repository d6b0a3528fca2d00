/*
 * Tests for writing and reading a project body: the settings, the two action lists, the form
 * headers with their object-name trees, the connection section, and the form streams written last
 * at the places the headers point to. Each test builds a project with the fixture builder, writes
 * it to memory, and often reads it back into the same global project through ReadBack, which
 * resets first. Failure cases include missing or short form sources, offsets past 2 GiB, absurd
 * counts, every truncation of a body, and a bad connection record. Each failure must produce
 * exactly one scripted error box, and the progress window must be closed afterwards. The fixture
 * puts every test in designer mode and restores an empty normal project around it.
 */
#include "model/project_body.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/action_io.h"
#include "model/db_connection.h"
#include "model/progress.h"
#include "platform/error_report.h"
#include "platform/process_state.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"
#include "support/test_connection.h"
#include "support/test_form_host.h"

namespace ovaro {
namespace {

using test::ErrorCodeEnding;

using test::BuildFixtureProject;
using test::TFixtureOptions;
using test::WriteFixtureBody;

// Only forms and connections are required; by default the project has an icon, three objects per
// form and action lists nested two deep.
TFixtureOptions Options(int forms, int connections, bool icon = true, int objects = 3, int actionDepth = 2) {
  TFixtureOptions o;
  o.forms = forms;
  o.connections = connections;
  o.icon = icon;
  o.objectsPerForm = objects;
  o.actionDepth = actionDepth;
  return o;
}

// Reads a raw int32 at a byte offset of the body; the caller keeps at + 4 within the array, since
// nothing is checked here.
int32_t I32At(const QByteArray& bytes, qsizetype at) {
  int32_t v = 0;
  std::memcpy(&v, bytes.constData() + at, 4);  // the test host is little-endian like the format
  return v;
}

// Overwrites four bytes in place, lowest byte first, so the array keeps its size; 0x80000000
// becomes 00 00 00 80.
void PutI32At(QByteArray& bytes, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
}

// Serialises an action list only to learn how many bytes it takes in a body, so offsets past it
// can be computed.
QByteArray ListBytes(const TKvActions& list) {
  TMemoryStream s;
  EXPECT_TRUE(WriteActions(&s, list));
  return s.Data();
}

// Shared fixture: every test starts and ends with an empty normal-type project.
class ProjectBody : public ::testing::Test {
 protected:
  void SetUp() override { ResetProject(false, atNormal); }
  // Clearing the hook and the factory keeps a test's replacements from reaching the next test.
  void TearDown() override {
    ResetProject(false, atNormal);
    SetFirstFormHook(nullptr);
    SetDBConnectionFactory(nullptr);
  }
  // Reset first so every value checked afterwards comes from the bytes and not from what the
  // builder left in memory.
  bool ReadBack(const QByteArray& bytes) {
    ResetProject(false, atNormal);
    TMemoryStream s(bytes);
    return ReadProjectBody(&s);
  }

  // Scoped members are destroyed after TearDown, so the test kinds and designer mode still hold
  // while the project is reset.
  test::ScopedTestKinds kinds_;
  test::ScopedMode designer_{test::ScopedMode::Designer};
  QStringList log_;  // outlives the connections that log into it
};

TEST_F(ProjectBody, ProjectWithoutFormsRoundTrips) {
  // Even with no forms and no connections, the default options still write an icon stream.
  BuildFixtureProject(Options(0, 0));
  const QByteArray bytes = WriteFixtureBody();
  ASSERT_FALSE(bytes.isEmpty());
  // The settings open the body: version, type, session timeout 25, port 9090.
  EXPECT_EQ(bytes.left(13).toHex(' '), QByteArray("00 00 00 00 00 19 00 00 00 82 23 00 00"));
  // N = 0 ends the body: no headers, no trees, no streams.
  EXPECT_EQ(I32At(bytes, bytes.size() - 4), 0);

  ASSERT_TRUE(ReadBack(bytes));
  const TKivoProject& p = KivoProject();
  EXPECT_TRUE(p.Forms.empty());
  EXPECT_EQ(p.AppTitle, QStringLiteral("Fixture \u00C4pp"));
  EXPECT_EQ(p.AppFileDescription, QStringLiteral("A project built by the fixture builder"));
  EXPECT_EQ(p.AppCompanyName, QStringLiteral("Tessaly"));
  EXPECT_EQ(p.AppLegalCopyright, QStringLiteral("(c) nobody"));
  EXPECT_EQ(p.AppFileName, QStringLiteral("fixture"));
  EXPECT_EQ(p.AppOutputDir, QStringLiteral("/tmp/out"));
  EXPECT_EQ(p.AppFileVersionMajor, 2);
  EXPECT_EQ(p.AppFileVersionMinor, 3);
  EXPECT_EQ(p.AppFileVersionRelease, 4);
  EXPECT_EQ(p.AppFileVersionBuild, 5);
  EXPECT_EQ(p.WebSessionTimeout, 25);
  EXPECT_EQ(p.WebPort, 9090u);
  EXPECT_EQ(p.TerminateMessage, QStringLiteral("Bye now."));
  ASSERT_TRUE(p.AppIconFileStream);
  EXPECT_EQ(p.AppIconFileStream->Data(), QByteArray("\0\0\1\0icon bytes", 14));
  EXPECT_TRUE(test::SameActions(p.OnStartActions, test::MakeNestedActions(2, 2, QStringLiteral("start"))));
  EXPECT_TRUE(test::SameActions(p.OnExitActions, test::MakeNestedActions(1, 1, QStringLiteral("exit"))));
  // Reading a body leaves the project unmodified.
  EXPECT_FALSE(p.Modified);
}

TEST_F(ProjectBody, ThreeFormsWrittenAndReadBack) {
  BuildFixtureProject(Options(3, 2));
  TKivoProject& p = KivoProject();
  std::vector<QByteArray> streams;
  std::vector<std::unique_ptr<TFormData>> expected;
  for (const auto& f : p.Forms) streams.push_back(f->FormInfoData->Data());

  // Without a source stream, every form must be written from its in-memory stream.
  TMemoryStream out;
  std::vector<TFormPlacement> placements;
  ASSERT_TRUE(WriteProjectBody(&out, nullptr, QStringLiteral("Save Project"), &placements));
  const QByteArray bytes = out.Data();
  // One placement per form, in form order.
  ASSERT_EQ(placements.size(), 3u);
  // The records are not touched until the caller commits.
  for (const auto& f : p.Forms) {
    EXPECT_EQ(f->Position, 0);
    EXPECT_EQ(f->Length, 0);
  }
  // Modified stays set until the placements are committed.
  EXPECT_TRUE(p.Modified);
  // Streams are laid end to end: if the first sits at 500 with length 120, the second must start
  // at 620.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bytes.mid(placements[i].Position, placements[i].Length), streams[i]);
    if (i + 1 < 3) {
      EXPECT_EQ(placements[i + 1].Position, placements[i].Position + placements[i].Length);
    }
  }
  // The last stream ends exactly at the end of the body, so the streams are its final part.
  EXPECT_EQ(placements[2].Position + placements[2].Length, bytes.size());
  // Committing copies the placements into the form records and clears Modified.
  CommitFormPlacements(placements);
  EXPECT_FALSE(p.Modified);
  EXPECT_EQ(p.Forms[1]->Position, placements[1].Position);

  // Keep what the reader must give back.
  std::vector<TFormData> before(3);
  for (size_t i = 0; i < 3; ++i) {
    before[i].FormName = p.Forms[i]->FormName;
    before[i].WebFormCaption = p.Forms[i]->WebFormCaption;
    before[i].WebFormColor = p.Forms[i]->WebFormColor;
    before[i].WebFormObjectsPosition = p.Forms[i]->WebFormObjectsPosition;
    before[i].WebFormActionsPosition = p.Forms[i]->WebFormActionsPosition;
  }
  std::vector<QStringList> treeNames(3);
  for (size_t i = 0; i < 3; ++i)
    for (const auto& c : p.Forms[i]->ObjectInfo->Objects) treeNames[i] << c->ObjectName;

  ASSERT_TRUE(ReadBack(bytes));
  ASSERT_EQ(p.Forms.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TFormData& f = *p.Forms[i];
    EXPECT_EQ(f.FormName, before[i].FormName);
    EXPECT_EQ(f.WebFormCaption, before[i].WebFormCaption);
    EXPECT_EQ(f.WebFormColor, before[i].WebFormColor);
    EXPECT_EQ(f.WebFormObjectsPosition, before[i].WebFormObjectsPosition);
    EXPECT_EQ(f.WebFormActionsPosition, before[i].WebFormActionsPosition);
    EXPECT_EQ(f.Position, placements[i].Position);
    EXPECT_EQ(f.Length, placements[i].Length);
    // After reading, the stream bytes are not held in memory; they are loaded later from their
    // place.
    EXPECT_FALSE(f.FormInfoData);
    QStringList names;
    for (const auto& c : f.ObjectInfo->Objects) names << c->ObjectName;
    EXPECT_EQ(names, treeNames[i]);
    EXPECT_EQ(f.ObjectInfo->Objects[1]->Objects.size(), 2u);  // the group box's edit and label

    // The header points at a form stream that loads.
    TMemoryStream at(bytes);
    at.Seek(f.Position);
    test::TTestFormHost form;
    ASSERT_TRUE(form.LoadFromStream(&at, false));
    // The loader must consume exactly Length bytes, no more and no less.
    EXPECT_EQ(at.Position(), f.Position + f.Length);
    TFormSettings settings;
    // The fixture gives form i the caption "Form i+1", so the expected settings are rebuilt the
    // same way.
    test::FillSampleSettings(settings, QStringLiteral("Form %1").arg(i + 1), 2);
    EXPECT_TRUE(test::SameSettings(form.Settings, settings));
  }

  // The connection-section offset points at the int32 connection count.
  const int64_t c = ConnectionSectionOffset();
  EXPECT_EQ(I32At(bytes, c), 2);
  TMemoryStream conn(bytes);
  conn.Seek(c + 4);
  // The first connection record is read straight from the section to check the offset, separately
  // from the project's own list.
  TKvDBConnectionBase first;
  ASSERT_TRUE(first.LoadFromStream(&conn));
  EXPECT_EQ(first.Settings.DBConnectionName, QStringLiteral("Conn1"));
  ASSERT_EQ(DBConnections().size(), 2u);
  EXPECT_EQ(DBConnections()[1]->Settings.DBConnectionString, QStringLiteral("Data Source=db2.sqlite"));
  EXPECT_EQ(DBConnections()[1]->Settings.ConnectionTimeout, 17);
  EXPECT_TRUE(DBConnections()[1]->Settings.LoginPrompt);
}

TEST_F(ProjectBody, RuntimeSkipsTheNameTrees) {
  BuildFixtureProject(Options(2, 0));
  const QByteArray bytes = WriteFixtureBody();
  // Taken before switching modes, while the designer-mode build still holds the written places.
  const int32_t firstStream = KivoProject().Forms[0]->Position;

  // Desktop mode lasts until the end of the test; the fixture's designer mode comes back
  // afterwards.
  test::ScopedMode runtime(test::ScopedMode::Desktop);
  ResetProject(false, atNormal);
  TMemoryStream s(bytes);
  ASSERT_TRUE(ReadProjectBody(&s));
  EXPECT_LT(s.Position(), firstStream);  // stopped after the headers
  for (const auto& f : KivoProject().Forms) {
    // Without the trees, each form gets a placeholder root with no children, yet its stream length
    // is still known from the header.
    EXPECT_EQ(f->ObjectInfo->ObjectName, QStringLiteral("Unknown"));
    EXPECT_TRUE(f->ObjectInfo->Objects.empty());
    EXPECT_GT(f->Length, 0);
  }
}

TEST_F(ProjectBody, WebFlagMirrorsTheApplicationType) {
  TFixtureOptions web = Options(1, 0);
  web.type = atWebStandAlone;
  BuildFixtureProject(web);
  // Building a web project sets the process-wide web flag; resetting to a normal project clears
  // it, and reading the body sets it again from the stored type.
  EXPECT_TRUE(ProcessState().webProject);
  const QByteArray bytes = WriteFixtureBody();
  ResetProject(false, atNormal);
  EXPECT_FALSE(ProcessState().webProject);
  TMemoryStream s(bytes);
  ASSERT_TRUE(ReadProjectBody(&s));
  EXPECT_EQ(KivoProject().ApplicationType, atWebStandAlone);
  EXPECT_TRUE(ProcessState().webProject);
}

TEST_F(ProjectBody, ProgressOpensStepsPerFormAndCloses) {
  TProgressRecorder recorder;
  BuildFixtureProject(Options(3, 0));
  TMemoryStream out;
  std::vector<TFormPlacement> placements;
  ASSERT_TRUE(WriteProjectBody(&out, nullptr, QStringLiteral("Build"), &placements));
  const auto events = recorder.Events();
  // One Open, one Step per form and one Close: 1 + 3 + 1.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, TProgressEvent::Open);
  EXPECT_EQ(events[0].caption, QStringLiteral("Build"));
  // The window opens with the form count as its maximum.
  EXPECT_EQ(events[0].value, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[1 + i].kind, TProgressEvent::Step);
    // Each form is announced with its zero-based index before it is written.
    EXPECT_EQ(events[1 + i].value, i);
  }
  EXPECT_EQ(events[4].kind, TProgressEvent::Close);
  EXPECT_FALSE(ProgressIsOpen());
}

TEST_F(ProjectBody, UnchangedFormsAreCopiedByteForByteFromTheSource) {
  BuildFixtureProject(Options(3, 1));
  const QByteArray first = WriteFixtureBody();
  ASSERT_TRUE(ReadBack(first));  // every form now lives only in the first file
  TKivoProject& p = KivoProject();
  std::vector<TFormPlacement> old;
  for (const auto& f : p.Forms) old.push_back({f->Position, f->Length});
  // The title gains 20 characters.
  p.AppTitle += QStringLiteral(" with a longer title");  // moves everything after it

  TMemoryStream source(first);
  TMemoryStream out;
  std::vector<TFormPlacement> placements;
  // With a source, forms whose streams are not in memory are copied from their old places in it.
  ASSERT_TRUE(WriteProjectBody(&out, &source, QStringLiteral("Save Project"), &placements));
  const QByteArray second = out.Data();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(placements[i].Length, old[i].Length);
    // The 20 added characters take two bytes each, so every later offset moves by 40 while the
    // lengths stay the same.
    EXPECT_EQ(placements[i].Position, old[i].Position + 2 * 20);
    EXPECT_EQ(second.mid(placements[i].Position, placements[i].Length), first.mid(old[i].Position, old[i].Length));
  }
  // The new headers point at the new places.
  CommitFormPlacements(placements);
  ASSERT_TRUE(ReadBack(second));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(p.Forms[i]->Position, placements[i].Position);
}

TEST_F(ProjectBody, FormWithoutStreamOrSourceFailsTheSave) {
  BuildFixtureProject(Options(2, 0));
  TKivoProject& p = KivoProject();
  // With no in-memory stream and no source, the writer has nowhere to take this form from.
  p.Forms[1]->FormInfoData.reset();
  p.Forms[1]->Position = 77;
  TProgressRecorder recorder;
  test::ScopedScriptedUi ui;
  TMemoryStream out;
  std::vector<TFormPlacement> placements;
  EXPECT_FALSE(WriteProjectBody(&out, nullptr, QStringLiteral("Save Project"), &placements));
  const auto requests = ui.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, QStringLiteral("System Error, \"OrgStream\" Error!"));
  EXPECT_EQ(requests[0].title, QStringLiteral("Error"));
  // A failed save hands back no placements and leaves the record's old position and the Modified
  // flag untouched.
  EXPECT_TRUE(placements.empty());
  EXPECT_EQ(p.Forms[1]->Position, 77);
  EXPECT_TRUE(p.Modified);
  ASSERT_FALSE(recorder.Events().empty());
  // The progress window is closed even though the save stopped partway.
  EXPECT_EQ(recorder.Events().back().kind, TProgressEvent::Close);
  EXPECT_FALSE(ProgressIsOpen());
}

TEST_F(ProjectBody, SourceTooShortForAFormFailsTheCopy) {
  BuildFixtureProject(Options(1, 0));
  const QByteArray first = WriteFixtureBody();
  ASSERT_TRUE(ReadBack(first));
  // The last form's stream ends at the final byte of the body, so dropping one byte cuts that
  // stream short.
  TMemoryStream source(first.left(first.size() - 1));
  test::ScopedScriptedUi ui;
  TMemoryStream out;
  std::vector<TFormPlacement> placements;
  EXPECT_FALSE(WriteProjectBody(&out, &source, QStringLiteral("Save Project"), &placements));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.endsWith(
      ErrorCodeEnding(kErrTruncated, kCodeFormStreamCopy)));
}

// A device that starts just below 2 GiB, so a body written to it crosses the limit.
class FarDevice : public QIODevice {
 public:
  // base_ is the device position where stored bytes begin; size() reports base plus whatever has
  // been written.
  explicit FarDevice(qint64 base) : base_(base) {}
  bool isSequential() const override { return false; }
  qint64 size() const override { return base_ + data_.size(); }

 protected:
  // Nothing is ever read back from this device.
  qint64 readData(char*, qint64) override { return -1; }
  // Writes are stored relative to base, grow the buffer as needed, and fail for any position
  // before base.
  qint64 writeData(const char* data, qint64 n) override {
    const qint64 at = pos() - base_;
    if (at < 0) return -1;
    if (at + n > data_.size()) data_.resize(at + n);
    std::memcpy(data_.data() + at, data, n);
    return n;
  }

 private:
  qint64 base_;
  QByteArray data_;
};

TEST_F(ProjectBody, OffsetsPastTwoGiBFailInsteadOfWrapping) {
  BuildFixtureProject(Options(2, 0));
  // The body starts 300 bytes below INT32_MAX, so some offset it must store goes past what an
  // int32 holds.
  FarDevice device(qint64(INT32_MAX) - 300);
  ASSERT_TRUE(device.open(QIODevice::ReadWrite));
  // Seeking to base makes the first write land at the start of the buffer.
  ASSERT_TRUE(device.seek(qint64(INT32_MAX) - 300));
  TStream stream(&device);
  TProgressRecorder recorder;
  test::ScopedScriptedUi ui;
  std::vector<TFormPlacement> placements;
  EXPECT_FALSE(WriteProjectBody(&stream, nullptr, QStringLiteral("Build"), &placements));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.endsWith(
      ErrorCodeEnding(kErrTooLarge, kCodeBodyWrite)));
  // The failure still closes the progress window, and Close is its last event.
  EXPECT_FALSE(ProgressIsOpen());
  EXPECT_EQ(recorder.Events().back().kind, TProgressEvent::Close);
}

TEST_F(ProjectBody, ConnectionsAreOpenedWhenStoredConnected) {
  test::ScopedTestConnections factory(&log_);
  BuildFixtureProject(Options(0, 3));
  test::TestConnectionAt(1)->Connected = true;  // written from the live state
  const QByteArray bytes = WriteFixtureBody();
  ASSERT_TRUE(ReadBack(bytes));
  ASSERT_EQ(DBConnections().size(), 3u);
  EXPECT_EQ(test::TestConnectionAt(0)->OpenCalls, 0);
  // Only the connection stored as connected is opened on reading, and only once.
  EXPECT_EQ(test::TestConnectionAt(1)->OpenCalls, 1);
  EXPECT_TRUE(test::TestConnectionAt(1)->IsConnected());
  EXPECT_EQ(test::TestConnectionAt(2)->OpenCalls, 0);
}

TEST_F(ProjectBody, FailingThirdConnectionKeepsTheFirstTwo) {
  BuildFixtureProject(Options(1, 3));
  QByteArray bytes = WriteFixtureBody();
  ASSERT_TRUE(ReadBack(bytes));
  const int64_t c = ConnectionSectionOffset();
  // The third record starts after the count and the first two records, whose sizes are measured by
  // saving each again.
  qsizetype third = c + 4;
  for (int i = 0; i < 2; ++i) {
    TMemoryStream one;
    ASSERT_TRUE(DBConnections()[i]->SaveToStream(&one));
    third += one.Size();
  }
  // The third record begins with an int32 of 0; making it 1 makes that record fail to read.
  ASSERT_EQ(I32At(bytes, third), 0);
  bytes[third] = 1;

  test::ScopedScriptedUi ui;
  EXPECT_FALSE(ReadBack(bytes));
  // Connections read before the failure stay in the list.
  ASSERT_EQ(DBConnections().size(), 2u);
  EXPECT_EQ(DBConnections()[0]->Settings.DBConnectionName, QStringLiteral("Conn1"));
  EXPECT_EQ(DBConnections()[1]->Settings.DBConnectionName, QStringLiteral("Conn2"));
  const auto requests = ui.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, QStringLiteral("Data Error"));
}

TEST_F(ProjectBody, AbsurdCountsAndPlacesFail) {
  // Without an icon, the icon field after the connection count holds only a size.
  BuildFixtureProject(Options(1, 0, /*icon=*/false));
  const QByteArray good = WriteFixtureBody();
  ASSERT_TRUE(ReadBack(good));
  const TKivoProject& p = KivoProject();
  const qsizetype c = ConnectionSectionOffset();
  const qsizetype start = c + 8;  // no connections, no icon
  // The form count follows the start and exit action lists.
  const qsizetype formCount = start + ListBytes(p.OnStartActions).size() + ListBytes(p.OnExitActions).size();
  ASSERT_EQ(I32At(good, formCount), 1);
  const TFormData& f = *p.Forms[0];
  // Strings take two bytes per character, so the stream position in the only header depends on the
  // caption and name lengths.
  const qsizetype position = formCount + 4 + 4 + 4 + 2 * f.WebFormCaption.size() + 12 + 4 + 2 * f.FormName.size();
  ASSERT_EQ(I32At(good, position), f.Position);

  struct Case {
    const char* name;
    qsizetype at;
    uint32_t value;
    int error, code;
  };
  // 0x7FFFFFFF is a huge count, 0xFFFFFFFF reads as -1 and 0x80000000 as INT32_MIN; each must be
  // rejected with its own error and place code.
  const Case cases[] = {
      {"connections", c, 0x7FFFFFFF, kErrBadCount, kCodeBodyRead},
      {"icon size", c + 4, 0x7FFFFFFF, kErrBadCount, kCodeBodyRead},
      {"start actions", start, 0x7FFFFFFF, kErrBadCount, kCodeActionListRead},
      {"forms", formCount, 0x7FFFFFFF, kErrBadCount, kCodeBodyRead},
      {"negative forms", formCount, 0xFFFFFFFF, kErrBadCount, kCodeBodyRead},
      {"negative position", position, 0xFFFFFFFF, kErrBadCount, kCodeFormHeaderRead},
      {"negative length", position + 4, 0x80000000, kErrBadCount, kCodeFormHeaderRead},
  };
  // Each case patches a fresh copy of the good body, so the cases never interact.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QByteArray bytes = good;
    PutI32At(bytes, k.at, k.value);
    test::ScopedScriptedUi ui;
    EXPECT_FALSE(ReadBack(bytes));
    ASSERT_EQ(ui.requests().size(), 1u);
    EXPECT_TRUE(ui.requests()[0].text.endsWith(ErrorCodeEnding(k.error, k.code)))
        << ui.requests()[0].text.toStdString();
  }
}

TEST_F(ProjectBody, EveryTruncationOfAWholeBodyFailsCleanly) {
  // Small trees keep the body short, because the loop reads every prefix of it.
  BuildFixtureProject(Options(2, 1, true, 2, 1));
  const QByteArray bytes = WriteFixtureBody();
  std::vector<TFormPlacement> places;
  for (const auto& f : KivoProject().Forms) places.push_back({f->Position, f->Length});
  const qsizetype streamsAt = places[0].Position;
  // Every prefix length from empty up to one byte short of the whole body.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const QByteArray cut = bytes.left(n);
    test::ScopedScriptedUi ui;
    const bool ok = ReadBack(cut);
    if (n < streamsAt) {
      // Everything the body reader reads lies before the streams.
      ASSERT_FALSE(ok);
      ASSERT_EQ(ui.requests().size(), 1u);
      continue;
    }
    // Once the prefix reaches the streams, the body reader succeeds silently because it never
    // reads them.
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ui.requests().empty());
    // The streams are read later, at their places: a cut one fails with one box.
    for (const TFormPlacement& place : places) {
      test::ScopedScriptedUi formUi;
      TMemoryStream s(cut);
      // A stream starting beyond the cut cannot be reached at all; one starting exactly at the cut
      // can be reached, but its load fails.
      if (place.Position > n) {
        ASSERT_THROW(s.Seek(place.Position), EStreamError);  // the loader cannot even get there
        continue;
      }
      s.Seek(place.Position);
      test::TTestFormHost form;
      // A stream loads only when all its bytes lie inside the prefix.
      const bool whole = place.Position + place.Length <= n;
      ASSERT_EQ(form.LoadFromStream(&s, false), whole);
      ASSERT_EQ(formUi.requests().size(), whole ? 0u : 1u);
    }
  }
}

TEST_F(ProjectBody, MoveFormData) {
  struct Case {
    int from, to;
    const char* order;
  };
  // A move removes the form at from and inserts it at to, so 0 to 2 turns ABCD into BCD and then
  // BCAD; with either index out of range, the order stays the same.
  const Case cases[] = {
      {0, 2, "BCAD"}, {3, 0, "DABC"}, {1, 2, "ACBD"}, {2, 1, "ACBD"}, {1, 1, "ABCD"},
      {-1, 2, "ABCD"}, {0, 4, "ABCD"}, {4, 0, "ABCD"}, {0, -1, "ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
    auto& forms = KivoProject().Forms;
    forms.clear();
    for (char n : QByteArray("ABCD")) {
      forms.push_back(std::make_unique<TFormData>());
      forms.back()->FormName = QString(QChar(n));
    }
    MoveFormData(c.from, c.to);
    QString order;
    for (const auto& f : forms) order += f->FormName;
    EXPECT_EQ(order, QString::fromLatin1(c.order));
  }
}

TEST_F(ProjectBody, ResetProjectDefaults) {
  struct Case {
    TApplicationType type;
    const char* title;
  };
  for (const Case& c : {Case{atNormal, "Application"}, Case{atWebStandAlone, "Web Application"}}) {
    SCOPED_TRACE(c.title);
    log_.clear();
    {
      // The factory ends before the reset, so the reset must free connections that were created
      // through it.
      test::ScopedTestConnections factory(&log_);
      BuildFixtureProject(Options(2, 3));
    }
    // One connection is marked connected, which must not change the order of the teardown.
    test::TestConnectionAt(0)->Connected = true;
    ResetProject(false, c.type);
    const TKivoProject& p = KivoProject();
    EXPECT_EQ(p.AppTitle, QString::fromLatin1(c.title));
    EXPECT_TRUE(p.AppFileDescription.isEmpty());
    EXPECT_TRUE(p.AppCompanyName.isEmpty());
    EXPECT_TRUE(p.AppLegalCopyright.isEmpty());
    EXPECT_TRUE(p.AppFileName.isEmpty());
    EXPECT_TRUE(p.AppOutputDir.isEmpty());
    EXPECT_EQ(p.AppFileVersionMajor, 1);
    EXPECT_EQ(p.AppFileVersionMinor, 0);
    EXPECT_EQ(p.AppFileVersionRelease, 0);
    EXPECT_EQ(p.AppFileVersionBuild, 0);
    EXPECT_EQ(p.ApplicationType, c.type);
    EXPECT_EQ(ProcessState().webProject.load(), c.type == atWebStandAlone);
    // The defaults are the same for both application types; only the title and the web flag
    // differ.
    EXPECT_EQ(p.WebSessionTimeout, 10);
    EXPECT_EQ(p.WebPort, 8888u);
    EXPECT_EQ(p.TerminateMessage, QStringLiteral("Good bye."));
    EXPECT_FALSE(p.AppIconFileStream);
    EXPECT_TRUE(p.Forms.empty());
    EXPECT_TRUE(p.OnStartActions.IsEmpty());
    EXPECT_TRUE(p.OnExitActions.IsEmpty());
    EXPECT_FALSE(p.Modified);
    EXPECT_TRUE(DBConnections().empty());
    // Last to first: data sets off, close, free.
    EXPECT_EQ(log_, QStringList({"Deactivate:Conn3", "Close:Conn3", "Free:Conn3", "Deactivate:Conn2", "Close:Conn2",
                                 "Free:Conn2", "Deactivate:Conn1", "Close:Conn1", "Free:Conn1"}));
  }
}

TEST_F(ProjectBody, ResetProjectWithTheFirstForm) {
  // Without a hook, the first form is a bare record with a placeholder root and no stream, and the
  // project counts as modified.
  ResetProject(true, atNormal);
  TKivoProject& p = KivoProject();
  ASSERT_EQ(p.Forms.size(), 1u);
  EXPECT_EQ(p.Forms[0]->FormName, QStringLiteral("Form1"));
  ASSERT_TRUE(p.Forms[0]->ObjectInfo);
  EXPECT_EQ(p.Forms[0]->ObjectInfo->ObjectName, QStringLiteral("Unknown"));
  EXPECT_FALSE(p.Forms[0]->FormInfoData);
  EXPECT_TRUE(p.Modified);

  // The runtime form fills the new form through the hook.
  test::TTestFormHost form;
  int calls = 0;
  TFormData* seen = nullptr;
  // The hook receives the new record and fills it by saving a freshly initialised form into it.
  SetFirstFormHook([&](TFormData& record) {
    ++calls;
    seen = &record;
    form.InitForm(QStringLiteral("Form1"));
    return SaveToFormData(form, record);
  });
  // The second reset replaces the first form rather than adding to it, and calls the hook exactly
  // once.
  ResetProject(true, atWebStandAlone);
  ASSERT_EQ(p.Forms.size(), 1u);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, p.Forms[0].get());
  ASSERT_TRUE(p.Forms[0]->FormInfoData);
  EXPECT_GT(p.Forms[0]->FormInfoData->Size(), 0);
  EXPECT_EQ(p.Forms[0]->WebFormCaption, QStringLiteral("Form1"));
  EXPECT_TRUE(p.Forms[0]->ObjectInfo->ObjectName.isEmpty());  // the reset root panel has no name
  EXPECT_TRUE(p.Modified);
  EXPECT_EQ(p.AppTitle, QStringLiteral("Web Application"));

  // The new project saves and opens again.
  const QByteArray bytes = WriteFixtureBody();
  ASSERT_FALSE(bytes.isEmpty());
  ASSERT_TRUE(ReadBack(bytes));
  ASSERT_EQ(p.Forms.size(), 1u);
  TMemoryStream s(bytes);
  s.Seek(p.Forms[0]->Position);
  test::TTestFormHost back;
  ASSERT_TRUE(back.LoadFromStream(&s, false));
  EXPECT_EQ(back.Settings.Caption, QStringLiteral("Form1"));
}

}  // namespace
}  // namespace ovaro
