// The builder in process, copying a small program that carries the real template block:
// output paths, what a build writes and reads back, the project left as it was, the
// Build command's questions, and disks that fail at every step.
#include "build/executable_builder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "build/build_command.h"
#include "build/build_test_support.h"
#include "build/resource_update.h"
#include "model/file_access.h"
#include "model/progress.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/error_report.h"
#include "platform/version_block.h"
#include "support/failing_device.h"
#include "support/fixture_builder.h"
#include "support/icon_fixtures.h"
#include "support/scripted_ui.h"
#include "support/synthetic_elf.h"
#include "support/test_files.h"

namespace ovaro {
namespace {

using test::FileBytes;
using test::FolderEntries;
using test::VersionText;

// Worked cases of how the output path is formed. An empty folder means the project file's folder.
// An empty name means the project file's name without its last suffix, so my.shop.ovprj gives
// my.shop. A relative folder is taken from the project's folder. Only one trailing separator is
// dropped, so "/out//" keeps one. A given name such as Shop.exe is kept as it is.
TEST(OutputFileName, FolderAndNameRules) {
  struct Case {
    const char* projectFile;
    const char* outputDir;
    const char* fileName;
    const char* expected;
  };
  const Case cases[] = {
      {"/work/Shop.ovprj", "", "", "/work/Shop"},
      {"/work/Shop.ovprj", "/out/", "Shop", "/out/Shop"},
      {"/work/Shop.ovprj", "/out", "Shop", "/out/Shop"},
      {"/work/Shop.ovprj", "/out/", "Shop.exe", "/out/Shop.exe"},
      {"/work/Shop.ovprj", "/out//", "Shop", "/out//Shop"},  // one trailing separator goes
      {"/work/Shop.ovprj", "", "Desk", "/work/Desk"},
      {"/work/Shop.ovprj", "/out", "", "/out/Shop"},
      {"/work/my.shop.ovprj", "", "", "/work/my.shop"},
      {"/work/Shop.ovprj", "bin", "", "/work/bin/Shop"},  // relative to the project's folder
      {"/work/Shop.ovprj", "/", "Shop", "/Shop"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh project, so the shared project the other tests use is not touched.
    TKivoProject project;
    project.AppOutputDir = QString::fromLatin1(c.outputDir);
    project.AppFileName = QString::fromLatin1(c.fileName);
    EXPECT_EQ(GetOutputFileName(project, QString::fromLatin1(c.projectFile)), QString::fromLatin1(c.expected))
        << c.projectFile << " | " << c.outputDir << " | " << c.fileName;
  }
}

// Builds run in process against a two-form fixture project saved as work/Shop.ovprj. The program
// they copy is a small 64 KiB program written by the test, and its size matters to the disk and
// budget cases below.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    test::RegisterTestKinds();
    // Both retry delays go to zero so failing steps retry without waiting, and the values returned
    // are put back in TearDown.
    previousDelay_ = SetResourceRetryDelay(0);
    previousFileDelay_ = SetFileRetryDelay(0);
    test::TFixtureOptions fixture;
    fixture.forms = 2;
    // The fixture brings no icon, so SetIcon below gives the project its only one.
    fixture.icon = false;
    test::BuildFixtureProject(fixture);
    TKivoProject& p = KivoProject();
    p.AppTitle = QStringLiteral("Shop Desk");
    p.AppFileDescription = QStringLiteral("Orders and customers");
    p.AppCompanyName = QStringLiteral("Acme");
    p.AppLegalCopyright = QStringLiteral("(c) Acme");
    // With the name and folder empty, every build lands at work/Shop beside the project, which is
    // what Output() returns.
    p.AppFileName.clear();
    p.AppOutputDir.clear();
    p.AppFileVersionMajor = 2;
    p.AppFileVersionMinor = 5;
    p.AppFileVersionRelease = 0;
    p.AppFileVersionBuild = 17;
    // The icon holds a 16 and a 48 pixel image. The larger one is drawn in two colours, checked at
    // (20,20) and (0,0) after a build, so the picture can be told apart from the smaller image.
    SetIcon(test::MakeIconFile({{test::SolidImage(16, 0xFF0000FF), false},
                                {test::SolidImage(48, 0xFFCC8800, 0xFF00FF00)}}));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("work")));
    projectFile_ = dir_.filePath("work/Shop.ovprj");
    ASSERT_TRUE(SaveProjectFile(projectFile_, QString()));
    designer_.projectFile = projectFile_;
    // This 64 KiB size is what the failure cases measure their budgets and disk sizes against.
    options_.programPath = test::WriteSmallProgram(dir_.filePath("program/ovaro"), 64 * 1024);
    ui_.ui().Clear();
  }

  void TearDown() override {
    // A failure test may leave the save-device hook set, and clearing it here keeps it from
    // wrapping files in later tests.
    SetSaveDeviceHook(nullptr);
    ResetProject(false, atNormal);
    SetResourceRetryDelay(previousDelay_);
    SetFileRetryDelay(previousFileDelay_);
  }

  // Empty bytes drop the icon stream altogether, which is how a build without an icon is arranged.
  static void SetIcon(const QByteArray& bytes) {
    TKivoProject& p = KivoProject();
    if (bytes.isEmpty()) {
      p.AppIconFileStream.reset();
      return;
    }
    p.AppIconFileStream = std::make_unique<TMemoryStream>();
    p.AppIconFileStream->WriteBytes(bytes);
  }

  QString Output() const { return dir_.filePath("work/Shop"); }

  // Holds whether the project is marked changed, plus each form's Position and Length in order.
  // The defaulted == lets a test compare the whole state before and after a build in one step.
  struct TProjectState {
    bool modified;
    std::vector<std::pair<int32_t, int32_t>> places;
    bool operator==(const TProjectState&) const = default;
  };
  static TProjectState State() {
    TProjectState s{KivoProject().Modified, {}};
    for (const auto& f : KivoProject().Forms) s.places.emplace_back(f->Position, f->Length);
    return s;
  }

  QTemporaryDir dir_;
  test::ScopedMode mode_{test::ScopedMode::Designer};
  test::ScopedScriptedUi ui_;
  test::TFakeDesigner designer_;
  TBuildOptions options_;
  QString projectFile_;
  int previousDelay_ = 0;
  int previousFileDelay_ = 0;
};

