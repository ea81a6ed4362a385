#!/usr/bin/env bash
# Runs the game binary's `monkey` from every starting screen in
# scripts/monkey/ (or the ones named), EVENTS events in all, shared out
# evenly. Each screen runs headless in a fresh writable folder under
# BUILD/monkey/SCREEN/, where its script, log and standard error stay.
# Passes when every run exits 0 with no sanitizer report on standard error
# (leaks included: LeakSanitizer reports at exit in an ASan build).
# Usage: scripts/monkey.sh [--build DIR] [--assets DIR] [--seed N] EVENTS [SCREEN...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
assets="$root/build/assets"
seed=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --assets) assets="$(cd "$2" && pwd)"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) break ;;
  esac
done
events="${1:?usage: scripts/monkey.sh [--build DIR] [--assets DIR] [--seed N] EVENTS [SCREEN...]}"
shift
case "$events$seed" in *[!0-9]*) echo "monkey.sh: EVENTS and the seed must be whole numbers" >&2; exit 2 ;; esac
[ -n "$seed" ] || seed=$(( $(date +%s) % 1000000007 ))
game="$build/sablewick"
[ -x "$game" ] || { echo "monkey.sh: no game binary at $game" >&2; exit 2; }

screens=("$@")
if [ ${#screens[@]} -eq 0 ]; then
  for script in "$root"/scripts/monkey/*.script; do screens+=("$(basename "$script" .script)"); done
fi
per_screen=$(( (events + ${#screens[@]} - 1) / ${#screens[@]} ))
[ "$per_screen" -ge 1 ] || per_screen=1

# "#! save KEY VALUE" lines: integers in the save file before the start.
write_saves() {
  local source="$1" database="$2" key value
  { grep '^#! save ' "$source" || true; } | while read -r _ _ key value; do
    sqlite3 "$database" "CREATE TABLE IF NOT EXISTS user_default(key TEXT PRIMARY KEY, value);
                         INSERT OR REPLACE INTO user_default(key, value) VALUES('$key', $value);"
  done
}

# The script with its "#! include FILE" lines (relative to it) spliced in.
expand() {
  local source="$1" line
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ "$line" == '#! include '* ]]; then
      expand "$(dirname "$source")/${line#\#! include }"
    else
      printf '%s\n' "$line"
    fi
  done <"$source"
}

echo "monkey: $per_screen events on each of ${#screens[@]} screens, seed $seed ($game)"
failed=()
for screen in "${screens[@]}"; do
  source="$root/scripts/monkey/$screen.script"
  [ -f "$source" ] || { echo "monkey.sh: no starting screen '$screen'" >&2; exit 2; }
  out="$build/monkey/$screen"
  rm -rf "$out"
  mkdir -p "$out/writable"
  { expand "$source"; echo "monkey $per_screen"; } >"$out/run.script"
  flags=()
  while read -r -a words; do flags+=("${words[@]:2}"); done < <(grep '^#! args ' "$out/run.script" || true)
  write_saves "$out/run.script" "$out/writable/UserDefault.sqlite"
  command=("$game" --headless --seed "$seed" --weekday 0 --assets "$assets/app"
           --resource-url "file://$assets/server/zipgames/" --writable-dir "$out/writable"
           --log "$out/game.log" "${flags[@]}" --script "$out/run.script")
  start=$(date +%s)
  status=0
  "${command[@]}" >"$out/stdout.txt" 2>"$out/stderr.txt" || status=$?
  seconds=$(( $(date +%s) - start ))
  if [ "$status" -eq 0 ] && ! grep -qE 'Sanitizer|runtime error:' "$out/stderr.txt"; then
    echo "  $screen: ok (${seconds} s)"
  else
    echo "  $screen: FAILED (exit $status after ${seconds} s); repeat with:" >&2
    printf '    %q' "${command[@]}" >&2
    echo >&2
    tail -n 30 "$out/stderr.txt" >&2
    echo "  last log lines ($out/game.log):" >&2
    tail -n 10 "$out/game.log" >&2 || true
    failed+=("$screen")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "monkey failed on: ${failed[*]} (seed $seed)" >&2
  exit 1
fi
