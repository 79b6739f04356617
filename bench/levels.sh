#!/usr/bin/env bash
# Simulated seconds per wall-clock second of the headless autopilot run of each level.
# Usage: bench/levels.sh [BUILD_DIR]   (default build/)
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf '%-16s %8s %8s %10s %6s\n' level game_s wall_s sim/wall exit
for scene in "$build"/content/scenes/*.json; do
  name=$(basename "$scene" .json)
  seconds=60
  start=$(date +%s.%N)
  report=$("$build/tiltscape" --headless --scene "$name" --autopilot --seconds "$seconds" --data-dir "$data" \
           --report - 2>/dev/null || true)
  end=$(date +%s.%N)
  exit=$(echo "$report" | python3 -c 'import json,sys; t=sys.stdin.read(); print(json.loads(t[t.find("{"):]).get("exitReached"))' 2>/dev/null || echo "?")
  awk -v n="$name" -v g="$seconds" -v s="$start" -v e="$end" -v x="$exit" \
      'BEGIN { w = e - s; printf "%-16s %8.1f %8.2f %10.1f %6s\n", n, g, w, g / w, x }'
done
