// Starts the real program under different names and with different payloads.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/elf_section.h"
#include "platform/executable_identity.h"
#include "platform/version_block.h"
#include "runtime/startup.h"
#include "support/process_signals.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// The program built into the build folder; every test runs copies of it, never the file itself.
QString BuiltProgram() { return QStringLiteral(OVARO_BINARY_DIR "/app/ovaro"); }

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::exists(BuiltProgram())) << BuiltProgram().toStdString();
  }

  // Copies the program under a name that may hold subfolders, such as "blanked/ovaro"; any earlier
  // file is removed first because QFile::copy does not overwrite, and the owner is given execute
  // permission.
  QString CopyAs(const QString& name) {
    const QString path = dir_.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(BuiltProgram(), path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
  }

  QString ConfigHome() const { return dir_.filePath("config"); }
  // The designer's settings folder under the test's config home; its existence is the sign that a
  // designer ran.
  QString SettingsFolder() const { return ConfigHome() + "/Tessaly/Ovaro"; }
  QString LogPath() const { return dir_.filePath("ui.log"); }

  // headless: no display at all and no scripted boxes, as on a server.
  void Start(QProcess& p, const QString& program, const QStringList& args = {}, bool headless = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", ConfigHome());
    env.insert("HOME", dir_.path());
    if (headless) {
      for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "OVARO_UI_LOG", "OVARO_UI_SCRIPT"})
        env.remove(QString::fromLatin1(v));
    } else {
      env.insert("QT_QPA_PLATFORM", "offscreen");
      env.insert("OVARO_UI_LOG", LogPath());
    }
    // The child is checked for its behaviour here; leak reports of Qt's plugins at exit
    // are not ours to judge in this test.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // The ASSERT returns only from Start; the calling test goes on with a process that did not
    // start.
    ASSERT_TRUE(p.waitForStarted(10000));
  }

  QString Log() const {
    QFile f(LogPath());
    // Empty when the child wrote no log.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir dir_;
};

TEST_F(StartupTest, DesignerCopyMakesItsSettingsFolderAndEndsOnSigterm) {
  QProcess p;
  Start(p, CopyAs("ovaro"));
  // Polls up to 300 times at 100 ms, about 30 seconds.
  for (int i = 0; i < 300 && !QDir(SettingsFolder()).exists(); ++i) QThread::msleep(100);
  EXPECT_TRUE(QDir(SettingsFolder()).exists());
  // A short wait more, to show that the designer keeps running after making the folder.
  QThread::msleep(300);
  EXPECT_EQ(p.state(), QProcess::Running);
  // On Unix terminate() sends SIGTERM; the designer must end normally with status 0 and no logged
  // box.
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAll().toStdString();
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
}

TEST_F(StartupTest, OtherNamesAndBlankedCopiesRunAsRuntimeAndFailWithoutPayload) {
  const QString other = CopyAs("myapp");
  const QString blanked = CopyAs("blanked/ovaro");
  // Blank the OriginalFilename in the copy's own version block, in place.
  {
    QFile f(blanked);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The version section's bytes are read, OriginalFilename is overwritten with five spaces, and
    // the block is written back at the same offset with its size unchanged.
    const auto section = FindElfSection(f, kVersionSectionName);
    ASSERT_TRUE(section.has_value());
    f.seek(section->offset);
    QByteArray block = f.read(section->size);
    WriteVersionString(block, StringTablePath("OriginalFilename"), QString(5, QLatin1Char(' ')));
    f.seek(section->offset);
    ASSERT_EQ(f.write(block), block.size());
  }
  // Although it is still named "ovaro", the blanked copy is no longer taken for the designer.
  ASSERT_FALSE(IsDesignerExecutable(blanked));
  for (const QString& program : {other, blanked}) {
    // Each run starts without a log, so only that run's lines are read.
    QFile::remove(LogPath());
    QProcess p;
    Start(p, program);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    // The container reports why, then start-up says the application ends.
    const QStringList lines = Log().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << Log().toStdString();
    // Log lines are tab-separated: box kind, caption, text, then two more fields.
    EXPECT_EQ(lines[0], "information\tFile Format\tInvalid file format.\t1\tok");
    EXPECT_EQ(lines[1], QStringLiteral("error\tError\t%1\t1\tok").arg(QString::fromLatin1(kLoadFailedText)));
    // No settings folder, so no designer ran.
    EXPECT_FALSE(QDir(SettingsFolder()).exists());
  }
}

