#!/bin/bash
# The column mode of zarn_tel_cli against its line mode on the same spreadsheet file, and `wc -l`, in one
# interleaved run (every round runs every command once, in the same order): medians of wall and CPU time.
#   scripts/bench-cli-csv.sh [BUILD_DIR] [ROUNDS] [ROWS] [ENCODING]   (defaults: build, 5, 10000000, cp932)
# The file is an Excel-style customer table (scripts/gen-sheet.py: a header, CR LF, quoted cells with
# commas and line breaks, damaged numbers), made in a temporary folder and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
rounds=${2:-5}
rows=${3:-10000000}
encoding=${4:-cp932}
cli="$build/bin/zarn_tel_cli"
[ -x "$cli" ] || { echo "bench-cli-csv: build $build first (zarn_tel_cli)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/sheet.csv"
python3 scripts/gen-sheet.py "$rows" "$encoding" > "$file"
cat "$file" > /dev/null
echo "$rows rows of $encoding CSV, $(($(stat -c %s "$file") / 1048576)) MiB, $(nproc) CPUs, $rounds interleaved rounds, medians"

sample() {  # key command...
  local key=$1 real user sys; shift
  { time "$@" < "$file" > /dev/null 2> /dev/null || true; } 2> "$work/time"
  read -r real user sys < "$work/time"
  awk -v k="$key" -v r="$real" -v u="$user" -v s="$sys" 'BEGIN { printf "%s %d %d\n", k, r * 1e6, (u + s) * 1e6 }' \
    >> "$work/samples"
}
TIMEFORMAT='%3R %3U %3S'
: > "$work/samples"
for _ in $(seq "$rounds"); do
  sample wc wc -l
  sample lines "$cli"
  sample lenient-lines "$cli" --lenient
  sample csv "$cli" --csv --field 電話番号
  sample lenient-csv "$cli" --csv --field 電話番号 --lenient
  sample csv-utf8 "$cli" --csv --field 電話番号 --output-encoding utf-8
  sample csv-summary "$cli" --csv --field 電話番号 --summary
done
median() {
  awk -v key="$1" -v f="$2" '$1 == key { print $f }' "$work/samples" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%d", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
lines=$(median lines 2)
lenient=$(median lenient-lines 2)
printf "%9s %9s %9s  %s\n" "wall ms" "cpu ms" "x lines" "command"
for key in wc lines lenient-lines csv lenient-csv csv-utf8 csv-summary; do
  case $key in
    wc) label="wc -l" ;; lines) label="zarn_tel_cli (line mode)" ;; lenient-lines) label="zarn_tel_cli --lenient" ;;
    csv) label="--csv --field 電話番号" ;; lenient-csv) label="--csv --field 電話番号 --lenient (x --lenient)" ;;
    csv-utf8) label="--csv --field 電話番号 --output-encoding utf-8" ;; csv-summary) label="--csv --field 電話番号 --summary" ;;
  esac
  base=$lines
  [ "$key" = lenient-csv ] && base=$lenient
  awk -v l="$label" -v w="$(median "$key" 2)" -v c="$(median "$key" 3)" -v b="$base" \
    'BEGIN { printf "%9.1f %9.1f %8.2fx  %s\n", w / 1e3, c / 1e3, w / b, l }'
done
kb=$(/usr/bin/time -v "$cli" --csv --field 電話番号 < "$file" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')
awk -v kb="$kb" 'BEGIN { printf "peak memory of --csv: %.1f MB\n", kb / 1024 }'
