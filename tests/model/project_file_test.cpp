/*
 * Exercises saving, copying, loading and embedding project files in a temporary folder. The real
 * model functions run, and the tests judge them by four things: the file bytes, each form record's
 * Position, Length and FormInfoData, the process's source path, and the message boxes that a
 * scripted UI captures. The fixture builds a project, then saves and reopens it so every form is
 * read from disk, and edits forms through a test host. TearDown restores the hook, the retry
 * delay, the source path and the project. Failures are forced in two ways: a save-device hook
 * wraps output in a device that stops after a byte budget, and a forked child holds a flock on the
 * file. Little-endian helpers build damaged containers and trailers byte by byte.
 */
#include "model/project_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>

#include "model/action_io.h"
#include "model/file_access.h"
#include "model/progress.h"
#include "model/progress_window.h"
#include "platform/error_report.h"
#include "platform/process_state.h"
#include "support/failing_device.h"
#include "support/fixture_builder.h"
#include "support/scripted_ui.h"
#include "support/test_form_host.h"
#include "support/test_kinds.h"

namespace ovaro {
namespace {

using test::FailingDevice;
using test::ScopedMode;
using test::ScopedScriptedUi;
using test::TTestFormHost;

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// True only when the file opens, is truncated and takes every byte; a short write counts as
// failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Four bytes, low byte first: 1 gives 01 00 00 00 and -1 gives FF FF FF FF. The cast to uint32_t
// keeps the right shifts well defined for negative values.
QByteArray I32(int32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = char(uint32_t(v) >> (8 * i));
  return b;
}

// A 32-bit count of UTF-16 units followed by each unit, low byte first: "ab" gives 02 00 00 00 61
// 00 62 00, twelve bytes. The title tests build container headers from this layout.
QByteArray Utf16String(const QString& s) {
  QByteArray b = I32(int32_t(s.size()));
  for (QChar c : s) {
    b.append(char(c.unicode() & 0xFF));
    b.append(char(c.unicode() >> 8));
  }
  return b;
}

// Where a form record points and whether it still holds an in-memory stream; the defaulted
// equality lets whole vectors of places be compared in one expectation.
struct TFormPlace {
  int32_t Position, Length;
  bool InMemory;
  bool operator==(const TFormPlace&) const = default;
};

// One entry per form, in project order, so a vector taken before an operation can be compared with
// one taken after.
std::vector<TFormPlace> FormPlaces() {
  std::vector<TFormPlace> out;
  for (const auto& f : KivoProject().Forms) out.push_back({f->Position, f->Length, f->FormInfoData != nullptr});
  return out;
}

class ProjectFileTest : public ::testing::Test {
 protected:
  // A 5 ms retry delay keeps the waiting tests short; the earlier delay and source path are kept
  // so TearDown can put them back.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedSource_ = ProcessState().sourceFilePath;
    previousDelay_ = SetFileRetryDelay(5);
  }
  // The hook is cleared first so no later test writes through a failing device, and the global
  // project is reset so no forms carry over.
  void TearDown() override {
    SetSaveDeviceHook(nullptr);
    SetFileRetryDelay(previousDelay_);
    ProcessState().sourceFilePath = savedSource_;
    ResetProject(false, atNormal);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The project of the fixture saved as a file and opened again, so that no form has a
  // stream in memory and every form is read from the file.
  void SaveAndReopen(const QString& path, int forms = 3) {
    test::TFixtureOptions options;
    options.forms = forms;
    test::BuildFixtureProject(options);
    ASSERT_TRUE(SaveProjectFile(path, QString()));
    ASSERT_TRUE(LoadProjectFile(path));
    for (const auto& f : KivoProject().Forms) ASSERT_EQ(f->FormInfoData, nullptr);
  }

  // Loads form index into a fresh host.
  std::unique_ptr<TTestFormHost> LoadForm(int index) {
    auto host = std::make_unique<TTestFormHost>();
    // EXPECT is used rather than ASSERT because gtest's ASSERT cannot return from a function with
    // a value; a failed load still hands back the host.
    EXPECT_TRUE(LoadFormData(*KivoProject().Forms[index], *host, false)) << "form " << index;
    return host;
  }

  // Changes form index the way the designer does: load, edit, store into the record.
  void EditForm(int index, const QString& caption) {
    auto host = LoadForm(index);
    host->Settings.Caption = caption;
    // The added object makes the edited stream differ in its object tree as well as in its
    // caption.
    auto extra = test::MakeObject(otEdit, QStringLiteral("AddedEdit"));
    test::AttachTestComponent(*extra, QStringLiteral("added"), 77);
    host->Root->Objects.push_back(std::move(extra));
    // The stream is stored in the record's FormInfoData, which the save tests read back as the
    // edited bytes.
    ASSERT_TRUE(SaveToFormData(*host, *KivoProject().Forms[index]));
  }

  // The stream bytes of every form as the records place them in path.
  std::vector<QByteArray> FormStreams(const QString& path) {
    // Each record's slice of the file. The two expectations catch a record pointing outside the
    // file before QByteArray::mid silently clamps the slice.
    const QByteArray bytes = FileBytes(path);
    std::vector<QByteArray> out;
    for (const auto& f : KivoProject().Forms) {
      EXPECT_GE(f->Position, 0);
      EXPECT_LE(int64_t(f->Position) + f->Length, bytes.size());
      out.push_back(bytes.mid(f->Position, f->Length));
    }
    return out;
  }

  QTemporaryDir dir_;
  // Captures every message box, so tests can count error reports and read their title, text and
  // icon.
  ScopedScriptedUi ui_;
  // Designer mode holds for every test unless a test scopes another mode on top.
  ScopedMode mode_{ScopedMode::Designer};
  test::ScopedTestKinds kinds_;
  QString savedSource_;
  int previousDelay_ = 0;
};

// --- saving ---------------------------------------------------------------------------

TEST_F(ProjectFileTest, UntouchedFormsKeepTheirBytesAcrossSaveReloadSave) {
  // a is the reference, b is saved from a with form 1 edited in memory, and c is saved from b with
  // nothing in memory.
  const QString a = Path("a.ovprj"), b = Path("b.ovprj"), c = Path("c.ovprj");
  SaveAndReopen(a);
  const std::vector<QByteArray> original = FormStreams(a);
  EditForm(1, QStringLiteral("Edited in memory"));
  const QByteArray editedStream = KivoProject().Forms[1]->FormInfoData->Data();

  // Saving makes b the source and clears Modified. Forms 0 and 2 must be copied from a unchanged,
  // and form 1 must be written from its in-memory stream.
  ASSERT_TRUE(SaveProjectFile(b, a));
  EXPECT_EQ(ProcessState().sourceFilePath, QFileInfo(b).absoluteFilePath());
  EXPECT_FALSE(KivoProject().Modified);
  // Taken after the save, so these places point into b; reloading b must reproduce them exactly.
  const std::vector<TFormPlace> committed = FormPlaces();
  std::vector<QByteArray> inB = FormStreams(b);
  EXPECT_EQ(inB[0], original[0]);
  EXPECT_EQ(inB[1], editedStream);
  EXPECT_EQ(inB[2], original[2]);

  // The headers in b point exactly where the records were moved to.
  ASSERT_TRUE(LoadProjectFile(b));
  ASSERT_EQ(KivoProject().Forms.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(KivoProject().Forms[i]->Position, committed[i].Position) << i;
    EXPECT_EQ(KivoProject().Forms[i]->Length, committed[i].Length) << i;
  }
  EXPECT_EQ(LoadForm(1)->Settings.Caption, QStringLiteral("Edited in memory"));

  // Saved again from b, nothing in memory: every stream is copied byte for byte.
  ASSERT_TRUE(SaveProjectFile(c, b));
  const std::vector<QByteArray> inC = FormStreams(c);
  EXPECT_EQ(inC, inB);
  ASSERT_TRUE(LoadProjectFile(c));
  for (int i = 0; i < 3; ++i) {
    auto host = LoadForm(i);
    // The fixture's untouched forms are captioned "Form 1", "Form 2" and so on, as these
    // expectations show.
    EXPECT_EQ(host->Settings.Caption, i == 1 ? QStringLiteral("Edited in memory") : QStringLiteral("Form %1").arg(i + 1));
  }
  // Nothing in the whole round trip may raise a message box.
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(ProjectFileTest, SavingOntoItsOwnSourceKeepsEveryUntouchedForm) {
  const QString a = Path("a.ovprj");
  SaveAndReopen(a, 4);
  const std::vector<QByteArray> original = FormStreams(a);
  std::vector<std::unique_ptr<TTestFormHost>> before;
  // Trees loaded before the edit serve as the reference for the forms that must survive the save.
  for (int i = 0; i < 4; ++i) before.push_back(LoadForm(i));
  EditForm(2, QStringLiteral("Changed"));

  // Source and target are the same file, so the untouched streams must still be readable while the
  // new file is written; the folder listing below shows no temporary file is left behind.
  ASSERT_TRUE(SaveProjectFile(a, a));
  const std::vector<QByteArray> now = FormStreams(a);
  for (int i : {0, 1, 3}) EXPECT_EQ(now[i], original[i]) << "form " << i;

  ASSERT_TRUE(LoadProjectFile(a));
  for (int i : {0, 1, 3}) {
    auto host = LoadForm(i);
    EXPECT_TRUE(test::SameSettings(host->Settings, before[i]->Settings)) << i;
    EXPECT_TRUE(test::SameObjectTrees(*host->Root, *before[i]->Root)) << i;
  }
  EXPECT_EQ(LoadForm(2)->Settings.Caption, QStringLiteral("Changed"));
  // Nothing but the project is left in the folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ovprj"});
}

TEST_F(ProjectFileTest, ACopyLeavesTheRecordsTheSourceAndTheFlagsAsTheyWere) {
  const QString a = Path("a.ovprj");
  SaveAndReopen(a, 3);
  EditForm(1, QStringLiteral("Edited in memory"));
  // Modified is set by hand so the test can see that a copy does not clear it.
  KivoProject().Modified = true;
  const QByteArray before = FileBytes(a);
  const std::vector<TFormPlace> places = FormPlaces();
  const QString copy = Path("copy.ovprj");
  // Unlike SaveProjectFile, the copy must leave the records, the source path, the Modified flag
  // and the source bytes untouched, yet still contain the in-memory edit.
  ASSERT_TRUE(SaveProjectCopy(copy, a));
  EXPECT_EQ(FormPlaces(), places);
  EXPECT_EQ(ProcessState().sourceFilePath, QFileInfo(a).absoluteFilePath());
  EXPECT_TRUE(KivoProject().Modified);
  EXPECT_EQ(FileBytes(a), before);
  // The copy holds the project as it stands, the edit included.
  ASSERT_TRUE(LoadProjectFile(copy));
  EXPECT_EQ(LoadForm(1)->Settings.Caption, QStringLiteral("Edited in memory"));
  EXPECT_EQ(LoadForm(2)->Settings.Caption, QStringLiteral("Form 3"));
}

TEST_F(ProjectFileTest, FailedSaveAtAnyByteLeavesFileAndRecordsAsTheyWere) {
  const QString a = Path("a.ovprj");
  SaveAndReopen(a);
  EditForm(0, QStringLiteral("Pending edit"));
  const QByteArray before = FileBytes(a);

  // How many bytes a whole save pushes through the device (headers are written twice).
  // The device dies with the save, so it leaves its count behind as it goes.
  int64_t total = 0;
  {
    // A budget of -1 lets the save succeed, as the assertion on the probe shows; the destructor
    // passes the final written count out through sink.
    struct Counting : FailingDevice {
      Counting(QIODevice* f, int64_t* s) : FailingDevice(f, -1), sink(s) {}
      ~Counting() override { *sink = written; }
      int64_t* sink;
    };
    SetSaveDeviceHook([&total](QIODevice* file) { return std::unique_ptr<QIODevice>(std::make_unique<Counting>(file, &total)); });
    const QString probe = Path("probe.ovprj");
    ASSERT_TRUE(SaveProjectFile(probe, a));
    SetSaveDeviceHook(nullptr);
    // The probe moved the records; open the project again for the table below.
    ASSERT_TRUE(LoadProjectFile(a));
    // Reloading dropped the in-memory edit, so it is made again to match the state every failing
    // save starts from.
    EditForm(0, QStringLiteral("Pending edit"));
    ASSERT_TRUE(QFile::remove(probe));
  }
  ASSERT_GT(total, before.size());

  // Edge budgets near both ends, plus about 29 evenly spaced ones. With total 3000 the step is
  // 3000/29+1 = 104, giving 50, 154, 258 and so on.
  std::vector<int64_t> budgets = {0, 1, 3, 4, 8, 9, 40, total - 1, total - 4};
  for (int64_t k = 50; k < total; k += total / 29 + 1) budgets.push_back(k);
  // The places after the reload are what every failed save must leave behind.
  const std::vector<TFormPlace> reopened = FormPlaces();
  for (int64_t k : budgets) {
    SCOPED_TRACE(testing::Message() << "fails after " << k << " of " << total << " bytes");
    // Cleared per budget so each attempt's single report can be counted on its own.
    ui_.ui().Clear();
    TProgressRecorder recorder;
    SetSaveDeviceHook([k](QIODevice* file) { return std::unique_ptr<QIODevice>(std::make_unique<FailingDevice>(file, k)); });
    EXPECT_FALSE(SaveProjectFile(a, a));
    SetSaveDeviceHook(nullptr);
    // The source must be byte-identical and the records unmoved, whatever byte the device stopped
    // at.
    EXPECT_EQ(FileBytes(a), before);
    EXPECT_EQ(FormPlaces(), reopened);
    EXPECT_FALSE(ProgressIsOpen());
    const auto events = recorder.Events();
    // The check allows no progress events at all; whenever any occur, they must begin with an open
    // and end with a close.
    if (!events.empty()) {
      EXPECT_EQ(events.front().kind, TProgressEvent::Open);
      EXPECT_EQ(events.back().kind, TProgressEvent::Close);
    }
    // Reported once, as an error.
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
    // The failing device's error surfaces in the report as the out-of-space message.
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("No space left on device"))) << boxes[0].text.toStdString();
    // No partial or temporary file may remain in the folder after a failure.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ovprj"});
  }

