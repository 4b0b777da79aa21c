#!/usr/bin/env bash
# Menus that open, on a real X server with openbox, driven by xdotool:
# `menu_demo` (900 × 500) near the screen's right and bottom edges.
#  - a right-click near its bottom-right corner shows "harvel menu 0" above
#    and left of the point, override-redirect (no openbox frame), while the
#    demo stays the active window;
#  - higher up, hovering the submenu row maps "harvel menu 1" past the
#    demo's right edge (the screenshot `menus-open.png`, then in Persian
#    `menus-open-fa.png`);
#  - Down, Right, Enter chooses and the demo prints the command, as a
#    click on a row does;
#  - a press in the demo outside the menu closes both levels and does not
#    open the menu again; activating another program's window (xlogo)
#    closes them.
# Usage: menus_open.sh [MENU_DEMO]; without a display it runs itself on a
# display of its own (run_on_a_display). Exit 77: no Xvfb, openbox or xdotool.
set -uo pipefail

demo=${1:-$(dirname "$0")/../../../build/ui/main/tests/menu_demo}
demo=$(realpath "$demo")
. "$(dirname "$(realpath "$0")")/../../../testing/shell/x_window_test.sh"
need_tools openbox xdotool xwininfo xlogo import
run_on_a_display "$demo"

start_window_test
shots=${MENU_SHOTS:-$PWD}

start_openbox

# A mapped level's window id, and its geometry "x y width height".
level_id() { xdotool search --onlyvisible --name "^harvel menu $1\$" 2>/dev/null | head -1 | grep .; }
level() {
    local id
    id=$(level_id "$1") || return 1
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                             /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
no_level() { ! level "$1" >/dev/null; }

start_demo() {  # log file, options...
    local log=$1
    shift
    "$demo" "$@" >"$log" 2>"$log.err" &
    demo_pid=$!
    pids+=($!)
    poll grep -q "menu drawn" "$log" || { echo "FAIL: the demo never drew"; exit 1; }
    poll xdotool search --onlyvisible --name "^Harvel menus$"
    owner=$(echo "$polled" | head -1)
    xdotool windowmove --sync "$owner" 560 430
    poll sh -c "xwininfo -id $owner | grep -q 'Absolute upper-left X:  *560'"
}

lines_of() { grep -c "$2" "$1"; }

# The demo's client origin on the screen.
origin() {
    xwininfo -id "$owner" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

english() {
    local log=$work/demo.log
    start_demo "$log"
    read -r ox oy <<<"$(origin)"

    # Near the bottom-right corner: above and left of the point.
    xdotool mousemove --window "$owner" 880 480 click 3
    poll level 0 || { check "harvel menu 0 is mapped" no yes; return; }
    read -r mx my mw mh <<<"$polled"
    local px=$((ox + 880)) py=$((oy + 480))
    check "menu 0 ends left of the point" "$((mx + mw <= px))" 1
    check "menu 0 ends above the point" "$((my + mh <= py))" 1
    local id
    id=$(level_id 0)
    check "menu 0 is override-redirect (no openbox frame)" \
        "$(xwininfo -all -id "$id" | grep -c 'Override Redirect State: yes')" 1
    check "the demo is still the active window" "$(xdotool getactivewindow)" "$owner"
    xdotool key Escape
    poll no_level 0
    check "Escape closes the menu" "$(no_level 0 && echo closed)" closed

    # Higher up: the submenu opens past the demo's right edge.
    xdotool mousemove --window "$owner" 700 150 click 3
    poll level 0 || { check "harvel menu 0 is mapped again" no yes; return; }
    read -r mx my mw mh <<<"$polled"
    xdotool mousemove "$((mx + 40))" "$((my + 14))"
    poll level 1 || { check "hovering the submenu row maps harvel menu 1" no yes; return; }
    read -r sx sy sw sh <<<"$polled"
    check "the submenu reaches past the demo's right edge" "$((sx + sw > ox + 900))" 1
    sleep 0.5
    import -window root "$shots/menus-open.png"

    # Another submenu row takes the submenu's window along at once.
    xdotool mousemove "$((mx + 40))" "$((my + 3 + 22 + 11))"
    poll sh -c "xwininfo -id $(level_id 1) | grep -q 'Absolute upper-left Y:  *$((sy + 22))\$'"
    check "the submenu follows the Priority row" "$(level 1 | cut -d' ' -f2)" "$((sy + 22))"

    # The keyboard: Down lights the submenu row, Right opens it, Enter chooses Fast.
    xdotool mousemove "$((mx + mw / 2))" "$((my + mh + 40))"
    xdotool key Down Right Return
    poll grep -q "chosen 11" "$log"
    check "Down, Right, Enter chooses the submenu's first row" "$(grep -c 'chosen 11' "$log")" 1
    poll no_level 0

    # A click on a row chooses it on the release; the demo keeps the focus.
    xdotool mousemove --window "$owner" 700 150 click 3
    poll level 0 && read -r mx my mw mh <<<"$polled"
    xdotool mousemove "$((mx + 40))" "$((my + 3 + 22 + 22 + 9 + 11))" click 1
    poll grep -q "chosen 1$" "$log"
    check "a click on Open chooses it" "$(grep -c 'chosen 1$' "$log")" 1
    check "the demo is still the active window after the click" "$(xdotool getactivewindow)" "$owner"
    poll no_level 0

    # A press outside closes both levels and opens nothing.
    xdotool mousemove --window "$owner" 700 150 click 3
    poll level 0 && read -r mx my mw mh <<<"$polled"
    xdotool mousemove "$((mx + 40))" "$((my + 14))"
    poll level 1
    local opened
    opened=$(lines_of "$log" "opened context")
    xdotool mousemove --window "$owner" 100 450 click 3
    poll no_level 0
    check "a press outside closes the menu" "$(no_level 0 && no_level 1 && echo closed)" closed
    sleep 1
    check "the closing press does not open it again" "$(lines_of "$log" "opened context")" "$opened"
    check "the demo said dismissed" "$(lines_of "$log" dismissed)" 2

    # Another program in front closes the menu.
    xlogo -geometry 200x200+20+20 >/dev/null 2>&1 &
    pids+=($!)
    poll xdotool search --onlyvisible --name "^xlogo$"
    local logo
    logo=$(echo "$polled" | head -1)
    xdotool windowactivate --sync "$owner"
    xdotool mousemove --window "$owner" 700 150 click 3
    poll level 0
    xdotool windowactivate "$logo"
    poll no_level 0
    check "activating xlogo closes the menu" "$(no_level 0 && echo closed)" closed
    kill "${pids[-1]}" 2>/dev/null
}

persian() {
    local log=$work/demo-fa.log
    start_demo "$log" --lang fa
    xdotool mousemove --window "$owner" 400 150 click 3
    poll level 0 || { check "the Persian menu is mapped" no yes; return; }
    read -r mx my mw mh <<<"$polled"
    read -r ox oy <<<"$(origin)"
    check "in Persian the menu grows to the left of the point" "$((mx + mw <= ox + 400))" 1
    xdotool mousemove "$((mx + mw - 40))" "$((my + 14))"
    poll level 1 || { check "the Persian submenu is mapped" no yes; return; }
    read -r sx sy sw sh <<<"$polled"
    check "in Persian the submenu opens on the menu's left" "$((sx < mx))" 1
    sleep 0.5
    import -window root "$shots/menus-open-fa.png"
}

english
kill "$demo_pid" 2>/dev/null
persian
[ $failures -eq 0 ] && echo "all checks passed" && exit 0
exit 1
