"""The Options window's small editors on an Xvfb of the test's own with
openbox, through the dialog rig (the real host) with the editor put in the
window's slot: "New exception" opens at 300 x 118 above "Harvel
Configuration"; 0, 33 (129 with many connections on) keep OK greyed (its
caption painted lighter than once the count is good) and Enter stores
nothing; +12 stores 12; Escape closes only the editor; "New login" stores
the site trimmed and the user and password as typed, the password painted
as bullets. Under LANGUAGE=fa the exception editor is mirrored. Leaves
`exception-en.png`, `exception-fa.png` and `login-en.png` in the working
folder.

Usage: sub_windows_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import os
import subprocess
import sys
import time

import x_display
from checks import check, fail, finish, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dialogs", "tests"))
from dialog_rig_support import Rig, geometry, window_id

OPTIONS = "Harvel Configuration"


def shown(display, rig, title):
    if not rig.drawn:
        fail(f"the rig shows {title}", f"it said {rig.passes} and {rig.errors[-5:]}")
        return None
    if not wait_for(f"{title} is shown", lambda: window_id(display, title) is not None, seconds=30):
        return None
    time.sleep(1)
    return window_id(display, title)


def ended(display, rig):
    """The rig gone with its windows, so the next one's are not mistaken for them."""
    rig.end()
    wait_for("the rig's windows are gone", lambda: window_id(display, OPTIONS) is None
             and window_id(display, "New exception") is None and window_id(display, "New login") is None, seconds=30)


def typed(display, window, x, y, text):
    """Clicked at (x, y) of the window's client, its text replaced."""
    display.tool("xdotool", "windowactivate", "--sync", window)
    # A move first: a click with no motion before it may reach a new window
    # that has not seen the pointer yet.
    display.tool("xdotool", "mousemove", "--window", window, str(x + 5), str(y + 2))
    time.sleep(0.3)
    display.tool("xdotool", "mousemove", "--window", window, str(x), str(y))
    time.sleep(0.3)
    display.tool("xdotool", "click", "1")
    display.tool("xdotool", "key", "ctrl+a")
    display.tool("xdotool", "type", "--delay", "30", text)


def darkest(display, title, x0, y0, x1, y1):
    """The darkest grey level (0-65535) painted in the client's rectangle."""
    left, top, _, _ = geometry(display, title)
    time.sleep(0.5)
    # A name of this run's own: tests in one build folder run side by side.
    shot = f"probe-{os.getpid()}.png"
    display.tool("import", "-window", "root", shot)
    out = subprocess.run(["convert", shot, "-crop", f"{x1 - x0}x{y1 - y0}+{left + x0}+{top + y0}",
                          "-colorspace", "Gray", "-format", "%[min]", "info:"], capture_output=True, text=True)
    os.remove(shot)
    return float(out.stdout.strip() or "nan")


def nothing_stored(rig, what):
    check(what, rig.next_line(3), None)


def exception_editor(display, many):
    rig = Rig(display, "options", "--sub", "exception", *(["--many", "1"] if many else []))
    try:
        window = shown(display, rig, "New exception")
        if window is None:
            return
        check("the exception editor's inner size", geometry(display, "New exception")[2:], (300, 118))
        if not many:
            display.tool("import", "-window", "root", "exception-en.png")
        # OK's caption stands from x 136 to 209, y 85 to 106.
        caption = (150, 90, 195, 102)
        enabled = darkest(display, "New exception", *caption)
        for bad in (["129", "4294967296"] if many else ["0", "33"]):
            typed(display, window, 100, 54, bad)
            greyed = darkest(display, "New exception", *caption)
            check(f"{bad} greys OK's caption", greyed > enabled, True)
            display.tool("xdotool", "key", "Return")
            nothing_stored(rig, f"Enter with {bad} stores nothing")
        typed(display, window, 100, 54, "128" if many else "+12")
        display.tool("xdotool", "key", "Return")
        check("OK stores the count", [rig.next_line(30), rig.next_line(30)],
              [f"exception mirror.example.org {128 if many else 12}", "slot empty"])
        nothing_stored(rig, "the Options window does not answer")
        check("the Options window stays", window_id(display, OPTIONS) is not None, True)
    finally:
        ended(display, rig)


def escape_closes_only_the_editor(display):
    rig = Rig(display, "options", "--sub", "exception")
    try:
        window = shown(display, rig, "New exception")
        if window is None:
            return
        typed(display, window, 100, 54, "7")
        display.tool("xdotool", "key", "Escape")
        check("Escape drops the edit", rig.next_line(30), "slot empty")
        wait_for("the editor goes", lambda: window_id(display, "New exception") is None, seconds=30)
        time.sleep(1)
        check("the Options window stays", window_id(display, OPTIONS) is not None, True)
        nothing_stored(rig, "the Options window does not answer")
    finally:
        ended(display, rig)


def login_editor(display):
    rig = Rig(display, "options", "--sub", "login")
    try:
        window = shown(display, rig, "New login")
        if window is None:
            return
        check("the login editor's inner size", geometry(display, "New login")[2:], (300, 150))
        typed(display, window, 150, 23, " example.org ")
        typed(display, window, 150, 54, " ann ")
        typed(display, window, 150, 85, " pass word ")
        time.sleep(0.5)
        display.tool("import", "-window", "root", "login-en.png")
        display.tool("xdotool", "key", "Return")
        check("the site trimmed, the rest as typed", [rig.next_line(30), rig.next_line(30)],
              ["login [example.org] [ ann ] [ pass word ]", "slot empty"])
    finally:
        ended(display, rig)


def persian_exception(display):
    rig = Rig(display, "options", "--sub", "exception", LANGUAGE="fa")
    try:
        title = "استثنای جدید"
        if shown(display, rig, title) is None:
            return
        check("the Persian editor's inner size", geometry(display, title)[2:], (300, 118))
        display.tool("import", "-window", "root", "exception-fa.png")
    finally:
        ended(display, rig)


def main():
    with x_display.display_or_skip() as display:
        exception_editor(display, many=True)
        exception_editor(display, many=False)
        escape_closes_only_the_editor(display)
        login_editor(display)
        persian_exception(display)
    finish()


if __name__ == "__main__":
    main()
