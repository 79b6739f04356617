#!/usr/bin/env bash
# Simulated seconds per wall-clock second of the headless autopilot run of every level of the level table
# (a level whose scene is not in the built content is reported as missing).
# Usage: bench/levels.sh [BUILD_DIR] [SECONDS]   (default build/, 60 s of game time a level)
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
seconds=${2:-60}
exe=$build/tiltscape
[[ -x $exe ]] || { echo "no $exe: build first (scripts/build)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
table=$("$exe" --list-levels)

printf '%-3s %-16s %8s %8s %10s %6s\n' '#' level game_s wall_s sim/wall exit
total_game=0 total_wall=0 missing=0
while IFS=$'\t' read -r index scene _title _start _best; do
  if [[ ! -f $build/content/scenes/$scene.json ]]; then
    printf '%-3s %-16s %8s\n' "$index" "$scene" missing
    missing=$((missing + 1))
    continue
  fi
  start=$(date +%s.%N)
  report=$("$exe" --headless --scene "$scene" --autopilot --seconds "$seconds" --data-dir "$data" --report - \
           2>/dev/null || true)
  end=$(date +%s.%N)
  # The game time the run reached (the report's) and whether the ball got to the exit.
  read -r game exit < <(python3 -c 'import json,sys; t=sys.stdin.read(); r=json.loads(t[t.find("{"):])
print(r["time"], r["exitReached"])' <<< "$report" 2>/dev/null || echo "0 ?")
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  awk -v i="$index" -v n="$scene" -v g="$game" -v w="$wall" -v x="$exit" \
      'BEGIN { printf "%-3s %-16s %8.1f %8.2f %10.1f %6s\n", i, n, g, w, g / w, x }'
  total_game=$(awk -v a="$total_game" -v b="$game" 'BEGIN { print a + b }')
  total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { print a + b }')
done <<< "$table"
awk -v g="$total_game" -v w="$total_wall" -v m="$missing" \
    'BEGIN { printf "all levels: %.1f game s in %.2f wall s, %.1f simulated s per s; %d missing\n", g, w, (w > 0 ? g / w : 0), m }'
