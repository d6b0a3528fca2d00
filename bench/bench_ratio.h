#pragma once
// What every benchmark program shares for its comparisons: this thread's CPU time, the
// process's peak resident size, medians, and the one line per comparison that
// bench/run-all.sh gathers into its table:
//
//   RATIO <tab> what <tab> reference <tab> ours <tab> reference's <tab> ratio <tab> aim
//
// A program started with --ratios runs its comparisons only (no Google Benchmark runs).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace ovaro::bench {

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// ours and reference in the same unit; the ratio is ours / reference.
inline void PrintRatio(const std::string& what, const std::string& reference, double ours, double theirs,
                       const char* unit, const std::string& aim) {
  std::printf("RATIO\t%s\t%s\t%.2f %s\t%.2f %s\t%.2fx\t%s\n", what.c_str(), reference.c_str(), ours, unit, theirs,
              unit, theirs > 0 ? ours / theirs : 0.0, aim.c_str());
  std::fflush(stdout);
}

// A figure with no reference (a peak size, a count).
inline void PrintFigure(const std::string& what, const std::string& value, const std::string& aim) {
  std::printf("RATIO\t%s\t-\t%s\t-\t-\t%s\n", what.c_str(), value.c_str(), aim.c_str());
  std::fflush(stdout);
}

// True when the arguments ask for the comparisons only; the flag is taken out.
inline bool TakeRatiosFlag(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ratios") != 0) continue;
    for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
    --argc;
    return true;
  }
  return false;
}

}  // namespace ovaro::bench
