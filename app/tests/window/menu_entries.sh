#!/usr/bin/env bash
# The real harvel's menus on an X server with openbox, over the main
# window's fixture data folder (a theme file in its themes folder, the
# Queues branch open), driven by xdotool at 1280 × 800:
#   Alt+T, Alt+F, Alt+D and Alt+V open menus as tall as their entries;
#   with nothing selected File's "Stop Download" does nothing, with a
#   running row selected it stops that row, and Remove stays off for it;
#   a finished row's menu shows it complete, a running row's "Open" does
#   nothing and its "Stop Download" stops it;
#   the list background's "Select all" and "Arrange files" > "By File
#   Name" are commands, as is the header menu's Size column, while its
#   file name column is off;
#   a tree queue's menu starts the synchronising queue and keeps
#   "Delete" off for the two built-in queues;
#   View > Theme lists Classic, the themes folder's file and the two
#   folder entries; choosing the file makes it the theme in the list file;
#   View's "Hide categories" hides the tree.
# Leaves menu-entries-*.png (English, then Persian: File, Downloads, View
# with Theme, a row's menu) in $SHOTS (default: the current folder).
# Usage: menu_entries.sh [HARVEL [HTTP_SERVE]]; without a display it runs
# itself under xvfb-run. Exit 77: a tool is missing.
set -uo pipefail

here=$(dirname "$(realpath "$0")")
. "$here/main_window_rig.sh"
main_window_test "${1:-}" "${2:-}"

shot() { import -window root "$shots/menu-entries-$1.png"; }

# A menu level's window as "x y width height": the level windows shown,
# from the left (a submenu opens right of its menu in English).
level() {
    local id
    for id in $(xdotool search --onlyvisible --name '^harvel menu [0-9]+$' 2>/dev/null); do
        xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                                 /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
    done | sort -n | sed -n "$(($1 + 1))p" | grep .
}
no_menu() { ! xwininfo -root -tree | grep -q '"harvel menu'; }
export -f level no_menu
# The height a level of ROWS entries and SEPARATORS lines is drawn at.
menu_height() { echo $((6 + 22 * $1 + 9 * $2)); }
# The screen point of a level's entry with ROWS entries and SEPARATORS
# lines above it.
entry_point() {  # level, rows above, separators above
    local x y w h
    read -r x y w h < <(level "$1") || return 1
    echo $((x + w / 3)) $((y + 3 + 22 * $2 + 9 * $3 + 11))
}
pick() {  # level, rows above, separators above: a click on that entry
    local at
    at=$(entry_point "$@") || { echo "FAIL: no menu level $1"; failures=$((failures + 1)); return; }
    xdotool mousemove $at
    sleep 0.4
    xdotool click 1
    sleep 0.5
}
hover() {  # level, rows above, separators above: the pointer rests on it
    local at
    at=$(entry_point "$@") || return
    xdotool mousemove $at
    sleep 0.3
    xdotool mousemove_relative 2 0
}
alt_key() {  # a letter with Alt held for a frame before it
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool keydown alt
    sleep 0.3
    xdotool key "$1"
    sleep 0.3
    xdotool keyup alt
    poll level 0
}
close_menus() {
    xdotool key Escape
    sleep 0.3
    no_menu || xdotool key Escape
    poll no_menu
}
right_click() {  # window-relative point: the context menu there
    xdotool mousemove --window "$window" "$1" "$2" click 3
    poll level 0
}
status_of() {  # data folder, file name: the row's status over the channel
    ask "$1" query=list | python3 -c '
import json, sys
rows = json.load(sys.stdin)["downloads"]
print(next((r.get("status") for r in rows if r.get("file") == sys.argv[1]), "none"))' "$2"
}
export -f status_of
count_of() {  # data folder, command as logged
    local n
    n=$(logged "$1" "$2")
    echo "${n:-0}"
}
# The fixture with a theme file and every tree branch open.
fixture() {  # data folder, fixture options...
    local data=$1
    shift
    python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" "$@" || { echo "FAIL: no fixture"; exit 1; }
    mkdir -p "$data/themes"
    printf '# a theme that keeps the classic colours\n' >"$data/themes/sunset.toml"
    set_setting "$data" branches '[true, false, true, true]'
}

