// Recovery copies: written while there are unsaved changes, removed by a save and a
// normal close, offered after a designer was killed, and restored into the project.
#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "designer/project_tree.h"
#include "designer/recovery_store.h"
#include "designer_fixture.h"
#include "platform/process_state.h"
#include "runtime/kivo_form.h"
#include "support/test_files.h"

namespace ovaro::test {
namespace {

class RecoveryTest : public DesignerTest {
 protected:
  // The copies and their descriptions in the recovery folder.
  QStringList Entries() const {
    return QDir(RecoveryFolder()).entryList({"*.ovprj", "*.info"}, QDir::Files, QDir::Name);
  }
};

TEST_F(RecoveryTest, ADesignerKilledAfterAnEditOffersItsCopyAndRestoringGivesTheEditedForm) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  const QByteArray before = FileBytes(file);

  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_STATE_HOME", dir_.filePath("state"));
  env.insert("HOME", dir_.path());
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  probe.setProcessEnvironment(env);
  probe.start(QStringLiteral(OVARO_RECOVERY_PROBE), {file, SettingsPath()});
  ASSERT_TRUE(probe.waitForStarted(10000));
  QByteArray out;
  while (!out.contains('\n') && probe.state() == QProcess::Running && probe.waitForReadyRead(60000))
    out += probe.readAllStandardOutput();
  ASSERT_TRUE(out.startsWith("ready ")) << out.toStdString() << probe.readAllStandardError().toStdString();
  const QString copy = QString::fromLocal8Bit(out.mid(6).trimmed());
  EXPECT_TRUE(copy.startsWith(RecoveryFolder()));
  ASSERT_EQ(::kill(probe.processId(), SIGKILL), 0);
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(Entries().size(), 2);
  EXPECT_EQ(FileBytes(file), before);

  // The next start offers the copy; Yes restores it.
  ui_.ui().QueueAnswer(mbYes);
  TMainForm& w = StartDesigner();
  w.Timer1Timer();
  const auto boxes = ui_.requests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Recover Project");
  EXPECT_EQ(boxes[0].icon, TMsgIcon::Question);
  EXPECT_EQ(boxes[0].buttons, mbYes | mbNo);
  EXPECT_TRUE(boxes[0].text.contains("\"Fixture\"")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains(QFileInfo(file).absoluteFilePath())) << boxes[0].text.toStdString();
  EXPECT_TRUE(ui_.ui().DialogRequests().empty());  // no recent-projects dialog after a restore

  EXPECT_EQ(w.CurrentProjectFile, QFileInfo(file).absoluteFilePath());
  EXPECT_FALSE(w.FreshProject);
  EXPECT_TRUE(w.ProjectEditChanged());
  EXPECT_EQ(w.DesignForm()->Caption(), "Edited by the probe");
  ASSERT_TRUE(w.SelectNode(FormNode(2)));
  EXPECT_EQ(w.DesignForm()->Caption(), "Caption 3");
  ASSERT_TRUE(w.SelectNode(ObjectNode(0, {0, 0})));
  EXPECT_EQ(TProjectTree::ObjectOf(ObjectNode(0, {0, 0}))->ObjectName, "Button1");
  // The killed session's copy is gone; the project file is untouched until saved.
  EXPECT_FALSE(QFileInfo(copy).exists());
  EXPECT_EQ(FileBytes(file), before);

  ui_.ui().Clear();
  w.Save1Click();
  EXPECT_TRUE(ui_.requests().empty());
  EXPECT_TRUE(Entries().isEmpty());
  w.OpenProject(file);
  EXPECT_EQ(w.DesignForm()->Caption(), "Edited by the probe");
}

TEST_F(RecoveryTest, CopiesFollowUnsavedChangesAndGoWithASaveOrANormalClose) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm& w = StartDesigner(file);
  // Nothing unsaved: nothing to keep.
  EXPECT_FALSE(w.WriteRecoveryCopy());
  EXPECT_TRUE(Entries().isEmpty());
  EditLoadedForm("Edited");
  ASSERT_TRUE(w.WriteRecoveryCopy());
  EXPECT_EQ(Entries().size(), 2);
  // A running session's copy is not offered to anyone.
  EXPECT_TRUE(TRecoveryStore(RecoveryFolder()).Abandoned().empty());
  w.Save1Click();
  EXPECT_TRUE(Entries().isEmpty());

