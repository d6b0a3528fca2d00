// The data grid over a 100,000-row SQLite query beside a QTableView over a plain
// QSqlQueryModel on the same query, in the same run: the time from nothing to the first
// painted page (opening included), and the time to scroll from the top to the bottom in
// page steps, painting every page. The comparison benchmark runs both in each iteration
// and reports the ratios, the heap each keeps for its rows (glibc's bytes in use, before
// and after) and the process's peak resident size.
//
// Both read rows a page at a time as the view scrolls toward its end.
//
// --ratios prints the two ratios (medians of runs in turns, wall and this thread's CPU
// time) without running the benchmarks. --pg-million opens a 1,000,000-row PostgreSQL
// table in the grid (its own server, started like the tests') and prints the time to the
// first painted page and the process's peak resident size; run it in a process of its own.

#include <QApplication>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "bench_ratio.h"
#include "components/data_aware/db_grid.h"
#include "data/data_set.h"
#include "data/data_source.h"
#include "support/pg_test_server.h"

namespace {

using namespace ovaro;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
const QString kSelect = QStringLiteral("SELECT id, name, qty, price, note FROM big ORDER BY id");
const QSize kViewSize(800, 600);

QString Connection() {
  static QTemporaryDir dir;
  const QString name = QStringLiteral("grid-bench");
  if (QSqlDatabase::contains(name)) return name;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
  db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
  QSqlQuery q(db);
  const QString fill = QStringLiteral(
      "WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
      "INSERT INTO big SELECT g, 'name ' || g, g % 1000, g * 0.25, "
      "CASE WHEN g % 7 = 0 THEN NULL ELSE 'a note of some length ' || g END FROM s").arg(kRows);
  if (!db.open() ||
      !q.exec(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER, "
                             "price DOUBLE PRECISION, note TEXT)")) ||
      !q.exec(fill)) {
    std::fprintf(stderr, "cannot make the table: %s\n", qPrintable(q.lastError().text()));
    std::exit(1);
  }
  return name;
}

void Paint(QTableView* view) {
  view->viewport()->repaint();
  QApplication::processEvents();
}

// Page steps from the top until the last row is on screen; the pages painted.
int ScrollToBottom(QTableView* view) {
  QScrollBar* bar = view->verticalScrollBar();
  QAbstractItemModel* model = view->model();
  int pages = 0;
  for (;;) {
    const bool atEnd = bar->value() >= bar->maximum();
    if (atEnd && !model->canFetchMore({})) break;
    bar->setValue(bar->value() + bar->pageStep());  // the view fetches more at the end
    Paint(view);
    ++pages;
  }
  if (model->rowCount() != kRows) std::fprintf(stderr, "expected %d rows, got %d\n", kRows, model->rowCount());
  return pages;
}

struct TTimes {
  double firstPaintMs = 0;
  double scrollMs = 0;
  double firstPaintCpuMs = 0;
  double scrollCpuMs = 0;
  size_t heldBytes = 0;
  int pages = 0;
};

using bench::ThreadCpuMs;

// Our grid: data set, data source, grid component, over a connection.
struct TOpenGrid {
  TDataSet ds;
  TDataSource source;
  std::unique_ptr<TKvDBGrid> grid = std::make_unique<TKvDBGrid>();

  // Opens the query and shows its first page, painted.
  explicit TOpenGrid(const QString& connection) {
    ds.SetDatabaseConnectionName(connection);
    ds.SetCommandText(kSelect);
    ds.Open();
    source.SetDataSet(&ds);
    QTableView* view = grid->View();
    view->resize(kViewSize);
    grid->SetDataSource(&source);
    view->show();
    Paint(view);
  }
};

TTimes RunGrid() {
  TTimes t;
  const size_t before = mallinfo2().uordblks;
  const double c0 = ThreadCpuMs();
  const auto t0 = Clock::now();
  TOpenGrid open(Connection());
  QTableView* view = open.grid->View();
  const auto t1 = Clock::now();
  const double c1 = ThreadCpuMs();
  t.heldBytes = mallinfo2().uordblks - before;
  t.pages = ScrollToBottom(view);
  const auto t2 = Clock::now();
  const double c2 = ThreadCpuMs();
  t.firstPaintMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  t.scrollMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
  t.firstPaintCpuMs = c1 - c0;
  t.scrollCpuMs = c2 - c1;
  return t;
}

// The plain Qt pair on the same query.
TTimes RunQueryModel() {
  TTimes t;
  const size_t before = mallinfo2().uordblks;
  const double c0 = ThreadCpuMs();
  const auto t0 = Clock::now();
  QSqlQueryModel model;
  model.setQuery(kSelect, QSqlDatabase::database(Connection(), false));
  QTableView view;
  view.resize(kViewSize);
  view.setModel(&model);
  view.show();
  Paint(&view);
  const auto t1 = Clock::now();
  const double c1 = ThreadCpuMs();
  t.pages = ScrollToBottom(&view);
  const auto t2 = Clock::now();
  const double c2 = ThreadCpuMs();
  t.heldBytes = mallinfo2().uordblks - before;  // every row fetched by now
  t.firstPaintMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  t.scrollMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
  t.firstPaintCpuMs = c1 - c0;
  t.scrollCpuMs = c2 - c1;
  return t;
}

using bench::PeakRssMb;

void Report(benchmark::State& state, const TTimes& sum, double n) {
  state.counters["first_paint_ms"] = sum.firstPaintMs / n;
  state.counters["scroll_ms"] = sum.scrollMs / n;
  state.counters["pages"] = sum.pages;
  state.counters["held_mb"] = double(sum.heldBytes) / (1024.0 * 1024.0);
  state.counters["peak_rss_mb"] = PeakRssMb();
}

