// The sample project built with the real program, from the designer's command (scripted)
// and from "ovaro --build", then run as the application it became: offscreen, under a
// real X server (its first form's window with the project's icon), over a copy that is
// still running, and as a bundle that brings its own Qt.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "build/build_command.h"
#include "build/build_test_support.h"
#include "build/bundle_runtime.h"
#include "components/kind_registry.h"
#include "data/kv_db_connection.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/icon_file.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "sample_project.h"
#include "support/icon_fixtures.h"
#include "support/process_signals.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"
#include "support/x_server.h"

namespace ovaro {
namespace {

using test::FileBytes;
using test::VersionText;

QString Program() { return QStringLiteral(OVARO_PROGRAM); }

// A process of the program or of a built application, with a home of its own.
class TAppProcess {
 public:
  TAppProcess(const QString& home, const QStringList& unset = {}) {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("HOME", home);
    env_.insert("XDG_CONFIG_HOME", home + "/config");
    // Leak reports of Qt's plugins at exit are not what these tests judge.
    env_.insert("ASAN_OPTIONS", "detect_leaks=0");
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(home + "/runtime");
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env_.insert("XDG_RUNTIME_DIR", home + "/runtime");
    for (const QString& name : unset) env_.remove(name);
  }
  void Set(const QString& name, const QString& value) { env_.insert(name, value); }
  void Unset(const QString& name) { env_.remove(name); }

  // Runs to the end; false when it did not end in time.
  bool Run(const QString& program, const QStringList& args, int ms = 240000) {
    Start(program, args);
    if (!p.waitForFinished(ms)) {
      p.kill();
      p.waitForFinished(10000);
      return false;
    }
    out = QString::fromLocal8Bit(p.readAllStandardOutput());
    err = QString::fromLocal8Bit(p.readAllStandardError());
    return true;
  }
  void Start(const QString& program, const QStringList& args) {
    p.setProcessEnvironment(env_);
    p.start(program, args);
    ASSERT_TRUE(p.waitForStarted(10000)) << program.toStdString();
  }
  // Stops a running application the way a desktop does and collects what it said.
  void Stop() {
    p.terminate();
    if (!p.waitForFinished(30000)) {
      p.kill();
      p.waitForFinished(10000);
    }
    out += QString::fromLocal8Bit(p.readAllStandardOutput());
    if (p.processChannelMode() != QProcess::MergedChannels) err += QString::fromLocal8Bit(p.readAllStandardError());
  }

  QProcess p;
  QString out;
  QString err;

