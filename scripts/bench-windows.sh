#!/bin/sh
# The Windows window's figures under Wine on Xvfb, beside the Qt window's on Linux in the same run:
#   scripts/bench-windows.sh [WINDOWS_BUILD_DIR] [LINUX_BUILD_DIR] [MAX_LINES] [no-open|open-only]
# (after make windows and make build). MAX_LINES is the larger list's length: 100000 leaves out the
# million-line list, which Wine's rich edit takes many minutes over; open-only opens MAX_LINES lines in a
# fresh window and nothing else, for the open's own peak memory.
set -eu
cd "$(dirname "$0")/.."
win=${1:-build-windows}
linux=${2:-build}
max=${3:-1000000}
open=${4:-open}
cmake --build "$win" --target bench_win tel_phs tel_090 tel_080 >/dev/null
scratch="$win/bench/scratch"
mkdir -p "$scratch"
echo "== Windows window (zarn_tel.exe's classes) under Wine =="
ZARN_WINE_WAIT=1 xvfb-run -a -s "-screen 0 1024x768x24" scripts/wine-run.sh "$win/bench/bench_win.exe" \
  "$(pwd)/$win/bin/dll" "$(pwd)/$scratch" "$max" "$open"
if [ -x "$linux/bench/bench_gui" ]; then
  echo "== Qt window on Linux (offscreen) =="
  QT_QPA_PLATFORM=offscreen "$linux/bench/bench_gui" 2>/dev/null | grep -E 'start-up|paste|typed'
fi
