#!/bin/bash
# Whole-process figures for zarn_tel_cli next to `wc -l` and `cat > /dev/null` on the same generated
# lists, in one interleaved run: every round runs every command once, in the same order, so a change in
# the shared machine's speed hits all of them alike. Medians over the rounds, and the tool's ratios.
#   scripts/bench-cli.sh [BUILD_DIR] [ROUNDS] [LINES...]     (defaults: build, 7, 1000000 10000000)
# The tool's rows also with lenient reading of the same lists. Wall times in microseconds (bash's
# EPOCHREALTIME), processor times from bash's `time`. Run it under `taskset -c 0-3` for four processors:
# the tool takes as many workers as the processors it may use, up to four.
# Then peak memory per encoding pair at the largest size and for the worst case the block size is chosen
# for (one-byte lines with the longest answer such a line gets), and the start-up times.
# Then lenient reading and the summary on a realistic mixed list, against the exact reading.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
rounds=${2:-7}
shift $(($# > 2 ? 2 : $#))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
cli="$build/bin/zarn_tel_cli"
gen="$build/bench/cli/gen_numbers"
load="$build/bench/cli/bench_load"

[ -x /usr/bin/time ] || { echo "bench-cli: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
[ -x "$cli" ] && [ -x "$gen" ] || { echo "bench-cli: build $build first (zarn_tel_cli, gen_numbers)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${sizes[@]}"; do
  "$gen" "$n" utf-8 > "$work/utf8-$n.txt"
  "$gen" "$n" cp932 > "$work/cp932-$n.txt"
done
# Every list is read from the page cache in every run, for the reference commands as for the tool.
cat "$work"/*.txt > /dev/null

# The four encoding pairs: name, input file prefix, the tool's options.
pairs=("utf-8 -> utf-8|utf8|" "cp932 -> cp932 (crlf)|cp932|--output-encoding cp932 --crlf"
       "cp932 -> utf-8|cp932|" "utf-8 -> cp932|utf8|--output-encoding cp932"
       "utf-8 --lenient|utf8|--lenient" "cp932 --lenient|cp932|--lenient")

# Runs one command with the input on standard input and the output thrown away; appends
# "key wall_us cpu_us" (cpu: user + system) to the samples. bash's own `time` measures, so no process
# of the script's own lands in the figures.
sample() {  # key input command...
  local key=$1 input=$2 real user sys start stop; shift 2
  start=$EPOCHREALTIME
  { time "$@" < "$input" > /dev/null 2> /dev/null || true; } 2> "$work/time"  # a failing run still counts
  stop=$EPOCHREALTIME
  read -r real user sys < "$work/time"
  awk -v k="$key" -v r="$((${stop/./} - ${start/./}))" -v u="$user" -v s="$sys" \
    'BEGIN { printf "%s %d %d\n", k, r, (u + s) * 1e6 }' >> "$work/samples"
}
TIMEFORMAT='%3R %3U %3S'

echo "zarn_tel_cli against wc -l and cat > /dev/null: $rounds interleaved rounds, medians ($(nproc) CPUs)"
: > "$work/samples"
for round in $(seq "$rounds"); do
  for n in "${sizes[@]}"; do
    for enc in utf8 cp932; do
      sample "wc/$enc/$n" "$work/$enc-$n.txt" wc -l
      sample "cat/$enc/$n" "$work/$enc-$n.txt" cat
    done
    for i in "${!pairs[@]}"; do
      IFS='|' read -r _ enc opts <<< "${pairs[$i]}"
      # shellcheck disable=SC2086  # the options are words
      sample "tool$i/$enc/$n" "$work/$enc-$n.txt" "$cli" $opts
    done
  done
  echo "  round $round of $rounds done" >&2
done

# Median of the wall (field 2) or CPU (field 3) samples of one key.
median() {
  awk -v key="$1" -v f="$2" '$1 == key { print $f }' "$work/samples" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%d", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf "%-22s %9s %9s %9s %8s %8s %8s %8s | %8s %8s %8s\n" "" "" "wall:" "" "" "" "" "" "cpu:" "" ""
printf "%-22s %9s %9s %9s %8s %8s %8s %8s | %8s %8s %8s\n" "pair" "lines" "tool ms" "M lines/s" "wc -l ms" \
  "cat ms" "x wc -l" "x cat" "tool ms" "wc -l ms" "x wc -l"
for n in "${sizes[@]}"; do
  for i in "${!pairs[@]}"; do
    IFS='|' read -r name enc _ <<< "${pairs[$i]}"
    t=$(median "tool$i/$enc/$n" 2); w=$(median "wc/$enc/$n" 2); c=$(median "cat/$enc/$n" 2)
    tc=$(median "tool$i/$enc/$n" 3); wcc=$(median "wc/$enc/$n" 3)
    awk -v name="$name" -v n="$n" -v t="$t" -v w="$w" -v c="$c" -v tc="$tc" -v wcc="$wcc" 'BEGIN {
      printf "%-22s %9d %9.1f %9.2f %8.1f %8.1f %7.2fx %7.2fx | %8.1f %8.1f %7.2fx\n", name, n, t / 1e3,
        n / (t / 1e6) / 1e6, w / 1e3, c / 1e3, t / w, t / c, tc / 1e3, wcc / 1e3, (wcc > 0 ? tc / wcc : 0) }'
  done
done

echo
largest=${sizes[-1]}
echo "Peak memory at $largest lines"
for i in "${!pairs[@]}"; do
  IFS='|' read -r name enc opts <<< "${pairs[$i]}"
  # shellcheck disable=SC2086
  kb=$(/usr/bin/time -v "$cli" $opts < "$work/$enc-$largest.txt" 2>&1 >/dev/null |
       awk -F': ' '/Maximum resident set size/ {print $2}')
  awk -v name="$name" -v kb="$kb" 'BEGIN { printf "%-22s %5.1f MB\n", name, kb / 1024 }'
done
# The most rows per byte of input the shipped answers make: a one-byte line gets at most "特定できません"
# (a lone "0" begins stored keys), with CR LF. The blocks are sized for worse (the longest answer on every
# two bytes), so this stays below what the sizing allows; in code page 932 that answer is nearly as long
# as the longest, and the blocks are larger.
worst_lines=$((2 * largest))
awk -v n="$worst_lines" 'BEGIN { for (i = 0; i < n; i++) print "0" }' > "$work/one-byte.txt"
for opts in "--crlf" "--output-encoding cp932 --crlf"; do
  # shellcheck disable=SC2086
  kb=$(/usr/bin/time -v "$cli" $opts < "$work/one-byte.txt" 2>&1 >/dev/null |
       awk -F': ' '/Maximum resident set size/ {print $2}')
  awk -v n="$worst_lines" -v kb="$kb" -v opts="$opts" \
    'BEGIN { printf "%-22s %5.1f MB (%d one-byte lines, %s)\n", "worst case", kb / 1024, n, opts }'
done
rm -f "$work/one-byte.txt"

echo
echo "Start-up ($rounds interleaved rounds, medians)"
mkdir -p "$work/no-plugins"
: > "$work/samples"
for _ in $(seq "$rounds"); do
  sample info /dev/null "$cli" --info
  sample empty-input /dev/null "$cli"
  sample no-plugins /dev/null "$cli" --dll-dir "$work/no-plugins" --info
done
for key in info empty-input no-plugins; do
  awk -v key="$key" -v t="$(median "$key" 2)" -v c="$(median "$key" 3)" 'BEGIN {
    label["info"] = "zarn_tel_cli --info"; label["empty-input"] = "zarn_tel_cli < /dev/null"
    label["no-plugins"] = "--info without plug-ins"
    printf "%-26s %6.2f ms wall, %6.2f ms cpu\n", label[key], t / 1e3, c / 1e3 }'
done
if [ -x "$load" ]; then
  "$load" --benchmark_min_time=0.2 2>/dev/null | grep -E "^(Benchmark|BM_|-)"
fi

echo
lines=${sizes[0]}
echo "Lenient reading and --summary on $lines realistic lines (bench/RealisticLines.h; $rounds interleaved rounds, median CPU times)"
# The fraction of lines that get a carrier, from the tool's own summary.
resolved() {
  "$@" | awk -F'\t' '{ total += $2; if ($1 != "特定できません" && $1 != "結果なし") found += $2 }
    END { printf "%.1f%%", total ? 100 * found / total : 0 }'
}
for enc in utf-8 cp932; do
  file="$work/realistic-$enc.txt"
  "$gen" "$lines" "$enc" 20050903 realistic > "$file"
  cat "$file" > /dev/null
  : > "$work/samples"
  for _ in $(seq "$rounds"); do
    sample exact "$file" "$cli"
    sample lenient "$file" "$cli" --lenient
    sample summary "$file" "$cli" --summary
    sample both "$file" "$cli" --lenient --summary
  done
  awk -v enc="$enc" -v lines="$lines" -v e="$(median exact 3)" -v l="$(median lenient 3)" \
      -v s="$(median summary 3)" -v b="$(median both 3)" \
      -v re="$(resolved "$cli" --summary "$file")" -v rl="$(resolved "$cli" --lenient --summary "$file")" 'BEGIN {
    printf "%-6s exact %6.1f ms cpu (%5.2f M lines/s) | --lenient %6.1f ms (%4.2fx exact) | --summary %6.1f ms (%+5.1f%%), with --lenient %6.1f ms (%+5.1f%% of --lenient)\n", \
      enc, e / 1e3, lines / (e / 1e6) / 1e6, l / 1e3, l / e, s / 1e3, 100 * (s / e - 1), \
      b / 1e3, 100 * (b / l - 1)
    printf "       lines resolved: exact %s, lenient %s\n", re, rl }'
done
