#!/usr/bin/env bash
# Configures and builds a sanitizer build: ASan + UBSan ("address") or TSan
# ("thread"), at -O1 with line tables only, which keeps the build short and
# its reports readable. Without targets it builds everything.
# Usage: scripts/sanitizer-build.sh DIR address|thread [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:?usage: scripts/sanitizer-build.sh DIR address|thread [TARGET...]}"
case "${2:-}" in
  address) sanitize=address,undefined ;;
  thread) sanitize=thread ;;
  *) echo "sanitizer-build.sh: the kind is address or thread" >&2; exit 2 ;;
esac
shift 2
if [ ! -f "$dir/build.ninja" ]; then echo "sanitizer-build.sh: configuring $dir (cmake)" >&2; fi
# No benchmark programs: timings under a sanitizer mean nothing.
cmake -S "$root" -B "$dir" -G Ninja -DSW_SANITIZE="$sanitize" -DCMAKE_BUILD_TYPE=Debug -DSW_BENCHMARKS=OFF \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
ninja -C "$dir" -j "$(nproc)" "$@"
