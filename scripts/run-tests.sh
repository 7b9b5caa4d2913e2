#!/bin/sh
# Builds and runs the whole suite in each configuration of CMakePresets.json that `make test` covers: an
# optimised build, one with AddressSanitizer and UndefinedBehaviorSanitizer in which any sanitizer report
# fails the run, the Windows build under Wine, and the fuzz targets over their seed corpora; and a plain
# CMake build with the default generator, installed, as a packager builds it.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# Compiled objects are cached by path relative to the checkout (ccache), so the plain build reuses the
# optimised build's objects.
export CCACHE_BASEDIR="$(pwd)"

# suite PRESET: configure, build and test one preset (configure, build and test presets share its name).
suite() {
  cmake --preset "$1"
  cmake --build --preset "$1" --parallel "$jobs"
  ctest --preset "$1" --parallel "$jobs"
}

echo "== optimised build =="
suite release

echo "== plain CMake build (Unix Makefiles) and install =="
rm -rf build-make
cmake -S . -B build-make -G "Unix Makefiles" -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCHMARKS=OFF
cmake --build build-make --parallel "$jobs"
cmake --install build-make --prefix "$(pwd)/build-make/stage" >/dev/null
test -x build-make/stage/bin/zarn_tel_cli

echo "== sanitizer build (ASan + UBSan) =="
suite sanitize

echo "== Windows build (MinGW-w64) under Wine =="
scripts/windows-tests.sh build-windows

echo "== fuzz targets over their seed corpora (clang, libFuzzer) =="
scripts/fuzz.sh regress
