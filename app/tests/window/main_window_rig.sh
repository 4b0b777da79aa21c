# Sourced by the main window's Xvfb tests after start_window_test: the
# real harvel started on a data folder and sized to 1280 x 800, its list
# file's settings read and written, the automation channel asked, the
# logged commands counted, the menu windows found, and the window-relative
# points of the list's and the tree's rows.
#
#   main_window_test HARVEL SERVE TOOL...
#                               the programs ($harvel, $serve; the build's
#                               when empty), $shots, the tools needed, the
#                               run on a display, the test's work folder,
#                               openbox and the loopback server
#   start_openbox_and_server    openbox, and the loopback server of the
#                               fixture's two downloading rows ($port)
#   start DATA / stop           the program ($started, $window)
#   setting DATA NAME           a setting's JSON in the list file
#   set_setting DATA NAME JSON  (while the program is not running)
#   ask DATA key=value...       the automation channel's answer line
#   logged DATA COMMAND         how often "command COMMAND" was logged
#   menu_lefts                  the leftmost menu window's left edge
#   close_dialog TITLE          closes that dialog, keys back to $window
#   row_y I / tree_y I          the list's and the tree's rows (0 first)
#   click_at X Y                a click in the window
# Needs $harvel, $serve and $work (the recording xdg-open goes in $work/bin).

main_window_test() {
    local build="$here/../../../build"
    harvel=$(realpath "${1:-$build/app/harvel}")
    serve=$(realpath "${2:-$build/testing/http_serve}")
    shift 2
    shots=$(realpath "${SHOTS:-.}")
    . "$here/../../../testing/shell/x_window_test.sh"
    need_tools openbox xdotool xwininfo import python3 "$@"
    run_on_a_display "$harvel" "$serve"
    start_window_test
    export PYTHONPATH="$here/../../../testing/python${PYTHONPATH:+:$PYTHONPATH}"
    start_openbox_and_server
}

start_openbox_and_server() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
    # The server ends with its input.
    mkfifo "$work/serve.in"
    "$serve" /running-one.bin=67108864 /running-two.bin=67108864 <"$work/serve.in" >"$work/serve.out" 2>&1 &
    pids+=($!)
    exec 9>"$work/serve.in"
    poll grep -q '^port ' "$work/serve.out" || { echo "FAIL: no server"; exit 1; }
    port=$(awk '/^port/ {print $2}' "$work/serve.out")
}

setting() {  # data folder, setting name: its JSON in the list file
    python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))["settings"].get(sys.argv[2])))' \
        "$1/downloads.json" "$2"
}
set_setting() {  # data folder, name, JSON value
    python3 - "$1/downloads.json" "$2" "$3" <<'PY'
import json, sys
path, name, value = sys.argv[1:]
stored = json.load(open(path))
stored["settings"][name] = json.loads(value)
json.dump(stored, open(path, "w"), indent=2)
PY
}
ask() {  # data folder, request JSON members as key=value: the answer line
    python3 - "$@" <<'PY'
import json, sys
from harvel_instance import Instance
peer = Instance.__new__(Instance)
peer.endpoint = json.load(open(sys.argv[1] + "/ipc.json"))
members = dict(item.split("=", 1) for item in sys.argv[2:])
print(peer.ask(**members).strip())
PY
}
logged() { grep -c "command $2\$" "$1/logs/qrv.log" 2>/dev/null; }

start() {  # data folder
    quiet_data_folder "$1"
    env PATH="$work/bin:$PATH" QRV_DATA_DIR="$1" "$harvel" --data "$1" >"$1.out" 2>&1 &
    started=$!
    pids+=("$started")
    poll xdotool search --onlyvisible --name '^Harvel [0-9]' || { echo "FAIL: no window"; cat "$1.out"; exit 1; }
    window=$(echo "$polled" | head -n1)
    xdotool windowsize "$window" 1280 800 windowmove "$window" 40 40
    poll bash -c "[ \"\$(xwininfo -id $window | awk '/Width/ {w=\$2} /Height/ {h=\$2} END {print w, h}')\" == '1280 800' ]"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    sleep 1
}
stop() {
    kill -TERM "$started"
    local deadline=$((SECONDS + 30))
    while kill -0 "$started" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    wait "$started" 2>/dev/null
}
# The menu windows' left edges on the screen.
menu_lefts() {
    local left
    left=$(xwininfo -root -tree | awk '/"harvel menu [0-9]"/ {split($NF, at, "+"); print at[2]}' | sort -n | head -n1)
    [ -n "$left" ] && echo "$left"
}
# Closes the dialog titled exactly $1 once it shows, and gives the main
# window the keys again.
close_dialog() {
    poll xdotool search --onlyvisible --name "^$1\$" || { echo "FAIL: no window \"$1\""; failures=$((failures + 1)); return; }
    xdotool windowactivate --sync "$(echo "$polled" | head -n1)" key Escape >/dev/null 2>&1
    poll bash -c "! xdotool search --onlyvisible --name '^$1\$'"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    sleep 0.5
}
# Window-relative points: the list's row i (0 first), the tree's rows.
row_y() { echo $((125 + 17 * $1)); }
tree_y() { echo $((117 + 16 * $1)); }
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
export -f setting ask menu_lefts
