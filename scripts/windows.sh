#!/bin/sh
# Cross-builds everything for 64-bit Windows into one build folder: scripts/windows.sh [DIR] [cmake options...]
# (default DIR build-windows). The table generator is built for the build host inside DIR/host-tools.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
[ $# -gt 0 ] && shift
scripts/build.sh "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_GUI=OFF -DZARN_BUILD_BENCHMARKS=ON -DZARN_BUILD_TESTS=ON "$@"
