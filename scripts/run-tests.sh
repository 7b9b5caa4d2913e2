#!/bin/sh
# Builds and runs the whole suite in each configuration of CMakePresets.json that `make test` covers: an
# optimised build, one with AddressSanitizer and UndefinedBehaviorSanitizer in which any sanitizer report
# fails the run, and the fuzz targets over their seed corpora.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# suite PRESET: configure, build and test one preset (configure, build and test presets share its name).
suite() {
  cmake --preset "$1"
  cmake --build --preset "$1" --parallel "$jobs"
  ctest --preset "$1" --parallel "$jobs"
}

echo "== optimised build =="
suite release

echo "== sanitizer build (ASan + UBSan) =="
suite sanitize

echo "== Windows build (MinGW-w64) under Wine =="
scripts/windows-tests.sh build-windows

echo "== fuzz targets over their seed corpora (clang, libFuzzer) =="
scripts/fuzz.sh regress