 private:
  QProcessEnvironment env_;
};

class BuiltSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::exists(Program())) << Program().toStdString();
    RegisterComponentKinds();
    RegisterDataLayer();
    InstallDataBindingHooks();
    InstallActionInterpreter();
    const QString folder = dir_.filePath("sample");
    QString error;
    ASSERT_TRUE(sample::WriteSampleApplication(folder, &error)) << error.toStdString();
    project_ = folder + "/" + sample::kSampleProjectFile;
    // The project gets an icon, as the designer's property grid would give it.
    icon_ = test::MakeIconFile({{test::SolidImage(32, 0xFF2060A0), false},
                                {test::SolidImage(64, 0xFFE0A020, 0xFF206020)}});
    ASSERT_TRUE(LoadProjectFile(project_));
    KivoProject().AppIconFileStream = std::make_unique<TMemoryStream>();
    KivoProject().AppIconFileStream->WriteBytes(icon_);
    KivoProject().AppLegalCopyright = "Copyright (C) Tessaly 2024";
    KivoProject().AppFileVersionMajor = 3;
    KivoProject().AppFileVersionBuild = 9;
    ASSERT_TRUE(SaveProjectFile(project_, project_));
    ResetProject(false, atNormal);
  }
  void TearDown() override { ResetProject(false, atNormal); }

  // The version texts, the picture and the desktop entry of a built sample.
  void ExpectBuiltSample(const QString& exe) {
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(VersionText(exe, "CompanyName").trimmed(), "Tessaly");
    EXPECT_EQ(VersionText(exe, "FileDescription").trimmed(), "Customers and orders");
    EXPECT_EQ(VersionText(exe, "LegalCopyright").trimmed(), "Copyright (C) Tessaly 2024");
    EXPECT_EQ(VersionText(exe, "FileVersion").trimmed(), "3.0.0.9");
    EXPECT_EQ(VersionText(exe, "OriginalFilename").trimmed(), "");
    const QImage picture(exe + ".png");
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), LargestIconImage(icon_).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(test::DesktopFileComplaints(exe + ".desktop").toStdString(), "");
    const QStringList entry = QString::fromUtf8(FileBytes(exe + ".desktop")).split('\n');
    EXPECT_TRUE(entry.contains("Name=Ovaro Sample")) << entry.join('\n').toStdString();
    EXPECT_TRUE(entry.contains("Exec=" + exe));
    EXPECT_TRUE(entry.contains("Icon=" + exe + ".png"));
  }

  // Starts the built application offscreen beside its database; it shows its first form
  // and keeps running, with no box.
  void ExpectRunsAsTheApplication(TAppProcess& app, const QString& exe) {
    const QString db = QFileInfo(exe).absolutePath() + "/" + sample::kSampleDatabaseFile;
    if (!QFile::exists(db)) {
      ASSERT_TRUE(QFile::copy(QFileInfo(project_).absolutePath() + "/sample.db", db));
    }
    const QString log = dir_.filePath("boxes-" + QFileInfo(exe).fileName() + ".log");
    QFile::remove(log);
    app.Set("OVARO_UI_LOG", log);
    app.Start(exe, {});
    // Judged once started (a loaded machine may take seconds to get there), so a later
    // SIGTERM tests the application's shutdown.
    ASSERT_TRUE(test::WaitForSignalHandler(app.p.processId(), SIGTERM)) << app.p.readAll().toStdString();
    EXPECT_FALSE(app.p.waitForFinished(3000)) << app.p.readAll().toStdString();
    EXPECT_EQ(app.p.state(), QProcess::Running);
    EXPECT_EQ(QString::fromUtf8(FileBytes(log)).replace("<missing>", ""), "");
  }

  QTemporaryDir dir_;
  QString project_;
  QByteArray icon_;
};

TEST_F(BuiltSampleTest, FromTheCommandLineAndTheDesignerItRunsAsTheApplication) {
  // The command line: the output folder given with a trailing "/" takes the project's name.
  const QString out = dir_.filePath("out");
  ASSERT_TRUE(QDir().mkpath(out));
  TAppProcess cli(dir_.path());
  ASSERT_TRUE(cli.Run(Program(), {"--build", project_, "--output", out + "/"}));
  EXPECT_EQ(cli.p.exitCode(), 0) << cli.err.toStdString();
  const QString built = out + "/sample";
  EXPECT_EQ(cli.out.trimmed(), built);
  EXPECT_EQ(cli.err.trimmed(), "");
  ExpectBuiltSample(built);
  TAppProcess app(dir_.path());
  ExpectRunsAsTheApplication(app, built);

  // The designer's command (scripted), to the project's own output path, while the
  // command-line build still runs: a running copy is replaced under it and keeps running.
  {
    test::ScopedScriptedUi ui;
    test::ScopedMode mode(test::ScopedMode::Designer);
    ASSERT_TRUE(LoadProjectFile(project_));
    KivoProject().AppOutputDir = out;
    KivoProject().Modified = true;
    test::TFakeDesigner designer;
    designer.projectFile = project_;
    TBuildOptions options;
    options.programPath = Program();
    const QByteArray before = FileBytes(built);
    ASSERT_TRUE(Compile1Click(designer, options));
    EXPECT_TRUE(ui.requests().empty());
    EXPECT_TRUE(KivoProject().Modified);
    EXPECT_NE(FileBytes(built), before);  // another build time
    ResetProject(false, atNormal);
  }
  EXPECT_EQ(app.p.state(), QProcess::Running);
  ExpectBuiltSample(built);
  TAppProcess again(dir_.path());
  ExpectRunsAsTheApplication(again, built);
  again.Stop();
  app.Stop();
  EXPECT_EQ(app.p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.p.exitCode(), 0) << app.err.toStdString();
  EXPECT_EQ(again.p.exitCode(), 0) << again.err.toStdString();
}

