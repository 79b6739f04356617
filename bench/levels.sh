#!/usr/bin/env bash
# Headless simulation speed of every level of the level table: simulated seconds per wall-clock second of
# the autopilot run, counted until the level's exit is reached plus 1 s. Goal: at least 600 for every level.
#
# For each level a first run with --events finds the game time of the first arrival at the exit (E). Then,
# RUNS times each and interleaved, a run of --seconds E+1 and a run of --seconds 0 (start-up, scene load and
# exit, no frame) are timed by wall clock; the start-up is taken out by subtracting the medians:
#   sim/wall = (E + 1) / (median run - median start).
# The "start" column is that start-up median; "spread" is (max - min) / median of the timed runs, the noise.
# A level whose scene is not in the built content is reported as missing, one that never reaches the exit
# within 120 s of game time as "no exit"; either fails the goal.
# Usage: bench/levels.sh [BUILD_DIR] [RUNS]   (default build/, 5 runs)
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
runs=${2:-5}
goal=600
exe=$build/tiltscape
[[ -x $exe ]] || { echo "no $exe: build first (scripts/build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$("$exe" --list-levels)

# Each run gets fresh stored data, so that no run sees what an earlier one saved.
play() {
  rm -rf "$work/data"
  "$exe" --headless --scene "$1" --autopilot --seconds "$2" --data-dir "$work/data" "${@:3}" 2>/dev/null
}
# Wall seconds of one run.
timed() {
  local start end
  start=$(date +%s%N)
  play "$@" >/dev/null || true
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
spread() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); printf "%.0f%%", (m > 0 ? 100 * (v[NR] - v[1]) / m : 0) }'; }

printf '%-3s %-16s %8s %8s %8s %8s %7s %10s\n' '#' level exit_s game_s start_s run_s spread sim/wall
slowest_rate= slowest_level= failed=0
while IFS=$'\t' read -r index scene _title _start _best; do
  if [[ ! -f $build/content/scenes/$scene.json ]]; then
    printf '%-3s %-16s %8s\n' "$index" "$scene" missing
    failed=$((failed + 1))
    continue
  fi
  exit_at=$(play "$scene" 120 --events | awk '$1 == "event" && $3 == "OnExit" { print $2; exit }' || true)
  if [[ -z $exit_at ]]; then
    printf '%-3s %-16s %8s\n' "$index" "$scene" "no exit"
    failed=$((failed + 1))
    continue
  fi
  game=$(awk -v e="$exit_at" 'BEGIN { print e + 1 }')
  : > "$work/start" && : > "$work/run"
  for ((i = 0; i < runs; ++i)); do
    timed "$scene" 0 >> "$work/start"
    timed "$scene" "$game" >> "$work/run"
  done
  start=$(median < "$work/start")
  run=$(median < "$work/run")
  rate=$(awk -v g="$game" -v r="$run" -v s="$start" 'BEGIN { printf "%.0f", (r > s ? g / (r - s) : 1e9) }')
  printf '%-3s %-16s %8.3f %8.3f %8.3f %8.3f %7s %10s\n' "$index" "$scene" "$exit_at" "$game" "$start" "$run" \
         "$(spread < "$work/run")" "$rate"
  if [[ -z $slowest_rate ]] || ((rate < slowest_rate)); then
    slowest_rate=$rate slowest_level=$scene
  fi
done <<< "$table"

if [[ -z $slowest_rate ]]; then
  echo "no level could be measured"
  exit 1
fi
verdict=ok
((slowest_rate >= goal && failed == 0)) || verdict=MISSED
printf 'slowest: %s at %sx real time (median of %d runs, start-up subtracted); goal at least %dx for every level: %s\n' \
       "$slowest_level" "$slowest_rate" "$runs" "$goal" "$verdict"
[[ $failed -eq 0 ]] || echo "$failed level(s) missing or without an exit"
