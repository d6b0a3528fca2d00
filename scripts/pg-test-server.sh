#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL cluster for the tests.
#   pg-test-server.sh start <dir>   initialises <dir>, starts the server on a free local
#                                   port and prints that port
#   pg-test-server.sh stop <dir>    stops it and removes <dir>
# initdb refuses to run as root, so as root the cluster belongs to user postgres.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?cluster folder}

bindir=""
for d in /usr/lib/postgresql/*/bin; do
  if [ -x "$d/pg_ctl" ]; then bindir=$d; fi
done
if [ -z "$bindir" ]; then
  echo "pg-test-server: no PostgreSQL server binaries (install the postgresql package)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$cmd" in
  start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    chmod 700 "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust --no-sync -E UTF8 \
      --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    # A port that is free now may be taken before the server binds it: try a few.
    port=""
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      try=$(( 20000 + RANDOM % 40000 ))
      if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $try -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null 2>&1; then
        port=$try
        break
      fi
    done
    if [ -z "$port" ]; then cat "$dir/server.log" >&2; exit 1; fi
    echo "$port"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "pg-test-server: unknown command $cmd" >&2
    exit 1
    ;;
esac
