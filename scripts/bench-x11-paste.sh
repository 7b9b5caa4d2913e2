#!/bin/sh
# The desktop program on the real X11 path: the real window under Xvfb, LINES generated numbers put on
# the clipboard by xclip, Ctrl+V pressed by xdotool, and then the time until the window answers the
# next command (Ctrl+Home, Shift+End, Ctrl+C: xclip reads the first line back from the window, which
# it can only once the window has taken the paste), and the window's peak memory (VmHWM).
#   scripts/bench-x11-paste.sh [BUILD_DIR] [LINES]      (needs xvfb-run, xclip, xdotool)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
lines=${2:-1000000}

for tool in xvfb-run xclip xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -x "$build/bin/zarn_tel" ] || { echo "no $build/bin/zarn_tel: build first" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] || [ "${ZARN_BENCH_IN_XVFB:-}" != 1 ]; then
    ZARN_BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$lines"
fi

work=$(mktemp -d)
app_pid=
clip_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$build/bench/cli/gen_numbers" "$lines" utf-8 > "$work/numbers.txt"
bytes=$(wc -c < "$work/numbers.txt")

now() { date +%s.%N; }
ms() { echo "$1 $2" | awk '{ printf "%.0f", ($2 - $1) * 1000 }'; }
# The window's processor time so far (user + system), in milliseconds: on a machine shared with other
# work it shows what the window itself spent.
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f", ($14 + $15) * 1000 / hz }' "/proc/$app_pid/stat"; }

QT_QPA_PLATFORM=xcb "$build/bin/zarn_tel" > "$work/app.log" 2>&1 &
app_pid=$!
window=$(xdotool search --sync --pid "$app_pid" --name 'ZarnNorvane' | head -n 1)
sleep 1  # the deferred first load of the dictionaries

# The editor takes the keys: a click into it (left pane, below the tool bar).
xdotool mousemove --window "$window" 60 120 click 1
sleep 0.3
before=$(awk '/VmRSS/ { print int($2 / 1024) }' "/proc/$app_pid/status")

# xclip serves the clipboard (in the foreground, so its id is known) until another owner takes it.
xclip -quiet -selection clipboard -i "$work/numbers.txt" > /dev/null 2>&1 &
clip_pid=$!
sleep 0.5

# For scale: the same clipboard read by xclip itself.
read_start=$(now)
xclip -selection clipboard -o > /dev/null
xclip_ms=$(ms "$read_start" "$(now)")

first=$(head -n 1 "$work/numbers.txt")
cpu_before=$(cpu_ms)
start=$(now)
xdotool key --window "$window" ctrl+a ctrl+v
xdotool key --window "$window" ctrl+Home shift+End ctrl+c
# The answer: the window takes the clipboard over, so xclip ends (asking the window for the text
# before would compete with its own reading of the paste).
while kill -0 "$clip_pid" 2>/dev/null; do
    sleep 0.005
    if [ "$(ms "$start" "$(now)")" -gt 120000 ]; then
        echo "no answer after 120 s" >&2
        exit 1
    fi
done
answered=$(now)
cpu_after=$(cpu_ms)
clip_pid=
got=$(timeout 30 xclip -selection clipboard -o 2>/dev/null | head -c 200 || true)
[ "$got" = "$first" ] || echo "the window gave back \"$got\", not the first line \"$first\"" >&2
peak=$(awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$app_pid/status")

printf '%-55s %10s\n' "lines on the clipboard" "$lines ($bytes bytes)"
printf '%-55s %10s ms   (goal < 1000 ms)   [the window'"'"'s processor time %s ms]\n' \
    "Ctrl+V until the window answers the next command" "$(ms "$start" "$answered")" "$((cpu_after - cpu_before))"
printf '%-55s %10s ms\n' "for scale: xclip -o reading the same clipboard" "$xclip_ms"
printf '%-55s %10s MB   (goal < 300 MB; %s MB before the paste)\n' "peak memory of the window (VmHWM)" "$peak" "$before"