TEST_F(BuilderTest, BuildWritesTheApplicationItsPictureAndItsDesktopEntry) {
  KivoProject().Modified = true;
  const TProjectState before = State();
  TProgressRecorder progress;
  ASSERT_TRUE(Compile(designer_, options_));
  EXPECT_TRUE(ui_.requests().empty()) << ui_.requests().front().text.toStdString();
  // The designer is asked once to store its open form and once to restore itself afterwards.
  EXPECT_EQ(designer_.stores, 1);
  EXPECT_EQ(designer_.restored, 1);
  EXPECT_EQ(State(), before);  // still changed, forms still read from the project file

  // Exactly the three files beside the project, nothing temporary, no icon file.
  EXPECT_EQ(FolderEntries(dir_.filePath("work")),
            (QStringList{"Shop", "Shop.desktop", "Shop.ovprj", "Shop.png"}));
  const QFileInfo exe(Output());
  EXPECT_TRUE(exe.isExecutable());

  EXPECT_EQ(VersionText(Output(), "CompanyName").trimmed(), "Acme");
  EXPECT_EQ(VersionText(Output(), "FileDescription").trimmed(), "Orders and customers");
  EXPECT_EQ(VersionText(Output(), "LegalCopyright").trimmed(), "(c) Acme");
  EXPECT_EQ(VersionText(Output(), "FileVersion").trimmed(), "2.5.0.17");
  // Not trimmed: the field must still exist and hold five blanks.
  EXPECT_EQ(VersionText(Output(), "OriginalFilename"), QString(5, u' '));

  // The picture is the icon's largest image.
  const QImage picture(Output() + ".png");
  // The 48 pixel image, the largest, becomes the picture; the 16 pixel one is not used.
  ASSERT_EQ(picture.size(), QSize(48, 48));
  EXPECT_EQ(picture.pixel(20, 20), 0xFFCC8800u);
  EXPECT_EQ(picture.pixel(0, 0), 0xFF00FF00u);

  const QString entry = QString::fromUtf8(FileBytes(Output() + ".desktop"));
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  for (const QString& line : QStringList{"Type=Application", "Name=Shop Desk", "Comment=Orders and customers",
                                         "Exec=" + Output(), "Icon=" + Output() + ".png", "Terminal=false"})
    EXPECT_TRUE(entry.split('\n').contains(line)) << line.toStdString() << "\n" << entry.toStdString();
  EXPECT_EQ(test::DesktopFileComplaints(Output() + ".desktop").toStdString(), "");

  // The progress window: "Build" up to 5 through 2, 3 and 4, closed before the payload
  // writer opens its own.
  const auto events = progress.Events();
  // At least seven events: open, three steps, close, then the payload writer's open and, last, its
  // close.
  ASSERT_GE(events.size(), 7u);
  EXPECT_EQ(events[0].kind, TProgressEvent::Open);
  EXPECT_EQ(events[0].caption, "Build");
  EXPECT_EQ(events[0].value, 5);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(events[i].kind, TProgressEvent::Step);
    EXPECT_EQ(events[i].value, i + 1);
  }
  EXPECT_EQ(events[4].kind, TProgressEvent::Close);
  EXPECT_EQ(events[5].kind, TProgressEvent::Open);
  EXPECT_EQ(events[5].caption, "Build");
  EXPECT_EQ(events[5].value, 2);
  EXPECT_EQ(events.back().kind, TProgressEvent::Close);
  EXPECT_FALSE(ProgressIsOpen());

  // The payload is the project.
  ResetProject(false, atNormal);
  // Reading the project back out of the built file shows the payload carries the project, both
  // forms included.
  ASSERT_TRUE(LoadProjectFromExecutable(Output()));
  EXPECT_EQ(KivoProject().AppTitle, "Shop Desk");
  EXPECT_EQ(KivoProject().Forms.size(), 2u);
}

