#!/usr/bin/env bash
# Without a display the shell cannot be built: exit code 101 and the one fatal line.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/xdg" "$program" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 101 ] || { echo "FAIL: exit code $status"; cat "$work/out"; exit 1; }
grep -q "^thread 'main' stopped at " "$work/out" || { echo "FAIL: the report does not name the main thread"; cat "$work/out"; exit 1; }
grep -q "^error while running Veltaro: " "$work/out" || { echo "FAIL: no fatal line"; cat "$work/out"; exit 1; }
[ ! -e "$work/xdg" ] || { echo "FAIL: left files behind"; ls -R "$work/xdg"; exit 1; }
echo "no display: ok"
