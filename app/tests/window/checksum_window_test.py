""""Verify checksum..." on a finished row of the real main window (openbox),
through the window session driver: a SHA-256 value pasted with xclip and
Ctrl+V, then Verify, says "The file matches (SHA-256)"; a wrong value grows
the window to 430 x 148 and shows the file's own checksum; Close keeps the
typed checksum on the row, with its log line, in the list file. The same
window in Persian. Leaves checksum-*.png in $SHOTS (default: the current
folder).

Usage: checksum_window_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb,
openbox, xclip or another tool)"""
import hashlib
import json
import os
import subprocess
import time

from checks import FAILURES, check, finish
from main_window_rig import poll, rig, row_y

TITLES = "^(Verify checksum|وارسی چک‌سام)$"


def report_row(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return [row for row in json.load(file)["items"] if row["file_name"] == "report.pdf"][0]


def main():
    with rig("xclip", "sha256sum") as r:
        def size_of(window):
            return r.display.geometry(window)[2:]

        def height_is(window, height):
            return lambda: r.display.geometry(window)[3] == height

        def says_it_matches(window):
            """Whether the status line under the field is drawn in the
            success green: the check of the typed value has ended, and it
            matched."""
            pixels = r.session.probe((11, 56, 400, 22), window=window)
            return any(g > red + 50 and g > blue + 50 for row in pixels for red, g, blue in row)

        def to_clipboard(text):
            subprocess.run(["xclip", "-selection", "clipboard"], input=text, text=True, env=r.display.env,
                           timeout=30)

        def open_checksum():
            """The finished row report.pdf is the list's third row; its menu's
            ninth row that is no separator is "Verify checksum..."."""
            r.session.point(600, row_y(2))
            r.x("click", "1")
            time.sleep(0.5)
            r.x("click", "3")
            if not poll(lambda: not r.no_menu()):
                print("FAIL: no row menu")
                raise SystemExit(1)
            r.x("key", "--delay", "120", *["Down"] * 9, "Return")
            if not poll(lambda: r.display.window(TITLES, whole=False)):
                print("FAIL: no checksum window")
                raise SystemExit(1)
            dialog = r.display.window(TITLES, whole=False)
            r.session.activate(dialog)
            time.sleep(0.5)
            return dialog

        data = os.path.join(r.work, "data")
        r.fixture(data)
        with open(report_row(data)["dest"], "rb") as file:
            digest = hashlib.sha256(file.read()).hexdigest()
        r.start(data)
        dialog = open_checksum()
        check("the window's size", size_of(dialog), (430, 118))

        to_clipboard(digest)
        r.x("key", "ctrl+v")
        r.x("key", "Return")
        check("a matching value says so", poll(lambda: says_it_matches(dialog)), True)
        r.shot("checksum-match.png")

        # A wrong value (all zeros) grows the window by the file's own checksum.
        r.x("key", "ctrl+a")
        r.x("type", "--delay", "20", "0" * 64)
        time.sleep(0.3)
        r.x("key", "Return")
        poll(height_is(dialog, 148))
        check("a mismatch grows the window", size_of(dialog), (430, 148))
        r.shot("checksum-mismatch.png")

        # Correcting it takes the line away again.
        r.x("key", "ctrl+a")
        to_clipboard(digest)
        r.x("key", "ctrl+v")
        poll(height_is(dialog, 118))
        check("a corrected value shrinks it", size_of(dialog), (430, 118))
        # Verified before it is closed: a Close that comes in the frame of
        # the Enter, or before it, keeps no value that was never checked.
        r.x("key", "Return")
        poll(lambda: says_it_matches(dialog))
        r.x("windowactivate", "--sync", dialog, "key", "Escape")
        check("Escape closes the window", poll(lambda: not r.shown("Verify checksum")), True)
        # Every row has the key, null until a value is kept: wait for the
        # list save that holds the value.
        poll(lambda: report_row(data).get("checksum") is not None)
        row = report_row(data)
        check("the checked value stays the row's", row.get("checksum"), {"algo": "Sha256", "value": digest})
        check("and is logged", "Expected checksum set (SHA-256)" in json.dumps(row.get("log")), True)
        r.stop()

        # Persian: the window mirrored, the digest kept left to right.
        fa = os.path.join(r.work, "fa")
        r.fixture(fa, "--language", "fa")
        r.start(fa)
        dialog = open_checksum()
        r.x("type", "--delay", "20", "1" * 64)
        time.sleep(0.3)
        r.x("key", "Return")
        poll(height_is(dialog, 148))
        r.shot("checksum-fa.png")
        r.stop()
    if not FAILURES:
        print("PASS")


main()
finish()
