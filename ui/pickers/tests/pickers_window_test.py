"""The demo window's "..." on an Xvfb of the test's own with openbox,
driven by xdotool, run inside a private session bus:
- with the desktop stand-in's file chooser, the field shows the path the
  stand-in answered;
- with real zenity and no portal, the window keeps drawing (its frame
  counter grows) while zenity's dialog is open over it, and typing a path
  and Return fills the field; leaves `pickers-zenity.png` (the dialog
  beside the demo window) and `pickers-typed.png` (the typed path);
- with neither, the button answers nothing and the log says why once.

Usage: pickers_window_test.py DEMO STAND_IN (exit 77: no Xvfb, openbox or zenity)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import x_display
from program_window import ProgramWindow
from checks import check, fail, finish, wait_for

PROGRAM, STAND_IN = sys.argv[1], sys.argv[2]
TITLE = "Harvel pickers"
SIZE = (520, 140)
BUTTON = (470, 31)
MISSING = "file dialogs: no desktop portal file chooser and no zenity"


def started(display):
    window = ProgramWindow(display, PROGRAM, TITLE, SIZE)
    if not window.shown("pickers drawn", "the demo window"):
        return None
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    return window


def press_button(display, window):
    display.tool("xdotool", "mousemove", "--window", window.window(), *map(str, BUTTON), "click", "1")


def line_matching(window, pattern, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if line and re.fullmatch(pattern, line):
            return line
    return None


def frames_seen(window, seconds):
    """The frame numbers the window printed within `seconds`."""
    numbers = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if line and line.startswith("frame "):
            numbers.append(int(line.split()[1]))
    return numbers


def with_portal(display, folder):
    report = os.path.join(folder, "report")
    stand_in = subprocess.Popen(["/usr/bin/python3", STAND_IN, report])
    try:
        if not wait_for("the stand-in owns the portal", lambda: os.path.exists(report + ".ready")):
            return
        chosen = os.path.join(folder, "from portal.txt")
        with open(report + ".answers", "w") as answers:
            answers.write(f"slow 1 path {chosen}\n")
        window = started(display)
        if not window:
            return
        press_button(display, window)
        check("the field after the portal answered", line_matching(window, "field: .*"), "field: " + chosen)
        with open(report) as calls:
            check("the portal was asked to save", '"method": "SaveFile"' in calls.read(), True)
        window.end()
    finally:
        stand_in.terminate()
        stand_in.wait(timeout=30)


def with_zenity(display, folder):
    window = started(display)
    if not window:
        return
    press_button(display, window)
    found = wait_for("zenity's dialog is open",
                     lambda: bool(display.windows("Save As")))
    if not found:
        window.end()
        return
    dialog = display.windows("Save As")[0]
    # Beside the demo window, so that the screenshot shows both.
    display.tool("xdotool", "windowmove", "--sync", window.window(), "20", "40")
    display.tool("xdotool", "windowsize", "--sync", dialog, "900", "600")
    display.tool("xdotool", "windowmove", "--sync", dialog, "400", "150")
    frames = frames_seen(window, 5)
    check("the window keeps drawing while zenity is open", len(frames) >= 2 and frames[-1] > frames[0], True)
    display.tool("import", "-window", "root", "pickers-zenity.png")
    display.tool("xdotool", "windowactivate", "--sync", dialog)
    typed = os.path.join(folder, "x.txt")
    display.tool("xdotool", "type", "--delay", "30", typed)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "pickers-typed.png")
    display.tool("xdotool", "key", "Return")
    answered = line_matching(window, "field: .*", seconds=5)
    if answered is None:
        # A completion list under the name box takes the first Return.
        display.tool("xdotool", "key", "Return")
        answered = line_matching(window, "field: .*")
    check("the field after zenity answered", answered, "field: " + typed)
    window.end()


def with_neither(display):
    window = started(display)
    if not window:
        return
    press_button(display, window)
    time.sleep(1)
    press_button(display, window)
    check("nothing answers", line_matching(window, "field: .*", seconds=3), None)
    window.end()
    said = window.process.stderr.read() + "".join(iter(lambda: window.next_line(0.01) or "", ""))
    check("the log says once what is missing", said.count(MISSING), 1)


def main():
    zenity = shutil.which("zenity")
    if not zenity:
        print("no zenity")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("no Xvfb or openbox")
            sys.exit(77)
        try:
            bus = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")
            with_portal(display, folder)
            # No portal: nothing to reach on the bus.
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(folder, "no-bus")
            with_zenity(display, folder)
            bare = os.path.join(folder, "bin")
            os.makedirs(bare)
            os.environ["PATH"] = bare
            with_neither(display)
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus
        finally:
            display.close()
    finish()


main()
