#!/usr/bin/env bash
# Makes the placeholder asset pack (default build/assets, or the directory
# given) when it is missing or older than the manifest or the generator.
# Usage: scripts/generate-assets.sh [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/assets}"
stamp="$out/index.tsv"  # written last by the generator

if [ -f "$stamp" ] && [ -z "$(find "$root/assets/manifest" "$root/tools/assetgen" \
      -name __pycache__ -prune -o -newer "$stamp" -print -quit)" ]; then
  echo "assetgen: $out is up to date" >&2
  exit 0
fi

# Debian's python3 carries Pillow; another python3 earlier on PATH may not.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
export PYTHONDONTWRITEBYTECODE=1
echo "assetgen: writing $out (a few seconds)" >&2
exec "$python" "$root/tools/assetgen/generate.py" --out "$out"
