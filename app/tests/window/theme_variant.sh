#!/usr/bin/env bash
# The main window's face and title bar follow the dark-mode settings, on
# Xvfb with openbox: two data folders whose settings differ only in
# `always_dark` (the desktop asks for nothing) show the light palette's
# "window" colour, then the dark one's, and `_GTK_THEME_VARIANT` of the
# window titled "Harvel 0.5.3" reads "light", then "dark". The two
# screenshots are left as theme-light.png and theme-dark.png in
# $THEME_SHOTS (default: the current folder).
# Usage: theme_variant.sh [HARVEL]; without a display it runs itself under
# xvfb-run. Exit 77: no Xvfb, openbox, xdotool, xprop, import or python3.
set -uo pipefail

harvel=${1:-$(dirname "$0")/../../../build/app/harvel}
harvel=$(realpath "$harvel")
. "$(dirname "$(realpath "$0")")/../../../testing/shell/x_window_test.sh"
need_tools openbox xdotool xprop import convert python3
run_on_a_display "$harvel"

start_window_test
shots=${THEME_SHOTS:-$PWD}

stop() {
    kill -TERM "$1"
    local deadline=$((SECONDS + 30))
    while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    wait "$1" 2>/dev/null
}

# The colour of the face on a root screenshot, as "#rrggbb": a point of the
# empty list's area below and right of its message, which fills the middle.
face_colour() {  # window, screenshot
    local x y w h
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
    x=$((X + WIDTH * 85 / 100))
    y=$((Y + HEIGHT * 75 / 100))
    convert "$2" -format "%[hex:p{$x,$y}]" info: | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The classic theme's "window" colour, light and dark.
declare -A wanted=([false]="#f0f0f0" [true]="#393939")
declare -A colour
for dark in false true; do
    data="$work/$dark"
    mkdir -p "$data"
    # A first start writes the settings; the second one reads them changed.
    quiet_data_folder "$data"
    QRV_DATA_DIR="$data" "$harvel" --data "$data" >"$data.first" 2>&1 &
    first=$!
    pids+=("$first")
    poll xdotool search --onlyvisible --name '^Harvel' || { echo "FAIL: no window"; exit 1; }
    stop "$first"
    python3 - "$data/downloads.json" "$dark" <<'PY'
import json, sys
path, dark = sys.argv[1], sys.argv[2] == "true"
with open(path) as f:
    data = json.load(f)
data["settings"]["always_dark"] = dark
data["settings"]["dark_mode_support"] = False
with open(path, "w") as f:
    json.dump(data, f)
PY
    QRV_DATA_DIR="$data" "$harvel" --data "$data" >"$data.out" 2>&1 &
    started=$!
    pids+=("$started")
    poll xdotool search --onlyvisible --name '^Harvel' || { echo "FAIL: no window"; exit 1; }
    window=$(echo "$polled" | head -n1)
    variant=light
    [ "$dark" == true ] && variant=dark
    poll bash -c "xprop -name 'Harvel 0.5.3' _GTK_THEME_VARIANT | grep -q '\"$variant\"'"
    check "title bar variant ($variant)" "$(xprop -name 'Harvel 0.5.3' _GTK_THEME_VARIANT | sed 's/.*= "\(.*\)"/\1/')" "$variant"
    sleep 1
    import -window root "$shots/theme-$variant.png"
    colour[$dark]=$(face_colour "$window" "$shots/theme-$variant.png")
    check "the face ($variant)" "${colour[$dark]}" "${wanted[$dark]}"
    stop "$started"
done
[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
