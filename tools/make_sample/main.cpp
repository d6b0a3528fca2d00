// Writes the sample application, or builds it into a copy of the program:
//   ovaro_make_sample <folder>                      sample.db and sample.ovprj into folder
//   ovaro_make_sample --append <program> <project>  the project appended to program
#include <QApplication>
#include <cstdio>

#include "components/kind_registry.h"
#include "data/kv_db_connection.h"
#include "platform/ui_services.h"
#include "runtime/data_binding.h"
#include "sample_project.h"

int main(int argc, char** argv) {
  // Designing forms needs widgets, never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  ovaro::RegisterComponentKinds();
  ovaro::RegisterDataLayer();
  ovaro::InstallDataBindingHooks();

  QString error;
  bool ok = false;
  if (args.size() == 4 && args[1] == QLatin1String("--append")) {
    ok = ovaro::sample::AppendSampleToExecutable(args[2], args[3], &error);
  } else if (args.size() == 2 && !args[1].startsWith(QLatin1Char('-'))) {
    ok = ovaro::sample::WriteSampleApplication(args[1], &error);
  } else {
    std::fprintf(stderr,
                 "usage: %s <folder>\n"
                 "       %s --append <program> <project>\n",
                 argv[0], argv[0]);
    return 2;
  }
  if (!ok) std::fprintf(stderr, "ovaro_make_sample: %s\n", qPrintable(error));
  return ok ? 0 : 1;
}
