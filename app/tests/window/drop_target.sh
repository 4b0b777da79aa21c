#!/usr/bin/env bash
# The drop target of the real harvel on an X server with openbox, over the
# main window's fixture data folder, driven by xdotool at 1280 × 800:
#   Tasks > "Show drop target" shows "Harvel drop target" above other
#   windows without a taskbar entry (_NET_WM_STATE), 56 × 56, 90 points in
#   from the main window's top-right corner;
#   dragged, it moves, and its new place is in downloads.json once the
#   settings are next saved;
#   a link dragged onto it by xdotool from a real GTK 3 source
#   (testing/drag/gtk_drag_source.py, text/uri-list and text/plain) shows
#   the hover look ("highlight.hot" fill, "accent" edge) while over it,
#   then the normal look, and becomes a new row of downloads.json that
#   downloads from a loopback server;
#   a right-click maps "harvel menu 0" with its four entries, and "Hide
#   drop target" unmaps it;
#   a run with QRV_OFFSCREEN=1 and QRV_TEST_DROP set logs "test drop: LINK
#   (effect 1)" once, and the link becomes a row;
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
pixel() {  # shot x y: "#rrggbb"
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- | od -An -tx1 | tr -d ' \n' | sed 's/^/#/'
}
row_status() {  # data folder, address: the status of the row downloading it
    python3 -c 'import json, sys
rows = [r for r in json.load(open(sys.argv[1]))["items"] if r.get("url") == sys.argv[2]]
print(" ".join(r.get("status", "") for r in rows))' "$1/downloads.json" "$2"
}
gtk_python() {  # the python that has GTK 3 bindings, for the drag source
    local python
    for python in python3 /usr/bin/python3; do
        "$python" -c "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk" 2>/dev/null &&
            { echo "$python"; return 0; }
    done
    return 1
}
target_id() { xdotool search --onlyvisible --name '^Harvel drop target$' | head -n1 | grep .; }
no_target() { ! xdotool search --onlyvisible --name '^Harvel drop target$' >/dev/null; }
menu_level() { xdotool search --onlyvisible --name '^harvel menu 0$' | head -n1 | grep .; }
export -f target_id no_target menu_level geometry row_status pixel

# The dropped links' own server, ended with its input.
mkfifo "$work/drops.in"
"$serve" /dropped.bin=1048576 /test-drop.bin=1048576 <"$work/drops.in" >"$work/drops.out" 2>&1 &
pids+=($!)
exec 8>"$work/drops.in"
poll grep -q '^port ' "$work/drops.out" || { echo "FAIL: no server for the drops"; exit 1; }
drops_port=$(awk '/^port/ {print $2}' "$work/drops.out")

data="$work/data"
python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" || { echo "FAIL: no fixture"; exit 1; }
# The dropped links' files stay in the test's folder.
mkdir -p "$work/drops"
set_setting "$data" category_dirs "[[\"General\", \"$work/drops\"]]"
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

# A link dragged from a real GTK 3 program: the hover look, then a new row.
if python=$(gtk_python); then
    link="http://127.0.0.1:$drops_port/dropped.bin"
    sx=1380; sy=100
    offer="[{\"type\": \"text/uri-list\", \"text\": \"$link\\r\\n\"}, {\"type\": \"text/plain\", \"text\": \"$link\"}]"
    "$python" "$here/../../../testing/drag/gtk_drag_source.py" "$sx" "$sy" "$offer" >"$work/source.out" 2>&1 &
    source_pid=$!
    pids+=("$source_pid")
    poll grep -q "source ready" "$work/source.out" || { echo "FAIL: no drag source"; cat "$work/source.out"; exit 1; }
    poll xdotool search --onlyvisible --name '^drag source$'
    sleep 0.5
    shot before-drag
    normal_fill=$(pixel "$shots/drop-target-before-drag.png" $((nx + 4)) $((ny + 4)))
    normal_edge=$(pixel "$shots/drop-target-before-drag.png" "$nx" $((ny + 28)))
    xdotool mousemove $((sx + 100)) $((sy + 50)); sleep 0.3
    xdotool mousedown 1
    for step in $(seq 1 20); do
        xdotool mousemove $((sx + 100 + (nx + 28 - sx - 100) * step / 20)) $((sy + 50 + (ny + 28 - sy - 50) * step / 20))
        sleep 0.04
    done
    for wiggle in 2 -2 0; do xdotool mousemove $((nx + 28 + wiggle)) $((ny + 28)); sleep 0.1; done
    hovered() {
        import -window root "$shots/drop-target-drag-over.png"
        [ "$(pixel "$shots/drop-target-drag-over.png" $((nx + 4)) $((ny + 4)))" != "$normal_fill" ]
    }
    poll hovered
    hot_fill=$(pixel "$shots/drop-target-drag-over.png" $((nx + 4)) $((ny + 4)))
    hot_edge=$(pixel "$shots/drop-target-drag-over.png" "$nx" $((ny + 28)))
    check "the hover look's fill while a drag is over it" "$([ "$hot_fill" != "$normal_fill" ] && echo changed)" "changed"
    check "the hover look's edge while a drag is over it" "$([ "$hot_edge" != "$normal_edge" ] && echo changed)" "changed"
    xdotool mouseup 1
    poll grep -q "drag end 2" "$work/source.out"
    check "the source saw the drop taken as a copy" "$(grep -c "drag end 2" "$work/source.out")" "1"
    poll bash -c "[ -n \"\$(row_status '$data' '$link')\" ]"
    check "the dropped link is a new row" "$(row_status "$data" "$link" | wc -w)" "1"
    poll bash -c "[ \"\$(row_status '$data' '$link')\" == Complete ]"
    check "the new row downloads" "$(row_status "$data" "$link")" "Complete"
    check "its file is in the General folder" "$(stat -c %s "$work/drops/dropped.bin" 2>/dev/null)" "1048576"
    after_drop() {
        import -window root "$shots/drop-target-dropped.png"
        [ "$(pixel "$shots/drop-target-dropped.png" $((nx + 4)) $((ny + 4)))" == "$normal_fill" ]
    }
    poll after_drop
    check "the normal look after the drop" "$(pixel "$shots/drop-target-dropped.png" "$nx" $((ny + 28)))" "$normal_edge"
    kill "$source_pid" 2>/dev/null
else
    echo "skipped: the drag from a GTK 3 program (no python3-gi with GTK 3)"
fi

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

# The off-screen run's test drop: logged once with its effect, and a row.
test_link="http://127.0.0.1:$drops_port/test-drop.bin"
set_setting "$data" drop_target true
env QRV_OFFSCREEN=1 QRV_TEST_DROP="$test_link" QRV_DATA_DIR="$data" "$harvel" --data "$data" >"$data.offscreen.out" 2>&1 &
started=$!
pids+=("$started")
poll grep -qF "test drop: $test_link (effect 1)" "$data/logs/qrv.log" || cat "$data.offscreen.out"
poll bash -c "[ -n \"\$(row_status '$data' '$test_link')\" ]"
check "the test drop's link is a new row" "$(row_status "$data" "$test_link" | wc -w)" "1"
sleep 1
check "the test drop is logged once with its effect" "$(grep -cF "test drop: $test_link (effect 1)" "$data/logs/qrv.log")" "1"
check "no warning of a foreign drop target" "$(grep -c 'holds no drop target of ours' "$data/logs/qrv.log")" "0"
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
