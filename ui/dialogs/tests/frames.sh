#!/usr/bin/env bash
# Window frames on a real X server with openbox, driven by xdotool over the
# dialog rig (`dialog_rig`):
#  - Alt+F4 on a notice, framed by openbox and with its own drawn caption,
#    gives the closed answer (the rig prints "answer Closed");
#  - the Options window with "Connection" chosen by Ctrl+Tab: its front row
#    "General ... Remote" open into the page, the back row "Proxy / Socks
#    ... Archives" (`frames-options.png`), then in Persian, mirrored
#    (`frames-options-fa.png`);
#  - the crash report's 620 x 540 form (a stand-in) in 630 x 450 points of
#    the window: both bars and the corner square (`frames-crash-pane.png`).
# Usage: frames.sh [DIALOG_RIG]; without a display it runs itself under
# xvfb-run. Exit 77: no Xvfb, openbox or xdotool.
set -uo pipefail

rig=${1:-$(dirname "$0")/../../../build/ui/dialogs/dialog_rig}
rig=$(realpath "$rig")
. "$(dirname "$(realpath "$0")")/../../../testing/shell/x_window_test.sh"
need_tools openbox xdotool import
run_on_a_display "$rig"

start_window_test
shots=${FRAMES_SHOTS:-$PWD}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
poll sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# The rig's dialog: its visible window other than the stand-in main one.
dialog_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | while read -r id; do
    [ "$(xdotool getwindowname "$id")" != "Harvel" ] && echo "$id"; done | head -1 | grep .; }

start_rig() {  # log, environment and arguments...
    local log=$1
    shift
    env "$@" <"$work/stdin" >"$log" 2>"$log.err" &
    rig_pid=$!
    pids+=($!)
    poll grep -q "rig drawn" "$log" || { echo "FAIL: the rig never drew"; cat "$log.err"; exit 1; }
    poll dialog_of "$rig_pid" || { echo "FAIL: no dialog window"; exit 1; }
    dialog=$polled
    xdotool windowactivate --sync "$dialog" 2>/dev/null
}
mkfifo "$work/stdin"
exec 3<>"$work/stdin"

for caption in 0 1; do
    log=$work/notice-$caption.log
    start_rig "$log" "$rig" notice --text "a notice to close" --caption "$caption"
    xdotool key --window "$dialog" alt+F4
    poll grep -q "answer Closed" "$log"
    check "Alt+F4 on a notice (drawn caption $caption) gives the closed answer" "$(grep -c 'answer' "$log")" 1
    kill "$rig_pid" 2>/dev/null
done

options() {  # shot, environment...
    local shot=$1
    shift
    log=$work/$shot.log
    start_rig "$log" "$@" "$rig" options
    for _ in 1 2 3 4; do xdotool key --window "$dialog" ctrl+Tab; sleep 0.3; done
    poll grep -q "page 4" "$log"
    check "Ctrl+Tab four times reaches Connection ($shot)" "$(grep -c 'page 4' "$log")" 1
    sleep 1
    import -window root "$shots/$shot.png"
    kill "$rig_pid" 2>/dev/null
}
options frames-options LANGUAGE=en
options frames-options-fa LANGUAGE=fa

log=$work/crash.log
"$rig" crash-pane <"$work/stdin" >"$log" 2>"$log.err" &
rig_pid=$!
pids+=($!)
poll grep -q "rig drawn" "$log"
check "the crash pane's window drew" "$(grep -c 'rig drawn' "$log")" 1
import -window root "$shots/frames-crash-pane.png"
kill "$rig_pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "all passed" || exit 1
