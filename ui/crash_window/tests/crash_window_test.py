"""The crash window's frame around a stand-in body, on an Xvfb of the
test's own with openbox and QRV_TEST_SCREEN=400x300: the window titled
"Harvel crash report" logs "window opened: crash-report", is fitted into
the test screen (asking 620 x 540, at least 120 x 120), carries
_GTK_THEME_VARIANT "light" (or "dark" in the dark palette), and a close
request ends it. Leaves `crash-window.png`.

Usage: crash_window_test.py UI_CRASH_WINDOW_WINDOW (exit 77: no Xvfb or openbox)"""
import os
import re
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish, wait_for

PROGRAM = sys.argv[1]
TITLE = "Harvel crash report"


def size_of(display):
    _, info = display.tool("xwininfo", "-name", TITLE)
    width = re.search(r"Width:\s+(\d+)", info)
    height = re.search(r"Height:\s+(\d+)", info)
    return (int(width.group(1)), int(height.group(1))) if width and height else (0, 0)


def variant(display, window):
    _, out = display.tool("xprop", "-id", window, "_GTK_THEME_VARIANT")
    found = re.search(r'"(\w+)"', out)
    return found.group(1) if found else None


def run(display, dark):
    name = "dark" if dark else "light"
    options = ["--test-screen", "400x300"] + (["--dark"] if dark else [])
    window = ProgramWindow(display, PROGRAM, TITLE, (300, 200), *options)
    if window.shown("crash window drawn", f"the crash window ({name})"):
        wait_for(f"{name}: the window is fitted to the test screen",
                 lambda: size_of(display)[0] > 300 and size_of(display)[0] <= 400, seconds=30)
        width, height = size_of(display)
        check(f"{name}: the window fits the 400 x 300 screen", width <= 400 and height <= 300, True)
        check(f"{name}: the window is at least 120 x 120", width >= 120 and height >= 120, True)
        wait_for(f"{name}: the window carries its variant", lambda: variant(display, window.window()) == name,
                 seconds=30)
        if not dark:
            display.tool("import", "-window", "root", "crash-window.png")
        display.tool("wmctrl", "-c", TITLE)
        try:
            window.process.wait(timeout=60)
        except Exception:
            pass
        log = window.process.stderr.read()
        check(f"{name}: the opening is logged once", log.splitlines().count("window opened: crash-report"), 1)
        check(f"{name}: a close request marks it closing", "closing" in log, True)
    window.end()


def main():
    with x_display.display_or_skip() as display:
        run(display, False)
        run(display, True)
    finish()


main()
