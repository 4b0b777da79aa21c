#!/usr/bin/env bash
# The drop target of the real harvel on an X server with openbox, over the
# main window's fixture data folder, driven by xdotool at 1280 × 800:
#   Tasks > "Show drop target" shows "Harvel drop target" above other
#   windows without a taskbar entry (_NET_WM_STATE), 56 × 56, 90 points in
#   from the main window's top-right corner;
#   dragged, it moves, and its new place is in downloads.json once the
#   settings are next saved;
#   a right-click maps "harvel menu 0" with its four entries, and "Hide
#   drop target" unmaps it;
# then the drags of real sources onto drop_demo's two windows
# (ui/droptarget/tests/drags_test.py) and the headless tables of the drop
# target, when the built programs are there.
# Leaves drop-target-*.png in $SHOTS (default: the current folder).
# Usage: [DROP_DEMO=PATH|none] drop_target.sh [HARVEL [HTTP_SERVE]]; the
# build's drop_demo by default, "none" leaves the drags and the tables out
# (ctest runs them on their own); without a display it runs itself under
# xvfb-run. Exit 77: a tool is missing.
set -uo pipefail

here=$(dirname "$(realpath "$0")")
. "$here/main_window_rig.sh"
demo=${DROP_DEMO:-$here/../../../build/ui/droptarget/drop_demo}
main_window_test "${1:-}" "${2:-}" xprop
build=$(dirname "$(dirname "$harvel")")

shot() { import -window root "$shots/drop-target-$1.png"; }
geometry() {  # window id: "x y width height" of its client area
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                             /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
target_id() { xdotool search --onlyvisible --name '^Harvel drop target$' | head -n1 | grep .; }
no_target() { ! xdotool search --onlyvisible --name '^Harvel drop target$' >/dev/null; }
menu_level() { xdotool search --onlyvisible --name '^harvel menu 0$' | head -n1 | grep .; }
export -f target_id no_target menu_level geometry

data="$work/data"
python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" || { echo "FAIL: no fixture"; exit 1; }
start "$data"

# Tasks > "Show drop target" by its access key.
xdotool keydown alt; sleep 0.3; xdotool key t; sleep 0.3; xdotool keyup alt
sleep 0.5
xdotool key d
poll target_id || { echo "FAIL: no drop target"; exit 1; }
target=$polled
states=$(xprop -id "$target" _NET_WM_STATE)
check "the drop target stays above" "$(grep -c _NET_WM_STATE_ABOVE <<<"$states")" "1"
check "the drop target has no taskbar entry" "$(grep -c _NET_WM_STATE_SKIP_TASKBAR <<<"$states")" "1"
read -r mx my mw mh < <(geometry "$window")
read -r tx ty tw th < <(geometry "$target")
check "the drop target is 56 x 56" "$tw $th" "56 56"
check "the drop target shows 90 in from the main window's top-right corner" "$tx $ty" "$((mx + mw - 90)) $((my + 90))"
shot shown

# Dragged by the pointer: the window manager moves it.
xdotool mousemove $((tx + 28)) $((ty + 28)); sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((tx + 28 - 12 * step)) $((ty + 28 + 10 * step)); sleep 0.05; done
sleep 0.3
xdotool mouseup 1
poll bash -c "[ \"\$(geometry $target | cut -d' ' -f1)\" != '$tx' ]"
read -r nx ny _ _ < <(geometry "$target")
# The window manager takes over once the drag is seen: left and down, by less than the pointer.
check "the drag moved the drop target left and down" "$((nx < tx - 60 && ny > ty + 50))" "1"
poll bash -c "[ \"\$(setting '$data' drop_target_pos)\" == '[$nx, $ny]' ]"
check "its new place is saved" "$(setting "$data" drop_target_pos)" "[$nx, $ny]"

# Its own menu, then "Hide drop target".
sleep 1
xdotool mousemove $((nx + 10)) $((ny + 12))
sleep 0.5
xdotool click 3
poll menu_level || { echo "FAIL: no drop target menu"; failures=$((failures + 1)); }
read -r lx ly lw lh < <(geometry "$(menu_level)")
check "the drop target's menu has its four entries" "$lh" "$((6 + 22 * 3 + 9))"
shot menu
# "Hide drop target": two entries and the line above it.
xdotool mousemove $((lx + lw / 3)) $((ly + 3 + 22 * 2 + 9 + 11)); sleep 0.4; xdotool click 1
poll no_target
check "Hide drop target unmaps it" "$(no_target && echo hidden)" "hidden"
poll bash -c "[ \"\$(setting '$data' drop_target)\" == 'false' ]"
check "the setting is off" "$(setting "$data" drop_target)" "false"
stop

# The drags of real sources and the headless tables.
[ "$demo" == none ] && { [ "$failures" -eq 0 ] && echo "PASS" || { echo "$failures failed"; exit 1; }; exit 0; }
if [ -x "$demo" ]; then
    SHOTS="$shots" PYTHONPATH="$here/../../../testing/python" python3 "$here/../../../ui/droptarget/tests/drags_test.py" "$demo" ||
        failures=$((failures + 1))
fi
for tables in "$build/app/app_tests --gtest_filter=DropTarget.*" "$build/ui/droptarget/ui_droptarget_tests"; do
    set -- $tables
    [ -x "$1" ] && { env -u DISPLAY "$@" >"$work/tables.log" 2>&1 || { cat "$work/tables.log"; failures=$((failures + 1)); }; }
done

[ "$failures" -eq 0 ] && echo "PASS" || { echo "$failures failed"; exit 1; }
