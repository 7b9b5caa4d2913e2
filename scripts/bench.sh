#!/bin/sh
# Prints every figure the project keeps: resolution speed, the command-line tool end to end, and the
# desktop program on the offscreen platform.   scripts/bench.sh [BUILD_DIR]   (after `make build`)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}

echo "== resolution (core) =="
"$build/bench/bench_resolve"
echo
echo "== zarn_tel_cli, whole process =="
scripts/bench-cli.sh "$build"
echo
echo "== desktop program (offscreen) =="
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/bench_gui" 2>/dev/null
echo
echo "== desktop program on X11 (Xvfb): Ctrl+V of 1,000,000 lines served by xclip =="
scripts/bench-x11-paste.sh "$build"
