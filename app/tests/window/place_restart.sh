#!/usr/bin/env bash
# The main window's place survives a restart, on a real X server with
# openbox: `harvel --data D` is moved to (100, 80) and sized 900 × 600 by
# xdotool, ended by SIGTERM (the desktop's sign-out), and the list's
# settings then hold `window` = [100, 80, 900, 600]; a second start opens
# at that place. Under QRV_OFFSCREEN=1 no `window` is written.
# Usage: place_restart.sh [HARVEL]; without a display it runs itself under
# xvfb-run. Exit 77: no Xvfb, openbox, xdotool or python3.
set -uo pipefail

harvel=${1:-$(dirname "$0")/../../../build/app/harvel}
harvel=$(realpath "$harvel")
. "$(dirname "$(realpath "$0")")/../../../testing/shell/x_window_test.sh"
need_tools openbox xdotool xwininfo python3
run_on_a_display "$harvel"

start_window_test

# The `window` setting of a data folder's list, as "x y w h", or "none".
saved_place() {
    python3 - "$1/downloads.json" <<'PY'
import json, sys
try:
    with open(sys.argv[1]) as f:
        place = json.load(f).get("settings", {}).get("window")
except (OSError, ValueError):
    sys.exit(1)
print(" ".join(map(str, place)) if place else "none")
PY
}

# A window's corner on the screen, where xdotool put it (GLFW's windows
# ask for static gravity: openbox draws its frame around that corner).
corner() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

start() {  # data folder, extra environment
    local data=$1
    shift
    quiet_data_folder "$data"
    env "$@" "$harvel" --data "$data" >"$data.out" 2>&1 &
    started=$!
    pids+=("$started")
    poll xdotool search --onlyvisible --name '^Harvel' || { echo "FAIL: no window"; cat "$data.out"; exit 1; }
    window=$(echo "$polled" | head -n1)
}

stop() {  # pid
    kill -TERM "$1"
    local deadline=$((SECONDS + 30))
    while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    wait "$1" 2>/dev/null
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

data="$work/placed"
mkdir -p "$data"
start "$data" QRV_DATA_DIR="$data"
xdotool windowmove "$window" 100 80 windowsize "$window" 900 600
# The frames after the move remember it; the list is saved within a second.
poll bash -c "[ \"\$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[\"settings\"].get(\"window\"))' '$data/downloads.json')\" == '[100, 80, 900, 600]' ]"
stop "$started"
check "saved place" "$(saved_place "$data")" "100 80 900 600"

start "$data" QRV_DATA_DIR="$data"
poll bash -c "[ \"\$(xwininfo -id $window | awk '/Width/ {w=\$2} /Height/ {h=\$2} END {print w, h}')\" == '900 600' ]"
check "second start's size" "$(xwininfo -id "$window" | awk '/Width/ {w=$2} /Height/ {h=$2} END {print w, h}')" "900 600"
check "second start's place" "$(corner "$window")" "100 80"
stop "$started"

hidden="$work/offscreen"
mkdir -p "$hidden"
start "$hidden" QRV_OFFSCREEN=1 QRV_DATA_DIR="$hidden"
xdotool windowmove "$window" 100 80 windowsize "$window" 900 600
sleep 2
stop "$started"
check "off-screen place" "$(saved_place "$hidden")" "none"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
