#!/bin/sh
# Takes the README's screenshots of the real window on an X server of its own (Xvfb):
#   docs/screenshot-results.png  a short list of numbers resolved
#   docs/screenshot-info.png     the information page
#   docs/screenshot-summary.png  the summary page of a realistic list, read leniently
# The plug-ins are read from a copy of bin/ in /opt/zarn_tel (an installed-looking folder, so the
# information page shows no path of the machine the pictures were taken on); the copy is removed
# afterwards. Needs write access to /opt (run as root or with sudo).
# Usage: scripts/screenshots.sh [build-folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
stage=/opt/zarn_tel

command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing: apt-get install xvfb xauth" >&2; exit 1; }
[ -e "$stage" ] && { echo "$stage exists; move it away first (it is used as a scratch copy)" >&2; exit 1; }
generator=""
[ -f "$build/CMakeCache.txt" ] || { command -v ninja >/dev/null 2>&1 && generator="-G Ninja"; }
# shellcheck disable=SC2086
cmake -S . -B "$build" $generator -DZARN_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" --target gui_screenshots tel_phs tel_090 tel_080

mkdir -p "$stage"
trap 'rm -rf "$stage"' EXIT INT TERM
cp -R "$build/bin/." "$stage/"

mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$build/bench/gui_screenshots" docs/screenshot-results.png docs/screenshot-info.png "$stage/dll" \
  docs/screenshot-summary.png
