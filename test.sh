#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test build, runs the fuzz targets briefly
# and then the whole ctest suite (its summary is the last thing printed).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
BUILD=${OVARO_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVARO_SANITIZE=ON -DOVARO_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ "${OVARO_SKIP_FUZZ:-0}" != 1 ]; then
  ASAN_OPTIONS= bash scripts/run-fuzz.sh
fi
# One PostgreSQL cluster for the whole run, under a temporary folder, gone at exit.
PG_DIR=/tmp/ovaro-test-pg-$$
trap 'bash scripts/pg-test-server.sh stop "$PG_DIR"' EXIT
OVARO_TEST_PG_PORT=$(bash scripts/pg-test-server.sh start "$PG_DIR")
export OVARO_TEST_PG_PORT
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
