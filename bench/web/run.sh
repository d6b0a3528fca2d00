#!/usr/bin/env bash
# The web server under load, measured beside a reference in the same run:
#   1. 100 browser sessions (opened first, each with its page) post page events through
#      wrk: p50/p95/p99 and requests per second;
#   2. the same server answers its static session-timeout page to as many connections;
#   3. the resident memory one more idle session costs (many opened, pages fetched).
# Builds the program and the benchmark's application in Release in its own folder.
# Usage: bench/web/run.sh [build folder]     (needs wrk and curl: scripts/install-deps.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build-bench}
SESSIONS=${OVARO_BENCH_SESSIONS:-100}
DURATION=${OVARO_BENCH_DURATION:-20s}
IDLE=${OVARO_BENCH_IDLE_SESSIONS:-200}
PORT=${OVARO_BENCH_PORT:-18181}

# OVARO_BENCH_PROGRAM and OVARO_BENCH_MAKER name a program and application maker built
# elsewhere (figures from a sanitizer build are for trying the script, not for comparing).
PROGRAM=${OVARO_BENCH_PROGRAM:-}
MAKER=${OVARO_BENCH_MAKER:-}
if [ -z "$PROGRAM" ] || [ -z "$MAKER" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVARO_BUILD_BENCH=ON >/dev/null
  cmake --build "$BUILD" -j2 --target ovaro web_bench_app >/dev/null
  PROGRAM=$BUILD/app/ovaro
  MAKER=$BUILD/bench/web_bench_app
fi

WORK=$(mktemp -d)
PID=
cleanup() {
  if [ -n "$PID" ]; then kill "$PID" 2>/dev/null || true; wait "$PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

APP=$(QT_QPA_PLATFORM=offscreen "$MAKER" "$PROGRAM" "$WORK" items 1000)
QT_QPA_PLATFORM=offscreen OVARO_WEB_PORT=$PORT OVARO_WEB_ADDRESS=127.0.0.1 "$APP" >"$WORK/out" 2>"$WORK/err" &
PID=$!
for _ in $(seq 200); do
  grep -q "listening on port" "$WORK/out" 2>/dev/null && break
  sleep 0.1
done
grep -q "listening on port" "$WORK/out" || { cat "$WORK/err"; exit 1; }
BASE=http://127.0.0.1:$PORT

# Opens one session and fetches its page; prints "path cookie".
open_session() {
  local headers path cookie
  headers=$(curl -s -D - -o /dev/null "$BASE/")
  path=$(printf '%s' "$headers" | tr -d '\r' | awk 'tolower($1)=="location:"{print $2}')
  cookie=$(printf '%s' "$headers" | tr -d '\r' | awk 'tolower($1)=="set-cookie:"{print $2}' | sed 's/;$//')
  curl -s -o /dev/null -b "$cookie" "$BASE$path"
  printf '%s %s\n' "$path" "$cookie"
}

rss_kib() { awk '/^VmRSS:/{print $2}' "/proc/$PID/status"; }

for _ in $(seq "$SESSIONS"); do open_session; done >"$WORK/sessions"

echo "Page events, $SESSIONS sessions over $SESSIONS connections, $DURATION:"
wrk -t2 -c"$SESSIONS" -d"$DURATION" --timeout 10s -s bench/web/session_events.lua "$BASE" -- "$WORK/sessions" |
  tee "$WORK/events" | grep '^RESULT'
echo "Static page, $SESSIONS connections, $DURATION:"
wrk -t2 -c"$SESSIONS" -d"$DURATION" --timeout 10s -s bench/web/static_page.lua "$BASE" |
  tee "$WORK/static" | grep '^RESULT'

field() { grep '^RESULT' "$1" | tr ' ' '\n' | awk -F= -v k="$2" '$1==k{print $2}'; }
awk -v e="$(field "$WORK/events" p95_ms)" -v s="$(field "$WORK/static" p95_ms)" \
  'BEGIN { printf "p95 ratio, events / static page: %.2f\n", (s > 0 ? e / s : 0) }'

sleep 1
BEFORE=$(rss_kib)
for _ in $(seq "$IDLE"); do open_session >/dev/null; done
sleep 2
AFTER=$(rss_kib)
awk -v b="$BEFORE" -v a="$AFTER" -v n="$IDLE" \
  'BEGIN { printf "Resident memory: %.1f MiB before, %.1f MiB after %d more idle sessions: %.0f KiB each\n", b/1024, a/1024, n, (a-b)/n }'
