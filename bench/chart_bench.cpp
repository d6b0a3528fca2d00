// Rendering charts: a 10,000-point line chart and a 500-bar chart into an 800x600 image,
// beside drawing the same polyline and rectangles straight with QPainter into an image
// of the same size. The chart's extra cost is its layout, axes, labels, legend and
// background; the program times both in turns and prints the ratio of their medians.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_ratio.h"
#include "charting/chart_renderer.h"
#include "charting/chart_series_data.h"

namespace ovaro {
namespace {

const QSize kSize(800, 600);

TChartModel LineChart() {
  TChartModel c;
  c.View3D = false;
  TChartSeries& s = *AddChartSeries(c, stLine);
  s.Points.clear();
  s.Pointer.Visible = false;
  for (int i = 0; i < 10000; ++i) s.AddPoint(i, 500 + 400 * std::sin(i / 300.0) + (i * 7919 % 97));
  return c;
}

TChartModel BarChart() {
  TChartModel c;
  c.View3D = false;
  c.Legend.Visible = false;
  TChartSeries& s = *AddChartSeries(c, stBar);
  s.Points.clear();
  for (int i = 0; i < 500; ++i) s.AddPoint(i, 100 + (i * 7919 % 900));
  return c;
}

// The same shapes without a chart: the points scaled into the image and drawn.
void DrawLineDirectly(const TChartModel& c, QImage& image) {
  image.fill(Qt::white);
  QPainter p(&image);
  const auto& pts = c.SeriesAt(0)->Points;
  QPolygonF line;
  line.reserve(int(pts.size()));
  for (const auto& pt : pts) line << QPointF(pt.X / 10000.0 * kSize.width(), kSize.height() - pt.Y / 1000.0 * kSize.height());
  p.setPen(QPen(Qt::red, 1));
  p.drawPolyline(line);
}

void DrawBarsDirectly(const TChartModel& c, QImage& image) {
  image.fill(Qt::white);
  QPainter p(&image);
  const auto& pts = c.SeriesAt(0)->Points;
  const double slot = double(kSize.width()) / pts.size();
  p.setPen(Qt::black);
  p.setBrush(Qt::red);
  for (const auto& pt : pts) {
    const double h = pt.Y / 1000.0 * kSize.height();
    p.drawRect(QRectF(pt.X * slot + slot * 0.15, kSize.height() - h, slot * 0.7, h));
  }
}

void BM_LineChart(benchmark::State& state) {
  const TChartModel c = LineChart();
  for (auto _ : state) benchmark::DoNotOptimize(RenderChart(c, kSize));
}
BENCHMARK(BM_LineChart)->Unit(benchmark::kMillisecond);

void BM_LineDirect(benchmark::State& state) {
  const TChartModel c = LineChart();
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) DrawLineDirectly(c, image);
}
BENCHMARK(BM_LineDirect)->Unit(benchmark::kMillisecond);

void BM_BarChart(benchmark::State& state) {
  const TChartModel c = BarChart();
  for (auto _ : state) benchmark::DoNotOptimize(RenderChart(c, kSize));
}
BENCHMARK(BM_BarChart)->Unit(benchmark::kMillisecond);

void BM_BarsDirect(benchmark::State& state) {
  const TChartModel c = BarChart();
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) DrawBarsDirectly(c, image);
}
BENCHMARK(BM_BarsDirect)->Unit(benchmark::kMillisecond);

double MedianMs(std::vector<qint64> ns) {
  std::sort(ns.begin(), ns.end());
  return ns[ns.size() / 2] / 1e6;
}

void PrintRatio(const char* what, const TChartModel& c, const std::function<void(const TChartModel&, QImage&)>& direct) {
  std::vector<qint64> chartNs, directNs;
  std::vector<double> chartCpu, directCpu;
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (int round = 0; round < 15; ++round) {
    QElapsedTimer t;
    double c0 = bench::ThreadCpuMs();
    t.start();
    benchmark::DoNotOptimize(RenderChart(c, kSize));
    chartNs.push_back(t.nsecsElapsed());
    chartCpu.push_back(bench::ThreadCpuMs() - c0);
    c0 = bench::ThreadCpuMs();
    t.restart();
    direct(c, image);
    directNs.push_back(t.nsecsElapsed());
    directCpu.push_back(bench::ThreadCpuMs() - c0);
  }
  const double chartMs = MedianMs(chartNs), directMs = MedianMs(directNs);
  std::printf("%s: chart %.2f ms/frame, direct QPainter %.2f ms/frame, chart / direct = %.2f\n", what, chartMs,
              directMs, chartMs / directMs);
  bench::PrintRatio(std::string(what) + " (wall)", "straight QPainter", chartMs, directMs, "ms", "keep");
  bench::PrintRatio(std::string(what) + " (CPU)", "straight QPainter", bench::Median(chartCpu),
                    bench::Median(directCpu), "ms", "keep");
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
  ovaro::PrintRatio("10,000-point line chart", ovaro::LineChart(), ovaro::DrawLineDirectly);
  ovaro::PrintRatio("500-bar chart", ovaro::BarChart(), ovaro::DrawBarsDirectly);
  return 0;
}
