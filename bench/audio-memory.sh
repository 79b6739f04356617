#!/usr/bin/env bash
# Memory and start-up cost of the game's sound: the size of the built audio content, the peak memory of
# a windowed run with an audio device (openal-soft's null output, which plays in real time), and the
# time from launch to the first frame saved with that device. Each run is repeated; medians are printed.
# Needs a display: $DISPLAY, or a virtual one started through xvfb-run.
# Usage: bench/audio-memory.sh [BUILD_DIR] [RUNS]   (default build/, 5 runs)
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
runs=${2:-5}
exe=$build/tiltscape
goal_mib=100
[[ -x $exe ]] || { echo "no $exe: build first (scripts/build)" >&2; exit 2; }
if [[ -z ${DISPLAY:-} ]]; then exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$build" "$runs"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One run: prints peak resident KiB and wall seconds. T is the game time of the frame saved before exiting.
run() {
  local at=$1
  ALSOFT_DRIVERS=null /usr/bin/time -v -o "$work/time" "$exe" --scene Workout --autopilot --window 720x1280 \
    --data-dir "$work/data" --screenshot "$work/shot.png" --at "$at" >/dev/null 2>"$work/log" ||
    { echo "run failed:" >&2; cat "$work/log" "$work/time" >&2; exit 1; }
  grep -q "OpenAL device" "$work/log" || { echo "no audio device opened (is openal-soft's null driver there?)" >&2; exit 1; }
  awk -F': ' '/Maximum resident set size/ { kib = $2 } /Elapsed \(wall clock\)/ { n = split($2, p, ":");
    s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i] } END { print kib, s }' "$work/time"
}

content_kib=$(du -sk "$build/content/Audio" | cut -f1)
peaks=() starts=()
for ((i = 0; i < runs; ++i)); do
  read -r kib _ < <(run 5)
  peaks+=("$kib")
  read -r _ seconds < <(run 0)
  starts+=("$seconds")
done
peak_kib=$(printf '%s\n' "${peaks[@]}" | median)
start_s=$(printf '%s\n' "${starts[@]}" | median)
awk -v c="$content_kib" -v p="$peak_kib" -v s="$start_s" -v g="$goal_mib" -v n="$runs" -v all="${peaks[*]}" 'BEGIN {
  printf "audio content:            %.1f MiB\n", c / 1024
  printf "peak memory, audio device: %.1f MiB (median of %d; runs: %s KiB), goal <= %d MiB: %s\n",
         p / 1024, n, all, g, (p / 1024 <= g ? "met" : "NOT met")
  printf "launch to first frame saved, audio device: %.2f s (median of %d)\n", s, n
}'