TEST_F(StartupTest, PayloadWithoutFormsEndsAtOnceWithStatusZero) {
  const QString app = CopyAs("noforms");
  {
    test::ScopedScriptedUi ui;
    // The project is reset before and after appending, so the payload holds only the title set
    // here and no project stays in this process for later tests.
    ResetProject(false, atNormal);
    KivoProject().AppTitle = "No Forms";
    ASSERT_TRUE(AppendProjectToExecutable(app, QString()));
    ResetProject(false, atNormal);
  }
  // The designer that starts a build listens under its token and is told when it ends.
  const QString token = QString::number(QCoreApplication::applicationPid());
  QLocalServer designer;
  // Clears any leftover server of the same name, so listen() can succeed.
  QLocalServer::removeServer(DesignerReturnServerName(token));
  ASSERT_TRUE(designer.listen(DesignerReturnServerName(token)));
  QProcess p;
  Start(p, app, {"", token});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
  // Checked after the child ended; its connection waits in the server's queue.
  ASSERT_TRUE(designer.waitForNewConnection(5000));
  QLocalSocket* back = designer.nextPendingConnection();
  ASSERT_NE(back, nullptr);
  // Waits for the message only when none has arrived yet.
  if (back->bytesAvailable() == 0) back->waitForReadyRead(2000);
  EXPECT_EQ(back->readAll(), QByteArray("done\n"));
}

TEST_F(StartupTest, WithoutADisplayTheFailureGoesToStderr) {
  QProcess p;
  // Headless: no display variables and no UI log, so the failure must be reported through the
  // merged standard error.
  Start(p, CopyAs("server-app"), {}, /*headless=*/true);
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_NE(p.exitCode(), 0);
  const QString out = QString::fromLocal8Bit(p.readAll());
  EXPECT_TRUE(out.contains(QStringLiteral("Error: %1").arg(QString::fromLatin1(kLoadFailedText)))) << out.toStdString();
}