  // Everything written, and only the final rename fails (the target is a folder): the
  // records must not move into a file that never came to be.
  ui_.ui().Clear();
  const QString folder = Path("folder.ovprj");
  // The target is made a non-empty folder, so every byte can be written and only replacing the
  // target fails.
  ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
  EXPECT_FALSE(SaveProjectFile(folder, a));
  EXPECT_EQ(FormPlaces(), reopened);
  EXPECT_EQ(ProcessState().sourceFilePath, QFileInfo(a).absoluteFilePath());
  ASSERT_EQ(ui_.requests().size(), 1u);
  // This failure carries a different code suffix from the device failures above.
  EXPECT_TRUE(ui_.requests()[0].text.endsWith(QStringLiteral("/104)."))) << ui_.requests()[0].text.toStdString();
  // Removed so the folder holds only a.ovprj again before the closing save.
  ASSERT_TRUE(QDir(folder).removeRecursively());

  // The records were left intact, so the next save still finds every form.
  ui_.ui().Clear();
  ASSERT_TRUE(SaveProjectFile(a, a));
  ASSERT_TRUE(LoadProjectFile(a));
  EXPECT_EQ(LoadForm(0)->Settings.Caption, QStringLiteral("Pending edit"));
  for (int i = 1; i < 3; ++i) EXPECT_EQ(LoadForm(i)->Settings.Caption, QStringLiteral("Form %1").arg(i + 1));
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(ProjectFileTest, ProgressFollowsTheSaveAndClosesOnFailure) {
  // Progress is routed to the real progress window for this test; the previous factory is restored
  // at the end.
  const TProgressFactory previous = SetProgressFactory(nullptr);
  InstallProgressWindow();
  const QString a = Path("a.ovprj");
  SaveAndReopen(a, 5);
  {
    TProgressRecorder recorder;
    ASSERT_TRUE(SaveProjectFile(Path("b.ovprj"), a));
    const auto events = recorder.Events();
    // Five forms give seven events: an open whose value is 5, one step per form valued 0 to 4, and
    // a close.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, TProgressEvent::Open);
    EXPECT_EQ(events[0].caption, QStringLiteral("Save Project"));
    EXPECT_EQ(events[0].value, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(events[1 + i].kind, TProgressEvent::Step);
      EXPECT_EQ(events[1 + i].value, i);
    }
    EXPECT_EQ(events[6].kind, TProgressEvent::Close);
    EXPECT_FALSE(ProgressIsOpen());
  }
  {
    TProgressRecorder recorder;
    const QString b = Path("b.ovprj");
    // A budget 10 bytes short of b's size makes the save of b onto itself fail near its end, after
    // the window has opened.
    const int64_t size = QFileInfo(b).size();
    // Fail inside the form streams, after the window is open.
    SetSaveDeviceHook([size](QIODevice* file) {
      return std::unique_ptr<QIODevice>(std::make_unique<FailingDevice>(file, size - 10));
    });
    EXPECT_FALSE(SaveProjectFile(b, b));
    const auto events = recorder.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().kind, TProgressEvent::Open);
    EXPECT_EQ(events.back().kind, TProgressEvent::Close);
    EXPECT_FALSE(ProgressIsOpen());
  }
  SetProgressFactory(previous);
}

// --- the project file container -------------------------------------------------------

struct TContainerCase {
  const char* name;
  // Builds the damaged bytes from a valid saved file.
  std::function<QByteArray(const QByteArray& valid)> make;
  // Title of the expected informational box; unused when text is null.
  const char* text;   // nullptr: a file error box with code 105
  const char* title;
};

TEST_F(ProjectFileTest, DamagedProjectFilesAreRefusedWithTheirTexts) {
  const QString good = Path("good.ovprj");
  test::BuildFixtureProject();
  ASSERT_TRUE(SaveProjectFile(good, QString()));
  const QByteArray valid = FileBytes(good);
  const QString title = KivoProject().AppTitle;
  // Offset of the container version: magic, flag, title string.
  const int versionAt = 8 + 4 + 2 * int(title.size());

  const std::vector<TContainerCase> cases = {
      {"wrong magic", [](const QByteArray& v) { return I32(465568) + v.mid(4); }, "Invalid file format.", "File Format"},
      {"empty file", [](const QByteArray&) { return QByteArray(); }, "Invalid file format.", "File Format"},
      {"three bytes", [](const QByteArray& v) { return v.left(3); }, "Invalid file format.", "File Format"},
      {"version 1",
       [versionAt](const QByteArray& v) {
         QByteArray b = v;
         // A container version of 1 is reported as too new, with an informational box rather than
         // an error.
         b.replace(versionAt, 4, I32(1));
         return b;
       },
       "The file is too new to read, maybe you need install newest version of the software.", "Information"},
      {"cut in the title", [](const QByteArray& v) { return v.left(14); }, nullptr, nullptr},
      {"huge title length",
       [](const QByteArray& v) {
         QByteArray b = v;
         // Bytes 8 to 11 hold the title's count; this one claims far more title than the file
         // holds and must end in the file error box.
         b.replace(8, 4, I32(0x7FFFFFF0));
         return b;
       },
       nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path("damaged.ovprj");
    // Every case overwrites the same file, so nothing carries over from the previous case.
    ASSERT_TRUE(WriteFile(path, c.make(valid)));
    ui_.ui().Clear();
    EXPECT_FALSE(LoadProjectFile(path));
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u);
    // Format problems show the fixed informational text; read failures show an error box that
    // quotes the path and ends with code 105.
    if (c.text) {
      EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.text));
      EXPECT_EQ(boxes[0].title, QString::fromLatin1(c.title));
      EXPECT_EQ(boxes[0].icon, TMsgIcon::Information);
    } else {
      EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
      EXPECT_TRUE(boxes[0].text.startsWith(QLatin1Char('"') + path + QStringLiteral("\", ")));
      EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("/105)."))) << boxes[0].text.toStdString();
    }
    // The failed load leaves the reset project behind.
    EXPECT_TRUE(KivoProject().Forms.empty());
  }

  // A missing file is a file error, and in a web application nothing is shown at all.
  ui_.ui().Clear();
  EXPECT_FALSE(LoadProjectFile(Path("missing.ovprj")));
  ASSERT_EQ(ui_.requests().size(), 1u);
  // The message quotes the path and carries errno 2 with code 105.
  EXPECT_EQ(ui_.requests()[0].text, QStringLiteral("\"%1\", No such file or directory (Error Code: 2/105).")
                                        .arg(Path("missing.ovprj")));
}

