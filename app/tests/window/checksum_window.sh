#!/usr/bin/env bash
# "Verify checksum..." on a finished row of the real main window (openbox,
# xdotool): a SHA-256 value pasted with xclip and Ctrl+V, then Verify, says
# "The file matches (SHA-256)"; a wrong value grows the window to 430 × 148
# and shows the file's own checksum; Close keeps the typed checksum on the
# row, with its log line, in the list file. The same window in Persian.
# Leaves checksum-*.png in $SHOTS (default: the current folder).
# Usage: checksum_window.sh [HARVEL [HTTP_SERVE]]; without a display it runs
# itself under xvfb-run. Exit 77: a tool is missing.
set -uo pipefail

here=$(dirname "$(realpath "$0")")
. "$here/main_window_rig.sh"
main_window_test "${1:-}" "${2:-}" xclip sha256sum

size_of() { xwininfo -id "$1" | awk '/Width/ {w=$2} /Height/ {h=$2} END {print w "x" h}'; }
# The finished row report.pdf is the list's third row; its menu's ninth
# row that is no separator is "Verify checksum...".
open_checksum() {
    xdotool mousemove --window "$window" 600 $((125 + 17 * 2)) click 1
    sleep 0.5
    xdotool click 3
    sleep 1
    xdotool key --delay 120 Down Down Down Down Down Down Down Down Down Return
    poll xdotool search --onlyvisible --name '^(Verify checksum|وارسی چک‌سام)$' || { echo "FAIL: no checksum window"; exit 1; }
    dialog=$(echo "$polled" | head -n1)
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    sleep 0.5
}
row_field() {  # data folder, field: report.pdf's stored field as JSON
    python3 -c '
import json, sys
rows = [r for r in json.load(open(sys.argv[1] + "/downloads.json"))["items"] if r["file_name"] == "report.pdf"]
print(json.dumps(rows[0].get(sys.argv[2])))' "$1" "$2"
}

data="$work/data"
python3 "$here/main_window_fixture.py" "$harvel" "$data" "$port" || { echo "FAIL: no fixture"; exit 1; }
file=$(python3 -c 'import json, sys; print([r for r in json.load(open(sys.argv[1]))["items"] if r["file_name"] == "report.pdf"][0]["dest"])' "$data/downloads.json")
digest=$(sha256sum "$file" | cut -d' ' -f1)
start "$data"
open_checksum
check "the window's size" "$(size_of "$dialog")" "430x118"

echo -n "$digest" | xclip -selection clipboard
xdotool key ctrl+v
sleep 0.5
xdotool key Return
sleep 1.5
import -window root "$shots/checksum-match.png"

# A wrong value (all zeros) grows the window by the file's own checksum.
xdotool key ctrl+a
xdotool type --delay 20 "$(printf '0%.0s' $(seq 64))"
sleep 0.3
xdotool key Return
poll bash -c "[ \"\$(xwininfo -id $dialog | awk '/Height/ {print \$2}')\" == 148 ]"
check "a mismatch grows the window" "$(size_of "$dialog")" "430x148"
import -window root "$shots/checksum-mismatch.png"

# Correcting it takes the line away again.
xdotool key ctrl+a
echo -n "$digest" | xclip -selection clipboard
xdotool key ctrl+v
poll bash -c "[ \"\$(xwininfo -id $dialog | awk '/Height/ {print \$2}')\" == 118 ]"
check "a corrected value shrinks it" "$(size_of "$dialog")" "430x118"
xdotool key Return
sleep 1
xdotool key Escape
poll bash -c "! xdotool search --onlyvisible --name '^Verify checksum\$'"
poll bash -c "[ \"\$(python3 -c 'import json,sys; print(\"checksum\" in [r for r in json.load(open(sys.argv[1]))[\"items\"] if r[\"file_name\"] == \"report.pdf\"][0])' '$data/downloads.json' 2>/dev/null)\" == True ]"
check "the checked value stays the row's" "$(row_field "$data" checksum)" "{\"algo\": \"Sha256\", \"value\": \"$digest\"}"
check "and is logged" "$(row_field "$data" log | grep -c 'Expected checksum set (SHA-256)')" "1"
stop

# Persian: the window mirrored, the digest kept left to right.
fa="$work/fa"
python3 "$here/main_window_fixture.py" "$harvel" "$fa" "$port" --language fa || { echo "FAIL: no fixture"; exit 1; }
start "$fa"
open_checksum
xdotool type --delay 20 "$(printf '1%.0s' $(seq 64))"
sleep 0.3
xdotool key Return
poll bash -c "[ \"\$(xwininfo -id $dialog | awk '/Height/ {print \$2}')\" == 148 ]"
import -window root "$shots/checksum-fa.png"
stop

[ "$failures" -eq 0 ] && echo "PASS" || { echo "$failures failed"; exit 1; }
