#!/bin/bash
# Whole-process figures for zarn_tel_cli on a generated list of numbers, next to `wc -l` on the same file
# in the same run:
#   scripts/bench-cli.sh [BUILD_DIR] [LINES]      (defaults: build, 1000000)
# Prints, per case, the best wall time of several runs, lines per second, the ratio to `wc -l`, and the
# peak resident memory reported by /usr/bin/time -v; then the plug-in load time.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
lines=${2:-1000000}
runs=${RUNS:-7}
cli="$build/bin/zarn_tel_cli"
gen="$build/bench/cli/gen_numbers"
load="$build/bench/cli/bench_load"

[ -x /usr/bin/time ] || { echo "bench-cli: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
[ -x "$cli" ] && [ -x "$gen" ] || { echo "bench-cli: build $build first (zarn_tel_cli, gen_numbers)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gen" "$lines" utf-8 > "$work/numbers-utf8.txt"
"$gen" "$lines" cp932 > "$work/numbers-cp932.txt"
# A generated list is read from the page cache in every run, for wc -l as for the tool.
cat "$work"/*.txt > /dev/null

# Best wall time in seconds of $runs runs of the command (output to /dev/null).
best_time() {
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

report() {  # name file command...
  local name=$1 file=$2; shift 2
  local wc_ns tool_ns
  wc_ns=$(best_time wc -l "$file")
  tool_ns=$(best_time "$@" "$file")
  awk -v name="$name" -v lines="$lines" -v bytes="$(stat -c %s "$file")" -v wc="$wc_ns" -v tool="$tool_ns" \
      -v rss_tool="$(peak_kb "$@" "$file")" -v rss_wc="$(peak_kb wc -l "$file")" 'BEGIN {
    printf "%-34s %9.1f ms  %6.2f M lines/s  %7.1f MB/s   wc -l %6.1f ms  ratio %5.2fx   peak RSS %6.1f MB (wc -l %.1f MB)\n",
      name, tool / 1e6, lines / (tool / 1e9) / 1e6, bytes / (tool / 1e9) / 1e6, wc / 1e6, tool / wc,
      rss_tool / 1024, rss_wc / 1024 }'
}

echo "zarn_tel_cli on $lines generated lines (best of $runs runs; $(nproc) CPUs)"
report "utf-8 in, utf-8 out (auto)" "$work/numbers-utf8.txt" "$cli"
report "cp932 in, cp932 out, CRLF" "$work/numbers-cp932.txt" "$cli" --output-encoding cp932 --crlf
report "cp932 in (auto), utf-8 out" "$work/numbers-cp932.txt" "$cli"
report "utf-8 in, cp932 out" "$work/numbers-utf8.txt" "$cli" --output-encoding cp932

echo
echo "Plug-in loading"
info_ns=$(best_time "$cli" --info)
awk -v t="$info_ns" 'BEGIN { printf "zarn_tel_cli --info (whole process: start, load three plug-ins, print) %.2f ms\n", t / 1e6 }'
if [ -x "$load" ]; then
  "$load" --benchmark_min_time=0.2 2>/dev/null | grep -E "^(Benchmark|BM_|-)"
fi
