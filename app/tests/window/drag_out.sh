#!/usr/bin/env bash
# Dragging a finished file out of the real program's "Download complete"
# window (openbox, xdotool) with Shift held, so that it moves:
#   onto PCManFM's window of the folder that is the desktop folder
#   (XDG_DESKTOP_DIR): the file lands there, and the row's `dest` in the
#   list file follows it ("drag out: the file was moved");
#   onto a GTK window (testing/gtk_drop_target.py) that moves it into
#   a folder nobody watches: the row is marked as moved away, and "Open
#   folder" then gives the notice that Harvel couldn't learn where;
#   a drag that Escape ends leaves the file and the row as they were, and
#   the inotify watch it held while it ran is gone.
# Leaves drag-out-pcmanfm.png in $SHOTS (default: the current folder).
# Usage: drag_out.sh [HARVEL [HTTP_SERVE]]; without a display it runs
# itself under xvfb-run. Exit 77: a tool is missing.
set -uo pipefail

here=$(dirname "$(realpath "$0")")
# Debian's own python3 has PyGObject.
gtk_python=/usr/bin/python3
"$gtk_python" -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null || { echo "no PyGObject with GTK 3: skipped"; exit 77; }
. "$here/main_window_rig.sh"
main_window_test "${1:-}" "${2:-}" pcmanfm

# A home of the test's own, whose user folders name a desktop folder of
# the test's own too.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_CACHE_HOME="$work/cache"
desktop="$work/Desktop"
unwatched="$work/unwatched"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$desktop" "$unwatched"
echo "XDG_DESKTOP_DIR=\"$desktop\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"

row_field() {  # data folder, file name, field: that row's stored field as JSON
    python3 -c '
import json, sys
rows = [r for r in json.load(open(sys.argv[1] + "/downloads.json"))["items"] if r["file_name"] == sys.argv[2]]
print(json.dumps(rows[0].get(sys.argv[3])) if rows else "none")' "$@"
}
export -f row_field
inotify_count() { find "/proc/$started/fd" -lname 'anon_inode:inotify' 2>/dev/null | wc -l; }
window_centre() {  # window: its centre on the screen as "x y"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                             /Width:/ {w=$2} /Height:/ {h=$2} END {print int(x + w / 2), int(y + h / 2)}'
}
# "Download complete" for the list's row I, through the row's menu's Open.
open_complete() {
    xdotool mousemove --window "$window" 600 "$(row_y "$1")" click 3
    sleep 1
    xdotool key --delay 120 Down Return
    poll xdotool search --onlyvisible --name '^Download complete$' || { echo "FAIL: no Download complete"; exit 1; }
    dialog=$(echo "$polled" | head -n1)
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    sleep 0.5
}
# Presses the dialog's drag handle and moves the held pointer to X Y in
# steps; the button stays down.
press_and_move() {
    local x0 y0 i
    xdotool mousemove --window "$dialog" 427 197
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    eval "$(xdotool getmouselocation --shell)"
    x0=$X y0=$Y
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x0 + ($1 - x0) * i / 10)) $((y0 + ($2 - y0) * i / 10))
        sleep 0.15
    done
    sleep 0.5
}
drop_with_shift() {  # screen point
    xdotool keydown shift
    press_and_move "$1" "$2"
    xdotool mousemove_relative 2 2
    sleep 0.5
    xdotool mouseup 1
    xdotool keyup shift
}

data="$work/data"
python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" || { echo "FAIL: no fixture"; exit 1; }
start "$data"
# Narrower, so that the drop targets beside it show.
xdotool windowmove "$window" 0 0 windowsize "$window" 860 760
log="$data/logs/qrv.log"

# Onto PCManFM's window of the desktop folder.
pcmanfm --no-desktop "$desktop" >"$work/pcmanfm.log" 2>&1 &
pids+=($!)
poll xdotool search --onlyvisible --class pcmanfm || { echo "FAIL: no PCManFM window"; cat "$work/pcmanfm.log"; exit 1; }
manager=$(echo "$polled" | head -n1)
xdotool windowsize "$manager" 700 500 windowmove "$manager" 880 80
sleep 1
report=$(row_field "$data" report.pdf dest | tr -d '"')
open_complete 2
drop_with_shift $(window_centre "$manager")
poll test -f "$desktop/report.pdf"
check "the file lands in the desktop folder" "$([ -f "$desktop/report.pdf" ] && [ ! -e "$report" ] && echo moved)" "moved"
poll bash -c "[ \"\$(row_field '$data' report.pdf dest)\" == '\"$desktop/report.pdf\"' ]"
check "the row's dest follows the file" "$(row_field "$data" report.pdf dest)" "\"$desktop/report.pdf\""
check "the move is logged" "$(grep -c 'drag out: the file was moved$' "$log")" "1"
xdotool mousemove 1200 700
sleep 1.5
import -window root "$shots/drag-out-pcmanfm.png"
sleep 0.5
xdotool windowactivate --sync "$dialog" key Escape >/dev/null 2>&1
poll bash -c "! xdotool search --onlyvisible --name '^Download complete\$'"

# Escape while the drag runs.
holiday=$(row_field "$data" holiday.mkv dest | tr -d '"')
watches=$(inotify_count)
open_complete 3
press_and_move 700 600
check "the drag holds one watch" "$(inotify_count)" "$((watches + 1))"
xdotool key Escape
sleep 0.5
xdotool mouseup 1
poll bash -c "[ \"\$(find /proc/$started/fd -lname 'anon_inode:inotify' | wc -l)\" == $watches ]"
check "Escape leaves no watch" "$(inotify_count)" "$watches"
check "nor moves the file" "$([ -f "$holiday" ] && echo there)" "there"
check "nor the row" "$(row_field "$data" holiday.mkv dest)" "\"$holiday\""
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
sleep 1
xdotool key Escape
poll bash -c "! xdotool search --onlyvisible --name '^Download complete\$'"

# Onto a window that moves the file where nobody watches.
"$gtk_python" "$here/../../../testing/gtk_drop_target.py" "$unwatched" "drop target" >"$work/target.out" 2>&1 &
pids+=($!)
poll grep -q '^ready' "$work/target.out" || { echo "FAIL: no drop target"; cat "$work/target.out"; exit 1; }
poll xdotool search --onlyvisible --name '^drop target$'
target=$(echo "$polled" | head -n1)
open_complete 4
drop_with_shift $(window_centre "$target")
poll grep -q '^dropped' "$work/target.out"
check "the target took the file" "$([ -f "$unwatched/album.mp3" ] && echo taken)" "taken"
poll bash -c "[ \"\$(row_field '$data' album.mp3 moved_away)\" == true ]"
check "the row is moved away" "$(row_field "$data" album.mp3 moved_away)" "true"
check "where, the log can't say" "$(grep -c "drag out: the file was moved where the shell didn't say" "$log")" "1"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
sleep 1
xdotool mousemove --window "$dialog" 264 167 click 1
check "Open folder gives the notice" "$(poll xdotool search --onlyvisible --name '^Open folder$' && echo shown)" "shown"
import -window root "$shots/drag-out-moved-elsewhere.png"
stop

[ "$failures" -eq 0 ] && echo "drag out: all passed" || { echo "drag out: $failures failed"; exit 1; }