void RunAlone(benchmark::State& state, TTimes (*run)()) {
  TTimes sum;
  for (auto _ : state) {
    const TTimes t = run();
    sum.firstPaintMs += t.firstPaintMs;
    sum.scrollMs += t.scrollMs;
    sum.heldBytes = t.heldBytes;
    sum.pages = t.pages;
  }
  Report(state, sum, double(state.iterations()));
}

void BM_Grid(benchmark::State& state) { RunAlone(state, &RunGrid); }
void BM_QueryModel(benchmark::State& state) { RunAlone(state, &RunQueryModel); }

// Both in every iteration, so the ratios compare the same conditions.
void BM_GridVsQueryModel(benchmark::State& state) {
  TTimes grid, plain;
  for (auto _ : state) {
    const TTimes g = RunGrid();
    const TTimes p = RunQueryModel();
    grid.firstPaintMs += g.firstPaintMs;
    grid.scrollMs += g.scrollMs;
    plain.firstPaintMs += p.firstPaintMs;
    plain.scrollMs += p.scrollMs;
    grid.heldBytes = g.heldBytes;
    plain.heldBytes = p.heldBytes;
  }
  const double n = double(state.iterations());
  state.counters["grid_first_paint_ms"] = grid.firstPaintMs / n;
  state.counters["plain_first_paint_ms"] = plain.firstPaintMs / n;
  state.counters["first_paint_ratio"] = grid.firstPaintMs / plain.firstPaintMs;
  state.counters["grid_scroll_ms"] = grid.scrollMs / n;
  state.counters["plain_scroll_ms"] = plain.scrollMs / n;
  state.counters["scroll_ratio"] = grid.scrollMs / plain.scrollMs;
  state.counters["grid_held_mb"] = double(grid.heldBytes) / (1024.0 * 1024.0);
  state.counters["plain_held_mb"] = double(plain.heldBytes) / (1024.0 * 1024.0);
  state.counters["peak_rss_mb"] = PeakRssMb();
}

BENCHMARK(BM_Grid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridVsQueryModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in turns; the medians and their ratios.
void PrintRatios() {
  std::vector<double> gFirst, pFirst, gScroll, pScroll, gFirstCpu, pFirstCpu, gScrollCpu, pScrollCpu;
  RunGrid();  // the table made and the file cached before the first timing
  for (int round = 0; round < 3; ++round) {
    const TTimes g = RunGrid();
    const TTimes p = RunQueryModel();
    gFirst.push_back(g.firstPaintMs);
    pFirst.push_back(p.firstPaintMs);
    gScroll.push_back(g.scrollMs);
    pScroll.push_back(p.scrollMs);
    gFirstCpu.push_back(g.firstPaintCpuMs);
    pFirstCpu.push_back(p.firstPaintCpuMs);
    gScrollCpu.push_back(g.scrollCpuMs);
    pScrollCpu.push_back(p.scrollCpuMs);
  }
  using bench::Median;
  const std::string reference = "QTableView over QSqlQueryModel";
  bench::PrintRatio("grid over 100,000 SQLite rows: first paint (wall)", reference, Median(gFirst), Median(pFirst),
                    "ms", "<= 1.2x");
  bench::PrintRatio("grid over 100,000 SQLite rows: first paint (CPU)", reference, Median(gFirstCpu),
                    Median(pFirstCpu), "ms", "<= 1.2x");
  bench::PrintRatio("grid: scroll top to bottom (wall)", reference, Median(gScroll), Median(pScroll), "ms",
                    "<= 1.0x");
  bench::PrintRatio("grid: scroll top to bottom (CPU)", reference, Median(gScrollCpu), Median(pScrollCpu), "ms",
                    "<= 1.0x");
}

// A 1,000,000-row PostgreSQL table opened in the grid: the first page painted, the time
// it took and the peak memory of the process (which made the table through the server,
// not through its own memory).
void PrintPostgresMillion() {
  constexpr int kMillion = 1000000;
  const QString name = QStringLiteral("grid-bench-pg");
  QSqlDatabase db = test::OpenPgTestDatabase(name, test::CreatePgTestDatabase(QStringLiteral("gridbench")));
  QSqlQuery q(db);
  if (!db.isOpen() ||
      !q.exec(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER, "
                             "price DOUBLE PRECISION, note TEXT)")) ||
      !q.exec(QStringLiteral("INSERT INTO big SELECT g, 'name ' || g, g % 1000, g * 0.25, "
                             "CASE WHEN g % 7 = 0 THEN NULL ELSE 'a note of some length ' || g END "
                             "FROM generate_series(1, %1) g").arg(kMillion))) {
    std::fprintf(stderr, "cannot make the table: %s\n", qPrintable(q.lastError().text()));
    std::exit(1);
  }
  q.finish();
  const double rssBefore = PeakRssMb();
  const auto t0 = Clock::now();
  TOpenGrid open(name);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  const int shown = open.grid->Model()->rowCount();
  const double peak = PeakRssMb();
  std::fprintf(stderr, "1,000,000-row grid: %.1f MB peak (%.1f MB before opening), %d rows read, first page in %.0f ms\n",
               peak, rssBefore, shown, ms);
  char text[64];
  std::snprintf(text, sizeof text, "%.1f MB", peak);
  bench::PrintFigure("1,000,000-row PostgreSQL table in a grid: peak memory at the first page", text, "< 100 MB");
  std::snprintf(text, sizeof text, "%.0f ms", ms);
  bench::PrintFigure("1,000,000-row PostgreSQL table in a grid: first page shown", text, "-");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pg-million") == 0) {
      PrintPostgresMillion();
      return 0;
    }
  }
  if (bench::TakeRatiosFlag(argc, argv)) {
    PrintRatios();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