// Flag 0 returns 0 and flag 1 returns 1; any failure returns -1 and leaves the caller's title
// alone. Titles over 100 units become "[Too Long]" without their text being read, and flag 1 with
// a count of -1 still returns 1 and keeps the caller's title.
TEST_F(ProjectFileTest, ProjectFileInfoListsKindAndTitle) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString titleIn;
    int result;
    QString titleOut;
  };
  // Lengths on either side of the 100-unit limit.
  const QString hundred(100, QLatin1Char('t'));
  const QString hundredOne(101, QLatin1Char('u'));
  const QByteArray magic = I32(465567);
  const std::vector<Case> cases = {
      {"desktop", magic + I32(0) + Utf16String("My App") + I32(0), {}, 0, "My App"},
      {"web", magic + I32(1) + Utf16String("Web Shop"), {}, 1, "Web Shop"},
      {"title of 100", magic + I32(0) + Utf16String(hundred), {}, 0, hundred},
      {"title of 101", magic + I32(1) + Utf16String(hundredOne), {}, 1, "[Too Long]"},
      {"title length 101 without the title", magic + I32(0) + I32(101), {}, 0, "[Too Long]"},
      {"caller has a title", magic + I32(1) + I32(-1), "Keep", 1, "Keep"},
      {"negative title length", magic + I32(0) + I32(-1), {}, -1, {}},
      {"title cut short", magic + I32(0) + I32(50) + QByteArray(10, 'x'), {}, -1, {}},
      {"wrong magic", I32(465566) + I32(0) + Utf16String("x"), {}, -1, {}},
      {"flag neither 0 nor 1", magic + I32(7) + Utf16String("x"), {}, -1, {}},
      {"only the magic", magic, {}, -1, {}},
      {"empty", QByteArray(), {}, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path("info.ovprj");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    QString title = c.titleIn;
    EXPECT_EQ(ReadProjectFileInfo(path, title), c.result);
    // On failure the title must come back exactly as passed in.
    EXPECT_EQ(title, c.result < 0 ? c.titleIn : c.titleOut);
  }
  QString title;
  EXPECT_EQ(ReadProjectFileInfo(Path("missing.ovprj"), title), -1);

  // A real saved web project lists as web with its title.
  test::TFixtureOptions options;
  // A web stand-alone project is saved with flag 1, which the listing reports as 1.
  options.type = atWebStandAlone;
  test::BuildFixtureProject(options);
  KivoProject().AppTitle = QStringLiteral("Listed");
  ASSERT_TRUE(SaveProjectFile(Path("web.ovprj"), QString()));
  title.clear();
  EXPECT_EQ(ReadProjectFileInfo(Path("web.ovprj"), title), 1);
  EXPECT_EQ(title, QStringLiteral("Listed"));
  EXPECT_TRUE(ui_.requests().empty());
}