TEST_F(BuilderTest, FormsChangedInMemoryAreBuiltAndTheProjectFileStillServes) {
  // The designer stored the open form into its record before: the record holds its stream.
  TFormSettings settings;
  test::FillSampleSettings(settings, QStringLiteral("Edited, not saved"));
  auto root = test::MakeSampleRoot(1);
  const QByteArray edited = test::FormStreamBytes(settings, *root);
  // Form 1's record now holds an in-memory stream that differs from what the project file has.
  KivoProject().Forms[1] = test::MakeFormData(QStringLiteral("Form2"), settings, *root);
  KivoProject().Modified = true;
  const TProjectState before = State();
  ASSERT_TRUE(Compile(designer_, options_));
  EXPECT_EQ(State(), before);

  // The built payload holds the edited stream; the project file the old one.
  const QByteArray built = FileBytes(Output());
  EXPECT_TRUE(built.contains(edited));
  EXPECT_FALSE(FileBytes(projectFile_).contains(edited));
  // A save right after the build still copies the untouched form from the project file.
  ASSERT_TRUE(SaveProjectFile(projectFile_, projectFile_));
  EXPECT_TRUE(FileBytes(projectFile_).contains(edited));
  EXPECT_FALSE(KivoProject().Modified);

  // A changed flag that was clear stays clear.
  ASSERT_TRUE(Compile(designer_, options_));
  EXPECT_FALSE(KivoProject().Modified);

  // An open form that cannot be stored stops the build before anything is written.
  ASSERT_TRUE(QFile::remove(Output()));
  // The fake designer now fails to store its open form. The build must stop silently, leaving no
  // file, no progress window and no box.
  designer_.storeSucceeds = false;
  TProgressRecorder progress;
  EXPECT_FALSE(Compile(designer_, options_));
  EXPECT_FALSE(QFile::exists(Output()));
  EXPECT_TRUE(progress.Events().empty());
  EXPECT_TRUE(ui_.requests().empty());
}

// Builds of an unchanged project must match byte for byte except for the build time in the payload
// header. The entry and the picture must not change at all.
TEST_F(BuilderTest, TwoBuildsDifferOnlyInTheBuildTime) {
  ASSERT_TRUE(Compile(designer_, options_));
  const QByteArray first = FileBytes(Output());
  const QByteArray firstEntry = FileBytes(Output() + ".desktop");
  const QByteArray firstPicture = FileBytes(Output() + ".png");
  // A short pause makes the second build read a later clock than the first.
  QThread::msleep(20);
  ASSERT_TRUE(Compile(designer_, options_));
  const QByteArray second = FileBytes(Output());
  ASSERT_EQ(first.size(), second.size());
  // The payload's start must be found past the beginning of the built file.
  const qint64 p = test::PayloadStart(Output());
  ASSERT_GT(p, 0);
  // Marker and reserved field, then the 8 bytes of the build time, then the body.
  EXPECT_EQ(first.left(p + 8), second.left(p + 8));
  EXPECT_NE(first.mid(p + 8, 8), second.mid(p + 8, 8));
  EXPECT_EQ(first.mid(p + 16), second.mid(p + 16));
  EXPECT_EQ(FileBytes(Output() + ".desktop"), firstEntry);
  EXPECT_EQ(FileBytes(Output() + ".png"), firstPicture);
}

