#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the sample application.
# Until the designer exists, the program is copied to build/sample/sample (any name
# other than the designer's starts it as a runtime), the sample project is appended to
# that copy, and the copy runs with the sample database beside it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVARO_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"

assets=assets/sample
if [ ! -f "$assets/sample.ovprj" ] || [ ! -f "$assets/sample.db" ]; then
  ./build/tools/ovaro_make_sample "$assets"
fi

app_dir=build/sample
mkdir -p "$app_dir"
# A fresh copy each time, moved into place, so a copy that is still running is never
# overwritten in the middle.
cp build/app/ovaro "$app_dir/sample.new"
./build/tools/ovaro_make_sample --append "$app_dir/sample.new" "$assets/sample.ovprj"
mv -f "$app_dir/sample.new" "$app_dir/sample"
# The application's own copy of the database: what it changes stays out of the repository,
# and a newer sample database replaces it.
if [ ! -f "$app_dir/sample.db" ] || [ "$assets/sample.db" -nt "$app_dir/sample.db" ]; then
  cp "$assets/sample.db" "$app_dir/sample.db"
fi
exec "$app_dir/sample" "$@"