// --- executables ----------------------------------------------------------------------

class ExecutableTest : public ProjectFileTest {
 protected:
  // A real program to build on: a copy of /bin/true keeps running after the append.
  QString CopyProgram(const QString& name, QFileDevice::Permissions extra = {}) {
    // /bin/true is copied so the built file is a program that still exits 0. Permissions are set
    // explicitly so the append can be checked to keep them.
    const QString path = Path(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | extra);
    return path;
  }
};

TEST_F(ExecutableTest, AppendedPayloadRunsAndLoadsWithItsForms) {
  const QString a = Path("a.ovprj");
  SaveAndReopen(a);
  EditForm(2, QStringLiteral("Built from memory"));
  const std::vector<TFormPlace> places = FormPlaces();
  KivoProject().Modified = true;
  const QString exe = CopyProgram("app");
  const QByteArray image = FileBytes(exe);
  const QFileDevice::Permissions mode = QFileInfo(exe).permissions();

  // The payload is written from memory and the project file. The designer's records, the Modified
  // flag and the source path stay with the project file.
  ASSERT_TRUE(AppendProjectToExecutable(exe, a));
  // The designer's records keep pointing into the project file.
  EXPECT_EQ(FormPlaces(), places);
  EXPECT_TRUE(KivoProject().Modified);
  EXPECT_EQ(ProcessState().sourceFilePath, QFileInfo(a).absoluteFilePath());

  const QByteArray built = FileBytes(exe);
  ASSERT_GT(built.size(), image.size() + 20);
  EXPECT_EQ(built.left(image.size()), image);
  // The payload opens with a marker right after the original image.
  EXPECT_EQ(built.mid(image.size(), 4), I32(82375));
  // The last four bytes hold the image size, which is where the payload starts: a 30000-byte image
  // puts the marker at 30000 and ends the file with 30000.
  EXPECT_EQ(built.right(4), I32(int32_t(image.size())));
  EXPECT_EQ(QFileInfo(exe).permissions(), mode);
  // The program must still run and exit 0 with the payload appended.
  EXPECT_EQ(QProcess::execute(exe, {}), 0);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.ovprj", "app"}));

  // The runtime side.
  ScopedMode desktop(ScopedMode::Desktop);
  ASSERT_TRUE(LoadProjectFromExecutable(exe));
  EXPECT_EQ(ProcessState().sourceFilePath, QFileInfo(exe).absoluteFilePath());
  ASSERT_EQ(KivoProject().Forms.size(), 3u);
  for (const auto& f : KivoProject().Forms) {
    // At runtime the records hold absolute offsets in the executable, beyond the image, not
    // offsets within the payload.
    EXPECT_GT(f->Position, image.size());  // offsets in the executable, not the payload
    EXPECT_EQ(f->FormInfoData, nullptr);
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(LoadForm(i)->Settings.Caption, i == 2 ? QStringLiteral("Built from memory") : QStringLiteral("Form %1").arg(i + 1));
  EXPECT_TRUE(ui_.requests().empty());
}

TEST_F(ExecutableTest, ExecutablesWithoutAValidPayloadAreRefused) {
  test::BuildFixtureProject();
  const QString exe = CopyProgram("built");
  ASSERT_TRUE(AppendProjectToExecutable(exe, QString()));
  const QByteArray valid = FileBytes(exe);
  const QByteArray image = FileBytes("/bin/true");
  // The image size is the payload's start and the marker's offset.
  const int32_t p = int32_t(image.size());

  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // Replaces only the trailing start offset, so each case differs from a valid file in that one
  // value.
  auto withTrailer = [&](int32_t v) { return valid.left(valid.size() - 4) + I32(v); };
  const std::vector<Case> cases = {
      {"no payload at all", image},
      {"start past the end", withTrailer(int32_t(valid.size()) + 100)},
      {"start at the trailer", withTrailer(int32_t(valid.size()) - 4)},
      {"start too near the end for a header", withTrailer(int32_t(valid.size()) - 12)},
      {"negative start", withTrailer(-5)},
      {"start not at the marker", withTrailer(p + 4)},
      {"start one byte off", withTrailer(p - 1)},
      {"marker damaged", valid.left(p) + I32(82376) + valid.mid(p + 4)},
      {"shorter than a trailer", QByteArray("ab")},
      {"empty", QByteArray()},
  };
  // Loading from an executable is the runtime's path, so these cases run in desktop mode.
  ScopedMode desktop(ScopedMode::Desktop);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path("damaged");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    ui_.ui().Clear();
    EXPECT_FALSE(LoadProjectFromExecutable(path));
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Invalid file format."));
    EXPECT_EQ(boxes[0].title, QStringLiteral("File Format"));
    EXPECT_EQ(boxes[0].icon, TMsgIcon::Information);
  }

  // A missing executable fails at once with the runtime's own text, no retries.
  ui_.ui().Clear();
  const int64_t waits = FileRetryWaits();
  EXPECT_FALSE(LoadProjectFromExecutable(Path("gone")));
  // An unchanged retry counter proves the missing file was not waited for.
  EXPECT_EQ(FileRetryWaits(), waits);
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, QStringLiteral("No such file or directory \"%1\" ").arg(Path("gone")));
  EXPECT_EQ(ui_.requests()[0].title, QStringLiteral("Error"));
}

