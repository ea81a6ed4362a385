#!/usr/bin/env bash
# Checks the browser build's library prefix ($SW_WEB_DEPS, built by
# scripts/web-deps.sh): links a program using every library with em++
# through the prefix's own pkg-config files, runs it under node, and does
# the same for a GoogleTest binary. Fails if any library is missing or
# does not work.
set -euo pipefail

prefix=${SW_WEB_DEPS:-$HOME/.cache/sablewick/web-deps}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sources=$here/tests/web/deps
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

die() { echo "web-deps-check: $*" >&2; exit 1; }

[ -f "$prefix/.complete" ] || die "$prefix is not complete: run scripts/web-deps.sh"
[ -f "$font" ] || die "$font missing: run scripts/install-deps.sh"

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
unset PKG_CONFIG_PATH

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The compile and link flags of the given packages, as words in cflags and ldflags.
flags() {
  local c l
  if ! c=$(pkg-config --cflags "$@") || ! l=$(pkg-config --libs "$@"); then
    die "the prefix lacks one of: $*"
  fi
  read -r -a cflags <<<"$c"
  read -r -a ldflags <<<"$l"
}

# Node runs 3.1.6's output only without its own fetch.
run_node() { node --no-experimental-fetch "$@"; }

echo "web-deps-check: linking every library against $prefix" >&2
libs=(sdl2 SDL2_ttf SDL2_mixer freetype2 zlib minizip pugixml sqlite3 stb)
flags "${libs[@]}"
em++ -std=c++20 -O2 -Wall -Wextra -Werror "${cflags[@]}" "$sources/smoke.cpp" "${ldflags[@]}" \
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 --embed-file "$font@/font.ttf" -o "$out/smoke.js"
run_node "$out/smoke.js" || die "the library program failed under node"

echo "web-deps-check: GoogleTest and GoogleMock" >&2
flags gmock gtest_main
em++ -std=c++20 -O2 -Wall -Wextra -Werror "${cflags[@]}" "$sources/gtest_smoke.cpp" "${ldflags[@]}" \
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -o "$out/gtest.js"
status=0
run_node "$out/gtest.js" >"$out/gtest.log" 2>&1 || status=$?
cat "$out/gtest.log"
[ "$status" -eq 0 ] || die "the GoogleTest binary failed under node"
grep -q '^\[  PASSED  \] 1 test\.' "$out/gtest.log" || die "the GoogleTest binary ran no test"

echo "web-deps-check: $prefix works" >&2