# Fixture rows in the list's order: 0 running-one, 1 running-two, 2
# report.pdf (finished), 9-11 stopped; the tree: All Downloads with its 8
# leaves, Unfinished, Finished with its leaves, Queues with the two.
data="$work/data"
fixture "$data"
start "$data"
poll bash -c "[ \"\$(status_of '$data' running-one.bin)\" == Downloading ]"
check "a row downloads" "$(status_of "$data" running-one.bin)" "Downloading"

# The menu bar's four menus, each as tall as its table's entries.
for menu in "t 13 3 tasks" "f 5 0 file" "d 11 5 downloads" "v 13 1 view"; do
    read -r letter rows lines name <<<"$menu"
    alt_key "$letter"
    check "Alt+$letter opens $name, $rows entries and $lines lines" "$(level 0 | awk '{print $4}')" "$(menu_height "$rows" "$lines")"
    [ "$name" != tasks ] && shot "en-$name"
    close_menus
done

# File with nothing selected: Stop Download is off, so its key does nothing.
alt_key f
xdotool key s
sleep 1
check "nothing selected: File's Stop Download is off" "$(count_of "$data" Stop)" "0"
close_menus
# With a running row selected: Remove is off, Stop Download stops it.
click_at 600 "$(row_y 0)"
alt_key f
xdotool key r
sleep 1
check "a running row: File's Remove is off" "$(count_of "$data" Remove)" "0"
xdotool key s
poll bash -c "[ \"\$(status_of '$data' running-one.bin)\" == Stopped ]"
check "a running row: File's Stop Download stops it" "$(status_of "$data" running-one.bin)" "Stopped"
poll no_menu

# A finished row's menu: Open hands its file to the opener.
right_click 600 "$(row_y 2)"
shot en-row
pick 0 0 0
check "a finished row's Open shows it complete" "$(poll xdotool search --onlyvisible --name '^Download complete$' && echo shown)" "shown"
close_dialog "Download complete"
poll no_menu
# A running row's menu: Open is off, Stop Download (six entries and three
# lines down) stops it.
right_click 600 "$(row_y 1)"
pick 0 0 0
sleep 1
check "a running row's Open is off" "$(xdotool search --onlyvisible --name '^Download complete$' | wc -l)" "0"
check "the menu stays open after an entry that is off" "$(level 0 >/dev/null && echo open)" "open"
pick 0 6 3
poll bash -c "[ \"\$(status_of '$data' running-two.bin)\" == Stopped ]"
check "a running row's Stop Download stops it" "$(status_of "$data" running-two.bin)" "Stopped"
poll no_menu

# The list background: Select all, then Arrange files > By File Name.
right_click 600 "$(row_y 15)"
shot en-background
pick 0 1 1
poll bash -c "[ \"\$(grep -c 'command SelectAll' '$data/logs/qrv.log')\" -ge 1 ]"
check "the background's Select all" "$(count_of "$data" SelectAll)" "1"
right_click 600 "$(row_y 15)"
hover 0 2 1
poll level 1
pick 1 1 0
poll bash -c "grep -q 'command Arrange(0)' '$data/logs/qrv.log'"
check "Arrange files > By File Name" "$(count_of "$data" 'Arrange(0)')" "1"
poll no_menu

# The column header: the file name column is off, Size is a toggle.
right_click 600 "$(($(row_y 0) - 17))"
shot en-header
pick 0 0 0
check "the header's File Name is off" "$(count_of "$data" 'ToggleColumn(0)')" "0"
pick 0 2 0
poll bash -c "grep -q 'command ToggleColumn(2)' '$data/logs/qrv.log'"
check "the header's Size toggles its column" "$(count_of "$data" 'ToggleColumn(2)')" "1"
poll no_menu

