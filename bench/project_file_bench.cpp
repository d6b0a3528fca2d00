// Saving and opening a large project: 200 forms of 100 objects each. A save after one
// form changed copies every other form's bytes from the old file, so it should cost
// about what copying the file costs; the raw copy (same bytes, same temporary file,
// sync and rename) is the yardstick.
//
// Each benchmark reports the process's peak resident size (getrusage ru_maxrss) after
// it ran; run one benchmark per process (--benchmark_filter) for its own peak.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "model/project_body.h"
#include "model/project_file.h"
#include "platform/process_state.h"
#include "platform/ui_services.h"
#include "support/fixture_builder.h"
#include "support/test_form_host.h"
#include "support/test_kinds.h"

namespace ovaro {
namespace {

constexpr int kForms = 200;
constexpr int kObjectsPerForm = 100;

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void ReportMemory(benchmark::State& state, double rssBefore, int64_t fileBytes) {
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.counters["rss_growth_mb"] = PeakRssMb() - rssBefore;
  state.counters["file_mb"] = double(fileBytes) / (1024.0 * 1024.0);
  state.SetBytesProcessed(state.iterations() * fileBytes);
}

// One folder for the run, with the project written once as the source of the others.
struct TBenchFiles {
  QTemporaryDir dir;
  QString original;

  TBenchFiles() : original(dir.filePath(QStringLiteral("original.ovprj"))) {
    test::TFixtureOptions options;
    options.forms = kForms;
    options.objectsPerForm = kObjectsPerForm;
    options.actionDepth = 2;
    options.connections = 2;
    test::BuildFixtureProject(options);
    if (!SaveProjectFile(original, QString())) std::abort();
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
};

TBenchFiles& Files() {
  static TBenchFiles files;
  return files;
}

// The whole project in memory (every form a fresh stream), written out.
void BM_SaveAllFormsFromMemory(benchmark::State& state) {
  const QString target = Files().Path(QStringLiteral("from_memory.ovprj"));
  const double rss = PeakRssMb();
  for (auto _ : state) {
    state.PauseTiming();
    test::TFixtureOptions options;
    options.forms = kForms;
    options.objectsPerForm = kObjectsPerForm;
    options.connections = 2;
    test::BuildFixtureProject(options);
    state.ResumeTiming();
    if (!SaveProjectFile(target, QString())) state.SkipWithError("save failed");
  }
  ReportMemory(state, rss, QFileInfo(target).size());
}
BENCHMARK(BM_SaveAllFormsFromMemory)->Unit(benchmark::kMillisecond);

// Opening: container, settings, connections, headers and name trees (forms stay on disk).
void BM_LoadProject(benchmark::State& state) {
  const QString source = Files().original;
  const double rss = PeakRssMb();
  for (auto _ : state) {
    if (!LoadProjectFile(source)) state.SkipWithError("load failed");
  }
  ReportMemory(state, rss, QFileInfo(source).size());
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

// Opening, then loading all 200 forms with their 100 objects each.
void BM_LoadProjectAndEveryForm(benchmark::State& state) {
  const QString source = Files().original;
  const double rss = PeakRssMb();
  for (auto _ : state) {
    if (!LoadProjectFile(source)) state.SkipWithError("load failed");
    for (const auto& record : KivoProject().Forms) {
      test::TTestFormHost form;
      if (!LoadFormData(*record, form, false)) state.SkipWithError("form load failed");
    }
  }
  ReportMemory(state, rss, QFileInfo(source).size());
}
BENCHMARK(BM_LoadProjectAndEveryForm)->Unit(benchmark::kMillisecond);

// The designer's common case: one form edited, 199 copied from the file they are in.
void BM_ResaveOneFormChanged(benchmark::State& state) {
  const QString targets[2] = {Files().Path(QStringLiteral("resave_a.ovprj")),
                              Files().Path(QStringLiteral("resave_b.ovprj"))};
  if (!LoadProjectFile(Files().original)) state.SkipWithError("load failed");
  test::TTestFormHost form;
  if (!LoadFormData(*KivoProject().Forms[7], form, false)) state.SkipWithError("form load failed");
  form.Settings.Caption = QStringLiteral("Changed");
  const double rss = PeakRssMb();
  int turn = 0;
  for (auto _ : state) {
    // The changed form goes in from memory each time; the rest come from the last file.
    if (!SaveToFormData(form, *KivoProject().Forms[7])) state.SkipWithError("store failed");
    const QString source = ProcessState().sourceFilePath;
    if (!SaveProjectFile(targets[turn], source)) state.SkipWithError("save failed");
    turn ^= 1;
  }
  ReportMemory(state, rss, QFileInfo(targets[0]).size());
}
BENCHMARK(BM_ResaveOneFormChanged)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes copied the way a save writes them (temporary file in the
// folder, sync, rename).
void BM_RawFileCopy(benchmark::State& state) {
  const QString source = Files().original;
  const QString target = Files().Path(QStringLiteral("copy.ovprj"));
  const QString temp = Files().Path(QStringLiteral(".copy.tmp"));
  const double rss = PeakRssMb();
  for (auto _ : state) {
    QFile in(source);
    QFile out(temp);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      state.SkipWithError("open failed");
      break;
    }
    char buffer[1 << 16];
    for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;) out.write(buffer, n);
    out.flush();
    ::fsync(out.handle());
    out.close();
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
      state.SkipWithError("rename failed");
  }
  ReportMemory(state, rss, QFileInfo(source).size());
}
BENCHMARK(BM_RawFileCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovaro

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ovaro::SetUiServices(std::make_unique<ovaro::SilentUiServices>());
  ovaro::ProcessState().designerMode = true;
  ovaro::test::RegisterTestKinds();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
