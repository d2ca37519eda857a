#!/usr/bin/env bash
# Builds everything and runs every test (Qt 5), builds the Debian package and checks it,
# builds with Qt 6 (Release, warnings as errors) in build-qt6 and runs every test there,
# then builds with AddressSanitizer and UndefinedBehaviorSanitizer (Debug, so assertions
# are live) in build-asan and runs every test there too. Ends with CTest's summary of the
# sanitizer run.
set -euo pipefail
cd "$(dirname "$0")/.."
# One ccache for every checkout of the project (worktrees, CI's fresh clone): paths below
# this folder are hashed relative to it.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The package built below is checked, never shipped; a real build names its maintainer.
export DEBFULLNAME="${DEBFULLNAME:-Korvelonia test build}" DEBEMAIL="${DEBEMAIL:-test-build@korvelonia.invalid}"
KORV_CHECKS=1 scripts/setup.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600)

rm -f build/korvelonia_*.deb
(cd build && cpack -G DEB >/dev/null)
scripts/check-package.sh build/korvelonia_*_amd64.deb

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-qt6 -DCMAKE_BUILD_TYPE=Release -DKORV_QT_MAJOR=6 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  "${launcher[@]}" >/dev/null
cmake --build build-qt6 -j"$(nproc)"
(cd build-qt6 && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600)

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build-asan -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900