// Only the low 16 bits of each number survive. So 65537 gives 1, 0x12345 gives 0x2345 = 9029, -1
// gives 65535, and 65535 stays.
TEST_F(BuilderTest, VersionNumbersKeepTheirLow16Bits) {
  TKivoProject& p = KivoProject();
  p.AppFileVersionMajor = 65537;
  p.AppFileVersionMinor = 0x12345;
  p.AppFileVersionRelease = -1;
  p.AppFileVersionBuild = 65535;
  ASSERT_TRUE(Compile(designer_, options_));
  EXPECT_EQ(VersionText(Output(), "FileVersion").trimmed(), "1.9029.65535.65535");
}

TEST_F(BuilderTest, WithoutAnIconOrWithABrokenOneThereIsNoPicture) {
  // The two cases are no icon at all and 14 bytes that are not a readable icon. The explicit
  // length keeps the embedded zero bytes in the array.
  for (const QByteArray& icon : {QByteArray(), QByteArray("\0\0\1\0icon bytes", 14)}) {
    SetIcon(icon);
    // Removes what the previous round built, so the folder listing below judges this round alone.
    for (const QString& name : FolderEntries(dir_.filePath("work")))
      if (name != "Shop.ovprj") QFile::remove(dir_.filePath("work/" + name));
    ASSERT_TRUE(Compile(designer_, options_)) << icon.size();
    EXPECT_TRUE(ui_.requests().empty());
    // No picture, nothing temporary, and the entry names no icon; the texts are written.
    EXPECT_EQ(FolderEntries(dir_.filePath("work")), (QStringList{"Shop", "Shop.desktop", "Shop.ovprj"}));
    const QString entry = QString::fromUtf8(FileBytes(Output() + ".desktop"));
    EXPECT_FALSE(entry.contains("Icon=")) << entry.toStdString();
    EXPECT_EQ(test::DesktopFileComplaints(Output() + ".desktop").toStdString(), "");
    EXPECT_EQ(VersionText(Output(), "CompanyName").trimmed(), "Acme");
  }
}

TEST_F(BuilderTest, AnEarlierBuildLendsItsModeAndALinkKeepsPointingAtTheBuild) {
  ASSERT_TRUE(Compile(designer_, options_));
  // After the first build the file's mode becomes 0750, and the second build must give the new
  // file that same mode.
  ASSERT_EQ(::chmod(QFile::encodeName(Output()).constData(), 0750), 0);
  ASSERT_TRUE(Compile(designer_, options_));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(Output()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);

  // The output named through a link: the file it points at is replaced.
  const QString real = dir_.filePath("real-shop");
  // Output() becomes a link to real-shop. Building through it must rewrite real-shop and leave the
  // link in place.
  ASSERT_TRUE(QFile::rename(Output(), real));
  ASSERT_TRUE(QFile::link(real, Output()));
  ASSERT_TRUE(Compile(designer_, options_));
  EXPECT_TRUE(QFileInfo(Output()).isSymLink());
  EXPECT_EQ(VersionText(real, "CompanyName").trimmed(), "Acme");
}

