// Walking a 100,000-row query through a data set beside a raw QSqlQuery loop over the same
// rows, on SQLite and on PostgreSQL. Both read every field of every row. The comparison
// benchmarks run both loops in each iteration and report the ratio and the heap a data
// set holds per row (glibc's count of bytes in use, before opening and after the walk).
// --ratios prints the ratios (medians of runs in turns, wall and this thread's CPU time)
// without running the benchmarks.

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_ratio.h"
#include "data/data_set.h"
#include "support/pg_test_server.h"

namespace {

using namespace ovaro;

constexpr int kRows = 100000;
const QString kSelect = QStringLiteral("SELECT id, name, qty, price, note FROM big ORDER BY id");

void Check(QSqlQuery& q, const QString& sql) {
  if (!q.exec(sql)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    std::exit(1);
  }
}

// Opens (once) the connection for a backend, filled with kRows rows.
QString Connection(bool postgres) {
  static QTemporaryDir dir;
  const QString name = postgres ? QStringLiteral("bench-pg") : QStringLiteral("bench-sqlite");
  if (QSqlDatabase::contains(name)) return name;
  QSqlDatabase db;
  if (postgres) {
    db = test::OpenPgTestDatabase(name, test::CreatePgTestDatabase(QStringLiteral("bench")));
  } else {
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
    db.open();
  }
  if (!db.isOpen()) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(name));
    std::exit(1);
  }
  QSqlQuery q(db);
  Check(q, QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER, "
                          "price DOUBLE PRECISION, note TEXT)"));
  if (postgres) {
    Check(q, QStringLiteral("INSERT INTO big SELECT g, 'name ' || g, g % 1000, g * 0.25, "
                            "CASE WHEN g % 7 = 0 THEN NULL ELSE 'a note of some length ' || g END "
                            "FROM generate_series(1, %1) g").arg(kRows));
  } else {
    Check(q, QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                            "INSERT INTO big SELECT g, 'name ' || g, g % 1000, g * 0.25, "
                            "CASE WHEN g % 7 = 0 THEN NULL ELSE 'a note of some length ' || g END FROM s")
                 .arg(kRows));
  }
  return name;
}

int64_t RawWalk(const QString& connection) {
  QSqlQuery q(QSqlDatabase::database(connection, false));
  q.setForwardOnly(true);
  Check(q, kSelect);
  int64_t sink = 0;
  const int columns = q.record().count();
  while (q.next())
    for (int c = 0; c < columns; ++c) sink += q.value(c).isNull() ? 1 : 2;
  return sink;
}

int64_t DataSetWalk(const QString& connection, size_t* heldBytes = nullptr) {
  const size_t before = mallinfo2().uordblks;
  TDataSet ds;
  ds.SetDatabaseConnectionName(connection);
  ds.SetCommandText(kSelect);
  ds.Open();
  int64_t sink = 0;
  const std::vector<TField*> fields = ds.Fields();
  for (ds.First(); !ds.Eof(); ds.Next())
    for (TField* f : fields) sink += f->Value().isNull() ? 1 : 2;
  if (heldBytes) *heldBytes = mallinfo2().uordblks - before;  // every row read by now
  if (ds.RecordCount() != kRows) std::fprintf(stderr, "expected %d rows, got %d\n", kRows, ds.RecordCount());
  return sink;
}

void BM_RawQuery(benchmark::State& state) {
  const QString connection = Connection(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(RawWalk(connection));
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_DataSet(benchmark::State& state) {
  const QString connection = Connection(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(DataSetWalk(connection));
  state.SetItemsProcessed(state.iterations() * kRows);
}

using bench::ThreadCpuMs;

// One turn: the raw loop, then the data set, each in wall and this thread's CPU time.
struct TTurn {
  double raw = 0, data = 0, rawCpu = 0, dataCpu = 0;
};

TTurn RunTurn(const QString& connection, size_t* held) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  const double c0 = ThreadCpuMs();
  benchmark::DoNotOptimize(RawWalk(connection));
  const auto t1 = Clock::now();
  const double c1 = ThreadCpuMs();
  benchmark::DoNotOptimize(DataSetWalk(connection, held));
  const auto t2 = Clock::now();
  const double c2 = ThreadCpuMs();
  return {std::chrono::duration<double, std::milli>(t1 - t0).count(),
          std::chrono::duration<double, std::milli>(t2 - t1).count(), c1 - c0, c2 - c1};
}

// Both loops in every iteration, so the ratio compares the same conditions. Wall time
// includes the server's work; this thread's CPU time is steadier on a busy machine.
void BM_DataSetVsRaw(benchmark::State& state) {
  const QString connection = Connection(state.range(0) != 0);
  double raw = 0, data = 0, rawCpu = 0, dataCpu = 0;
  size_t held = 0;
  for (auto _ : state) {
    const TTurn t = RunTurn(connection, &held);
    raw += t.raw;
    data += t.data;
    rawCpu += t.rawCpu;
    dataCpu += t.dataCpu;
  }
  state.counters["cpu_ratio"] = dataCpu / rawCpu;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = raw / n;
  state.counters["dataset_ms"] = data / n;
  state.counters["ratio"] = data / raw;
  state.counters["held_bytes_per_row"] = static_cast<double>(held) / kRows;
  state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
}

BENCHMARK(BM_RawQuery)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSet)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetVsRaw)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// Both loops in turns on each backend; the medians and their ratios.
void PrintRatios() {
  for (const bool postgres : {false, true}) {
    const QString connection = Connection(postgres);
    std::vector<double> raw, data, rawCpu, dataCpu;
    size_t held = 0;
    DataSetWalk(connection);  // the first run pays for the file cache and the plan
    for (int round = 0; round < 7; ++round) {
      const TTurn t = RunTurn(connection, &held);
      raw.push_back(t.raw);
      data.push_back(t.data);
      rawCpu.push_back(t.rawCpu);
      dataCpu.push_back(t.dataCpu);
    }
    const std::string backend = postgres ? "PostgreSQL" : "SQLite";
    const std::string what = "walk 100,000 " + backend + " rows reading every field";
    bench::PrintRatio(what + " (wall)", "raw QSqlQuery loop", bench::Median(data), bench::Median(raw), "ms",
                      "<= 1.2x");
    bench::PrintRatio(what + " (CPU)", "raw QSqlQuery loop", bench::Median(dataCpu), bench::Median(rawCpu), "ms",
                      "<= 1.2x");
    bench::PrintFigure("data set on " + backend + ": bytes held per row",
                       std::to_string(static_cast<int>(double(held) / kRows)), "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (bench::TakeRatiosFlag(argc, argv)) {
    PrintRatios();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
