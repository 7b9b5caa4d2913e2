#!/bin/sh
# Builds and runs the whole suite twice: an optimised build, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer in which any sanitizer report fails the run.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "== optimised build =="
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=ON -DZARN_BUILD_BENCHMARKS=ON
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

echo "== sanitizer build (ASan + UBSan) =="
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_SANITIZE=ON -DZARN_BUILD_TESTS=ON -DZARN_BUILD_BENCHMARKS=OFF
ctest --test-dir build-asan --output-on-failure --no-tests=error --parallel "$jobs"

echo "== Windows build (MinGW-w64) under Wine =="
scripts/windows-tests.sh build-windows

echo "== fuzz targets over their seed corpora (clang, libFuzzer) =="
scripts/fuzz.sh regress