  // A form switch writes the copy as well.
  EditLoadedForm("Edited again");
  ASSERT_TRUE(w.SelectNode(FormNode(1)));
  EXPECT_EQ(Entries().size(), 2);
  ui_.ui().QueueAnswer(mbNo);
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(Entries().isEmpty());

  // A fresh, untouched project has nothing worth keeping.
  TMainForm& fresh = StartDesigner();
  EXPECT_FALSE(fresh.WriteRecoveryCopy());
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(RecoveryTest, ADeclinedCopyIsDiscardedAndANeverSavedProjectComesBackWithoutAFile) {
  TMainForm* w = &StartDesigner();
  w->SetProjectChanged(true);
  KivoProject().AppTitle = "Never saved";
  ASSERT_TRUE(w->WriteRecoveryCopy());
  // The session ends without removing its copy (its lock goes, as with a crash).
  window_.reset();
  ASSERT_EQ(Entries().size(), 2);

  ui_.ui().QueueAnswer(mbNo);
  w = &StartDesigner();
  w->Timer1Timer();
  EXPECT_EQ(ui_.requests().size(), 1u);
  EXPECT_TRUE(ui_.requests()[0].text.contains("never saved"));
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_TRUE(w->FreshProject);
  w->Timer1Timer();
  EXPECT_EQ(ui_.requests().size(), 1u);

  // Once more, restored this time: a project without a file, unsaved.
  w->SetProjectChanged(true);
  KivoProject().AppTitle = "Never saved";
  ASSERT_TRUE(w->WriteRecoveryCopy());
  window_.reset();
  ui_.ui().Clear();
  ui_.ui().QueueAnswer(mbYes);
  w = &StartDesigner();
  w->Timer1Timer();
  EXPECT_EQ(KivoProject().AppTitle, "Never saved");
  EXPECT_TRUE(w->CurrentProjectFile.isEmpty());
  EXPECT_TRUE(w->ProjectChanged());
  EXPECT_EQ(w->DesignForm()->TreeNode, FormNode(0));
  // Saving it asks where.
  ui_.ui().QueueFile(Path("saved.ovprj"));
  w->Save1Click();
  EXPECT_TRUE(QFileInfo(Path("saved.ovprj")).isFile());
  EXPECT_FALSE(w->ProjectEditChanged());
}

TEST_F(RecoveryTest, ADamagedCopyIsSaidSoAndLeavesAFreshProject) {
  const QString file = Path("a.ovprj");
  WriteDesignerProject(file);
  TMainForm* w = &StartDesigner(file);
  EditLoadedForm("Edited");
  ASSERT_TRUE(w->WriteRecoveryCopy());
  const QString copy = w->Recovery().CopyFile();
  window_.reset();
  // The last form's stream is cut short.
  QByteArray bytes = FileBytes(copy);
  bytes.chop(20);
  WriteFile(copy, bytes);

  ui_.ui().QueueAnswer(mbYes);
  w = &StartDesigner();
  w->Timer1Timer();
  const auto boxes = ui_.requests();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, QString("The recovery copy \"%1\" is damaged.").arg(copy));
  EXPECT_TRUE(w->FreshProject);
  EXPECT_TRUE(w->CurrentProjectFile.isEmpty());
  EXPECT_EQ(w->TreeView1()->FormNodeCount(), 1);
  EXPECT_TRUE(Entries().isEmpty());
}

}  // namespace
}  // namespace ovaro::test
