// A designer that makes one edit and is then killed by the recovery test: it opens the
// project named on its command line, changes the first form's caption, switches to the
// second form (which writes the recovery copy), says "ready" and waits.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "components/kind_registry.h"
#include "data/kv_db_connection.h"
#include "designer/main_form.h"
#include "designer/project_tree.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "runtime/action_interpreter.h"
#include "runtime/data_binding.h"
#include "runtime/kivo_form.h"

int main(int argc, char** argv) {
  using namespace ovaro;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  TProcessState& st = ProcessState();
  st.designerMode = true;
  st.settingsPath = QString::fromLocal8Bit(argv[2]);
  RegisterComponentKinds();
  RegisterDataLayer();
  InstallDataBindingHooks();
  InstallActionInterpreter();
  std::unique_ptr<TKivoForm> spare;
  SetFirstFormHook([&spare](TFormData& record) { return StoreNewForm(record, QStringLiteral("Form1"), spare); });

  const QString project = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  st.sourceFilePath = project;
  if (!LoadProjectFile(project)) return 3;
  TMainForm window(false);
  window.show();
  window.StartTimer()->stop();
  window.DesignForm()->SetCaption(QStringLiteral("Edited by the probe"));
  window.SetEditChanged(true);
  if (!window.SelectNode(window.TreeView1()->FormNode(1))) return 4;
  if (!window.Recovery().HasCopy()) return 5;
  std::printf("ready %s\n", qPrintable(window.Recovery().CopyFile()));
  std::fflush(stdout);
  return app.exec();
}
