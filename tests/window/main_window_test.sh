#!/usr/bin/env bash
# The real program on a virtual display with a window manager: one top-level window titled
# "Veltaro", 480 × 780, never smaller than 400 × 640; closing it ends the process with 0.
# Usage: main_window_test.sh PROGRAM   (run under with-xvfb)
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill $wm_pid 2>/dev/null || true; [ -n "${app_pid:-}" ] && kill $app_pid 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

mkdir -p "$work/xdg" "$work/appdata"
XDG_DATA_HOME="$work/xdg" APPDATA="$work/appdata" "$program" extra --arguments are-ignored \
    >"$work/out" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Veltaro$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 $app_pid 2>/dev/null || fail "the program ended early: $(cat "$work/out")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled Veltaro"
count=$(xdotool search --onlyvisible --name '^Veltaro$' | wc -l)
[ "$count" -eq 1 ] || fail "expected one window, found $count"

size() { xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
[ "$(size)" = "480x780" ] || fail "window is $(size), expected 480x780"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "program specified minimum size: 400 by 640" <<<"$hints" || fail "minimum size hint: $hints"

# The window manager holds the window at its minimum size.
xdotool windowsize "$window" 100 100
sleep 0.5
[ "$(size)" = "400x640" ] || fail "shrunk to $(size), expected 400x640"

data_folder="$work/xdg/sundra.veltaro.app"
[ -d "$data_folder" ] || fail "no webview data folder $data_folder"

wmctrl -i -c "$window"
status=0
wait $app_pid || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status after closing the window: $(cat "$work/out")"
echo "main window: ok"
