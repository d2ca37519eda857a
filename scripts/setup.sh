#!/usr/bin/env bash
# Installs what the build needs on a Debian machine, then configures build/ and builds the
# targets given (every target without arguments).
#   scripts/setup.sh [TARGET...]
# With KORV_CHECKS=1 it also installs what the full test run needs: Qt 6, the packaging
# tools, lintian and the validators of the desktop files.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config ccache qtbase5-dev libqt5charts5-dev libhidapi-dev libudev-dev libcli11-dev libfftw3-dev libsndfile1-dev fonts-wqy-microhei)
# KORV_QT_MAJOR=6 scripts/setup.sh builds against Qt 6 instead.
qt_major="${KORV_QT_MAJOR:-5}"
if [ "$qt_major" = 6 ] || [ "${KORV_CHECKS:-0}" = 1 ]; then packages+=(qt6-base-dev qt6-charts-dev); fi
if [ "${KORV_CHECKS:-0}" = 1 ]; then
  packages+=(dpkg-dev file lintian appstream desktop-file-utils shared-mime-info libxml2-utils man-db)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_QT_MAJOR="$qt_major" "${launcher[@]}" >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build build -j"$(nproc)" "${targets[@]}"
