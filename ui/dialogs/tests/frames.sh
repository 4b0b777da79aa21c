#!/usr/bin/env bash
# Window frames on a real X server with openbox, driven by xdotool over the
# dialog rig (`dialog_rig`) and `frames_demo`:
#  - Alt+F4 on a notice, framed by openbox and with its own drawn caption,
#    gives the closed answer (the rig prints "answer Closed");
#  - the progress window is framed by openbox as the other windows are
#    (`frames-progress.png`); Alt+F4 on it and on frames_demo's sample
#    dialog gives the closed answer, and openbox's minimize makes its
#    WM_STATE Iconic with no answer;
#  - the Options window with "Connection" chosen by Ctrl+Tab: its front row
#    "General ... Remote" open into the page, the back row "Proxy / Socks
#    ... Archives" (`frames-options.png`), then in Persian, mirrored
#    (`frames-options-fa.png`);
#  - the crash report's 620 x 540 form (a stand-in) in 630 x 500 points of
#    the window: both bars and the corner square (`frames-crash-pane.png`).
# Usage: frames.sh [DIALOG_RIG [FRAMES_DEMO]]; without a display it runs itself on a
# display of its own (run_on_a_display). Exit 77: no Xvfb, openbox or xdotool.
set -uo pipefail

rig=${1:-$(dirname "$0")/../../../build/ui/dialogs/dialog_rig}
rig=$(realpath "$rig")
demo=${2:-$(dirname "$0")/../../../build/ui/progress/frames_demo}
demo=$(realpath "$demo")
. "$(dirname "$(realpath "$0")")/../../../testing/shell/x_window_test.sh"
need_tools openbox xdotool xprop import
run_on_a_display "$rig" "$demo"

start_window_test
shots=${FRAMES_SHOTS:-$PWD}

start_openbox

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
alt_f4_answered() {  # log
    xdotool key --window "$dialog" alt+F4 2>/dev/null
    sleep 2
    grep -q "answer Closed" "$1"
}
mkfifo "$work/stdin"
exec 3<>"$work/stdin"

for caption in 0 1; do
    log=$work/notice-$caption.log
    start_rig "$log" "$rig" notice --text "a notice to close" --caption "$caption"
    # A key that comes before the notice takes input is lost on a loaded
    # machine: it is sent again until the answer is there.
    poll alt_f4_answered "$log"
    check "Alt+F4 on a notice (drawn caption $caption) gives the closed answer" "$(grep -c 'answer' "$log")" 1
    kill "$rig_pid" 2>/dev/null
done

# frames_demo's window named $2 (the progress window or the notice).
demo_window() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 | grep .; }

start_demo() {  # log, kind, window name
    local log=$1
    "$demo" "$2" <"$work/stdin" >"$log" 2>"$log.err" &
    demo_pid=$!
    pids+=($!)
    poll grep -q "rig drawn" "$log" || { echo "FAIL: frames_demo never drew"; cat "$log.err"; exit 1; }
    poll demo_window "$demo_pid" "$3" || { echo "FAIL: no window named $3"; exit 1; }
    shown=$polled
    xdotool windowactivate --sync "$shown" 2>/dev/null
}
iconic() { xprop -id "$1" WM_STATE | grep -q Iconic; }

log=$work/progress-close.log
start_demo "$log" progress "big.bin"
framed=$(xprop -id "$shown" _NET_FRAME_EXTENTS | sed 's/.*= //')
check "the progress window has an openbox frame" "$([ "$framed" != "0, 0, 0, 0" ] && [ -n "$framed" ] && echo yes || echo "no: $framed")" yes
sleep 1
import -window root "$shots/frames-progress.png"
xdotool key --window "$shown" alt+F4
poll grep -q "answer" "$log"
check "Alt+F4 on the progress window gives the closed answer" "$(grep 'answer' "$log")" "answer Closed"
kill "$demo_pid" 2>/dev/null

log=$work/progress-minimize.log
start_demo "$log" progress "big.bin"
xdotool windowminimize "$shown"
poll iconic "$shown"
check "openbox's minimize makes the window Iconic" "$(xprop -id "$shown" WM_STATE | sed -n 's/.*window state: //p')" "Iconic"
check "minimizing gives no answer" "$(grep -c 'answer' "$log")" 0
kill "$demo_pid" 2>/dev/null

log=$work/dialog-close.log
start_demo "$log" dialog "Open"
xdotool key --window "$shown" alt+F4
poll grep -q "answer" "$log"
check "Alt+F4 on the sample dialog gives the closed answer" "$(grep 'answer' "$log")" "answer Closed"
kill "$demo_pid" 2>/dev/null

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
