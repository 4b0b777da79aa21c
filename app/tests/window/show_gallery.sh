#!/usr/bin/env bash
# The gallery of the `show` words: the real harvel in an off-screen run
# (QRV_OFFSCREEN=1, its windows placed from (0, 0) by QRV_OFFSCREEN_AT) on
# Xvfb with openbox, over the main window's fixture list with a torrent row
# first, a finished "movie.part1.rar" after "photos.zip" and the drop target
# open. Each word goes to the running program through a second start
# (`harvel --data DATA /show WORD`, the real hand-over), a few through the
# automation channel's client; after each, the window it names must show
# up (a new top-level window of that name in `xwininfo -root -tree`: "harvel
# menu 0" and, for a submenu, "harvel menu 1", the dialog's title, or the
# "Harvel" notice of a window not in this build), a screenshot is taken,
# and the windows it opened are closed again. Unknown words open nothing
# and log no error. Leaves show-WORD.png for every word in $SHOTS.
#
# Usage: show_gallery.sh [HARVEL [HTTP_SERVE]]; without a display it runs
# itself under xvfb-run. Exit 77: a tool is missing.
set -uo pipefail

here=$(dirname "$(realpath "$0")")
# The tray's watcher and panel talk on a private session bus.
if [ -z "${HARVEL_SHOW_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "no dbus-run-session: skipped"; exit 77; }
    HARVEL_SHOW_BUS=1 exec dbus-run-session --config-file="$here/../../../testing/dbus/session.conf" -- "$0" "$@"
fi
. "$here/main_window_rig.sh"
main_window_test "${1:-}" "${2:-}" wmctrl xprop dbus-send status-notifier-watcher gtk-sni-tray-standalone

data="$work/data"
python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" || { echo "FAIL: no fixture"; exit 1; }
python3 "$here/show_gallery_fixture.py" "$data" || { echo "FAIL: no gallery fixture"; exit 1; }
quiet_data_folder "$data"

# The notification area: a watcher and a panel along the bottom.
status-notifier-watcher >"$work/watcher.log" 2>&1 &
pids+=($!)
poll bash -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q true" ||
    { echo "FAIL: no watcher"; exit 1; }
gtk-sni-tray-standalone --bottom --size 40 >"$work/panel.log" 2>&1 &
pids+=($!)
poll bash -c "xwininfo -root -tree | grep -q '\"gtk-sni-tray-standalone\".* 1600x40+'" || { echo "FAIL: no panel"; exit 1; }

env QRV_OFFSCREEN=1 QRV_OFFSCREEN_AT=0,0 QRV_TEST_TRAY=1 QRV_DATA_DIR="$data" "$harvel" --data "$data" >"$data.out" 2>&1 &
started=$!
pids+=("$started")
poll xdotool search --onlyvisible --name '^Harvel [0-9]' || { echo "FAIL: no window"; cat "$data.out"; exit 1; }
window=$(echo "$polled" | head -n1)
poll grep -q '"Harvel drop target"' < <(xwininfo -root -tree) || true
sleep 1

# The top-level windows as "id name" lines.
windows() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "\([^"]*\)".*/\1 \2/p' | sort; }
# The windows of `now` that `before` did not list, whose name matches $3.
new_named() {  # before, now, name (an extended regular expression for the whole name)
    comm -13 <(echo "$1") <(echo "$2") | cut -d' ' -f2- | grep -Ex "$3"
}
export -f windows new_named
base=$(windows)

