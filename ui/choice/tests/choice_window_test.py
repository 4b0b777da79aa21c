"""The choice controls' test dialog on an Xvfb of the test's own with
openbox, driven by xdotool: a click on the combo box opens its list as a
window of its own under the box while the dialog stays the active window,
a second click closes it for good, Alt+Down, Down, Return picks the next
choice, the spin box's up arrow held for a second raises it by 14 (give or
take one), the Snooze button opens its commands, the address field's arrow
drops its history and a click on the other
tab selects it; the English dialog leaves the text-fit audit empty. Leaves
`choice-combo-open.png`, `choice-spin.png`, `choice-snooze.png`,
`choice-history.png`, `choice-tabs.png`, `choice-persian.png`, `choice-persian-open.png` and
`choice-squeezed.png` to look at.

Usage: choice_window_test.py UI_CHOICE_WINDOW (exit 77: no Xvfb or openbox)"""
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time

import x_display
from checks import check, environment, finish, wait_for
from program_window import ProgramWindow

PROGRAM = sys.argv[1]
TITLE = "Harvel choice controls"
WIDTH, HEIGHT = 620, 400
COMBO = (250, 30)
COMBO_BOTTOM = 41
SPIN_UP = (230, 55)
SNOOZE = (225, 150)
OTHER_TAB = (130, 200)
HISTORY_ARROW = (590, 120)


class AuditedWindow(ProgramWindow):
    """The dialog with the text-fit audit written to `audit`."""

    def __init__(self, display, audit, *options):
        self.display = display
        self.title = TITLE
        self.width, self.height = WIDTH, HEIGHT
        env = environment(None, DISPLAY=display.name, QRV_FIT_AUDIT=audit)
        self.process = subprocess.Popen([PROGRAM, *options], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()


def started(window, what):
    if not window.shown("choice drawn", what):
        return False
    window.display.tool("xdotool", "windowactivate", "--sync", window.window())
    time.sleep(0.5)
    return True


def click(display, window, at):
    display.tool("xdotool", "mousemove", "--window", window.window(), *map(str, at), "click", "1")


def menu_windows(display):
    """The visible level windows: (id, absolute y) each."""
    found = []
    for wid in display.windows("harvel menu", whole=False):
        _, info = display.tool("xwininfo", "-id", wid)
        y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", info)
        found.append((wid, int(y.group(1)) if y else None))
    return found


def in_tree(display, name):
    return name in display.tool("xwininfo", "-root", "-tree")[1]


def active_window(display):
    out = display.tool("xprop", "-root", "_NET_ACTIVE_WINDOW")[1]
    found = re.search(r"0x[0-9a-f]+", out)
    return int(found.group(0), 16) if found else None


def lines_until_quiet(window, seconds=3):
    lines = []
    while True:
        line = window.next_line(seconds)
        if line is None:
            return lines
        lines.append(line)


def line_saying(window, prefix, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if line is None:
            return None
        if line.startswith(prefix):
            return line
    return None


def dialog(display, audit):
    window = AuditedWindow(display, audit)
    if not started(window, "the English dialog"):
        return window
    dialog_id = int(window.window())
    _, top = window.client_origin()

    click(display, window, COMBO)
    check("a click opens the list as a window of its own",
          wait_for("the list is shown", lambda: bool(menu_windows(display)), seconds=20), True)
    check("the list is in the window tree", in_tree(display, "harvel menu"), True)
    shown = menu_windows(display)
    if shown and shown[0][1] is not None:
        check("the list hangs from the box's bottom edge", abs(shown[0][1] - (top + COMBO_BOTTOM)) <= 2, True)
    check("the dialog stays the active window", active_window(display), dialog_id)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "choice-combo-open.png")

    click(display, window, COMBO)
    wait_for("the list closes", lambda: not menu_windows(display), seconds=20)
    time.sleep(1)
    check("a second click closes the list and it stays closed", menu_windows(display), [])

    display.tool("xdotool", "key", "alt+Down")
    wait_for("Alt+Down opens the list", lambda: bool(menu_windows(display)), seconds=20)
    display.tool("xdotool", "key", "Down", "Return")
    check("Alt+Down, Down, Return picks the next choice", line_saying(window, "combo:"), "combo: 2")

    lines_until_quiet(window, 1)
    display.tool("xdotool", "mousemove", "--window", window.window(), *map(str, SPIN_UP))
    time.sleep(0.3)
    display.tool("xdotool", "mousedown", "1")
    time.sleep(1)
    display.tool("xdotool", "mouseup", "1")
    spins = [line for line in lines_until_quiet(window) if line.startswith("spin: ")]
    raised = int(spins[-1].split()[1]) - 1 if spins else 0
    check("holding the up arrow for a second raises the spin box by 14 ± 1", 13 <= raised <= 15, True)
    display.tool("import", "-window", "root", "choice-spin.png")

    click(display, window, SNOOZE)
    wait_for("the Snooze menu opens", lambda: bool(menu_windows(display)), seconds=20)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "choice-snooze.png")
    display.tool("xdotool", "key", "Escape")
    wait_for("Escape closes it", lambda: not menu_windows(display), seconds=20)

    click(display, window, HISTORY_ARROW)
    check("the address field's arrow drops its history",
          wait_for("the history is shown", lambda: bool(menu_windows(display)), seconds=20), True)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "choice-history.png")
    display.tool("xdotool", "key", "Down", "Return")
    check("a history entry becomes the address", line_saying(window, "address:"),
          "address: https://example.org/releases/harvel-2.4.tar.gz")

    click(display, window, OTHER_TAB)
    check("a click on the other tab selects it", line_saying(window, "tab:"), "tab: 1")
    time.sleep(0.5)
    display.tool("import", "-window", "root", "choice-tabs.png")
    return window


def persian(display):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), "--persian")
    if not started(window, "the Persian dialog"):
        return window
    display.tool("import", "-window", "root", "choice-persian.png")
    click(display, window, (WIDTH - COMBO[0], COMBO[1]))
    wait_for("the Persian list is shown", lambda: bool(menu_windows(display)), seconds=20)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "choice-persian-open.png")
    display.tool("xdotool", "key", "Escape")
    return window


def squeezed(display):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), "--pseudo", "--narrow")
    if not started(window, "the squeezed tab row"):
        return window
    display.tool("xdotool", "mousemove", "--window", window.window(), "110", "202")
    time.sleep(1.5)
    display.tool("import", "-window", "root", "choice-squeezed.png")
    return window


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        audit = os.path.join(folder, "fit.log")
        dialog(display, audit).end()
        check("the text-fit audit ran", os.path.exists(audit), True)
        log = open(audit).read() if os.path.exists(audit) else ""
        check("the English dialog leaves the text-fit audit empty", log, "")
        persian(display).end()
        squeezed(display).end()
    finish()


main()
