#!/bin/sh
# The fuzz targets, in their own clang build folder (build-fuzz, the `fuzz` preset).
#   scripts/fuzz.sh regress         build, then replay every seed corpus once (what `make test` runs)
#   scripts/fuzz.sh run [SECONDS]   build, then fuzz each target for SECONDS (default 60)
# New inputs that a run finds go to build-fuzz/corpus/<target>/, never into the source tree; copy the
# ones worth keeping into fuzz/corpus/<target>/.
set -eu
cd "$(dirname "$0")/.."
mode=${1:-regress}
seconds=${2:-60}
dir=build-fuzz

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz targets skipped: clang is not installed (scripts/install-deps.sh test installs it)"
  exit 0
fi

cmake --preset fuzz
cmake --build --preset fuzz --parallel "$(nproc 2>/dev/null || echo 2)"

case "$mode" in
  regress)
    ctest --preset fuzz
    ;;
  run)
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    status=0
    for corpus in fuzz/corpus/*/; do
      name=$(basename "$corpus")
      [ -x "$dir/fuzz/$name" ] || continue
      mkdir -p "$dir/corpus/$name"
      echo "== $name: ${seconds} s =="
      "$dir/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$dir/corpus/$name-" "$dir/corpus/$name" "$corpus" || status=1
    done
    exit $status
    ;;
  *) echo "usage: $0 regress|run [SECONDS]" >&2; exit 64 ;;
esac
