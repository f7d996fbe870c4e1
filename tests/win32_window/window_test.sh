#!/usr/bin/env bash
# The Windows program under Wine on a virtual display with a window manager, as a person would
# meet it. Usage (under with-xvfb): window_test.sh CASE, with CASE one of
#   no_loader               no WebView2 loader beside the program (one in the current folder
#                           and one on PATH, where the program must not look): the
#                           missing-runtime dialog; a key press closes it; exit code 101 and
#                           the fatal line
#   loader_without_runtime  the stand-in loader, which finds no runtime: the same
#   main_window             the stand-in loader reports a runtime: no runtime dialog; the window
#                           "Veltaro" with a 480 x 780 client area that cannot be made smaller
#                           than 400 x 640, then the dialog of this build's missing binding, 101
#   standin_engine          the program with the stand-in engine: the page's files are served, a
#                           connect_vpn call installs the stand-in tunnel; closing the window
#                           ends the program with 0 and leaves no process
# The build hands over, in the environment: WINE_RUN (its wine-run-display), WINE_SERVER,
# WINE_PREFIX_DIR, PROGRAM, STANDIN_PROGRAM, PROBE, LOADER, TOOLS, PAGE_DIR, SCREENSHOTS.
set -euo pipefail
case=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/veltaro-win32-window.XXXXXX")
app_pid=""
wm_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    # The Wine processes of this prefix are these tests' own (they run one at a time).
    WINEPREFIX="$WINE_PREFIX_DIR" "$WINE_SERVER" -k 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case): $*" >&2
    for log in out err report; do
        [ -s "$work/$log" ] && { echo "--- $log:"; cat "$work/$log"; } >&2
    done
    exit 1
}

# Waits up to ~3 minutes (the first run makes the Wine prefix) for a condition, while the
# program runs.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 1 1800); do
        "$@" && return 0
        [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null && fail "the program ended before $what"
        sleep 0.1
    done
    fail "no $what"
}

x_window() { { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | head -1; }
has_x_window() { [ -n "$(x_window "$1")" ]; }
probe() { "$WINE_RUN" "$PROBE" "$@" 2>/dev/null | tr -d '\r'; }
screenshot() {
    mkdir -p "$SCREENSHOTS"
    import -window root "$SCREENSHOTS/$case-$1.png"
}

# Presses Return in the dialog, as a person closes it; again while it stays, since on a loaded
# machine the key may reach the display before the dialog has the focus.
close_dialog() {
    local dialog
    for _ in $(seq 1 30); do
        dialog=$(x_window Error)
        [ -z "$dialog" ] && return 0
        kill -0 "$app_pid" 2>/dev/null || return 0
        xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
        xdotool key Return
        sleep 1
    done
    fail "the dialog stayed after 30 presses of Return"
}

# Sets `status` to the program's exit code once it has ended.
wait_exit() {
    for _ in $(seq 1 600); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
}

# What the dialog says, from the Win32 side.
expect_dialog_text() {
    local texts
    texts=$(probe --text Error)
    grep -qxF "text $1" <<<"$texts" || fail "the dialog says: $texts"
}

# Openbox now and then ends at start on a loaded machine; a desktop would start it again.
for attempt in 1 2 3; do
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 200); do
        wmctrl -m >/dev/null 2>&1 && break 2
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null || true
    wm_pid=""
    [ "$attempt" = 3 ] && fail "the window manager did not start"
done

mkdir -p "$work/app"
if [ "$case" = standin_engine ]; then
    cp "$STANDIN_PROGRAM" "$work/app/veltaro.exe"
    cp "$TOOLS/wireguard.exe" "$TOOLS/sc.exe" "$work/app/"
else
    cp "$PROGRAM" "$work/app/veltaro.exe"
fi
[ "$case" != no_loader ] && cp "$LOADER" "$work/app/"
if [ "$case" = loader_without_runtime ]; then
    export STANDIN_WEBVIEW2_VERSION=""
fi
export VELTARO_STANDIN_DIR="Z:$work/records"
export STANDIN_PAGE_REPORT="Z:$work/report"
export STANDIN_PAGE_DIR="Z:$PAGE_DIR"

