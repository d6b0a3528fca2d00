#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder, writes the seed corpus
# from the test fixtures and runs each target for a while over it. Fails on any crash,
# sanitizer report, leak or timeout.
#   OVARO_FUZZ_SECONDS   seconds per target (default 30)
#   OVARO_FUZZ_BUILD_DIR build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${OVARO_FUZZ_SECONDS:-30}
BUILD=${OVARO_FUZZ_BUILD_DIR:-build-fuzz}
TARGETS=(fuzz_project_file fuzz_executable_payload)
TARGETS+=(fuzz_rtf)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOVARO_BUILD_FUZZ=ON -DOVARO_BUILD_TESTS=OFF -DOVARO_BUILD_BENCH=OFF -DOVARO_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${TARGETS[@]}" fuzz_seeds

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

CORPUS="$BUILD/fuzz/corpus"
SEEDS="$BUILD/fuzz/seeds"
rm -rf "$SEEDS"
"$BUILD/fuzz/fuzz_seeds" "$SEEDS"

status=0
for target in "${TARGETS[@]}"; do
  kind=${target#fuzz_}
  mkdir -p "$CORPUS/$kind" "$BUILD/fuzz/artifacts/$kind"
  echo "run-fuzz: $target for ${SECONDS_PER_TARGET}s"
  # New inputs go to the corpus folder (kept between runs in the build folder); the
  # seeds are read only. A crash leaves its input under artifacts/.
  if ! "$BUILD/fuzz/$target" "$CORPUS/$kind" "$SEEDS/$kind" \
      -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$BUILD/fuzz/artifacts/$kind/" -print_final_stats=1 \
      > "$BUILD/fuzz/$target.log" 2>&1; then
    echo "run-fuzz: $target FAILED; last lines of $BUILD/fuzz/$target.log:" >&2
    tail -n 60 "$BUILD/fuzz/$target.log" >&2
    status=1
  elif grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:" "$BUILD/fuzz/$target.log"; then
    echo "run-fuzz: $target reported a sanitizer error; see $BUILD/fuzz/$target.log" >&2
    grep -nE -A20 "ERROR: |runtime error:" "$BUILD/fuzz/$target.log" | head -n 60 >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" "$BUILD/fuzz/$target.log" | tail -n 3
  fi
done
exit $status
