// File > Build and Build Bundle from the designer's window: the open project with its
// unsaved form becomes a program that starts as the application; a never-saved project is
// saved first; the project in the designer stays as it was.
#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>

#include "designer_fixture.h"
#include "model/form_stream.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "runtime/kivo_form.h"
#include "support/process_signals.h"
#include "support/test_files.h"

namespace ovaro::test {
namespace {

class DesignerBuildTest : public DesignerTest {
 protected:
  // The designer on a project, building with the real program.
  TMainForm& StartBuilder(const QString& projectFile = {}) {
    TMainForm& w = StartDesigner(projectFile);
    w.BuildProgram = QStringLiteral(OVARO_PROGRAM);
    return w;
  }

  // Starts a built program as a desktop would start it, asked for its version: the
  // designer would print it and end; the application ignores the argument, shows its
  // first form and keeps running until told to stop.
  void ExpectStartsAsTheApplication(const QString& exe) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.remove("OVARO_UI_SCRIPT");
    p.setProcessEnvironment(env);
    p.start(exe, {"--version"});
    ASSERT_TRUE(p.waitForStarted(10000)) << exe.toStdString();
    ASSERT_TRUE(WaitForSignalHandler(p.processId(), SIGTERM))
        << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    EXPECT_FALSE(p.waitForFinished(2000));
    EXPECT_EQ(p.state(), QProcess::Running);
    p.terminate();
    if (!p.waitForFinished(30000)) {
      p.kill();
      p.waitForFinished(10000);
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(p.readAllStandardOutput().contains("Ovaro"));
  }

  // The caption of a form of the project appended to a built program, as the
  // application reads it. Replaces the project record: only once the designer ended.
  QString BuiltFormCaption(const QString& exe, int form) {
    if (!LoadProjectFromExecutable(exe) || form >= static_cast<int>(KivoProject().Forms.size())) return "<unreadable>";
    TKivoForm reader;
    reader.setAttribute(Qt::WA_DontShowOnScreen);
    const QString caption =
        LoadFormData(*KivoProject().Forms[form], reader, false) ? reader.Caption() : QStringLiteral("<unloadable>");
    ResetProject(false, atNormal);
    return caption;
  }
};

TEST_F(DesignerBuildTest, TheBuildItemMakesTheApplicationWithTheUnsavedFormAndLeavesTheProjectAsItWas) {
  const QString file = Path("shop/shop.ovprj");
  ASSERT_TRUE(QDir().mkpath(Path("shop")));
  ASSERT_TRUE(QDir().mkpath(Path("out")));
  WriteDesignerProject(file);
  const QByteArray saved = FileBytes(file);
  TMainForm& w = StartBuilder(file);

  // The tool button is the menu item's.
  QAction* build = w.FindAction("Compile1");
  ASSERT_NE(build, nullptr);
  auto* button = qobject_cast<QToolButton*>(w.MainToolBar()->widgetForAction(build));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), "Build");

  // Unsaved: the output rows of the project and an edit of the loaded form.
  KivoProject().AppOutputDir = QStringLiteral("../out/");
  KivoProject().AppFileName = QStringLiteral("shop-app");
  w.SetProjectChanged(true);
  EditLoadedForm(QStringLiteral("Edited before the build"));
  build->trigger();

  for (const auto& box : ui_.requests()) ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
  EXPECT_TRUE(ui_.ui().FileRequests().empty());
  const QString exe = Path("out/shop-app");
  ASSERT_TRUE(QFileInfo(exe).isFile());
  EXPECT_TRUE(QFileInfo(exe).isExecutable());
  EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"shop-app", "shop-app.desktop"}));
  // Nothing was saved, and everything still counts as unsaved.
  EXPECT_EQ(FileBytes(file), saved);
  EXPECT_TRUE(w.ProjectChanged());
  EXPECT_TRUE(w.ProjectEditChanged());
  EXPECT_EQ(w.DesignForm()->Caption(), "Edited before the build");

  // A later save still writes the edit and the untouched forms from the file.
  w.Save1Click();
  EXPECT_TRUE(ui_.requests().empty());
  EXPECT_FALSE(w.ProjectEditChanged());
  EndDesigner();
  const std::vector<QByteArray> forms = FormStreamsOf(file);
  ASSERT_EQ(forms.size(), 3u);

  ExpectStartsAsTheApplication(exe);
  EXPECT_EQ(BuiltFormCaption(exe, 0).toStdString(), "Edited before the build");
  EXPECT_EQ(BuiltFormCaption(exe, 2).toStdString(), "Caption 3");
}

