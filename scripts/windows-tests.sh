#!/bin/sh
# The Windows part of the suite: cross-builds with MinGW-w64 and runs the test programs under Wine, in a
# Wine prefix inside the build folder. Without the cross compiler or Wine it says so in one line and passes.
#   scripts/windows-tests.sh [DIR [NATIVE_DIR]]   (default build-windows and build)
# From the native build NATIVE_DIR, when it is there: the command-line tool's cases (shell command lines)
# run against zarn_tel_cli.exe, and the Linux window copies the same three lines as zarn_tel.exe.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
native=${2:-build}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "Windows tests skipped: the MinGW-w64 cross compiler (package mingw-w64) is not installed"
  exit 0
fi
if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null 2>&1; then
  echo "Windows tests skipped: Wine (package wine64) is not installed"
  exit 0
fi

scripts/windows.sh "$dir"
# Japanese file names need a UTF-8 locale under Wine (scripts/wine-run.sh says why); the native test
# programs that start Wine inherit it.
case "$(locale charmap 2>/dev/null)" in
  UTF-8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
export WINEPREFIX="$(pwd)/$dir/wine-prefix"
if [ -x "$native/bin/zarn_tel" ]; then
  export ZARN_LINUX_WINDOW="$(pwd)/$native/bin/zarn_tel"
else
  echo "The Windows window's clipboard is compared with the recorded bytes only: no Linux window in $native"
fi
status=0
# The first failure counts: a test is never run again to hide an intermittent fault.
ctest --test-dir "$dir" --output-on-failure --no-tests=error \
  --parallel "$(nproc 2>/dev/null || echo 2)" || status=$?

if [ -x "$native/tests/cli/cli_tests" ] && [ -x "$native/tests/cli/cli_lenient_tests" ]; then
  echo "zarn_tel_cli.exe under Wine: the command-line tool's cases"
  export ZARN_TEST_CLI="$(pwd)/tests/cli/cli_under_wine.sh" ZARN_WINDOWS_CLI="$(pwd)/$dir/bin/zarn_tel_cli.exe"
  export ZARN_TEST_PLUGIN_DIR="$(pwd)/$dir/bin/dll" ZARN_TEST_PLUGIN_SUFFIX=.dll
  export ZARN_TEST_FIXTURE_DIR="$(pwd)/$dir/tests/core/loading/fixtures"
  # The information page names the plug-ins by their Windows paths.
  ZARN_TEST_PLUGIN_DIR_SHOWN="$(scripts/wine-run.sh winepath -w "$ZARN_TEST_PLUGIN_DIR")\\"
  export ZARN_TEST_PLUGIN_DIR_SHOWN
  "$native/tests/cli/cli_lenient_tests" --gtest_brief=1 >"$dir/cli_lenient_tests.log" 2>&1 &
  lenient=$!
  "$native/tests/cli/cli_tests" --gtest_brief=1 || status=$?
  wait "$lenient" || status=1
  cat "$dir/cli_lenient_tests.log"
  # Large files are decided and read in parts by several threads: the same bytes as the Linux tool's.
  echo "zarn_tel_cli.exe under Wine against the Linux tool on files of 8 MiB and more"
  python3 tests/cli/wine_same_bytes.py "$native/bin/zarn_tel_cli" "$ZARN_WINDOWS_CLI" scripts/wine-run.sh \
    "$dir/same-bytes" || status=1
  rm -rf "$dir/same-bytes"
else
  echo "zarn_tel_cli.exe's end-to-end cases skipped: no native build of cli_tests in $native"
fi
# The prefix's wineserver lingers a few seconds after the last program; end it now.
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
"$wineserver" -k >/dev/null 2>&1 || true
exit "$status"
