#!/bin/bash
# Output bytes of zarn_tel_cli on a fixed set of lists, kept and compared: the proof that a change to the
# tool's insides left what it writes alone. Record with the build before the change, compare with the one
# after; every run writes standard output, standard error and the exit status of every case.
#   scripts/cli-output-check.sh record DIR [BUILD_DIR]    (generates DIR/in, writes DIR/out)
#   scripts/cli-output-check.sh compare DIR [BUILD_DIR]   (runs again into a scratch folder, compares)
# BUILD_DIR (default build) holds bin/zarn_tel_cli with its plug-ins and bench/cli/gen_numbers. The lists:
# generated (gen_numbers plain, UTF-8 and code page 932), realistic (gen_numbers realistic), random bytes
# with many line ends, and digit lines (ASCII and full-width, every length up to 20); each once at 9 MiB or
# more (the threaded path) and once small (the one-thread path), read as a file and through a pipe.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:?record or compare}
dir=${2:?folder}
build=${3:-build}
cli="$(realpath "$build/bin/zarn_tel_cli")"
gen="$(realpath "$build/bench/cli/gen_numbers")"
[ -x "$cli" ] && [ -x "$gen" ] || { echo "cli-output-check: build zarn_tel_cli and gen_numbers in $build" >&2; exit 1; }

make_inputs() {  # folder
  local in=$1
  mkdir -p "$in"
  "$gen" 1000000 utf-8 > "$in/gen-utf8.txt"
  "$gen" 1000000 cp932 > "$in/gen-cp932.txt"
  "$gen" 20000 utf-8 7 > "$in/gen-utf8-small.txt"
  "$gen" 20000 cp932 7 > "$in/gen-cp932-small.txt"
  "$gen" 600000 utf-8 20050903 realistic > "$in/realistic-utf8.txt"
  "$gen" 600000 cp932 20050903 realistic > "$in/realistic-cp932.txt"
  "$gen" 20000 utf-8 11 realistic > "$in/realistic-utf8-small.txt"
  "$gen" 20000 cp932 11 realistic > "$in/realistic-cp932-small.txt"
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE < "$in/realistic-utf8-small.txt"; } > "$in/realistic-utf16le.txt"
  python3 - "$in" <<'EOF'
import random, sys
folder = sys.argv[1]
def random_bytes(name, size, seed):
    r = random.Random(seed)
    # Bytes of every value, with line ends (CR, LF, CR LF) often enough for many short lines.
    pool = bytes(range(256)) + b"\n" * 24 + b"\r" * 6 + b"0123456789" * 4
    with open(f"{folder}/{name}", "wb") as f:
        f.write(bytes(r.choice(pool) for _ in range(size)))
def digits(name, lines, seed):
    r = random.Random(seed)
    out = []
    for _ in range(lines):
        n = r.randrange(0, 21)
        d = "".join(r.choice("0123456789") for _ in range(n))
        if r.random() < 0.5:
            d = "".join(chr(0xFF10 + int(c)) for c in d)
        out.append(d)
    text = "\n".join(out) + "\n"
    with open(f"{folder}/{name}-utf8.txt", "wb") as f:
        f.write(text.encode("utf-8"))
    with open(f"{folder}/{name}-cp932.txt", "wb") as f:
        f.write(text.encode("cp932"))
random_bytes("random.bin", 9 * 1024 * 1024 + 4321, 1)
random_bytes("random-small.bin", 300000, 2)
digits("digits", 700000, 3)
digits("digits-small", 20000, 4)
EOF
}

# The option sets: encodings in and out, CR LF, lenient reading, the summary.
option_sets=(
  ""
  "--output-encoding cp932"
  "--crlf"
  "--output-encoding cp932 --crlf"
  "--input-encoding utf-8"
  "--input-encoding cp932"
  "--input-encoding cp932 --output-encoding cp932"
  "--input-encoding utf-8 --output-encoding cp932 --crlf"
  "--lenient"
  "--lenient --output-encoding cp932 --crlf"
  "--summary"
  "--summary --lenient --crlf"
  "--summary --output-encoding cp932"
)
# Read through a pipe too (the pipe's own encoding rule and buffering).
pipe_sets=("" "--output-encoding cp932" "--lenient --summary")

run_all() {  # input folder, output folder
  local in=$1 out=$2 i=0 f opts
  mkdir -p "$out"
  cd "$in"
  for f in *; do
    i=0
    for opts in "${option_sets[@]}"; do
      # shellcheck disable=SC2086  # the options are words
      "$cli" $opts "$f" > "$out/$f.$i.out" 2> "$out/$f.$i.err" && echo 0 > "$out/$f.$i.rc" || echo $? > "$out/$f.$i.rc"
      i=$((i + 1))
    done
    i=0
    for opts in "${pipe_sets[@]}"; do
      # shellcheck disable=SC2086
      cat "$f" | "$cli" $opts > "$out/$f.pipe$i.out" 2> "$out/$f.pipe$i.err" && echo 0 > "$out/$f.pipe$i.rc" ||
        echo $? > "$out/$f.pipe$i.rc"
      i=$((i + 1))
    done
  done
  # The information page, and several files in one run.
  "$cli" --info > "$out/info.0.out" 2> "$out/info.0.err"; echo $? > "$out/info.0.rc"
  "$cli" --info --output-encoding cp932 --crlf > "$out/info.1.out" 2> "$out/info.1.err"; echo $? > "$out/info.1.rc"
  "$cli" --summary gen-utf8-small.txt - digits-small-cp932.txt < realistic-cp932-small.txt > "$out/many.out" \
    2> "$out/many.err"; echo $? > "$out/many.rc"
  cd - > /dev/null
}

case $mode in
  record)
    rm -rf "$dir/in" "$dir/out"
    make_inputs "$dir/in"
    run_all "$(realpath "$dir/in")" "$(realpath "$dir")/out"
    echo "cli-output-check: $(find "$dir/out" -type f | wc -l) files recorded in $dir/out"
    ;;
  compare)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    run_all "$(realpath "$dir/in")" "$scratch"
    if diff -rq "$dir/out" "$scratch"; then
      echo "cli-output-check: all $(find "$scratch" -type f | wc -l) files equal byte for byte"
    else
      echo "cli-output-check: outputs differ (above)" >&2
      exit 1
    fi
    ;;
  *) echo "cli-output-check: record or compare" >&2; exit 64 ;;
esac
