#!/usr/bin/env bash
# Launch to the first frame shown: wall time from starting a windowed run (720x1280, under a virtual display
# on the software renderer) to its log line "display: first frame shown", written right after the first
# swap; the run is then closed. Also, for comparison, the whole of a run that saves its first frame as a PNG
# and exits (that adds reading the frame back, compressing the PNG and closing down), and the whole of a
# headless start. Median of RUNS runs each (default 7).
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (needs Xvfb unless $DISPLAY is set; DISPLAY_NUMBER picks it)
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
runs=${2:-7}
exe=$build/tiltscape
[[ -x $exe ]] || { echo "no $exe: build first (scripts/build)" >&2; exit 2; }
work=$(mktemp -d)
xvfb=
game=
cleanup() {
  [[ -n $game ]] && kill "$game" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
  display=:${DISPLAY_NUMBER:-24}
  Xvfb "$display" -screen 0 720x1280x24 >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  sleep 1
fi

# Prints "median (min, max)" of the numbers on stdin.
summary() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.3f (min %.3f, max %.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# Wall seconds of one whole run of the given command.
whole_run() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "run failed: $*" >&2; exit 1; }
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", e - s }'
}

# Wall seconds from starting the game windowed to its first frame shown; the run is then ended as a closed
# window would be (SDL turns SIGTERM into a quit).
first_frame() {
  local log=$work/log line start shown=
  rm -f "$log"
  mkfifo "$log"
  start=$EPOCHREALTIME
  "$exe" --scene Workout --window 720x1280 --data-dir "$work" >/dev/null 2>"$log" &
  game=$!
  exec {fd}<"$log"
  while IFS= read -r -t 30 line <&"$fd"; do
    if [[ $line == *"display: first frame shown"* ]]; then
      shown=$EPOCHREALTIME
      break
    fi
  done
  kill -TERM "$game" 2>/dev/null || true
  cat <&"$fd" >/dev/null
  exec {fd}<&-
  wait "$game" || true
  game=
  [[ -n $shown ]] || { echo "the windowed run showed no frame (no \"display: first frame shown\" line)" >&2; exit 1; }
  awk -v s="$start" -v e="$shown" 'BEGIN { printf "%.3f\n", e - s }'
}

repeat() { for ((i = 0; i < runs; ++i)); do "$@"; done | summary; }

export LIBGL_ALWAYS_SOFTWARE=1
shown=$(repeat first_frame)
png=$(repeat whole_run "$exe" --scene Workout --window 720x1280 --data-dir "$work" --screenshot "$work/first.png" --at 0)
headless=$(repeat whole_run "$exe" --headless --scene Workout --data-dir "$work" --seconds 0)
echo "launch to first frame shown (windowed, 720x1280): $shown s, median of $runs; goal <= 0.35 s"
echo "whole run saving the first frame as PNG:          $png s, median of $runs"
echo "headless start (--seconds 0):                     $headless s, median of $runs"
