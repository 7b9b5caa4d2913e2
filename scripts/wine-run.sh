#!/bin/sh
# Runs one Windows program under Wine, headless and quiet: scripts/wine-run.sh PROGRAM.exe [ARGS...]
#   scripts/wine-run.sh --wait PROGRAM.exe   only waits until the prefix's wineserver has ended
# A wineserver stays bound to the display it started on: programs that draw wait for the previous
# server to end first (ZARN_WINE_WAIT=1 waits before and after the program).
# The Wine prefix lives in the build folder (WINEPREFIX, default: wine-prefix/ beside the nearest
# CMakeCache.txt above the program), so nothing outside the build folder is touched. Without a display
# the programs still run: console programs need none.
set -eu
wait_only=""
if [ "$1" = --wait ]; then wait_only=yes; shift; fi
program=$1; shift

if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$program")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" = / ] && dir=$(cd "$(dirname "$program")" && pwd)
  WINEPREFIX="$dir/wine-prefix"
fi
export WINEPREFIX
# Wine maps file names between Windows and Unix in the locale's character set: in the C locale (a
# container with no LANG) a Japanese name has no Unix form. A UTF-8 locale is kept; any other gives way to
# C.UTF-8.
case "$(locale charmap 2>/dev/null)" in
  UTF-8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH="${WINEARCH:-win64}"

# Debian's 64-bit loader itself: /usr/bin/wine prefers the 32-bit loader once wine32 is installed.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
fi
if [ ! -f "$WINEPREFIX/zarn-fonts-mapped" ]; then
  # Japanese glyphs: the fonts a Japanese Windows has stand for a font with Japanese glyphs from the
  # build machine (fonts-noto-cjk), also where the menus and dialogs fall back to them.
  for font in "MS UI Gothic" "MS PGothic" "MS Gothic" "ＭＳ Ｐゴシック" "ＭＳ ゴシック"; do
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "Noto Sans CJK JP" /f >/dev/null 2>&1 || true
  done
  touch "$WINEPREFIX/zarn-fonts-mapped"
fi
if [ ! -f "$WINEPREFIX/zarn-no-crash-dialog" ]; then
  # A program that crashes ends with its report on standard error instead of waiting in a dialog that
  # nobody closes on a headless display.
  "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
  touch "$WINEPREFIX/zarn-no-crash-dialog"
fi
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
if [ -n "$wait_only" ]; then
  exec "$wineserver" -w
fi
if [ "${ZARN_WINE_WAIT:-}" = 1 ]; then
  "$wineserver" -w
  status=0
  "$wine" "$program" "$@" || status=$?
  "$wineserver" -w
  exit "$status"
fi
exec "$wine" "$program" "$@"
