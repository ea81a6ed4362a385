#!/usr/bin/env bash
# Configures and builds into the given folder, everything or only the
# targets named; further arguments go to CMake. Ninja's [done/total] lines
# show the progress.
# Usage: scripts/build.sh [DIR] [--target NAME]... [CMAKE_ARGS...]
set -euo pipefail
dir=${1:-build}
shift || true
targets=()
while [ $# -gt 0 ] && [ "$1" = --target ]; do
  [ $# -ge 2 ] || { echo "build.sh: --target needs a name" >&2; exit 2; }
  targets+=("$2")
  shift 2
done
if [ ! -f "$dir/build.ninja" ]; then echo "build.sh: configuring $dir (cmake)" >&2; fi
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$(nproc)"
fi