# A tree queue (the second, synchronising one): Delete is off for the
# built-in queues, Start now starts it.
# All Downloads and its 8 leaves, Unfinished, Finished and its 8 leaves,
# Queues, the first queue: the second is tree row 21.
queue_row=21
right_click 60 "$(tree_y "$queue_row")"
shot en-tree-queue
pick 0 4 2
sleep 1
check "a built-in queue's Delete is off" "$(count_of "$data" DeleteQueue)" "0"
pick 0 0 0
poll bash -c "grep -q 'command StartQueue' '$data/logs/qrv.log'"
check "a tree queue's Start now" "$(grep -c 'command StartQueue' "$data/logs/qrv.log")" "1"
poll no_menu

# View > Theme: Classic, a line, the themes folder's file, a line, the two
# folder entries; the file chosen is the stored theme.
alt_key v
hover 0 7 0
poll level 1
# The built-ins (the system's looks, a line, the drawn ones) are the theme
# layer's; under them a line, the file, a line and the two folder entries.
height=$(level 1 | awk '{print $4}')
builtins=$(( (height - $(menu_height 3 3)) / 22 ))
check "Theme lists the built-ins, the file and the folder entries" "$height" "$(menu_height $((builtins + 3)) 3)"
check "Theme lists Classic and more" "$([ "$builtins" -ge 2 ] && echo yes)" "yes"
shot en-view-theme
pick 1 "$builtins" 2
poll bash -c "[ \"\$(setting '$data' theme)\" == '\"sunset\"' ]"
check "choosing the theme file stores it" "$(setting "$data" theme)" '"sunset"'
poll no_menu
alt_key v
pick 0 0 0
poll bash -c "grep -q 'command ToggleCategories' '$data/logs/qrv.log'"
check "View's Hide categories" "$(count_of "$data" ToggleCategories)" "1"
shot en-no-categories
stop

# Persian: the menus right-aligned, mirrored, hints on the left (by eye).
fa="$work/fa"
fixture "$fa" --language fa
start "$fa"
# The titles' access keys are Persian letters here, so each title is
# clicked where its text shows on the menu bar: the bar's dark columns,
# in runs, from the right (Tasks first).
titles() {  # the title centres, window-relative, right to left
    import -window "$window" -crop 1280x16+0+2 +repage -colorspace gray -depth 8 -compress none pgm:- | python3 -c '
import sys
words = sys.stdin.read().split()
width, height = int(words[1]), int(words[2])
pixels = list(map(int, words[4:4 + width * height]))
dark = [any(pixels[y * width + x] < 110 for y in range(height)) for x in range(width)]
runs, start, gap = [], None, 0
for x, on in enumerate(dark + [False] * 12):
    if on:
        start = x if start is None else start
        gap, end = 0, x
    elif start is not None:
        gap += 1
        if gap > 10:
            runs.append((start + end) // 2)
            start = None
print(" ".join(map(str, reversed(runs))))'
}
read -r -a centres <<<"$(titles)"
check "the menu bar shows four titles" "${#centres[@]}" "4"
for i in 1 2 3; do
    name=$(echo "file downloads view" | cut -d" " -f"$i")
    xdotool mousemove --window "$window" "${centres[$i]:-0}" 10 click 1
    poll level 0
    check "a click on the title opens $name" "$([ -n "$polled" ] && echo open)" "open"
    sleep 0.5
    [ "$name" != view ] && { shot "fa-$name"; close_menus; }
done
hover 0 7 0
poll level 1
shot fa-view-theme
close_menus
right_click 600 "$(row_y 2)"
shot fa-row
close_menus
stop

[ "$failures" -eq 0 ] && echo "PASS" || { echo "$failures failed"; exit 1; }
