// Saving and opening a large project: 200 forms of 100 objects each. A save after one
// form changed copies every other form's bytes from the old file, so it should cost
// about what copying the file costs; the raw copy (same bytes, same temporary file,
// sync and rename) is the yardstick.
//
// Each benchmark reports the process's peak resident size (getrusage ru_maxrss) after
// it ran; run one benchmark per process (--benchmark_filter) for its own peak.
// --ratios times the re-save and the raw copy in turns (wall and this thread's CPU time)
// and prints their ratios without running the benchmarks.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_ratio.h"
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

using bench::PeakRssMb;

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
// The changed form goes in from memory each time; the rest come from the last file.
class TResave {
 public:
  TResave() {
    if (!LoadProjectFile(Files().original) || !LoadFormData(*KivoProject().Forms[7], form_, false)) std::abort();
    form_.Settings.Caption = QStringLiteral("Changed");
  }
  bool Run() {
    if (!SaveToFormData(form_, *KivoProject().Forms[7])) return false;
    const QString source = ProcessState().sourceFilePath;
    const bool saved = SaveProjectFile(targets_[turn_], source);
    turn_ ^= 1;
    return saved;
  }
  QString Target() const { return targets_[0]; }

 private:
  const QString targets_[2] = {Files().Path(QStringLiteral("resave_a.ovprj")),
                               Files().Path(QStringLiteral("resave_b.ovprj"))};
  test::TTestFormHost form_;
  int turn_ = 0;
};

void BM_ResaveOneFormChanged(benchmark::State& state) {
  TResave resave;
  const double rss = PeakRssMb();
  for (auto _ : state)
    if (!resave.Run()) state.SkipWithError("save failed");
  ReportMemory(state, rss, QFileInfo(resave.Target()).size());
}
BENCHMARK(BM_ResaveOneFormChanged)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes copied the way a save writes them (temporary file in the
// folder, sync, rename).
bool RawCopy() {
  const QString source = Files().original;
  const QString target = Files().Path(QStringLiteral("copy.ovprj"));
  const QString temp = Files().Path(QStringLiteral(".copy.tmp"));
  QFile in(source);
  QFile out(temp);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  char buffer[1 << 16];
  for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;) out.write(buffer, n);
  out.flush();
  ::fsync(out.handle());
  out.close();
  return ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
}

void BM_RawFileCopy(benchmark::State& state) {
  const double rss = PeakRssMb();
  for (auto _ : state)
    if (!RawCopy()) state.SkipWithError("copy failed");
  ReportMemory(state, rss, QFileInfo(Files().original).size());
}
BENCHMARK(BM_RawFileCopy)->Unit(benchmark::kMillisecond);

// Both in turns; the medians and their ratios.
void PrintRatios() {
  TResave resave;
  std::vector<double> saveMs, copyMs, saveCpu, copyCpu;
  resave.Run();
  RawCopy();
  for (int round = 0; round < 11; ++round) {
    QElapsedTimer timer;
    double c0 = bench::ThreadCpuMs();
    timer.start();
    if (!resave.Run()) std::abort();
    saveMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    saveCpu.push_back(bench::ThreadCpuMs() - c0);
    c0 = bench::ThreadCpuMs();
    timer.restart();
    if (!RawCopy()) std::abort();
    copyMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    copyCpu.push_back(bench::ThreadCpuMs() - c0);
  }
  const std::string what = "re-save a 200-form project with one form changed";
  const std::string reference = "raw copy of the same bytes (temp + fsync + rename)";
  bench::PrintRatio(what + " (wall)", reference, bench::Median(saveMs), bench::Median(copyMs), "ms", "<= 1.2x");
  bench::PrintRatio(what + " (CPU)", reference, bench::Median(saveCpu), bench::Median(copyCpu), "ms", "<= 1.2x");
}

}  // namespace
}  // namespace ovaro

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ovaro::SetUiServices(std::make_unique<ovaro::SilentUiServices>());
  ovaro::ProcessState().designerMode = true;
  ovaro::test::RegisterTestKinds();
  if (ovaro::bench::TakeRatiosFlag(argc, argv)) {
    ovaro::PrintRatios();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