TEST_F(BuiltSampleTest, CommandLineFailuresEndWithOneLineAndStatusOne) {
  struct Case {
    const char* what;
    QStringList args;
    const char* line;  // how the line on stderr starts
  };
  const QString missingFolder = dir_.filePath("nowhere/app");
  const Case cases[] = {
      {"no project", {"--build"}, "ovaro: usage: ovaro --build PROJECT.ovprj"},
      {"unknown option", {"--build", project_, "--fast"}, "ovaro: unexpected argument \"--fast\""},
      {"missing project", {"--build", dir_.filePath("none.ovprj")},
       "ovaro: \"/"},
      {"not a project", {"--build", QFileInfo(project_).absolutePath() + "/sample.db"}, "ovaro: Invalid file format."},
      {"output folder missing", {"--build", project_, "--output", missingFolder},
       "ovaro: The application is running. You need close it first. File name: \""},
  };
  for (const Case& c : cases) {
    TAppProcess cli(dir_.path());
    ASSERT_TRUE(cli.Run(Program(), c.args)) << c.what;
    EXPECT_EQ(cli.p.exitCode(), 1) << c.what;
    EXPECT_EQ(cli.out, "") << c.what;
    EXPECT_EQ(cli.err.count('\n'), 1) << c.what << ": " << cli.err.toStdString();
    EXPECT_TRUE(cli.err.startsWith(QString::fromLatin1(c.line))) << c.what << ": " << cli.err.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("nowhere")));
  EXPECT_EQ(QDir(QFileInfo(project_).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"sample.db", "sample.ovprj"}));
}

