#!/bin/bash
# The tray icon against a real StatusNotifierWatcher (status-notifier-watcher)
# and a real panel (gtk-sni-tray-standalone) on a private session bus, under
# Xvfb with openbox: the panel shows our icon; a left click hides the main
# window and a second one shows it; the show/hide shortcut hides a focused
# window and shows it again; a watcher that restarts gets our item again
# within 2 s; a right click opens our menu as a GTK menu, with "Turn on"
# checked while the limiter is on, and its "Exit" ends harvel with exit 0
# and the list saved. Then without a watcher: closing with close_to_tray
# minimizes (WM_STATE Iconic) and says why, and the shortcut minimizes a
# focused window. Leaves tray-icon.png and tray-menu.png in $SHOTS.
#
# Usage: tray.sh [HARVEL [HTTP_SERVE]]

here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${HARVEL_TRAY_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "no dbus-run-session: skipped"; exit 77; }
    HARVEL_TRAY_BUS=1 exec dbus-run-session --config-file="$here/../../../testing/dbus/session.conf" -- "$0" "$@"
fi
. "$here/main_window_rig.sh"
main_window_test "${1:-}" "${2:-}" xprop wmctrl dbus-send status-notifier-watcher gtk-sni-tray-standalone

data="$work/data"
python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" || { echo "FAIL: no fixture"; exit 1; }
set_setting "$data" speed_limit_on true
set_setting "$data" show_hide_hotkey '"Ctrl+Alt+H"'
set_setting "$data" close_to_tray true

map_state() { xwininfo -id "$window" | awk '/Map State/ {print $3}'; }
wm_state() { xprop -id "$window" WM_STATE | awk '/window state/ {print $3}'; }
registered() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems 2>/dev/null | grep -q "StatusNotifierItem-$started-"
}
start_watcher() {
    status-notifier-watcher >>"$work/watcher.log" 2>&1 &
    watcher=$!
    pids+=("$watcher")
    poll dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher
    poll bash -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q true"
}

start_watcher
gtk-sni-tray-standalone --bottom --size 40 >"$work/panel.log" 2>&1 &
pids+=($!)
poll bash -c "xwininfo -root -tree | grep -q '\"gtk-sni-tray-standalone\".* 1600x40+'" || { echo "FAIL: no panel"; exit 1; }
panel_y=$(xwininfo -root -tree | awk '/"gtk-sni-tray-standalone".* 1600x40\+/ {split($NF, at, "+"); print at[3]}')
icon_x=20
icon_y=$((panel_y + 20))

start "$data"
check "the item is registered with the watcher" "$(poll registered && echo yes)" "yes"
poll grep -q "held by the shell true" "$data/logs/qrv.log"
check "the probe finds the icon" "$?" "0"
sleep 1
import -window root "$shots/tray-icon.png"
check "the panel shows a picture where our icon is" \
    "$(convert "$shots/tray-icon.png" -crop "30x30+5+$((panel_y + 5))" -format '%[fx:maxima.b > 0.5 ? 1 : 0]' info:)" "1"

# A left click on the icon: hidden; another: shown.
xdotool mousemove "$icon_x" "$icon_y" click 1
check "a click hides the window" "$(poll bash -c "[ \"\$(xwininfo -id $window | awk '/Map State/ {print \$3}')\" = IsUnMapped ]" && echo hidden)" "hidden"
sleep 1  # apart, so that the panel sees no double click
xdotool mousemove "$icon_x" "$icon_y" click 1
check "a second click shows it" "$(poll bash -c "[ \"\$(xwininfo -id $window | awk '/Map State/ {print \$3}')\" = IsViewable ]" && echo shown)" "shown"

# The shortcut on the focused window: hidden into the tray; again: shown.
xdotool windowactivate --sync "$window" >/dev/null 2>&1
sleep 0.5
xdotool key ctrl+alt+h
check "the shortcut hides a focused window" "$(poll bash -c "[ \"\$(xwininfo -id $window | awk '/Map State/ {print \$3}')\" = IsUnMapped ]" && echo hidden)" "hidden"
xdotool key ctrl+alt+h
check "the shortcut shows it again" "$(poll bash -c "[ \"\$(xwininfo -id $window | awk '/Map State/ {print \$3}')\" = IsViewable ]" && echo shown)" "shown"

# The watcher restarts (the shell came back): our item again within 2 s.
kill "$watcher"
wait "$watcher" 2>/dev/null
start_watcher
again=no
for _ in $(seq 20); do
    registered && { again=yes; break; }
    sleep 0.1
done
check "a new watcher gets the item within 2 s" "$again" "yes"

# A right click: our menu, as GTK shows it; "Exit" (its last entry) ends harvel.
gtk-sni-tray-standalone --bottom --size 40 >>"$work/panel.log" 2>&1 &
pids+=($!)
poll registered
sleep 2
panel_windows() { xwininfo -root -tree | grep -c '"gtk-sni-tray-standalone"'; }
before=$(panel_windows)
xdotool mousemove "$icon_x" "$icon_y" click 3
poll bash -c "[ \$(xwininfo -root -tree | grep -c '\"gtk-sni-tray-standalone\"') -gt $before ]"
check "a right click opens the menu" "$?" "0"
# Away from the icon (its tooltip would cover the menu), then down to
# "Speed Limiter" and into its sub-menu for the picture.
xdotool mousemove 1500 300
sleep 0.5
for _ in $(seq 6); do xdotool key Down; sleep 0.1; done
xdotool key Right
sleep 1
import -window root "$shots/tray-menu.png"
# Closed, opened again, and up from the top to its last entry, "Exit".
xdotool key Escape
sleep 0.3
xdotool key Escape
poll bash -c "[ \$(xwininfo -root -tree | grep -c '\"gtk-sni-tray-standalone\"') -le $before ]"
xdotool mousemove "$icon_x" "$icon_y" click 3
poll bash -c "[ \$(xwininfo -root -tree | grep -c '\"gtk-sni-tray-standalone\"') -gt $before ]"
xdotool mousemove 1500 300
sleep 0.5
xdotool key Up
sleep 0.3
xdotool key Return
deadline=$((SECONDS + 30))
while kill -0 "$started" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
wait "$started"
check "Exit ends harvel with exit 0" "$?" "0"
check "the tray's Exit was taken" "$(grep -c 'tray: Exit' "$data/logs/qrv.log")" "1"
check "the list is saved" "$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["items"]) > 0)' "$data/downloads.json" 2>&1)" "True"

# No watcher on the bus: no tray, so nothing is hidden.
kill "$watcher"
wait "$watcher" 2>/dev/null
start "$data"
poll grep -q "tray icon: no taskbar (no StatusNotifierWatcher on the session bus)" "$data/logs/qrv.log"
check "the probe finds no watcher" "$?" "0"
wmctrl -ic "$window"
poll bash -c "xprop -id $window WM_STATE | grep -q Iconic"
check "closing minimizes the window" "$(wm_state)" "Iconic"
check "and says why" "$(grep -c 'close: no visible tray icon; minimizing to the taskbar' "$data/logs/qrv.log")" "1"
check "the window is still there" "$(kill -0 "$started" && echo running)" "running"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
poll bash -c "[ \"\$(xwininfo -id $window | awk '/Map State/ {print \$3}')\" = IsViewable ]"
sleep 0.5
xdotool key ctrl+alt+h
poll bash -c "xprop -id $window WM_STATE | grep -q Iconic"
check "the shortcut minimizes a focused window" "$(wm_state)" "Iconic"
stop

[ "$failures" -eq 0 ] && echo "tray: all passed" || { echo "tray: $failures failed"; exit 1; }