// Cases of the one-click Build command. If the grid rejects the value being edited, nothing
// happens. A project with no file is first asked about saving, and only a Yes followed by a Save
// As that really saves goes on to build.
TEST_F(BuilderTest, BuildCommandCommitsTheGridAndAsksToSaveANewProject) {
  struct Case {
    const char* what;
    bool commitAccepted;
    bool saved;           // the project has a file
    int answer;           // to "Save project?"
    bool saveAsSaves;
    bool builds;
    int questions;
  };
  const Case cases[] = {
      {"the grid rejects its value", false, true, mbYes, true, false, 0},
      {"a saved project builds at once", true, true, mbYes, true, true, 0},
      {"No to saving", true, false, mbNo, true, false, 1},
      {"Save As cancelled", true, false, mbYes, false, false, 1},
      {"Save As saves", true, false, mbYes, true, true, 1},
  };
  for (const Case& c : cases) {
    QFile::remove(Output());
    ui_.ui().Clear();
    test::TFakeDesigner designer;
    designer.commitAccepted = c.commitAccepted;
    designer.projectFile = c.saved ? projectFile_ : QString();
    // Save As either fails or, as the case asks, saves the project to projectFile_ and gives the
    // designer that file name.
    designer.saveAs = [&](test::TFakeDesigner& d) {
      if (!c.saveAsSaves) return false;
      d.projectFile = projectFile_;
      return SaveProjectFile(projectFile_, QString());
    };
    // An answer is queued every round, but it is read only when the question is asked.
    ui_.ui().QueueAnswer(c.answer);
    EXPECT_EQ(Compile1Click(designer, options_), c.builds) << c.what;
    EXPECT_EQ(QFile::exists(Output()), c.builds) << c.what;
    const auto boxes = ui_.requests();
    ASSERT_EQ(int(boxes.size()), c.questions) << c.what;
    if (c.questions) {
      EXPECT_EQ(boxes[0].text, "Save project?");
      EXPECT_EQ(boxes[0].title, "Save Project");
      EXPECT_EQ(boxes[0].icon, TMsgIcon::Question);
      EXPECT_EQ(boxes[0].buttons, mbYes | mbNo);
    }
    // Save As runs only after the question was answered Yes, and the open form is stored only for
    // a build that happens.
    EXPECT_EQ(designer.saveAsCalls, c.questions && c.answer == mbYes ? 1 : 0) << c.what;
    EXPECT_EQ(designer.stores, c.builds ? 1 : 0) << c.what;
  }
}

// Every failing step leaves nothing at the output path, nothing temporary beside it, an
// earlier build as it was, the project as it was, and one report.
class BuilderFailureTest : public BuilderTest {
 protected:
  // The folder listing, the project state and the closed progress window must all be as before.
  // The designer must also have been restored once even though the build failed.
  void ExpectNothingBuilt(const QString& folder, const QStringList& entriesBefore, const TProjectState& before) {
    EXPECT_EQ(FolderEntries(folder), entriesBefore);
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(ProgressIsOpen());
    EXPECT_EQ(designer_.restored, 1);
  }
  // Expects exactly one box, joined as title | text so a test can compare both in one string.
  QString OnlyBoxText() {
    const auto boxes = ui_.requests();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? QString() : boxes[0].title + " | " + boxes[0].text;
  }
};

// The copy step reports an output folder that does not exist with an Information icon, naming the
// file and the system's message. The folder is not created.
TEST_F(BuilderFailureTest, AMissingFolderGetsTheBuildApplicationBox) {
  KivoProject().AppOutputDir = dir_.filePath("missing");
  KivoProject().Modified = true;
  const TProjectState before = State();
  EXPECT_FALSE(Compile(designer_, options_));
  const QString output = dir_.filePath("missing/Shop");
  EXPECT_EQ(OnlyBoxText(), "Build Application | The application is running. You need close it first. \n"
                           "File name: \"" + output + "\".\nMessage: No such file or directory");
  EXPECT_EQ(ui_.requests()[0].icon, TMsgIcon::Information);
  ExpectNothingBuilt(dir_.filePath("work"), {"Shop.ovprj"}, before);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing")));
}

TEST_F(BuilderFailureTest, AProgramWithoutAVersionBlockIsNoBuild) {
  // A copy whose OriginalFilename cannot be blanked would start as a designer.
  options_.programPath = dir_.filePath("program/plain");
  // This ELF program carries no version block, so the step that blanks OriginalFilename has
  // nothing to update.
  test::WriteFile(options_.programPath, test::MakeElf64(QByteArray()).bytes);
  const TProjectState before = State();
  EXPECT_FALSE(Compile(designer_, options_));
  EXPECT_EQ(OnlyBoxText(), "Build Application | Resource update error: Invalid resource (2)");
  EXPECT_EQ(ui_.requests()[0].icon, TMsgIcon::Error);
  ExpectNothingBuilt(dir_.filePath("work"), {"Shop.ovprj"}, before);
}