TEST_F(DesignerBuildTest, ANeverSavedProjectIsBuiltOnlyOnceSavedAs) {
  TMainForm& w = StartBuilder();
  ASSERT_TRUE(w.CurrentProjectFile.isEmpty());
  EditLoadedForm(QStringLiteral("Fresh"));

  // No: nothing is saved or built.
  ui_.ui().QueueAnswer(mbNo);
  w.FindAction("Compile1")->trigger();
  auto boxes = ui_.requests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Save project?");
  EXPECT_EQ(boxes[0].title, "Save Project");
  EXPECT_EQ(boxes[0].icon, TMsgIcon::Question);
  EXPECT_EQ(boxes[0].buttons, mbYes | mbNo);
  EXPECT_TRUE(ui_.ui().FileRequests().empty());
  EXPECT_TRUE(w.CurrentProjectFile.isEmpty());

  // Yes, then a cancelled Save As: still nothing.
  ui_.ui().Clear();
  ui_.ui().QueueAnswer(mbYes);
  ui_.ui().QueueFile(std::nullopt);
  w.FindAction("Compile1")->trigger();
  EXPECT_EQ(ui_.ui().FileRequests().size(), 1u);
  EXPECT_TRUE(w.CurrentProjectFile.isEmpty());
  EXPECT_EQ(QDir(Path("made")).entryList(QDir::Files), QStringList());

  // Yes and a file: the project is saved there and built beside it under its name.
  ASSERT_TRUE(QDir().mkpath(Path("made")));
  ui_.ui().Clear();
  ui_.ui().QueueAnswer(mbYes);
  ui_.ui().QueueFile(Path("made/fresh"));
  w.FindAction("Compile1")->trigger();
  const QString project = Path("made/fresh.ovprj");
  EXPECT_EQ(w.CurrentProjectFile, project);
  EXPECT_EQ(w.StatusPanel()->text(), project);
  EXPECT_TRUE(QFileInfo(project).isFile());
  EXPECT_FALSE(w.ProjectEditChanged());
  const QString exe = Path("made/fresh");
  ASSERT_TRUE(QFileInfo(exe).isFile());
  EXPECT_TRUE(QFileInfo(exe).isExecutable());
  EndDesigner();
  EXPECT_EQ(BuiltFormCaption(exe, 0).toStdString(), "Fresh");
}

TEST_F(DesignerBuildTest, TheBuildBundleItemMakesAFolderThatCarriesItsQtAndAnArchive) {
  const QString file = Path("shop.ovprj");
  WriteDesignerProject(file, {1});
  TMainForm& w = StartBuilder(file);
  KivoProject().AppOutputDir = QStringLiteral("dist");
  ASSERT_TRUE(QDir().mkpath(Path("dist")));
  w.FindAction("BuildBundle1")->trigger();

  for (const auto& box : ui_.requests()) ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
  EXPECT_EQ(QDir(Path("dist")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            QStringList({"shop", "shop.tar.gz"}));
  const QString exe = Path("dist/shop/shop");
  ASSERT_TRUE(QFileInfo(exe).isFile());
  EXPECT_TRUE(QFileInfo(exe).isExecutable());
  for (const char* part : {"shop.desktop", "qt.conf", "lib/libQt6Core.so.6", "plugins/platforms/libqoffscreen.so"})
    EXPECT_TRUE(QFileInfo::exists(Path("dist/shop/") + part)) << part;
  EndDesigner();
  ExpectStartsAsTheApplication(exe);
}

}  // namespace
}  // namespace ovaro::test
