#!/usr/bin/env bash
# `cmake --install` of a build: the installed game, moved with its tree to another folder, finds its content
# and plays a level to its exit; the desktop entry names the installed command and icon, and the icon is there.
# Usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
root=$work/moved
[ -x "$root/bin/tiltscape" ] || fail "no bin/tiltscape"
[ ! -e "$root/bin/content" ] || fail "the content is beside the executable, not in share/"

report=$("$root/bin/tiltscape" --headless --scene Workout --autopilot --seconds 20 --report - \
  --data-dir "$work/data" 2>"$work/log") || fail "the installed game failed: $(tail -3 "$work/log")"
grep -q '"exitReached": *true' <<<"$report" || fail "the installed game did not reach Workout's exit: $(tail -3 "$work/log")"

entry=$root/share/applications/tiltscape.desktop
[ -f "$entry" ] || fail "no desktop entry at share/applications"
for line in '[Desktop Entry]' 'Type=Application' 'Exec=tiltscape' 'Icon=tiltscape' 'Categories=Game;ArcadeGame;'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks '$line'"
done
icon=$root/share/icons/hicolor/scalable/apps/tiltscape.svg
grep -q '<svg' "$icon" 2>/dev/null || fail "no SVG icon at share/icons/hicolor/scalable/apps"
echo "install test: ok"