TEST_F(ExecutableTest, TheRunningProgramIsReadThroughProcSelfExe) {
  const QString self = QCoreApplication::applicationFilePath();
  // The running program, and a symlink to it, are read through /proc/self/exe; any other path is
  // read as given.
  EXPECT_EQ(SourceReadPath(self), QStringLiteral("/proc/self/exe"));
  const QString link = Path("self-link");
  ASSERT_TRUE(QFile::link(self, link));
  EXPECT_EQ(SourceReadPath(link), QStringLiteral("/proc/self/exe"));
  const QString other = CopyProgram("other");
  EXPECT_EQ(SourceReadPath(other), other);
  // This test program carries no payload: read through /proc/self/exe it is refused.
  ScopedMode desktop(ScopedMode::Desktop);
  // This test binary has no payload, so the load is refused with the format text.
  EXPECT_FALSE(LoadProjectFromExecutable(self));
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_EQ(ui_.requests()[0].text, QStringLiteral("Invalid file format."));
}

TEST_F(ExecutableTest, FailedAppendLeavesTheExecutableAsItWas) {
  test::BuildFixtureProject();
  const QString exe = CopyProgram("app", QFileDevice::ExeOther);
  const QByteArray image = FileBytes(exe);
  const int64_t imageSize = image.size();
  // Budgets run from the first byte to past the image size; every failure must leave the
  // executable byte-identical with no extra file beside it.
  for (int64_t k : {int64_t(0), int64_t(4096), imageSize, imageSize + 4, imageSize + 100}) {
    SCOPED_TRACE(k);
    ui_.ui().Clear();
    SetSaveDeviceHook([k](QIODevice* file) { return std::unique_ptr<QIODevice>(std::make_unique<FailingDevice>(file, k)); });
    EXPECT_FALSE(AppendProjectToExecutable(exe, QString()));
    SetSaveDeviceHook(nullptr);
    EXPECT_EQ(FileBytes(exe), image);
    EXPECT_FALSE(ProgressIsOpen());
    ASSERT_EQ(ui_.requests().size(), 1u);
    EXPECT_TRUE(ui_.requests()[0].text.contains(QStringLiteral("No space left on device")));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"app"});
  }
  // After all the failures, a plain append still succeeds and the program still runs.
  ASSERT_TRUE(AppendProjectToExecutable(exe, QString()));
  EXPECT_EQ(QProcess::execute(exe, {}), 0);
}

