#!/bin/sh
# The Windows part of the suite: cross-builds with MinGW-w64 and runs the test programs under Wine, in a
# Wine prefix inside the build folder. Without the cross compiler or Wine it says so in one line and passes.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-windows}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "Windows tests skipped: the MinGW-w64 cross compiler (package mingw-w64) is not installed"
  exit 0
fi
if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null 2>&1; then
  echo "Windows tests skipped: Wine (package wine64) is not installed"
  exit 0
fi

scripts/windows.sh "$dir"
export WINEPREFIX="$(pwd)/$dir/wine-prefix"
status=0
ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$(nproc 2>/dev/null || echo 2)" || status=$?
# The prefix's wineserver lingers a few seconds after the last program; end it now.
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
"$wineserver" -k >/dev/null 2>&1 || true
exit "$status"