mkdir -p "$work/current" "$work/on-path"
if [ "$case" = no_loader ]; then
    cp "$LOADER" "$work/current/"
    cp "$LOADER" "$work/on-path/"
    export WINEPATH="Z:$work/on-path"
fi

(cd "$work/current" && exec "$WINE_RUN" "$work/app/veltaro.exe") >"$work/out" 2>"$work/err" &
app_pid=$!

case $case in
no_loader | loader_without_runtime)
    wait_for "dialog" has_x_window Error
    has_x_window Veltaro && fail "a main window beside the missing-runtime dialog"
    expect_dialog_text "Could not find the webview runtime, make sure it is installed"
    screenshot dialog
    kill -0 "$app_pid" 2>/dev/null || fail "the program did not wait for the dialog"
    close_dialog
    wait_exit
    [ "$status" = 101 ] || fail "exit code $status, expected 101"
    grep -qF "Failed to setup app: Could not find the webview runtime, make sure it is installed" \
        "$work/err" || fail "no fatal line on standard error"
    grep -qF "thread 'main'" "$work/err" || fail "the report does not name the main thread"
    ;;
main_window)
    wait_for "window titled Veltaro" has_x_window Veltaro
    wait_for "dialog" has_x_window Error
    report=$(probe Veltaro)
    dpi=$(awk '/^dpi /{print $2}' <<<"$report")
    scale() { echo $(( ($1 * dpi + 48) / 96 )); }
    grep -qx "windows 1" <<<"$report" || fail "not one window titled Veltaro: $report"
    grep -qx "client $(scale 480) $(scale 780)" <<<"$report" || fail "client area: $report"
    grep -qx "shrunk $(scale 400) $(scale 640)" <<<"$report" || fail "made smaller: $report"
    expect_dialog_text "This build holds no binding for the WebView2 runtime"
    screenshot window
    data_folder="$WINE_PREFIX_DIR/drive_c/users/$(id -un)/AppData/Local/sundra.veltaro.app"
    [ -d "$data_folder" ] || fail "no webview data folder $data_folder"
    close_dialog
    wait_exit
    [ "$status" = 101 ] || fail "exit code $status, expected 101"
    grep -qF "Failed to setup app: This build holds no binding for the WebView2 runtime" \
        "$work/err" || fail "no fatal line on standard error"
    ;;
standin_engine)
    wait_for "window titled Veltaro" has_x_window Veltaro
    page_done() { grep -qx "done" "$work/report" 2>/dev/null; }
    wait_for "end of the stand-in page's calls" page_done
    screenshot window
    grep -q "^FAIL" "$work/report" && fail "the stand-in page saw faults"
    for check in "the asset origin" "navigates to the page" \
        "/index.html: content security policy" "the page is told it runs on Windows" \
        "the page posts on window.chrome.webview" "connect_vpn" "connect_vpn: answered on the UI thread" "vpn_status after connecting" \
        "a forged key is refused" "a built-in command is refused"; do
        grep -qxF "ok $check" "$work/report" || fail "no check: $check"
    done
    grep -qE '^data folder [A-Z]:\\users\\[^\\]+\\AppData\\Local\\sundra\.veltaro\.app$' \
        "$work/report" || fail "the engine's data folder is not LocalAppData's sundra.veltaro.app"
    served=$(grep -c "^ok .*: the built file's bytes$" "$work/report" || true)
    [ "$served" = 4 ] || fail "$served page files served as built, expected 4"
    grep -qxF "veltaro" "$work/records/installed" || fail "the stand-in tunnel is not installed"
    grep -qxF "PrivateKey = standin" "$work/records/last-install.conf" ||
        fail "the installed configuration is not the page's"
    wmctrl -i -c "$(x_window Veltaro)"
    wait_exit
    [ "$status" = 0 ] || fail "exit code $status after closing the window, expected 0"
    left=$(ps -eo args | grep -F "$(basename "$work")" | grep -v grep || true)
    [ -z "$left" ] || fail "processes left: $left"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "$case: ok"
