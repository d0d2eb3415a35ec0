#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds incrementally into build/. Set TORMIX_WITH_QT=OFF to build the core,
# the CLI and their tests only.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev fonts-dejavu-core fonts-liberation2 adwaita-icon-theme xvfb xauth
  sigrok-cli srecord poppler-utils
  fp-compiler lua5.4
  # the sources a test builds a German locale from
  locales
  # the fuzz targets' build (scripts/fuzz.sh): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
  # the installed layout: manual pages, icons, the desktop entry, the completion, the package
  help2man librsvg2-bin desktop-file-utils bash-completion dpkg-dev lintian man-db file libxml2-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

with_qt="${TORMIX_WITH_QT:-ON}"
if [ ! -f build/build.ninja ] || ! grep -q "^TORMIX_WITH_QT:BOOL=${with_qt}$" build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DTORMIX_WITH_QT="${with_qt}"
fi
cmake --build build
