#!/usr/bin/env bash
# The running program follows pywal: with the theme "pywal" chosen, the
# main window's face takes the colours of pywal's colors.json, and when
# the file is written again with other colours the face changes (the look
# watch checks every 2 s; the poll allows far more on a loaded machine).
# Pixel probes of `import -window root` on Xvfb with openbox.
# Usage: pywal_window.sh HARVEL; exit 77 without the tools.
set -uo pipefail

harvel=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../../../../testing/shell/x_window_test.sh"
need_tools openbox xdotool import convert
run_on_a_display "$harvel"

start_window_test

middle_colour() {  # window, screenshot
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
    convert "$2" -format "%[hex:p{$((X + WIDTH / 2)),$((Y + HEIGHT / 2))}]" info: | cut -c1-6 | tr 'A-F' 'a-f'
}

write_colours() {  # background
    cat >"$work/wal/colors.json.new" <<JSON
{"wallpaper": "/home/someone/sea.jpg",
 "special": {"background": "$1", "foreground": "#101010"},
 "colors": {"color1": "#a00000", "color2": "#006000", "color3": "#705000", "color4": "#0030a0"}}
JSON
    mv "$work/wal/colors.json.new" "$work/wal/colors.json"
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/wal" "$work/data"
quiet_data_folder "$work/data"
write_colours "#f4e8c8"
PYWAL_CACHE_DIR="$work/wal" QRV_THEME=pywal QRV_DATA_DIR="$work/data" "$harvel" --data "$work/data" \
    >"$work/harvel.out" 2>&1 &
pids+=($!)
poll xdotool search --onlyvisible --name '^Harvel' || { echo "FAIL: no window"; cat "$work/harvel.out"; exit 1; }
window=$(echo "$polled" | head -n1)
sleep 2
import -window root "$work/before.png"
before=$(middle_colour "$window" "$work/before.png")
check "the face is not the classic look's" "$([ "$before" != f0f0f0 ] && echo yes || echo "no ($before)")" yes

# A later modification time than the first file's, whatever the clock's grain.
sleep 1.1
write_colours "#c8e0f4"
changed=no
for _ in $(seq 1 60); do
    sleep 0.5
    import -window root "$work/after.png"
    after=$(middle_colour "$window" "$work/after.png")
    if [ "$after" != "$before" ]; then changed=yes; break; fi
done
check "the face follows the new colours ($before, then ${after:-})" "$changed" yes
[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
