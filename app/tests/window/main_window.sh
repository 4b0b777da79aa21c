#!/usr/bin/env bash
# The real main window on an X server with openbox, over a fixture data
# folder (12 rows: two downloading from the loopback server, finished ones,
# an Error row; two queues, one synchronising; a user's category), driven
# by xdotool at 1280 × 800:
#   an Alt tap opens Tasks, Alt+V opens View, Right on View opens Tasks;
#   Ctrl+N logs "command AddUrl", a selected row and Delete "command Remove"
#   and "Confirm deletion of downloads" (No keeps the row);
#   the downloading rows' bytes rise between two looks 2 s apart;
#   a double-click on a finished row opens "File Properties", Alt+Enter
#   brings the same one forward; Ctrl+F and F3 open "Find file"; with
#   double_click_open the recording xdg-open on PATH gets its file;
#   a click on "Finished" shows that view, Tab and Down move it on;
#   the splitter dragged to the far right stops at 60 % (768 points);
#   show_download over the channel switches a view hiding the row to All.
# Leaves main-window-*.png (English, then Persian) in $SHOTS (default: the
# current folder).
# Usage: main_window.sh [HARVEL [HTTP_SERVE]]; without a display it runs
# itself under xvfb-run. Exit 77: a tool is missing.
set -uo pipefail

here=$(dirname "$(realpath "$0")")
. "$here/main_window_rig.sh"
main_window_test "${1:-}" "${2:-}"

# A recording xdg-open: the opened paths go to $work/opened.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$@" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"

downloaded() {  # data folder: the bytes of the two downloading rows, summed
    ask "$1" query=list | python3 -c '
import json, sys
rows = json.load(sys.stdin)["downloads"]
print(sum(r.get("downloaded", 0) for r in rows if r.get("file", "").startswith("running")))'
}
shot() { import -window root "$shots/main-window-$1.png"; }
export -f downloaded

data="$work/data"
python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" || { echo "FAIL: no fixture"; exit 1; }
start "$data"

# Two looks 2 s apart: the running rows move on.
poll bash -c "[ \$(downloaded '$data' 2>/dev/null || echo 0) -gt 0 ]" 2>/dev/null
first=$(downloaded "$data")
shot en-1
sleep 2
shot en-2
second=$(downloaded "$data")
check "the running rows go on" "$([ "$second" -gt "$first" ] && echo yes)" "yes"

# Alt, Alt+V, Right.
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool key alt
poll menu_lefts
check "an Alt tap opens Tasks" "$([ "$polled" -lt 60 ] && echo Tasks)" "Tasks"
xdotool key Escape
poll bash -c '! xwininfo -root -tree | grep -q "\"harvel menu"'
# Held as a hand holds it: Alt down for a frame or more before V, so a slow
# frame does not read the whole chord, Alt's release included, at once.
xdotool keydown alt
sleep 0.3
xdotool key v
sleep 0.3
xdotool keyup alt
poll menu_lefts
check "Alt+V opens View" "$([ "$polled" -gt 100 ] && echo View)" "View"
xdotool key Right
sleep 1
poll menu_lefts
check "Right on View opens Tasks" "$([ "$polled" -lt 60 ] && echo Tasks)" "Tasks"
xdotool key Escape
sleep 0.5

# Ctrl+N, then Delete on a selected row (the two running ones selected
# first, with Ctrl, for the look of the status bar and the toolbar).
xdotool key ctrl+n
poll bash -c "[ \"\$(grep -c 'command AddUrl' '$data/logs/qrv.log')\" -ge 1 ]"
check "Ctrl+N" "$(logged "$data" AddUrl)" "1"
close_dialog "Enter new address to download"
click_at 600 "$(row_y 0)"
xdotool keydown ctrl
click_at 600 "$(row_y 1)"
xdotool keyup ctrl
shot en-selected
click_at 600 "$(row_y 9)"
xdotool key Delete
poll bash -c "[ \"\$(grep -c 'command Remove' '$data/logs/qrv.log')\" -ge 1 ]"
check "Delete on a selected row" "$(logged "$data" Remove)" "1"
close_dialog "Confirm deletion of downloads"
check "No keeps the row" "$(ask "$data" query=list | grep -c 'paused-a.bin')" "1"

