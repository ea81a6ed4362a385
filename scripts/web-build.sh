#!/usr/bin/env bash
# Builds the browser version into DIR (default build-web) and lays out
# DIR/site/: the page, sablewick.js/.wasm/.data and the day archives under
# zipgames/. Installs what is missing (scripts/install-deps.sh --web), builds
# the dependency prefix once (scripts/web-deps.sh, cached in $SW_WEB_DEPS),
# generates the asset pack in build/assets when it is missing or stale.
# Serve the site with scripts/serve-web.py (docs/web.md).
# --threads builds the variant with threads, for measuring only (its own
# prefix, scripts/web-deps.sh --threads; served with --isolation).
# Usage: scripts/web-build.sh [--threads] [DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
threads=()
if [ "${1:-}" = --threads ]; then threads=(--threads); shift; fi
dir="${1:-$root/build-web${threads:+-threads}}"
say() { printf '==> %s\n' "$*"; }

say "checking the Debian packages the browser build needs (scripts/install-deps.sh --web)"
"$root/scripts/install-deps.sh" --web
say "building the dependency prefix (scripts/web-deps.sh; once, then cached)"
"$root/scripts/web-deps.sh" "${threads[@]}"
say "generating the asset pack in build/assets"
"$root/scripts/generate-assets.sh" "$root/build/assets"

# Emscripten's own tools find their node modules here.
export NODE_PATH=/usr/share/nodejs
deps=()
[ -n "${SW_WEB_DEPS:-}" ] && [ ${#threads[@]} -eq 0 ] && deps=(-DSW_WEB_DEPS="$SW_WEB_DEPS")
[ ${#threads[@]} -gt 0 ] && deps=(-DSW_WEB_THREADS=ON)
if [ ! -f "$dir/build.ninja" ]; then
  say "configuring $dir (emcmake cmake)"
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSW_WEB_PACK="$root/build/assets" "${deps[@]}" >/dev/null
fi
say "building $dir"
cmake --build "$dir" -j "$(nproc)"

say "the site: $dir/site"
for file in sablewick.wasm sablewick.js sablewick.worker.js sablewick.data; do
  path="$dir/site/$file"
  [ -f "$path" ] || continue  # the worker's script: threads only
  printf '    %-16s %9d bytes, %9d gzipped\n' "$file" "$(stat -c %s "$path")" "$(gzip -9 -c "$path" | wc -c)"
done
echo "    zipgames/        $(ls "$dir/site/zipgames" | wc -l) archives"
