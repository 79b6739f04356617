#!/usr/bin/env bash
# The frame pacing of a window run, whole-process figures from /usr/bin/time, median of RUNS runs each:
#  (a) the offscreen video driver, whose swaps do not wait (a screenshot of Workout at 5 s of game time):
#      frames shown per second and peak memory; goal: paced to the refresh rate (at most 62 per second)
#      and under 150 MiB;
#  (b) a 720x1280 window on a virtual display (Xvfb) showing SCENE for SECONDS: frames per second and the
#      cores used ((user + sys) / wall); goal: 60 per second held (at least 58) on at most 1.5 cores.
#      The goal is judged on Workout; a heavy level (Enlightening, Neural) shows whether 60 per second holds.
# Usage: bench/paced-frame.sh [BUILD_DIR] [RUNS] [SECONDS] [SCENE]   (default build/, 3 runs, 10 s, Workout)
# TILTSCAPE_BENCH_DISPLAY=:N uses that display number for Xvfb instead of the first free one.
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
runs=${2:-3}
seconds=${3:-10}
scene=${4:-Workout}
exe=$build/tiltscape
[[ -x $exe ]] || { echo "no $exe: build first (scripts/build)" >&2; exit 2; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One run's figures from the game's log and time's report: frames/s, MiB, cores.
figures() {
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
m = re.search(r"display: (\d+) frames shown in ([\d.]+) s", text)
# -1: the game logged no frame count (a build from before the count was logged)
fps = int(m.group(1)) / float(m.group(2)) if m and float(m.group(2)) > 0 else -1.0
def field(name):
    f = re.search(re.escape(name) + r": ([\d.:]+)", text)
    return f.group(1) if f else "0"
wall = 0.0
for part in field("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":"):
    wall = wall * 60 + float(part)
cpu = float(field("User time (seconds)")) + float(field("System time (seconds)"))
print(f"{fps:.1f} {int(field('Maximum resident set size (kbytes)')) / 1024:.1f} {cpu / wall if wall else 0:.2f}")
PY
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Runs "$@" RUNS times under time; prints the median frames/s, MiB and cores.
measure() {
  : > "$work/all"
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -v "$@" > "$work/run" 2>&1 || true
    figures "$work/run" >> "$work/all"
  done
  echo "$(cut -d' ' -f1 "$work/all" | median) $(cut -d' ' -f2 "$work/all" | median) $(cut -d' ' -f3 "$work/all" | median)"
}

verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "ok" : "MISSED") }'; }
# The frames-per-second goal's verdict: $1 the figure, $2 the awk test of f.
fps_verdict() {
  if awk -v f="$1" 'BEGIN { exit !(f < 0) }'; then echo "unknown (no frame count in the log)"; return; fi
  verdict "$(awk -v f="$1" "BEGIN { print ($2) }")"
}

read -r fps mib cores < <(SDL_VIDEODRIVER=offscreen measure "$exe" --scene Workout --screenshot "$work/shot.png" --at 5 --data-dir "$work/data")
printf 'offscreen (Workout, screenshot at 5 s), median of %d:\n' "$runs"
printf '  frames per second %7.1f   goal at most 62 (paced)   %s\n' "$fps" "$(fps_verdict "$fps" 'f <= 62')"
printf '  peak memory MiB   %7.1f   goal under 150           %s\n' "$mib" "$(verdict "$(awk -v m="$mib" 'BEGIN { print (m < 150) }')")"
printf '  cores             %7.2f\n' "$cores"

if ! command -v Xvfb >/dev/null; then
  echo "window: skipped (no Xvfb)"
  exit 0
fi
if [[ -n ${TILTSCAPE_BENCH_DISPLAY:-} ]]; then
  display=$TILTSCAPE_BENCH_DISPLAY
  Xvfb "$display" -screen 0 720x1280x24 -nolisten tcp 2>/dev/null &
  xvfb=$!
  sleep 1
else
  Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3> "$work/display" 2>/dev/null &
  xvfb=$!
  for ((i = 0; i < 50; ++i)); do [[ -s $work/display ]] && break; sleep 0.1; done
  display=:$(head -n1 "$work/display")
fi
read -r fps mib cores < <(DISPLAY=$display measure timeout -s INT "$seconds" "$exe" --scene "$scene" --window 720x1280 --data-dir "$work/data")
printf 'window 720x1280 on Xvfb (%s) for %s s, median of %d:\n' "$scene" "$seconds" "$runs"
printf '  frames per second %7.1f   goal 60 held (58 to 62)  %s\n' "$fps" "$(fps_verdict "$fps" 'f >= 58 && f <= 62')"
printf '  cores             %7.2f   goal at most 1.5         %s\n' "$cores" "$(verdict "$(awk -v c="$cores" 'BEGIN { print (c <= 1.5) }')")"
printf '  peak memory MiB   %7.1f\n' "$mib"
