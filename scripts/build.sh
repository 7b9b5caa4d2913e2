#!/bin/sh
# Configures and builds one build folder: scripts/build.sh DIR [cmake options...]
# Ninja is used when it is there; a folder configured before keeps the generator it was made with.
set -eu
dir=$1; shift
generator=""
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator="-G Ninja"
fi
# shellcheck disable=SC2086
cmake -S . -B "$dir" $generator "$@"
cmake --build "$dir" --parallel "$(nproc 2>/dev/null || echo 2)"
