// A 10,000-row report rendered to PDF, beside the floor no report can beat: the same text
// items drawn straight onto a QPdfWriter with drawText, one page after another.
//
// The report is laid out by the banded engine from a SQLite table (page header, detail
// with name, city and amount, summary SUM, page footer with the page number). Benchmarks:
//   BM_EngineLayout       the engine alone, rows to page document
//   BM_PageDocumentToPdf  the PDF export of the finished document (page pictures replayed)
//   BM_DirectTextToPdf    the document's text items drawn straight onto a QPdfWriter
// Each reports pages per second and the process's peak resident size (ru_maxrss) after it
// ran; run one per process (--benchmark_filter) for its own peak. After the benchmarks the
// program times export and direct drawing in turns and prints their ratio (--ratios: only
// that).
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench_ratio.h"
#include "data/data_set.h"
#include "reporting/export_pdf.h"
#include "reporting/report_engine.h"
#include "reporting/report_output.h"

namespace ovaro {
namespace {

constexpr int kRows = 10000;

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class TReportFixture {
 public:
  TReportFixture() {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(dir_.filePath(QStringLiteral("bench.db")));
    db.open();
    QSqlQuery q(db);
    q.exec("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, city TEXT, amount REAL)");
    db.transaction();
    q.prepare("INSERT INTO customers (id, name, city, amount) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= kRows; ++i) {
      q.addBindValue(i);
      q.addBindValue(QStringLiteral("Customer %1").arg(i, 5, 10, QLatin1Char('0')));
      q.addBindValue(QStringLiteral("City %1").arg(i % 97));
      q.addBindValue(i * 1.25);
      q.exec();
    }
    db.commit();
    data_.SetDatabaseConnectionName(QStringLiteral("bench"));
    data_.SetCommandText(QStringLiteral("SELECT id, name, city, amount FROM customers ORDER BY id"));
    data_.Open();
  }

  TReportModel Model() {
    TReportModel m;
    m.Settings.ReportTitle = QStringLiteral("Customers");
    m.DataSet = &data_;
    auto band = [](uint8_t type, int height) {
      TRepBandModel b;
      b.Settings.BandType = type;
      b.Height = height;
      return b;
    };
    auto field = [&](const char* name, QRect bounds) {
      TRepItemModel item;
      item.Settings.Kind = otRepDBText;
      item.Settings.DataField = QString::fromLatin1(name);
      item.Bounds = bounds;
      item.DataSet = &data_;
      return item;
    };
    TRepBandModel header = band(rbPageHeader, 30);
    TRepItemModel label;
    label.Settings.Kind = otRepLabel;
    label.Settings.Caption = QStringLiteral("Customer list");
    label.Bounds = QRect(10, 5, 200, 17);
    header.Items.push_back(label);
    m.Bands.push_back(header);
    TRepBandModel detail = band(rbDetail, 20);
    detail.Items = {field("name", QRect(10, 1, 200, 17)), field("city", QRect(220, 1, 150, 17)),
                    field("amount", QRect(400, 1, 100, 17))};
    detail.Items.back().Settings.Mask = QStringLiteral("0.00");
    m.Bands.push_back(detail);
    TRepBandModel summary = band(rbSummary, 30);
    TRepItemModel total;
    total.Settings.Kind = otRepExpr;
    total.Settings.Mask = QStringLiteral("0.00");
    total.Expression = QStringLiteral("SUM(customers.amount)");
    total.DataSet = &data_;
    total.Bounds = QRect(400, 5, 100, 17);
    summary.Items.push_back(total);
    m.Bands.push_back(summary);
    TRepBandModel footer = band(rbPageFooter, 25);
    TRepItemModel page;
    page.Settings.Kind = otRepSysData;
    page.Settings.SysData = qrsPageNumber;
    page.Settings.Text = QStringLiteral("Page ");
    page.Bounds = QRect(10, 2, 120, 17);
    footer.Items.push_back(page);
    m.Bands.push_back(footer);
    return m;
  }

  std::shared_ptr<TPageDocument> Document() {
    if (!document_) {
      TReportModel m = Model();
      document_ = RunReport(m);
    }
    return document_;
  }

  QString PdfPath(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

 private:
  QTemporaryDir dir_;
  TDataSet data_;
  std::shared_ptr<TPageDocument> document_;
};

TReportFixture& Fixture() {
  static TReportFixture fixture;
  return fixture;
}

// The floor: every text item of every page drawn with drawText, nothing else.
bool DrawTextsDirectly(const TPageDocument& document, const QString& fileName) {
  QPdfWriter writer(fileName);
  writer.setResolution(1200);
  ApplyPageDocumentLayout(writer, document);
  QPainter painter(&writer);
  const double scale = writer.logicalDpiX() / 96.0;
  painter.scale(scale, scale);
  for (int p = 0; p < document.PageCount(); ++p) {
    if (p > 0) writer.newPage();
    for (const TReportTextItem& item : document.Pages[static_cast<size_t>(p)].texts) {
      painter.setFont(item.font);
      painter.setPen(item.color);
      painter.drawText(item.rect, item.alignment, item.text);
    }
  }
  return painter.end();
}

void Report(benchmark::State& state, int pages) {
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["pages"] = pages;
  state.counters["peak_kb"] = static_cast<double>(PeakKilobytes());
}

void BM_EngineLayout(benchmark::State& state) {
  int pages = 0;
  for (auto _ : state) {
    TReportModel m = Fixture().Model();
    const auto document = RunReport(m);
    pages = document->PageCount();
    benchmark::DoNotOptimize(pages);
  }
  Report(state, pages);
}
BENCHMARK(BM_EngineLayout)->Unit(benchmark::kMillisecond);

void BM_PageDocumentToPdf(benchmark::State& state) {
  const auto document = Fixture().Document();
  for (auto _ : state) {
    if (!ExportPageDocument(*document, roPDF, Fixture().PdfPath("export.pdf"))) state.SkipWithError("export failed");
  }
  Report(state, document->PageCount());
}
BENCHMARK(BM_PageDocumentToPdf)->Unit(benchmark::kMillisecond);

void BM_DirectTextToPdf(benchmark::State& state) {
  const auto document = Fixture().Document();
  for (auto _ : state) {
    if (!DrawTextsDirectly(*document, Fixture().PdfPath("direct.pdf"))) state.SkipWithError("drawing failed");
  }
  Report(state, document->PageCount());
}
BENCHMARK(BM_DirectTextToPdf)->Unit(benchmark::kMillisecond);

// Times export and direct drawing in turns (so both see the same machine load) and prints
// the ratio of their medians.
void PrintRatio() {
  const auto document = Fixture().Document();
  std::vector<double> exportMs, directMs, exportCpu, directCpu;
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer timer;
    double c0 = bench::ThreadCpuMs();
    timer.start();
    ExportPageDocument(*document, roPDF, Fixture().PdfPath("export.pdf"));
    exportMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    exportCpu.push_back(bench::ThreadCpuMs() - c0);
    c0 = bench::ThreadCpuMs();
    timer.restart();
    DrawTextsDirectly(*document, Fixture().PdfPath("direct.pdf"));
    directMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    directCpu.push_back(bench::ThreadCpuMs() - c0);
  }
  using bench::Median;
  std::printf("%d rows, %d pages: export %.1f ms (%.0f pages/s), direct text %.1f ms (%.0f pages/s), "
              "export / direct = %.2f\n",
              kRows, document->PageCount(), Median(exportMs), document->PageCount() / (Median(exportMs) / 1000),
              Median(directMs), document->PageCount() / (Median(directMs) / 1000), Median(exportMs) / Median(directMs));
  const std::string what = "10,000-row report to PDF";
  const std::string reference = "the same text drawn on QPdfWriter";
  bench::PrintRatio(what + " (wall)", reference, Median(exportMs), Median(directMs), "ms", "<= 1.2x");
  bench::PrintRatio(what + " (CPU)", reference, Median(exportCpu), Median(directCpu), "ms", "<= 1.2x");
}

}  // namespace
}  // namespace ovaro

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  if (!ovaro::bench::TakeRatiosFlag(argc, argv)) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  ovaro::PrintRatio();
  return 0;
}
