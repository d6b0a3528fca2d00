// The data grid over a 100,000-row SQLite query beside a QTableView over a plain
// QSqlQueryModel on the same query, in the same run: the time from nothing to the first
// painted page (opening included), and the time to scroll from the top to the bottom in
// page steps, painting every page. The comparison benchmark runs both in each iteration
// and reports the ratios, the heap each keeps for its rows (glibc's bytes in use, before
// and after) and the process's peak resident size.
//
// The data set fetches every row when it opens; the query model fetches 256 rows at a
// time as the view scrolls toward its end, so the first paint favours it and the scroll
// pays for its fetching.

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
#include <functional>
#include <memory>

#include "components/data_aware/db_grid.h"
#include "data/data_set.h"
#include "data/data_source.h"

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
  size_t heldBytes = 0;
  int pages = 0;
};

// Our grid: data set, data source, grid component.
TTimes RunGrid() {
  TTimes t;
  const size_t before = mallinfo2().uordblks;
  const auto t0 = Clock::now();
  TDataSet ds;
  ds.SetDatabaseConnectionName(Connection());
  ds.SetCommandText(kSelect);
  ds.Open();
  TDataSource source;
  source.SetDataSet(&ds);
  auto grid = std::make_unique<TKvDBGrid>();
  QTableView* view = grid->View();
  view->resize(kViewSize);
  grid->SetDataSource(&source);
  view->show();
  Paint(view);
  const auto t1 = Clock::now();
  t.heldBytes = mallinfo2().uordblks - before;
  t.pages = ScrollToBottom(view);
  const auto t2 = Clock::now();
  t.firstPaintMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  t.scrollMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
  return t;
}

// The plain Qt pair on the same query.
TTimes RunQueryModel() {
  TTimes t;
  const size_t before = mallinfo2().uordblks;
  const auto t0 = Clock::now();
  QSqlQueryModel model;
  model.setQuery(kSelect, QSqlDatabase::database(Connection(), false));
  QTableView view;
  view.resize(kViewSize);
  view.setModel(&model);
  view.show();
  Paint(&view);
  const auto t1 = Clock::now();
  t.pages = ScrollToBottom(&view);
  const auto t2 = Clock::now();
  t.heldBytes = mallinfo2().uordblks - before;  // every row fetched by now
  t.firstPaintMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  t.scrollMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
  return t;
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
