# Sourced by the window tests that run the real harvel over the main
# window's fixture (after testing/shell/x_window_test.sh and
# start_window_test):
#   start_openbox_and_server   openbox, and the loopback server of the
#                              fixture's two downloading rows in $port
#   start DATA                 harvel on the data folder, its window 1280 × 800
#                              at (40, 40) in $window, focused; $work/bin
#                              comes first on its PATH
#   stop                       SIGTERM, and up to 30 s for it to end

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

start() {  # data folder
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
