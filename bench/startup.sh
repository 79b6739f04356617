#!/usr/bin/env bash
# Launch to the first frame shown: wall time of a windowed run that saves its first frame (game time 0)
# and exits, under a virtual display on the software renderer; and the same for a headless run. Median of
# RUNS runs each (default 7). The windowed figure includes writing the PNG and closing down, so it is an
# upper bound of the time to the first presented frame.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (needs Xvfb unless $DISPLAY is set; DISPLAY_NUMBER picks it)
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
runs=${2:-7}
exe=$build/tiltscape
[[ -x $exe ]] || { echo "no $exe: build first (scripts/build)" >&2; exit 2; }
work=$(mktemp -d)
xvfb=
cleanup() {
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

# Median wall seconds of running the given command $runs times.
median() {
  local times=()
  for ((i = 0; i < runs; ++i)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "run failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f (min %.3f, max %.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

export LIBGL_ALWAYS_SOFTWARE=1
window=$(median "$exe" --scene Workout --window 720x1280 --data-dir "$work" --screenshot "$work/first.png" --at 0)
headless=$(median "$exe" --headless --scene Workout --data-dir "$work" --seconds 0)
echo "launch to first frame shown (windowed, 720x1280): $window s, median of $runs; goal <= 0.35 s"
echo "headless start (--seconds 0):                   $headless s, median of $runs"
