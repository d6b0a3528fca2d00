// A built copy of the real program whose payload holds one form opens that form as its
// main window and runs until it is told to stop.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "components/kind_registry.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "runtime/kivo_form_fixture.h"
#include "support/process_signals.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

QString BuiltProgram() { return QStringLiteral(OVARO_BINARY_DIR "/app/ovaro"); }

std::unique_ptr<TFormData> OrdersForm() {
  TKivoForm form;
  test::FillDesignedForm(form, QStringLiteral("Orders"), QSize(480, 320));
  auto record = std::make_unique<TFormData>();
  record->FormName = QStringLiteral("Form1");
  EXPECT_TRUE(SaveToFormData(form, *record));
  return record;
}

TEST(KivoFormRun, BuiltCopyWithOneFormStaysUpUntilSigterm) {
  ASSERT_TRUE(QFile::exists(BuiltProgram())) << BuiltProgram().toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString app = dir.filePath(QStringLiteral("orders"));
  ASSERT_TRUE(QFile::copy(BuiltProgram(), app));
  QFile::setPermissions(app, QFile::permissions(app) | QFileDevice::ExeOwner);
  {
    test::ScopedScriptedUi ui;
    RegisterComponentKinds();
    ResetProject(false, atNormal);
    KivoProject().AppTitle = QStringLiteral("Orders");
    KivoProject().Forms.push_back(OrdersForm());
    ASSERT_TRUE(AppendProjectToExecutable(app, QString()));
    ResetProject(false, atNormal);
    EXPECT_TRUE(ui.requests().empty());
  }

  const QString log = dir.filePath(QStringLiteral("ui.log"));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("OVARO_UI_LOG"), log);
  env.insert(QStringLiteral("HOME"), dir.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  // Leak reports of Qt's plugins at exit are not what this test judges.
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(app, {});
  ASSERT_TRUE(p.waitForStarted(10000));
  // Only a started program is judged (a loaded machine may take seconds to get there).
  ASSERT_TRUE(test::WaitForSignalHandler(p.processId(), SIGTERM)) << p.readAll().toStdString();
  // A project whose form loads keeps its window open; one that failed would have said
  // so in a box (logged) and a desktop project without a window ends at once.
  EXPECT_FALSE(p.waitForFinished(2000)) << p.readAll().toStdString();
  EXPECT_EQ(p.state(), QProcess::Running);
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  QFile boxes(log);
  EXPECT_TRUE(!boxes.exists() || (boxes.open(QIODevice::ReadOnly) && boxes.readAll().isEmpty()));
}

}  // namespace
}  // namespace ovaro
