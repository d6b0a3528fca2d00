#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the sample project need.
# Safe to run repeatedly: it only asks apt for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-websockets-dev qt6-tools-dev qt6-svg-dev
  libqt6opengl6-dev libxkbcommon-dev libgl-dev libvulkan-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  qt6-image-formats-plugins qt6-qpa-plugins
  fonts-dejavu-core
  postgresql sqlite3
  poppler-utils xvfb xauth unrtf python3-xlrd libwmf-bin gsfonts
  patchelf desktop-file-utils x11-utils openbox
  libreoffice-writer-nogui
  nginx-light chromium wrk curl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends --no-upgrade "${missing[@]}"
fi

# Node.js and npm for the browser test: a machine's own Node.js (often not Debian's, and
# then conflicting with Debian's npm) is used as it is; Debian's only where none is found.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends --no-upgrade nodejs npm
fi

# The browser test's driver (playwright-core, pinned in its package-lock.json; it drives
# the chromium above and downloads no browser of its own).
BROWSER_TESTS="$(dirname "$0")/../tests/web/browser"
if [ ! -d "$BROWSER_TESTS/node_modules/playwright-core" ]; then
  (cd "$BROWSER_TESTS" && npm ci --no-audit --no-fund --silent)
fi
