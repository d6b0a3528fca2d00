#!/usr/bin/env bash
# Builds the benchmarks in Release in their own folder and prints one table of every
# comparison: what is measured, its reference (measured in the same run, in turns), both
# figures, the ratio and the aim.
#
#   bench/run-all.sh [build folder]      (default: build-bench at the top of the tree)
#
# OVARO_BENCH_BUILD_TYPE picks another build type (RelWithDebInfo, to profile with perf);
# OVARO_BENCH_JOBS the build's parallel jobs (default 2).
#
# Each program runs with --ratios (its comparisons only; run a program without it for the
# Google Benchmark figures). Wall times include whatever else the machine does; the CPU
# rows count only the measured thread (or, for start-up, the child process). PostgreSQL
# runs on a throw-away cluster started for the run (scripts/pg-test-server.sh), unless
# OVARO_TEST_PG_PORT names a running one.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
jobs=${OVARO_BENCH_JOBS:-2}
build_type=${OVARO_BENCH_BUILD_TYPE:-Release}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DOVARO_BUILD_BENCH=ON \
  -DOVARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target bench_grid bench_data_set bench_project_file bench_form_load \
  bench_report bench_chart bench_startup

results=$(mktemp /tmp/ovaro-bench-results.XXXXXX)
pgdir=""
cleanup() {
  rm -f "$results"
  if [ -n "$pgdir" ]; then bash "$root/scripts/pg-test-server.sh" stop "$pgdir" >/dev/null 2>&1 || true; fi
}
trap cleanup EXIT
if [ -z "${OVARO_TEST_PG_PORT:-}" ]; then
  pgdir=$(mktemp -d /tmp/ovaro-bench-pg.XXXXXX)
  OVARO_TEST_PG_PORT=$(bash "$root/scripts/pg-test-server.sh" start "$pgdir")
  export OVARO_TEST_PG_PORT
fi
export QT_QPA_PLATFORM=offscreen

run() {
  echo "running $*" >&2
  # Only the table lines are kept; everything else a program says goes to stderr.
  "$build/bench/$1" "${@:2}" | tee >(grep -v '^RATIO' >&2) | grep '^RATIO' >>"$results" || {
    echo "$1 failed" >&2
    exit 1
  }
}

run bench_grid --ratios
run bench_grid --pg-million
run bench_data_set --ratios
run bench_project_file --ratios
run bench_form_load --ratios
run bench_report --ratios
run bench_startup
run bench_chart --ratios

echo
awk -F'\t' '
  BEGIN { n = 0; split("what\treference\tours\treference\tratio\taim", head, "\t") }
  { n++; for (i = 2; i <= 7; i++) { cell[n, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
  END {
    for (i = 2; i <= 7; i++) if (length(head[i - 1]) > w[i]) w[i] = length(head[i - 1])
    line = ""
    for (i = 2; i <= 7; i++) line = line sprintf("%-" w[i] "s  ", head[i - 1])
    print line
    for (r = 1; r <= n; r++) {
      line = ""
      for (i = 2; i <= 7; i++) line = line sprintf("%-" w[i] "s  ", cell[r, i])
      print line
    }
  }' "$results"
