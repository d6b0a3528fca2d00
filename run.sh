#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the designer on the sample project.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVARO_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
sample=assets/sample/sample.ovprj
if [ -f "$sample" ]; then
  exec ./build/app/ovaro "$sample" "$@"
else
  exec ./build/app/ovaro "$@"
fi
