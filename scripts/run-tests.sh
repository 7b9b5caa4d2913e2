#!/bin/sh
# Builds and runs the whole suite twice: an optimised build, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer in which any sanitizer report fails the run.
set -eu
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"

build_and_test() {
  dir=$1; shift
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" $generator "$@"
  cmake --build "$dir" --parallel "$jobs"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$jobs"
}

echo "== optimised build =="
build_and_test build -DCMAKE_BUILD_TYPE=Release

echo "== sanitizer build (ASan + UBSan) =="
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
build_and_test build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_SANITIZE=ON -DZARN_BUILD_BENCHMARKS=OFF
