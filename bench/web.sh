#!/usr/bin/env bash
# The web build's download and start-up: the size of each file of the page (html, js, wasm, data), raw and
# gzip-compressed, and the bytes a first visit transfers when served compressed; then, on localhost in headless
# Chromium at the phone viewport, the time from the page's navigation to the first frame shown. The overlay is
# tapped the moment it shows; the automation's own delay before the tap is left out: load to first frame =
# load to "tap-to-play" shown + tap to first frame. Median of RUNS first visits (default 7).
# Usage: bench/web.sh [BUILD_WEB_DIR] [RUNS]   (needs the browser test's packages: scripts/web-test installs them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-${BUILD_WEB:-$root/build-web}}
runs=${2:-7}
[[ -f $dir/tiltscape.html ]] || { echo "no $dir/tiltscape.html: build the page first (./web --no-serve)" >&2; exit 2; }
[[ -d $root/tests/web/node_modules ]] || { echo "no tests/web/node_modules: run (cd tests/web && npm ci)" >&2; exit 2; }

mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1e6 }'; }

total=0
total_gz=0
for ext in html js wasm data; do
  file=$dir/tiltscape.$ext
  [[ -f $file ]] || { echo "no $file" >&2; exit 2; }
  raw=$(stat -c %s "$file")
  gz=$(gzip -9 -c "$file" | wc -c)
  total=$((total + raw))
  total_gz=$((total_gz + gz))
  printf "%-5s %12d bytes (%s), gzipped %12d bytes (%s)\n" "$ext" "$raw" "$(mb "$raw")" "$gz" "$(mb "$gz")"
done
printf "total %12d bytes (%s), gzipped %12d bytes (%s)\n" "$total" "$(mb "$total")" "$total_gz" "$(mb "$total_gz")"

runs_out=$(node "$root/bench/web-first-frame.js" "$dir" "$runs")
# Prints "median (min, max)" of the numbers on stdin.
summary() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.3f (min %.3f, max %.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
field() { sed -E "s/.*\"$1\":([0-9.]+).*/\1/" <<<"$runs_out"; }
transferred=$(field transferred | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
ready=$(field ready | summary)
tap=$(paste <(field tap) <(field firstFrame) | awk '{ printf "%.3f\n", $2 - $1 }' | summary)
first=$(paste <(field ready) <(field tap) <(field firstFrame) | awk '{ printf "%.3f\n", $1 + $3 - $2 }' | summary)
echo "transferred by a first visit from ./web's server (gzip): $transferred bytes ($(mb "$transferred")); goal < 8 MB"
echo "  (a server that does not compress sends the raw total: $(mb "$total"))"
echo "load to first frame shown:      $first s, median of $runs; goal < 1.5 s"
echo "  load to \"tap-to-play\" shown:  $ready s"
echo "  tap to first frame shown:     $tap s"