TEST_F(StartupTest, WebProjectRunsWithoutADisplayUntilSigint) {
  const QString app = CopyAs("webapp");
  {
    test::ScopedScriptedUi ui;
    // A web stand-alone project needs no display.
    ResetProject(false, atWebStandAlone);
    ASSERT_TRUE(AppendProjectToExecutable(app, QString()));
    ResetProject(false, atNormal);
  }
  QProcess p;
  Start(p, app, {}, /*headless=*/true);
  // Interrupted once it handles the signal, so a slow start is not cut short.
  ASSERT_TRUE(test::WaitForSignalHandler(p.processId(), SIGINT)) << p.readAll().toStdString();
  EXPECT_FALSE(p.waitForFinished(1500)) << p.readAll().toStdString();
  ASSERT_EQ(p.state(), QProcess::Running);
  ::kill(p.processId(), SIGINT);
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

TEST_F(StartupTest, DesignerWithAnUnreadableProjectStartsANewOne) {
  const QString bad = dir_.filePath("bad.ovprj");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a project at all");
  }
  QProcess p;
  // A token that is not a number is ignored.
  Start(p, CopyAs("ovaro"), {bad, "not-a-number"});
  for (int i = 0; i < 300 && !Log().contains("Invalid file format."); ++i) QThread::msleep(100);
  EXPECT_TRUE(Log().contains("information\tFile Format\tInvalid file format.")) << Log().toStdString();
  EXPECT_EQ(p.state(), QProcess::Running);
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(StartupTest, DesignerPrintsItsVersionAndUsageWithoutADisplay) {
  const QString designer = CopyAs("ovaro");
  // The version the designer must print, read from the copy's FileVersion string.
  const QString version = ExecutableVersionString(designer, "FileVersion");
  ASSERT_FALSE(version.isEmpty());
  const QByteArray versionLine = ("Ovaro " + version + "\n").toUtf8();
  // Each case runs headless and must print its text and exit with status 0; "-h" prints the usage
  // even when followed by a project.
  const struct {
    QStringList args;
    const char* expected;
  } cases[] = {
      {{"--version"}, versionLine.constData()},
      {{"-v"}, versionLine.constData()},
      {{"--help"}, "Usage: ovaro [project.ovprj]"},
      {{"-h", "ignored.ovprj"}, "--version  show the version and end"},
  };
  for (const auto& c : cases) {
    QProcess p;
    Start(p, designer, c.args, /*headless=*/true);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAll());
    EXPECT_TRUE(out.contains(QLatin1String(c.expected))) << out.toStdString();
  }
  // No designer ran: it would have made its settings folder.
  EXPECT_FALSE(QDir(SettingsFolder()).exists());
  // A built application's arguments are its own: it runs (and here fails for want of a
  // payload) instead of printing.
  QProcess app;
  // A copy under another name takes "--version" as its own argument, does not print the version
  // and fails for want of a payload.
  Start(app, CopyAs("myapp"), {"--version"}, /*headless=*/true);
  ASSERT_TRUE(app.waitForFinished(30000));
  EXPECT_NE(app.exitCode(), 0);
  EXPECT_FALSE(QString::fromLocal8Bit(app.readAll()).contains(QString::fromUtf8(versionLine)));
}

TEST_F(StartupTest, DesignerWithoutAProjectOffersTheDemosOfTheDocumentsFolder) {
  // Documents lies under HOME, which Start sets to the temporary folder.
  const QString demos = dir_.filePath("Documents/Ovaro Projects/Demos");
  ASSERT_TRUE(QDir().mkpath(demos));
  {
    test::ScopedScriptedUi ui;
    ResetProject(false, atNormal);
    KivoProject().AppTitle = "Demo";
    ASSERT_TRUE(SaveProjectFile(demos + "/demo.ovprj", QString()));
    ResetProject(false, atNormal);
  }
  QProcess p;
  Start(p, CopyAs("ovaro"));
  // Polls until the recent-projects dialog is logged.
  for (int i = 0; i < 300 && !Log().contains("RecentForm"); ++i) QThread::msleep(100);
  // Offered 100 ms after the window shows; the log answers with a cancel.
  EXPECT_EQ(Log(), "dialog\tOvaro\tRecentForm\t0\tcancel\n");
  EXPECT_EQ(p.state(), QProcess::Running);
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

TEST(StartupPaths, SettingsFileUnderXdgConfigElseProgramFolder) {
  QTemporaryDir dir;
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir.filePath("cfg").toLocal8Bit());
  // The path lies under XDG_CONFIG_HOME, and the call also creates its folder.
  EXPECT_EQ(DesignerSettingsPath("/opt/ovaro"), dir.filePath("cfg") + "/Tessaly/Ovaro/Ovaro.ini");
  EXPECT_TRUE(QDir(dir.filePath("cfg/Tessaly/Ovaro")).exists());
  // A config home that cannot hold folders (it is a file) falls back to the program folder.
  {
    // A plain file used as config home cannot hold the settings folder.
    QFile f(dir.filePath("file"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  qputenv("XDG_CONFIG_HOME", dir.filePath("file").toLocal8Bit());
  EXPECT_EQ(DesignerSettingsPath("/opt/ovaro"), "/opt/ovaro/Ovaro.ini");
  // Restores the variable as it was: unset when it was empty, otherwise its old value.
  if (old.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", old);
}

}  // namespace
}  // namespace ovaro