# A double-click on a finished row: its properties.
xdotool mousemove --window "$window" 600 "$(row_y 2)" click --repeat 2 --delay 80 1
poll bash -c "grep -q 'command Properties' '$data/logs/qrv.log'"
check "a double-click asks for the properties" "$(logged "$data" Properties)" "1"
poll xdotool search --onlyvisible --name '^File Properties$'
xdotool windowactivate --sync "$window" >/dev/null 2>&1
sleep 0.5
xdotool key alt+Return
poll bash -c "[ \"\$(grep -c 'command Properties' '$data/logs/qrv.log')\" -ge 2 ]"
sleep 1
check "asked again, the one window comes forward" "$(xdotool search --onlyvisible --name '^File Properties$' | wc -l)" "1"
close_dialog "File Properties"

# Ctrl+F asks for a file, F3 searches again.
xdotool key ctrl+f
close_dialog "Find file"
xdotool key F3
close_dialog "Find file"

# The tree: Finished (row 10 while All Downloads shows its 8 leaves), then
# a row of the list, Tab (the tree has the keys) and Down (Finished's first leaf).
click_at 60 "$(tree_y 10)"
poll bash -c "[ \"\$(setting '$data' view)\" == '{\"Finished\": null}' ]"
check "Finished is the view" "$(setting "$data" view)" '{"Finished": null}'
shot en-finished
click_at 600 "$(row_y 0)"
xdotool key Tab
sleep 0.5
xdotool key Down
poll bash -c "[ \"\$(setting '$data' view)\" != '{\"Finished\": null}' ]"
check "Tab and Down move the view" "$([ "$(setting "$data" view)" != '{"Finished": null}' ] && echo moved)" "moved"

# The splitter to the far right.
xdotool mousemove --window "$window" 151 400
sleep 0.3
xdotool mousedown 1
for x in 300 600 900 1250; do
    sleep 0.3
    xdotool mousemove --window "$window" "$x" 400
done
sleep 0.5
xdotool mouseup 1
poll bash -c "[ \"\$(setting '$data' categories_width)\" == '768' ]"
check "the splitter stops at 60 %" "$(setting "$data" categories_width)" "768"

# show_download of a row the view hides: the view becomes All.
click_at 60 "$(tree_y 10)"
poll bash -c "[ \"\$(setting '$data' view)\" == '{\"Finished\": null}' ]"
check "show_download answered" "$(ask "$data" "show_download=http://127.0.0.1:$port/paused-b.bin?rate=65536")" "ok"
poll bash -c "[ \"\$(setting '$data' view)\" == '\"All\"' ]"
check "show_download switches to All" "$(setting "$data" view)" '"All"'
shot en-revealed
stop

# With double_click_open the finished row's file goes to the opener.
set_setting "$data" double_click_open true
set_setting "$data" categories_width 143
start "$data"
xdotool mousemove --window "$window" 600 "$(row_y 2)" click --repeat 2 --delay 80 1
poll grep -q 'report.pdf' "$work/opened"
check "double_click_open opens the file" "$(grep -c 'report.pdf' "$work/opened" 2>/dev/null)" "1"
stop

# Persian: the whole window mirrored.
fa="$work/fa"
python3 "$here/main_window_fixture.py" "$harvel" "$fa" "$port" --language fa || { echo "FAIL: no fixture"; exit 1; }
start "$fa"
sleep 2
shot fa
stop

[ "$failures" -eq 0 ] && echo "PASS" || { echo "$failures failed"; exit 1; }
