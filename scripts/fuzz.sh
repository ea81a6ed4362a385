#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, in build-fuzz) and
# runs one of them, or all, for SECONDS each (default 60). New inputs go to
# build-fuzz/corpus/NAME, seeded from fuzz/corpus/NAME; a crash, hang, leak
# or sanitizer report stops the run and leaves its input in build-fuzz/crashes.
# Usage: scripts/fuzz.sh [NAME|all] [SECONDS]      (NAME: plist, unzip, ...)
#        scripts/fuzz.sh --list
# SW_FUZZ_JOBS=N runs up to N fuzzers at once (default 1; each uses one core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SW_FUZZ_BUILD:-$root/build-fuzz}"
target="${1:-all}"
seconds="${2:-60}"

names=()
for source in "$root"/fuzz/fuzz_*.cpp; do
  name="$(basename "$source" .cpp)"
  names+=("${name#fuzz_}")
done
if [ "$target" = "--list" ]; then
  printf '%s\n' "${names[@]}"
  exit 0
fi
if [ "$target" = all ]; then
  selected=("${names[@]}")
else
  [ -f "$root/fuzz/fuzz_$target.cpp" ] || { echo "fuzz.sh: no fuzzer '$target' (have: ${names[*]})" >&2; exit 2; }
  selected=("$target")
fi
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;; esac

echo "fuzz.sh: configuring $build (cmake, clang)"
# Line tables only: enough for a crash's stack, and a third less to compile.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DSW_FUZZ=ON -DSW_SANITIZE=address,undefined >/dev/null
mkdir -p "$build"
# Ninja's [done/total] lines as it goes; the output also stays in
# build-fuzz/build.log.
echo "fuzz.sh: building ${selected[*]/#/fuzz_} (log in $build/build.log)"
ninja -C "$build" "${selected[@]/#/fuzz_}" 2>&1 | tee "$build/build.log"

# The store fsyncs every commit; a memory-backed TMPDIR keeps runs fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/crashes"

jobs="${SW_FUZZ_JOBS:-1}"
case "$jobs" in ''|*[!0-9]*|0) echo "fuzz.sh: SW_FUZZ_JOBS must be a positive number" >&2; exit 2 ;; esac

# Seeds nobody here wrote, from Debian's golang-src (scripts/install-deps.sh):
# Go's archive/zip test archives (zip64, data descriptors, trailing junk,
# damaged headers, not a zip) and image/png's PNG suite and damaged pictures.
# Read only; every run starts by playing them.
outside_corpora() {
  local go
  go="$(ls -d /usr/share/go-*/src 2>/dev/null | sort -V | tail -n 1)"
  [ -n "$go" ] || return 0
  case "$1" in
    unzip) echo "$go/archive/zip/testdata" ;;
    png) echo "$go/image/png/testdata" ;;  # the suite is below it: folders are read whole
  esac
}

# One fuzzer; its log is build-fuzz/fuzz_NAME.log.
fuzz_one() {
  local name="$1" corpus="$build/corpus/$1" log="$build/fuzz_$1.log"
  local outside=()
  mkdir -p "$corpus"
  read -r -a outside <<<"$(outside_corpora "$name")"
  # -timeout: one input taking longer than 10 s is a hang.
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/${name}-" \
    "$corpus" "$root/fuzz/corpus/$name" "${outside[@]}" >"$log" 2>&1
}

declare -A pids=()
for name in "${selected[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz_$name: ${seconds} s"
  fuzz_one "$name" &
  pids[$name]=$!
done

failed=()
for name in "${selected[@]}"; do
  log="$build/fuzz_$name.log"
  if wait "${pids[$name]}"; then
    echo "fuzz_$name: passed, $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$') inputs"
  else
    echo "fuzz_$name FAILED; the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzers that failed: ${failed[*]} (inputs in $build/crashes/)" >&2
  exit 1
fi
