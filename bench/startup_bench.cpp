// A built application from start to its first form shown and closed, beside a bare Qt
// Widgets program that shows one window with the same label and button and quits. The
// application is the real program with a one-form project appended; the form closes
// itself when it is shown, which ends the application. Both run offscreen as child
// processes, in turns; the program prints the medians of wall time and of the child's
// CPU time (user + system), and their ratios.
#include <sys/resource.h>
#include <sys/time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_ratio.h"
#include "components/kind_registry.h"
#include "components/display/simple_text.h"
#include "components/display/standard_button.h"
#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "runtime/kivo_form.h"
#include "runtime/object_factory.h"
#include "support/fixture_builder.h"
#include "support/payload_change.h"

namespace ovaro {
namespace {

constexpr int kRounds = 15;

// The program with the project appended, under a name of its own so it starts as a runtime.
QString BuildApplication(const QTemporaryDir& dir) {
  RegisterComponentKinds();
  ResetProject(false, atNormal);
  KivoProject().AppTitle = QStringLiteral("Start");
  TKivoForm design;
  design.InitForm(QStringLiteral("Main"));
  design.SetOuterSize(QSize(320, 240));
  TKvObject* label = AddKvObject(*design.PanelObject, otSimpleText, 8, &design, 8);
  TKvObject* button = AddKvObject(*design.PanelObject, otStandardButton, 8, &design, 40);
  if (!label || !button ||
      !test::ChangeStoredSettings<TKvSimpleText>(*label, [](auto& s) { s.Caption = QStringLiteral("Ready"); }) ||
      !test::ChangeStoredSettings<TKvStandardButton>(*button, [](auto& s) { s.Caption = QStringLiteral("OK"); }))
    std::abort();
  TKvActions onShow;
  onShow.Actions.push_back(test::MakeAction(ctCloseForm));
  design.Settings.OnShowActions = std::move(onShow);
  auto record = std::make_unique<TFormData>();
  record->FormName = QStringLiteral("Main");
  if (!SaveToFormData(design, *record)) std::abort();
  KivoProject().Forms.push_back(std::move(record));
  const QString app = dir.filePath(QStringLiteral("startapp"));
  if (!QFile::copy(QStringLiteral(OVARO_PROGRAM), app)) std::abort();
  QFile::setPermissions(app, QFile::permissions(app) | QFileDevice::ExeOwner);
  if (!AppendProjectToExecutable(app, QString())) std::abort();
  ResetProject(false, atNormal);
  return app;
}

double ChildrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct TRun {
  double wallMs = 0;
  double cpuMs = 0;
};

TRun RunOnce(const QString& program, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  const double cpu0 = ChildrenCpuMs();
  QElapsedTimer timer;
  timer.start();
  p.start(program, {});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s did not end normally\n", qPrintable(program));
    std::exit(1);
  }
  return {double(timer.nsecsElapsed()) / 1e6, ChildrenCpuMs() - cpu0};
}

}  // namespace
}  // namespace ovaro

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  ovaro::SetUiServices(std::make_unique<ovaro::SilentUiServices>());
  ovaro::ProcessState().designerMode = true;
  QTemporaryDir dir;
  const QString app = ovaro::BuildApplication(dir);
  const QString bare = QStringLiteral(OVARO_BARE_WINDOW);
  // One run of each first, so both start from a warm file cache.
  ovaro::RunOnce(app, dir.path());
  ovaro::RunOnce(bare, dir.path());
  std::vector<double> appWall, appCpu, bareWall, bareCpu;
  for (int round = 0; round < ovaro::kRounds; ++round) {
    const ovaro::TRun a = ovaro::RunOnce(app, dir.path());
    const ovaro::TRun b = ovaro::RunOnce(bare, dir.path());
    appWall.push_back(a.wallMs);
    appCpu.push_back(a.cpuMs);
    bareWall.push_back(b.wallMs);
    bareCpu.push_back(b.cpuMs);
  }
  using ovaro::bench::Median;
  ovaro::bench::PrintRatio("built application: start to first form shown and closed (wall)",
                           "bare Qt Widgets program showing one window", Median(appWall), Median(bareWall), "ms",
                           "<= 1.3x");
  ovaro::bench::PrintRatio("built application: start to first form shown and closed (CPU)",
                           "bare Qt Widgets program showing one window", Median(appCpu), Median(bareCpu), "ms",
                           "<= 1.3x");
  return 0;
}