// After a good build the company name changes. The payload writer's file is then made to fail
// after 0, 1000 and 64 KiB + 40 bytes, and each time the earlier program and picture must stay
// byte for byte as they were.
TEST_F(BuilderFailureTest, APayloadWriteThatFailsLeavesTheEarlierBuild) {
  ASSERT_TRUE(Compile(designer_, options_));
  const QByteArray earlier = FileBytes(Output());
  const QByteArray earlierPicture = FileBytes(Output() + ".png");
  const QStringList entries = FolderEntries(dir_.filePath("work"));
  KivoProject().AppCompanyName = "Someone else";
  KivoProject().Modified = true;
  const TProjectState before = State();
  for (int64_t budget : {int64_t(0), int64_t(1000), int64_t(64 * 1024 + 40)}) {
    ui_.ui().Clear();
    // Reset each round, since ExpectNothingBuilt wants exactly one restore.
    designer_.restored = 0;
    // The file the save path opens is wrapped in a device that accepts only budget bytes and then
    // fails.
    SetSaveDeviceHook([budget](QIODevice* file) {
      return std::unique_ptr<QIODevice>(std::make_unique<test::FailingDevice>(file, budget));
    });
    EXPECT_FALSE(Compile(designer_, options_)) << budget;
    // Unhooked at once, so the checks below read plain files.
    SetSaveDeviceHook(nullptr);
    // Reported once, by the writer that met the full disk (the container, or a record
    // of the body with its own code).
    const QString box = OnlyBoxText();
    EXPECT_TRUE(box.startsWith("Error | ")) << box.toStdString();
    EXPECT_TRUE(box.contains("No space left on device")) << box.toStdString();
    // Only budgets below the program's 64 KiB fail in the container writer, whose report quotes
    // the output path.
    if (budget < 64 * 1024) EXPECT_TRUE(box.contains("\"" + Output() + "\"")) << box.toStdString();
    ExpectNothingBuilt(dir_.filePath("work"), entries, before);
    EXPECT_EQ(FileBytes(Output()), earlier);
    EXPECT_EQ(FileBytes(Output() + ".png"), earlierPicture);
  }
}

TEST_F(BuilderFailureTest, FullAndReadOnlyDisksLeaveNoFileAtTheOutputPath) {
  // The program is 64 KiB: a disk without room for one copy fails at the copy, one with
  // room for one copy fails when the payload writer makes its own.
  struct Case {
    const char* what;
    qint64 diskBytes;
    bool earlierBuild;
    bool readOnly;
    const char* report;
  };
  const Case cases[] = {
      {"no room for the copy", 32 * 1024, false, false,
       "Build Application | The application is running. You need close it first. \nFile name: \"%1\".\n"
       "Message: No space left on device"},
      {"no room for the payload", 100 * 1024, false, false, "Error | \"%1\", No space left on device"},
      {"read-only over an earlier build", 1024 * 1024, true, true,
       "Build Application | The application is running. You need close it first. \nFile name: \"%1\".\n"
       "Message: Read-only file system"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own small file system of diskBytes in its own folder. If mounting is not
    // allowed, the rest of the test is skipped.
    test::TSmallDisk disk(dir_.filePath(QStringLiteral("disk%1").arg(n++)), c.diskBytes);
    if (!disk.Mounted()) GTEST_SKIP() << "this process may not mount a file system";
    KivoProject().AppOutputDir = disk.Folder();
    const QString output = disk.Folder() + "/Shop";
    QByteArray earlier;
    // For the read-only case a good build is made first, and then the disk is made read-only
    // beneath it.
    if (c.earlierBuild) {
      ASSERT_TRUE(Compile(designer_, options_));
      earlier = FileBytes(output);
      ASSERT_TRUE(disk.MakeReadOnly());
    }
    ui_.ui().Clear();
    // The earlier build above already counted a restore, so the count starts again here.
    designer_.restored = 0;
    KivoProject().Modified = true;
    const TProjectState before = State();
    const QStringList entries = FolderEntries(disk.Folder());
    EXPECT_FALSE(Compile(designer_, options_));
    const QString box = OnlyBoxText();
    // %1 becomes the output path, and the box must start with that report.
    EXPECT_TRUE(box.startsWith(QString::fromLatin1(c.report).arg(output))) << box.toStdString();
    ExpectNothingBuilt(disk.Folder(), entries, before);
    if (c.earlierBuild) {
      EXPECT_EQ(FileBytes(output), earlier);
    } else {
      EXPECT_FALSE(QFileInfo::exists(output));
    }
  }
}

}  // namespace
}  // namespace ovaro
