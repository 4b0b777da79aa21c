#!/usr/bin/env bash
# The download list driven on a real X server with openbox, by xdotool:
# `list_demo` (900 × 600) applies what the list reports to a
# `ListSelection`, as the main window does, and says what it selected.
#  - clicks on rows 2, Shift+6 and Ctrl+4 leave rows 2, 3, 5 and 6
#    selected (`list-selected.png`);
#  - Down three times moves the selection and shows the focus dots
#    (`list-focus.png`); a click hides them;
#  - two wheel notches scroll by six rows (`list-wheel.png`);
#  - over six rows, a drag from below the last row up to row 3 draws the
#    marquee over rows 3–5 and selects them (`list-marquee.png`);
#  - the same in Persian (`list-selected-fa.png`, `list-marquee-fa.png`).
# Usage: list_driven.sh [LIST_DEMO]; without a display it runs itself on a
# display of its own (run_on_a_display). Exit 77: no Xvfb, openbox or xdotool.
set -uo pipefail

demo=${1:-$(dirname "$0")/../../../build/ui/main/tests/list_demo}
demo=$(realpath "$demo")
. "$(dirname "$(realpath "$0")")/../../../testing/shell/x_window_test.sh"
need_tools openbox xdotool xwininfo import
run_on_a_display "$demo"

start_window_test
shots=${LIST_SHOTS:-$PWD}

start_openbox

# Row r's middle in the window: the frame (2), the header (24), 17 a row.
row_y() { echo $((2 + 24 + $1 * 17 + 8)); }
# An x in the first columns, whichever way the interface runs.
row_x=300

start_demo() {  # log file, options...
    local log=$1
    shift
    "$demo" --file "$work/list-$RANDOM.json" "$@" >"$log" 2>"$log.err" &
    demo_pid=$!
    pids+=($!)
    poll grep -q "list drawn" "$log" || { echo "FAIL: the demo never drew"; exit 1; }
    poll xdotool search --onlyvisible --name "^Harvel download list$"
    owner=$(echo "$polled" | head -1)
    xdotool windowactivate --sync "$owner" 2>/dev/null
}

stop_demo() { kill "$demo_pid" 2>/dev/null; wait "$demo_pid" 2>/dev/null; }

click_row() {  # row, keys held...
    local row=$1
    shift
    xdotool mousemove --window "$owner" "$row_x" "$(row_y "$row")"
    sleep 0.2
    for key in "$@"; do xdotool keydown "$key"; done
    xdotool click 1
    for key in "$@"; do xdotool keyup "$key"; done
    sleep 0.6  # never a double-click with the next one
}

said() { grep -q "^$2\$" "$1"; }

selection_and_scroll() {  # language suffix, options...
    local suffix=$1 log=$work/demo$1.log
    shift
    start_demo "$log" "$@"
    # Each click waits until the demo has taken the one before: a slow frame
    # that read two clicks together could take them for a double-click.
    click_row 2
    poll said "$log" "selected 2"
    click_row 6 shift
    poll said "$log" "selected 2,3,4,5,6"
    click_row 4 ctrl
    poll said "$log" "selected 2,3,5,6"
    check "rows 2, Shift+6 and Ctrl+4 select 2, 3, 5 and 6$suffix" "$(said "$log" "selected 2,3,5,6" && echo yes)" yes
    sleep 0.5
    import -window root "$shots/list-selected$suffix.png"
    [ -n "$suffix" ] && { stop_demo; return; }

    # One key a frame: keys that a slow frame reads together move once.
    for row in 5 6 7; do
        xdotool key Down
        poll said "$log" "selected $row"
    done
    check "three Downs from row 4 select row 7" "$(said "$log" "selected 7" && echo yes)" yes
    sleep 0.5
    import -window root "$shots/list-focus.png"
    click_row 1
    poll said "$log" "selected 1"
    check "a click selects row 1" "$(said "$log" "selected 1" && echo yes)" yes

    xdotool mousemove --window "$owner" "$row_x" "$(row_y 10)"
    sleep 0.2
    xdotool click 5
    sleep 0.2
    xdotool click 5
    poll said "$log" "first row 6"
    check "two wheel notches scroll six rows" "$(said "$log" "first row 6" && echo yes)" yes
    sleep 0.5
    import -window root "$shots/list-wheel.png"
    stop_demo
}

marquee() {  # language suffix, options...
    local suffix=$1 log=$work/marquee$1.log
    shift
    start_demo "$log" --rows 7 "$@"
    xdotool mousemove --window "$owner" 200 "$(row_y 9)"
    sleep 0.2
    xdotool mousedown 1
    for row in 8 7 6 5 4 3; do
        xdotool mousemove --window "$owner" $((560 - row * 40)) "$(row_y "$row")"
        sleep 0.1
    done
    poll said "$log" "selected 3,4,5"
    check "the marquee over rows 3-5 selects them$suffix" "$(said "$log" "selected 3,4,5" && echo yes)" yes
    sleep 0.5
    import -window root "$shots/list-marquee$suffix.png"
    xdotool mouseup 1
    stop_demo
}

selection_and_scroll ""
marquee ""
selection_and_scroll "-fa" --lang fa
marquee "-fa" --lang fa
exit $((failures > 0))