TEST_F(ExecutableTest, PayloadPastTwoGigabytesIsRefusedNotWrapped) {
  test::BuildFixtureProject();
  const QString exe = Path("huge");
  {
    QFile f(exe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Exactly 2^31 bytes, one past INT32_MAX, so the payload's start cannot fit in the signed
    // 32-bit trailer.
    ASSERT_TRUE(f.resize(int64_t(1) << 31));  // sparse: costs no disk
  }
  // The append is refused and the file keeps its size; the report carries kErrTooLarge's message
  // and code 100.
  ASSERT_FALSE(AppendProjectToExecutable(exe, QString()));
  EXPECT_EQ(QFileInfo(exe).size(), int64_t(1) << 31);
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_TRUE(ui_.requests()[0].text.contains(QStringLiteral("/100).")));
  EXPECT_TRUE(ui_.requests()[0].text.contains(SystemErrorMessage(kErrTooLarge)));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"huge"});
}

// --- files held by another process ----------------------------------------------------

// Another process holding an exclusive flock on a file for a while (or until the test
// ends). A forked child only opens, locks, sleeps and exits.
class HeldFile {
 public:
  HeldFile(const QString& path, double seconds) {
    const QByteArray native = QFile::encodeName(path);
    // The child runs only open, flock, nanosleep and _exit. _exit skips the parent's exit
    // handlers, which the copied process would otherwise run.
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      // Splits seconds into whole and nanosecond parts: 0.3 gives 0 s and 300000000 ns.
      timespec ts{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
      // On EINTR, nanosleep stores the remaining time in ts, so the sleep resumes for only what is
      // left.
      while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    // Wait until the lock is really taken before the test goes on.
    for (int i = 0; pid_ > 0 && i < 1000; ++i) {
      const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
      const bool free = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
      if (fd >= 0) ::close(fd);
      if (!free) {
        held_ = true;
        return;
      }
      QThread::msleep(2);
    }
  }
  // Killing and reaping the child releases the lock at once, which ends the 600-second holds, and
  // leaves no zombie.
  ~HeldFile() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST_F(ExecutableTest, HeldFilesAreWaitedForThenGivenUpOn) {
  test::BuildFixtureProject();
  const QString exe = CopyProgram("app");
  ASSERT_TRUE(AppendProjectToExecutable(exe, QString()));
  ScopedMode desktop(ScopedMode::Desktop);

  struct Case {
    const char* name;
    bool append;      // else load the payload
    double holdSecs;  // how long the other process keeps the lock
    int delayMs;
    bool succeeds;
    int waits;  // retries made when it fails
  };
  // A hold released after 0.3 s with a 100 ms delay must succeed after at least one wait. A hold
  // kept throughout with a 2 ms delay gives up after exactly 20 waits when appending and 27 when
  // loading.
  const std::vector<Case> cases = {
      {"append, released after a while", true, 0.3, 100, true, -1},
      {"append, held throughout", true, 600, 2, false, 20},
      {"load, released after a while", false, 0.3, 100, true, -1},
      {"load, held throughout", false, 600, 2, false, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt each time, since a load case replaces the project.
    test::BuildFixtureProject();
    const QByteArray before = FileBytes(exe);
    SetFileRetryDelay(c.delayMs);
    ui_.ui().Clear();
    HeldFile holder(exe, c.holdSecs);
    ASSERT_TRUE(holder.held());
    const int64_t waits = FileRetryWaits();
    const bool ok = c.append ? AppendProjectToExecutable(exe, QString()) : LoadProjectFromExecutable(exe);
    EXPECT_EQ(ok, c.succeeds);
    if (c.succeeds) {
      EXPECT_GE(FileRetryWaits() - waits, 1);
      EXPECT_TRUE(ui_.requests().empty());
    } else {
      EXPECT_EQ(FileRetryWaits() - waits, c.waits);
      ASSERT_EQ(ui_.requests().size(), 1u);
      // EWOULDBLOCK is what a non-blocking flock on a held file reports.
      const QString busy = SystemErrorMessage(EWOULDBLOCK);
      if (c.append) {
        // The append report quotes the path with code 100, while the load report uses the
        // runtime's shorter format.
        EXPECT_EQ(ui_.requests()[0].text,
                  QStringLiteral("\"%1\", %2 (Error Code: %3/100).").arg(exe, busy).arg(EWOULDBLOCK));
        EXPECT_EQ(FileBytes(exe), before);
      } else {
        EXPECT_EQ(ui_.requests()[0].text, QStringLiteral("%1 \"%2\" ").arg(busy, exe));
      }
    }
  }
  // A missing executable is not waited for.
  ui_.ui().Clear();
  // A 60-second delay would stall the test if a missing file were retried; the unchanged counter
  // shows it is not.
  SetFileRetryDelay(60000);
  const int64_t waits = FileRetryWaits();
  EXPECT_FALSE(AppendProjectToExecutable(Path("missing"), QString()));
  EXPECT_EQ(FileRetryWaits(), waits);
  ASSERT_EQ(ui_.requests().size(), 1u);
  EXPECT_TRUE(ui_.requests()[0].text.endsWith(QStringLiteral("(Error Code: 2/100).")));
}

// --- reading one form -----------------------------------------------------------------

// The web page's reader: takes the root's child count where the objects start.
class CountingWebReader : public TWebFormReader {
 public:
  // Reads the 4-byte count found at the objects position; children stays -1 if this is never
  // called.
  bool ReadFormObjects(TStream* stream) override {
    children = stream->ReadCount(4);
    return true;
  }
  int32_t children = -1;
};

TEST_F(ProjectFileTest, FormsAreReadAtTheirOffsetsAndOnlyInsideTheFile) {
  const QString a = Path("a.ovprj");
  SaveAndReopen(a);
  const TFormData& form = *KivoProject().Forms[1];
  auto expected = LoadForm(1);

  // The web page's path: the root's children, then OnShow and OnClose.
  CountingWebReader reader;
  TKvActions onShow, onClose;
  // The web offsets are relative to the form's Position: a Position of 200 with an objects offset
  // of 16 is read at 216.
  ASSERT_TRUE(LoadFormAt(reader, int64_t(form.Position) + form.WebFormObjectsPosition,
                         int64_t(form.Position) + form.WebFormActionsPosition, onShow, onClose));
  EXPECT_EQ(reader.children, int32_t(expected->Root->Objects.size()));
  EXPECT_TRUE(test::SameActions(onShow, expected->Settings.OnShowActions));
  EXPECT_TRUE(test::SameActions(onClose, expected->Settings.OnCloseActions));
  EXPECT_FALSE(onShow.IsEmpty());

  // The desktop path at the form's Position.
  TTestFormHost host;
  ASSERT_TRUE(LoadFormAt(host, form.Position, false));
  EXPECT_TRUE(test::SameObjectTrees(*host.Root, *expected->Root));

  const int64_t size = QFileInfo(a).size();
  // -1, the file size and 10 past it are all outside the file. Each gives three failing calls, one
  // per reader path, each reported with code 102.
  for (int64_t offset : {int64_t(-1), size, size + 10}) {
    SCOPED_TRACE(offset);
    ui_.ui().Clear();
    TTestFormHost h;
    EXPECT_FALSE(LoadFormAt(h, offset, false));
    EXPECT_FALSE(LoadFormAt(reader, offset, form.Position, onShow, onClose));
    EXPECT_FALSE(LoadFormAt(reader, form.Position, offset, onShow, onClose));
    const auto boxes = ui_.requests();
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& box : boxes) EXPECT_TRUE(box.text.endsWith(QStringLiteral("/102)."))) << box.text.toStdString();
  }
  {
    // A browser session fails the same way, silently.
    ScopedMode web(ScopedMode::Web);
    ui_.ui().Clear();
    TTestFormHost h;
    // In web mode the same out-of-range read fails without any box.
    EXPECT_FALSE(LoadFormAt(h, size, false));
    EXPECT_TRUE(ui_.requests().empty());
  }

  // A record whose stream would run past the end of the file is not read at all.
  struct Bad {
    int32_t position, length;
  };
  // The cases are a start past the end, a negative start, a file-length stream starting after the
  // header, and a negative length. Each is refused before the host is touched.
  for (Bad bad : {Bad{int32_t(size) + 5, 10}, Bad{-3, 10}, Bad{form.Position, int32_t(size)}, Bad{form.Position, -1}}) {
    SCOPED_TRACE(testing::Message() << bad.position << "+" << bad.length);
    TFormData record;
    record.Position = bad.position;
    record.Length = bad.length;
    ui_.ui().Clear();
    TTestFormHost h;
    EXPECT_FALSE(LoadFormData(record, h, false));
    // Zero loads shows the host was never called for a record that was refused.
    EXPECT_EQ(h.Loads, 0);
    ASSERT_EQ(ui_.requests().size(), 1u);
    EXPECT_TRUE(ui_.requests()[0].text.endsWith(QStringLiteral("/102).")));
  }
}

}  // namespace
}  // namespace ovaro