send() {  # how (start or channel), word
    if [ "$1" == channel ]; then
        ask "$data" show="$2" >/dev/null
    else
        env QRV_DATA_DIR="$data" "$harvel" --data "$data" /show "$2" >>"$work/second-start.out" 2>&1
    fi
}
# Closes what a word opened: a click on the status bar dismisses a menu,
# and each new window but the menus is asked to close.
close_new() {
    local id name width height
    # The status bar's right end, where no menu of these words reaches.
    read -r width height < <(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    xdotool mousemove --window "$window" $((width - 30)) $((height - 8)) click 1
    sleep 0.3
    comm -13 <(echo "$base") <(windows) | while read -r id name; do
        [[ "$name" == "harvel menu "* ]] || wmctrl -i -c "$id"
    done
    poll bash -c "[ -z \"\$(comm -13 <(echo \"$base\") <(windows) | grep -v ' harvel menu ')\" ]" ||
        echo "note: still open after '$word': $(comm -13 <(echo "$base") <(windows) | cut -d' ' -f2- | tr '\n' ',')"
}
# A screenshot's name: the word, its argument after "_"; a path's file name only.
shot_name() {
    local word=${1%%:*} argument=${1#*:}
    [ "$argument" == "$1" ] && { echo "$word"; return; }
    echo "${word}_$(basename "$argument" | tr ': ' '__')"
}
# One word: sent, its window awaited, the screen kept, its windows closed.
show() {  # how, word, expected window name(s), each an extended regular expression
    local how=$1 before expected
    word=$2
    shift 2
    before=$(windows)
    send "$how" "$word"
    for expected in "$@"; do
        if poll bash -c "new_named \"$before\" \"\$(windows)\" '$expected'"; then
            echo "ok: $word ($how) shows \"$expected\": $(comm -13 <(echo "$before") <(windows) | cut -d' ' -f2- | tr '\n' ',')"
        else
            echo "FAIL: $word ($how) shows no new \"$expected\": $(comm -13 <(echo "$before") <(windows) | cut -d' ' -f2- | tr '\n' ',')"
            failures=$((failures + 1))
        fi
    done
    sleep 0.6
    import -window root "$shots/show-$(shot_name "$word").png"
    close_new
}

menu='harvel menu 0'
submenu='harvel menu 1'
notice='Harvel'

# The menus: the menu bar's by number, the rows' with their submenus.
show start menu:3:theme "$menu" "$submenu"
show start menu:3:draw "$menu" "$submenu"
show start menu:1 "$menu"
show start menu:torrent "$menu" "$submenu"
show start context:blank "$menu"
show start context:all "$menu"
show start context:x "$menu"
show start drop-target-menu "$menu"

# The windows of this build.
show start about 'About Harvel'
show start find 'Find file'
show start addurl 'Enter new address to download'
show start progress:peers '[0-9]+% paused-c\.bin'
show start delete 'Confirm deletion of downloads'
show start checksum 'Verify checksum.*'
show start properties 'File Properties.*|.*[Pp]roperties.*'
show start speedlimit 'Speed Limiter.*|.*[Ss]peed.*'
show start shortcuts 'Keyboard shortcuts'
show start tell-friend 'Tell a friend.*'
show start updates '.*[Uu]pdate.*'
show start extension 'Add Harvel to your browser'
show start safari-steps 'Add Harvel to your browser'
show start move-rename 'zenity'  # the file picker asks for the new name
show channel category:Music '.*[Cc]ategor.*'
show channel category-delete:Music '.*[Dd]elete.*|Harvel'
show channel category-remove:Video '.*[Dd]elete.*|Harvel'

# Options on a page (every word of its table has its own window test).
show start options:remote 'Harvel Configuration'

# Windows not in this build: their commands' notice.
for word in rss rss:rules batch scheduler video-page video-subs:en video-helpers video-adaptive:runtime \
    video-playlist:sample torrent-settings add-trackers helpers gallery existing-files; do
    show start "$word" "$notice"
done
show start batch-clipboard 'Add batch download from clipboard'
# The grabber's own notice, also for the addresses of an imported list.
show start grabber 'Link grabber'
show channel "import:$data/addresses.txt" 'Link grabber'

# Unknown words and unknown arguments: nothing opens, nothing is refused.
for word in bogus Menu:1 menu:9 category:nope; do
    before=$(windows)
    send start "$word"
    sleep 1.5
    check "'$word' opens nothing" "$(comm -13 <(echo "$before") <(windows) | cut -d' ' -f2- | grep -v "^$menu\$" | tr '\n' ',')" ""
done
check "no error logged" "$(grep -c -E '\] (error|critical)' "$data/logs/qrv.log")" "0"

# The looks: a theme by name, a theme file added, the zoom (off screen
# only); none opens a window.
still() {  # how, word, what the log then holds
    local before
    before=$(windows)
    send "$1" "$2"
    poll grep -qF -- "$3" "$data/logs/qrv.log"
    check "$2 ($1): logged \"$3\"" "$?" "0"
    check "$2 ($1) opens no window" "$(comm -13 <(echo "$before") <(windows) | cut -d' ' -f2- | tr '\n' ',')" ""
    sleep 0.6
    import -window root "$shots/show-$(shot_name "$2").png"
}
still start theme:metro 'command Theme(metro)'
# A second start lower-cases its switch values: paths go over the channel.
still channel "theme-add:$data/dusk.toml" 'command Theme(dusk)'
still channel theme:Nope 'Nope: no such theme'
still start zoom:2 'interface size 200%'
still start zoom:1 'interface size 100%'

# The window itself: minimized, then into the tray; the next word brings
# it back first.
map_state() { xwininfo -id "$window" | awk '/Map State/ {print $3}'; }
poll grep -q "held by the shell true" "$data/logs/qrv.log" || echo "note: the panel does not hold our icon"
send start minimized
check "minimized: the window is iconic" \
    "$(poll bash -c "xprop -id $window WM_STATE | grep -q 'window state: Iconic'" && echo iconic)" "iconic"
import -window root "$shots/show-minimized.png"
send start tray
check "tray: the window is hidden" "$(poll bash -c "[ \"\$(xwininfo -id $window | awk '/Map State/ {print \$3}')\" = IsUnMapped ]" && echo hidden)" "hidden"
sleep 2.5
check "tray: still hidden after the hide's 2 s" "$(map_state)" "IsUnMapped"
import -window root "$shots/show-tray.png"
show start about 'About Harvel'
check "the next word shows the window again" "$(map_state)" "IsViewable"

[ "$failures" -eq 0 ] && echo "PASS" || { echo "$failures failed"; exit 1; }
