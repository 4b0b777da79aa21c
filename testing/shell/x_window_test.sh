# Sourced by the window tests written in bash: the tools a test needs, the
# run on a display of its own when none is given, a private work folder with
# the processes the test starts (both gone at exit), and the check and
# poll helpers.
#
#   need_tools TOOL...          exit 77 (skipped) when one is missing
#   run_on_a_display ARG...     without DISPLAY, runs the test again with
#                               these arguments on a display of its own,
#                               openbox on it (../python/on_a_display.py)
#   start_window_test           makes $work, $pids and $failures
#   start_openbox               openbox on the display, once it tells the
#                               tools which desktop calls it answers; a
#                               failure (with its log) when it never does;
#                               nothing on run_on_a_display's, which has one
#   check WHAT GOT WANTED       counts a failure in $failures
#   poll COMMAND...             up to 30 s times the machine's patience
#                               (../python/checks.py), until it succeeds;
#                               its last output in $polled
#   quiet_data_folder FOLDER... the data folders the real harvel starts in,
#                               their list files saying "Don't ask again"
#                               to the browser offer (../python/data_folder.py)

_window_test_helpers=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

quiet_data_folder() {
    python3 "$_window_test_helpers/../python/data_folder.py" "$@"
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
    done
}

run_on_a_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    PYTHONPATH="$_window_test_helpers/../python${PYTHONPATH:+:$PYTHONPATH}" \
        exec python3 "$_window_test_helpers/../python/on_a_display.py" "$0" "$@"
}

_window_test_cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}

start_window_test() {
    work=$(mktemp -d)
    pids=()
    failures=0
    trap _window_test_cleanup EXIT
}

# openbox names its check window before the calls it supports: xdotool's
# active-window calls refuse to run until _NET_ACTIVE_WINDOW is among them.
start_openbox() {
    # The display of run_on_a_display has its openbox up already.
    [ -n "${X_TEST_OPENBOX_RUNS:-}" ] && return 0
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    if ! poll sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        ! poll sh -c 'xprop -root _NET_SUPPORTED | grep -q "_NET_ACTIVE_WINDOW"'; then
        echo "FAIL: openbox did not come up within $(_poll_seconds) s; its log:"
        cat "$work/openbox.log"
        exit 1
    fi
}

check() {  # what, got, wanted
    if [ "$2" == "$3" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: got '$2', wanted '$3'"
        failures=$((failures + 1))
    fi
}

# The python tests' patience, so that both kinds of test wait alike.
_patience=$(python3 -c "import sys; sys.path.insert(0, '$_window_test_helpers/../python'); from checks import PATIENCE; print(PATIENCE)" 2>/dev/null || echo 1)
_poll_seconds() { awk -v p="$_patience" 'BEGIN { printf "%d", 30 * p + 0.5 }'; }

poll() {
    local deadline=$((SECONDS + $(_poll_seconds)))
    while :; do
        polled=$("$@" 2>/dev/null) && return 0
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}
