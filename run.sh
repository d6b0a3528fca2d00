#!/usr/bin/env bash
# Installs what is missing, builds a release build and opens the designer.
#
#   ./run.sh                  the designer on the sample project
#   ./run.sh <project.ovprj>  the designer on that project
#   ./run.sh --app            the sample application itself, built from the sample project
#
# The designer works on a copy of the sample in the user's projects folder (the documents
# folder's "Ovaro Projects/Sample"), so the repository's copy is never changed; the sample is
# also installed as a demo in "Ovaro Projects/Demos", where the recent-projects dialog
# lists it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVARO_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"

assets=assets/sample
if [ ! -f "$assets/sample.ovprj" ] || [ ! -f "$assets/sample.db" ]; then
  ./build/tools/ovaro_make_sample "$assets"
fi

if [ "${1:-}" = "--app" ]; then
  shift
  # Any name other than the designer's starts the program as the runtime of the project
  # appended to it. A fresh copy each time, moved into place, so a copy that is still
  # running is never overwritten in the middle.
  app_dir=build/sample
  mkdir -p "$app_dir"
  cp build/app/ovaro "$app_dir/sample.new"
  ./build/tools/ovaro_make_sample --append "$app_dir/sample.new" "$assets/sample.ovprj"
  mv -f "$app_dir/sample.new" "$app_dir/sample"
  # The application's own copy of the database: what it changes stays out of the
  # repository, and a newer sample database replaces it.
  if [ ! -f "$app_dir/sample.db" ] || [ "$assets/sample.db" -nt "$app_dir/sample.db" ]; then
    cp "$assets/sample.db" "$app_dir/sample.db"
  fi
  exec "$app_dir/sample" "$@"
fi

# The documents folder as the designer finds it: XDG_DOCUMENTS_DIR of user-dirs.dirs,
# else ~/Documents.
documents_folder() {
  local dirs="${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs" found=""
  if [ -f "$dirs" ]; then
    found=$(sed -n 's/^XDG_DOCUMENTS_DIR="\(.*\)"$/\1/p' "$dirs" | tail -n 1)
    found=${found//\$HOME/$HOME}
  fi
  if [ -n "$found" ] && [ "$found" != "$HOME" ] && [ "$found" != "$HOME/" ]; then
    echo "$found"
  else
    echo "$HOME/Documents"
  fi
}

projects="$(documents_folder)/Ovaro Projects"
mkdir -p "$projects/Sample" "$projects/Demos"
for f in sample.ovprj sample.db; do
  # The demo follows the repository's sample; the user's copy is theirs once made.
  if [ ! -f "$projects/Demos/$f" ] || [ "$assets/$f" -nt "$projects/Demos/$f" ]; then
    cp "$assets/$f" "$projects/Demos/$f"
  fi
  if [ ! -f "$projects/Sample/$f" ]; then
    cp "$assets/$f" "$projects/Sample/$f"
  fi
done

if [ $# -gt 0 ]; then
  exec ./build/app/ovaro "$@"
fi
exec ./build/app/ovaro "$projects/Sample/sample.ovprj"
