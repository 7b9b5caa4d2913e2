#!/bin/bash
# Whole-process figures for zarn_tel_cli on a generated list of numbers, next to `wc -l` on the same file
# in the same run:
#   scripts/bench-cli.sh [BUILD_DIR] [LINES]      (defaults: build, 1000000)
# Prints, per case, the best wall time and the best CPU time of several runs, lines per second, the ratio
# to `wc -l`, and the peak resident memory reported by /usr/bin/time -v; then the plug-in load time; then
# lenient reading and the summary on a realistic mixed list, against the exact reading in the same run.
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

# Children's CPU time (user + system) in microseconds from a saved `times` report. `times` itself must
# run in the shell that started the children, so its report goes through a file.
children_cpu_us() {
  tail -n 1 "$1" | awk '{
    total = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
    printf "%d", total * 1e6 }'
}

# Best wall time (ns) and best CPU time (us) of $runs runs of the command, output to /dev/null. On a
# shared machine the CPU time is the steadier figure. Only the command runs between the two `times`.
best_time() {
  local best="" best_cpu="" start end t c
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    times > "$work/t0"
    "$@" > /dev/null 2>&1
    times > "$work/t1"
    end=$(date +%s%N)
    t=$((end - start)); c=$(( $(children_cpu_us "$work/t1") - $(children_cpu_us "$work/t0") ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    if [ -z "$best_cpu" ] || [ "$c" -lt "$best_cpu" ]; then best_cpu=$c; fi
  done
  echo "$best $best_cpu"
}

peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

report() {  # name file command...
  local name=$1 file=$2; shift 2
  local wc tool
  wc=$(best_time wc -l "$file")
  tool=$(best_time "$@" "$file")
  awk -v name="$name" -v lines="$lines" -v bytes="$(stat -c %s "$file")" -v wc="$wc" -v tool="$tool" \
      -v rss_tool="$(peak_kb "$@" "$file")" -v rss_wc="$(peak_kb wc -l "$file")" 'BEGIN {
    split(wc, w, " "); split(tool, t, " ")
    printf "%-28s wall %7.1f ms %6.2f M lines/s %6.1f MB/s | wc -l %5.1f ms | ratio %5.2fx", \
      name, t[1] / 1e6, lines / (t[1] / 1e9) / 1e6, bytes / (t[1] / 1e9) / 1e6, w[1] / 1e6, t[1] / w[1]
    printf " | cpu %6.1f ms (%5.2f M lines/s), wc -l cpu %4.1f ms | peak RSS %4.1f MB (wc -l %.1f MB)\n", \
      t[2] / 1e3, lines / (t[2] / 1e6) / 1e6, w[2] / 1e3, rss_tool / 1024, rss_wc / 1024 }'
}

echo "zarn_tel_cli on $lines generated lines (best of $runs runs; $(nproc) CPUs)"
report "utf-8 in, utf-8 out (auto)" "$work/numbers-utf8.txt" "$cli"
report "cp932 in, cp932 out, CRLF" "$work/numbers-cp932.txt" "$cli" --output-encoding cp932 --crlf
report "cp932 in (auto), utf-8 out" "$work/numbers-cp932.txt" "$cli"
report "utf-8 in, cp932 out" "$work/numbers-utf8.txt" "$cli" --output-encoding cp932

echo
echo "Plug-in loading"
info=$(best_time "$cli" --info)
empty=$(best_time "$cli" --dll-dir "$work/no-plugins" --info)
awk -v t="$info" -v e="$empty" 'BEGIN { split(t, a, " "); split(e, b, " ")
  printf "zarn_tel_cli --info, whole process: %.2f ms wall, %.2f ms cpu (without plug-ins: %.2f ms wall, %.2f ms cpu)\n",
    a[1] / 1e6, a[2] / 1e3, b[1] / 1e6, b[2] / 1e3 }'
if [ -x "$load" ]; then
  "$load" --benchmark_min_time=0.2 2>/dev/null | grep -E "^(Benchmark|BM_|-)"
fi

echo
echo "Lenient reading and --summary on $lines realistic lines (bench/RealisticLines.h; best CPU time of $runs runs)"
# The fraction of lines that get a carrier, from the tool's own summary.
resolved() {
  "$@" | awk -F'\t' '{ total += $2; if ($1 != "特定できません" && $1 != "結果なし") found += $2 }
    END { printf "%.1f%%", total ? 100 * found / total : 0 }'
}
for enc in utf-8 cp932; do
  file="$work/realistic-$enc.txt"
  "$gen" "$lines" "$enc" 20050903 realistic > "$file"
  cat "$file" > /dev/null
  exact=$(best_time "$cli" "$file")
  lenient=$(best_time "$cli" --lenient "$file")
  summary=$(best_time "$cli" --summary "$file")
  both=$(best_time "$cli" --lenient --summary "$file")
  awk -v enc="$enc" -v lines="$lines" -v e="$exact" -v l="$lenient" -v s="$summary" -v b="$both" \
      -v re="$(resolved "$cli" --summary "$file")" -v rl="$(resolved "$cli" --lenient --summary "$file")" 'BEGIN {
    split(e, E, " "); split(l, L, " "); split(s, S, " "); split(b, B, " ")
    printf "%-6s exact %6.1f ms cpu (%5.2f M lines/s) | --lenient %6.1f ms (%4.2fx exact) | --summary %6.1f ms (%+5.1f%%), with --lenient %6.1f ms (%+5.1f%% of --lenient)\n", \
      enc, E[2] / 1e3, lines / (E[2] / 1e6) / 1e6, L[2] / 1e3, L[2] / E[2], S[2] / 1e3, 100 * (S[2] / E[2] - 1), \
      B[2] / 1e3, 100 * (B[2] / L[2] - 1)
    printf "       lines resolved: exact %s, lenient %s\n", re, rl }'
done
