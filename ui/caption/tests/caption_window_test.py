"""The caption bar's test window on an Xvfb of the test's own with openbox,
driven by xdotool: the window has no window-manager frame, our Minimize
button iconifies it (WM_STATE reads Iconic) and our Close button ends the
program with exit status 0. Leaves `caption-looks.png` (the seven looks,
each title cut before the buttons), `caption-looks-fa.png` (the same right
to left) and `caption-aero.png` (the window's own bar in aero).

Usage: caption_window_test.py UI_CAPTION_WINDOW (exit 77: no Xvfb or openbox)"""
import queue
import subprocess
import sys
import threading
import time

import x_display
from program_window import ProgramWindow
from checks import check, environment, finish, wait_for

PROGRAM = sys.argv[1]
TITLE = "Harvel caption test"
WIDTH, HEIGHT = 720, 450
# The top bar's slots from the right edge: Close, Maximize, Minimize, Hide.
CLOSE = (WIDTH - 23, 16)
MINIMIZE = (WIDTH - 46 * 2 - 23, 16)


class CaptionWindow(ProgramWindow):
    """The program with the caption's test switch on: every bar in the
    active look, whichever window has the focus."""

    def __init__(self, display, *options):
        self.display = display
        self.title = TITLE
        self.width, self.height = WIDTH, HEIGHT
        self.process = subprocess.Popen([PROGRAM, *options],
                                        env=environment(None, DISPLAY=display.name, QRV_TEST_ACTIVE="1"),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()


def started(display, *options):
    window = CaptionWindow(display, *options)
    if not window.shown("caption drawn", f"the window with {options}"):
        window.end()
        return None
    return window


def wm_state(display, wid):
    return display.tool("xprop", "-id", wid, "WM_STATE")[1]


def click(display, wid, at):
    display.tool("xdotool", "mousemove", "--window", wid, str(at[0]), str(at[1]))
    time.sleep(0.3)  # the bar lights the slot under the pointer first
    display.tool("xdotool", "click", "1")


def screenshots(display):
    # The bars of one window share their buttons' ids: a pointer resting on
    # the top bar's Close would light every Close of the page.
    display.tool("xdotool", "mousemove", "5", "995")
    for name, options in (("caption-looks.png", ()), ("caption-looks-fa.png", ("--persian",)),
                          ("caption-aero.png", ("--look", "aero"))):
        window = started(display, *options)
        if window:
            time.sleep(0.5)
            display.tool("import", "-window", "root", name)
            window.end()


def minimize_and_close(display):
    window = started(display)
    if not window:
        return
    wid = window.window()
    _, frame = display.tool("xprop", "-id", wid, "_MOTIF_WM_HINTS")
    print("motif hints:", frame.strip())
    check("the window starts normal", "Normal" in wm_state(display, wid), True)
    click(display, wid, MINIMIZE)
    check("Minimize is clicked", window.next_line(30), "clicked Minimize")
    wait_for("our Minimize iconifies the window", lambda: "Iconic" in wm_state(display, wid), seconds=30)
    window.end()

    window = started(display)
    if not window:
        return
    click(display, window.window(), CLOSE)
    check("Close is clicked", window.next_line(30), "clicked Close")
    try:
        code = window.process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        code = None
        window.end()
    check("our Close ends the program with status 0", code, 0)


def main():
    with x_display.display_or_skip() as display:
        minimize_and_close(display)
        screenshots(display)
    finish()


main()
