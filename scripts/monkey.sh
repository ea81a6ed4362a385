#!/usr/bin/env bash
# Runs the game binary's `monkey` from every starting screen in
# scripts/monkey/ (or the ones named), EVENTS events in all, shared out
# evenly. A screen's share is sent in rounds of SW_MONKEY_ROUND events
# (default 300), each a fresh launch played to the start, so the start
# screen itself gets its share of events and not only the first few. Each
# round has its own seed, made from the seed, the screen and the round.
# Rounds run headless in fresh writable folders under
# BUILD/monkey/SCREEN/ROUND/, where their script, log and standard error
# stay (the writable folder only when the round failed); SW_MONKEY_JOBS=N runs N at once (default 1). Passes when every run
# exits 0 with no sanitizer report on standard error (leaks included:
# LeakSanitizer reports at exit in an ASan build). Prints, per start, how
# many events each screen received.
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

round_size="${SW_MONKEY_ROUND:-300}"
jobs="${SW_MONKEY_JOBS:-1}"
case "$round_size$jobs" in *[!0-9]*|'') echo "monkey.sh: SW_MONKEY_ROUND and SW_MONKEY_JOBS must be whole numbers" >&2; exit 2 ;; esac
[ "$round_size" -ge 1 ] && [ "$jobs" -ge 1 ] || { echo "monkey.sh: SW_MONKEY_ROUND and SW_MONKEY_JOBS must be positive" >&2; exit 2; }
rounds=$(( (per_screen + round_size - 1) / round_size ))

# The seed of one round: the run's seed, the screen and the round mixed.
round_seed() {
  printf '%s/%s/%s' "$seed" "$1" "$2" | cksum | cut -d' ' -f1
}

# One round; its outcome goes to OUT/status ("ok" or the exit code).
run_round() {
  local screen="$1" round="$2" events="$3" out="$build/monkey/$1/$2"
  mkdir -p "$out/writable"
  { expand "$root/scripts/monkey/$screen.script"; echo "monkey $events"; } >"$out/run.script"
  local flags=() words
  while read -r -a words; do flags+=("${words[@]:2}"); done < <(grep '^#! args ' "$out/run.script" || true)
  write_saves "$out/run.script" "$out/writable/UserDefault.sqlite"
  local command=("$game" --headless --seed "$(round_seed "$screen" "$round")" --weekday 0 --assets "$assets/app"
           --resource-url "file://$assets/server/zipgames/" --writable-dir "$out/writable"
           --log "$out/game.log" "${flags[@]}" --script "$out/run.script")
  printf '%q ' "${command[@]}" >"$out/command.txt"
  local status=0
  "${command[@]}" >"$out/stdout.txt" 2>"$out/stderr.txt" || status=$?
  if [ "$status" -eq 0 ] && ! grep -qE 'Sanitizer|runtime error:' "$out/stderr.txt"; then
    echo ok >"$out/status"
    # A passing round's unpacked archives (tens of MB) are not worth keeping.
    rm -rf "$out/writable"
  else
    echo "exit $status" >"$out/status"
  fi
}

# "NAME COUNT" lines of every round's "events by screen" log line, summed.
screen_counts() {
  cat "$build/monkey/$1"/*/game.log 2>/dev/null | sed -n 's/.*events by screen: //p' | tr ',' '\n' |
    sed 's/^ *//' | awk 'NF { n = $NF; $NF = ""; sub(/ $/, ""); total[$0] += n }
                         END { for (s in total) printf "%d %s\n", total[s], s }' | sort -rn |
    awk '{ n = $1; $1 = ""; sub(/^ /, ""); printf "%s%s %d", (NR > 1 ? ", " : ""), $0, n }'
}

echo "monkey: $per_screen events on each of ${#screens[@]} screens in rounds of up to $round_size, seed $seed ($game)"
for screen in "${screens[@]}"; do
  [ -f "$root/scripts/monkey/$screen.script" ] || { echo "monkey.sh: no starting screen '$screen'" >&2; exit 2; }
  rm -rf "$build/monkey/$screen"
done
start=$(date +%s)
for screen in "${screens[@]}"; do
  left=$per_screen
  for (( round = 1; round <= rounds; round++ )); do
    events=$(( left < round_size ? left : round_size ))
    left=$(( left - events ))
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_round "$screen" "$round" "$events" &
  done
done
wait

failed=()
for screen in "${screens[@]}"; do
  bad=""
  for out in "$build/monkey/$screen"/*/; do
    [ "$(cat "$out/status" 2>/dev/null)" = ok ] || { bad="$out"; break; }
  done
  if [ -z "$bad" ]; then
    echo "  $screen: ok ($rounds rounds); events by screen: $(screen_counts "$screen")"
  else
    echo "  $screen: FAILED ($(cat "$bad/status" 2>/dev/null || echo 'no status')); repeat with:" >&2
    echo "    $(cat "$bad/command.txt")" >&2
    tail -n 30 "$bad/stderr.txt" >&2
    echo "  last log lines ($bad/game.log):" >&2
    tail -n 10 "$bad/game.log" >&2 || true
    failed+=("$screen")
  fi
done
echo "monkey: done in $(( $(date +%s) - start )) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "monkey failed on: ${failed[*]} (seed $seed)" >&2
  exit 1
fi
