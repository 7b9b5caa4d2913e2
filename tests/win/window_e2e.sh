#!/bin/sh
# zarn_tel.exe end to end under Wine, on the display xvfb-run gives: start the program, type three lines,
# copy the list (the Tools menu's copy, by keyboard), and compare the clipboard's bytes with the expected text, which
# is what the Linux window copies for the same lines. When ZARN_LINUX_WINDOW names the Linux program, it
# is run the same way on the same display and its clipboard must hold the very same bytes.
#   window_e2e.sh ZARN_TEL_EXE CLIPBOARD_DUMP_EXE EXPECTED
set -eu
exe=$1 dump=$2 expected=$3
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../../scripts/wine-run.sh"
scratch=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  "$run" --wait "$exe" || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The window that appears with this caption, within a minute. Only a mapped window can take the focus:
# Wine creates the window a moment before it shows it.
wait_window() {
  for _ in $(seq 1 120); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.5
  done
  echo "no window named '$1' appeared" >&2
  return 1
}

# Types the three lines into the focused editor, then copies the list: ﾂｰﾙ(&T) > 結果をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ.
type_and_copy() {
  w=$1
  # A busy machine may still be mapping the window: the X server then refuses the focus (BadMatch).
  for _ in $(seq 1 20); do
    xdotool windowfocus --sync "$w" 2>/dev/null && break
    sleep 0.5
  done
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 20 "090-1234-5678"
  xdotool key Return
  xdotool type --delay 20 "abc"
  xdotool key Return
  xdotool type --delay 20 "07050012345"
  # Keys only, so the copy is queued behind every typed character however busy the window is.
  xdotool key alt+t Down Return
}

"$run" --wait "$exe" || true  # a wineserver of an earlier display must be gone
"$run" "$dump" >/dev/null 2>&1 || true  # prepares the Wine prefix before the clock starts
"$run" "$exe" &
pids="$pids $!"
w=$(wait_window 'ZarnNorvane Version')
type_and_copy "$w"
ok=""
for _ in $(seq 1 40); do
  if "$run" "$dump" >"$scratch/windows.txt" 2>/dev/null && cmp -s "$scratch/windows.txt" "$expected"; then
    ok=yes
    break
  fi
  sleep 0.5
done
if [ -z "$ok" ]; then
  echo "the Windows window's clipboard differs from the expected text:" >&2
  od -c "$scratch/windows.txt" | head -20 >&2
  exit 1
fi
echo "Windows window: clipboard bytes as expected"

if [ -n "${ZARN_LINUX_WINDOW:-}" ] && [ -x "$ZARN_LINUX_WINDOW" ]; then
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  pids=""
  # Settings of its own (a remembered lenient reading would change other lines' results).
  XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb "$ZARN_LINUX_WINDOW" &
  pids="$!"
  w=$(wait_window 'ZarnNorvane Version')
  type_and_copy "$w"
  for _ in $(seq 1 40); do
    xclip -o -selection clipboard -t UTF8_STRING >"$scratch/linux.txt" 2>/dev/null || true
    cmp -s "$scratch/linux.txt" "$scratch/windows.txt" && break
    sleep 0.5
  done
  if ! cmp -s "$scratch/linux.txt" "$scratch/windows.txt"; then
    echo "the Linux window copied other bytes than the Windows window:" >&2
    od -c "$scratch/linux.txt" | head -20 >&2
    exit 1
  fi
  echo "Linux window: the same clipboard bytes"
fi