TEST_F(BuiltSampleTest, OnARealDisplayTheFirstFormShowsWithTheProjectsIcon) {
  test::TXServer x;
  if (QStandardPaths::findExecutable("xwininfo").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty() ||
      !x.Start())
    GTEST_SKIP() << "needs Xvfb, xwininfo and xprop";
  const QString out = dir_.filePath("x11");
  ASSERT_TRUE(QDir().mkpath(out));
  TAppProcess cli(dir_.path());
  ASSERT_TRUE(cli.Run(Program(), {"--build", project_, "--output", out + "/shop"}));
  ASSERT_EQ(cli.p.exitCode(), 0) << cli.err.toStdString();

  TAppProcess app(dir_.path());
  app.Set("QT_QPA_PLATFORM", "xcb");
  app.Set("DISPLAY", x.Display());
  ExpectRunsAsTheApplication(app, out + "/shop");
  // The window of form 0 with its caption, carrying the project's icon.
  QString windowId;
  for (int i = 0; i < 100 && windowId.isEmpty(); ++i) {
    // The title may carry the application's name after the caption.
    const QRegularExpression line(R"((0x[0-9a-f]+) "Customers[^"]*")");
    const auto match = line.match(x.Ask("xwininfo", {"-root", "-tree"}));
    if (match.hasMatch()) windowId = match.captured(1);
    else QThread::msleep(200);
  }
  ASSERT_FALSE(windowId.isEmpty()) << x.Ask("xwininfo", {"-root", "-tree"}).toStdString();
  const QString icon = x.Ask("xprop", {"-id", windowId, "_NET_WM_ICON"});
  EXPECT_TRUE(icon.contains("Icon (64 x 64)")) << icon.left(400).toStdString();
  EXPECT_TRUE(icon.contains("Icon (32 x 32)")) << icon.left(400).toStdString();
  app.Stop();
  EXPECT_EQ(app.p.exitCode(), 0) << app.err.toStdString();
}

TEST_F(BuiltSampleTest, ABundleRunsWithTheQtItCarries) {
  const QString out = dir_.filePath("dist");
  ASSERT_TRUE(QDir().mkpath(out));
  const QString bundle = out + "/sample";
  TAppProcess cli(dir_.path());
  ASSERT_TRUE(cli.Run(Program(), {"--build", project_, "--output", bundle, "--bundle"}, 600000));
  ASSERT_EQ(cli.p.exitCode(), 0) << cli.err.toStdString();
  EXPECT_EQ(test::FolderEntries(out), (QStringList{"sample", "sample.tar.gz"}));
  const QString exe = bundle + "/sample";
  ExpectBuiltSample(exe);
  for (const char* file : {"qt.conf", "lib/libQt6Core.so.6", "lib/libQt6Widgets.so.6", "lib/libQt6XcbQpa.so.6",
                           "plugins/platforms/libqxcb.so", "plugins/platforms/libqoffscreen.so",
                           "plugins/sqldrivers/libqsqlite.so", "plugins/imageformats/libqico.so",
                           "plugins/printsupport/libcupsprintersupport.so"})
    EXPECT_TRUE(QFileInfo::exists(bundle + "/" + file)) << file;
  // Nothing every desktop has.
  for (const QString& lib : QDir(bundle + "/lib").entryList(QDir::Files))
    EXPECT_FALSE(IsSystemLibrary(lib)) << lib.toStdString();

  // The loader finds every Qt library inside the bundle.
  TLibraryList libraries;
  QString error;
  ASSERT_TRUE(ListSharedLibraries(exe, QString(), &libraries, &error)) << error.toStdString();
  EXPECT_TRUE(libraries.missing.isEmpty()) << libraries.missing.join(' ').toStdString();
  int qtLibraries = 0;
  for (auto it = libraries.resolved.cbegin(); it != libraries.resolved.cend(); ++it) {
    if (!it.key().startsWith("libQt6")) continue;
    ++qtLibraries;
    EXPECT_EQ(QFileInfo(it.value()).canonicalFilePath(), QFileInfo(bundle + "/lib/" + it.key()).canonicalFilePath())
        << it.key().toStdString() << " -> " << it.value().toStdString();
  }
  EXPECT_GE(qtLibraries, 4);

  // The archive holds the same folder.
  QProcess tar;
  tar.start("tar", {"-tzf", out + "/sample.tar.gz"});
  ASSERT_TRUE(tar.waitForFinished(120000));
  const QStringList entries = QString::fromLocal8Bit(tar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  for (const char* entry : {"sample/sample", "sample/sample.png", "sample/sample.desktop", "sample/qt.conf",
                            "sample/lib/libQt6Core.so.6", "sample/plugins/sqldrivers/libqsqlite.so"})
    EXPECT_TRUE(entries.contains(QString::fromLatin1(entry))) << entry;

  // Started from the bundle without any Qt path from outside, it loads its platform and
  // SQL plugins from the bundle.
  TAppProcess app(dir_.path(), {"QT_PLUGIN_PATH", "LD_LIBRARY_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"});
  app.Set("QT_DEBUG_PLUGINS", "1");
  app.p.setProcessChannelMode(QProcess::MergedChannels);
  ExpectRunsAsTheApplication(app, exe);
  app.Stop();
  const QString said = app.out + app.err;
  const QRegularExpression loaded(R"re("([^"]+)" loaded library)re");
  QStringList plugins;
  for (auto it = loaded.globalMatch(said); it.hasNext();) plugins << it.next().captured(1);
  EXPECT_TRUE(plugins.contains(bundle + "/plugins/platforms/libqoffscreen.so")) << plugins.join('\n').toStdString();
  EXPECT_TRUE(plugins.contains(bundle + "/plugins/sqldrivers/libqsqlite.so")) << plugins.join('\n').toStdString();
  for (const QString& plugin : plugins)
    EXPECT_TRUE(plugin.startsWith(bundle + "/")) << plugin.toStdString();
}

}  // namespace
}  // namespace ovaro
