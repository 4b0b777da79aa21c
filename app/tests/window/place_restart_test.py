"""The main window's place survives a restart, on an Xvfb of the test's own
with openbox, through the window session driver: `harvel --data D` is moved
to (100, 80) and sized 900 x 600 by xdotool, ended by SIGTERM (the desktop's
sign-out), and the list's settings then hold `window` = [100, 80, 900, 600];
a second start opens at that place. Under QRV_OFFSCREEN=1 no `window` is
written.

Usage: place_restart_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xdotool or xwininfo)"""
import json
import os
import signal
import sys
import tempfile
import time

import x_display
from checks import check, finish, wait_for
from window_session import Session

HARVEL = os.path.realpath(sys.argv[1])
PLACE = (100, 80, 900, 600)


def saved_place(data):
    """The `window` setting of a data folder's list as "x y w h", "none"
    when it has none, or None when the list does not read."""
    try:
        with open(os.path.join(data, "downloads.json")) as file:
            place = json.load(file).get("settings", {}).get("window")
    except (OSError, ValueError):
        return None
    return " ".join(map(str, place)) if place else "none"


def placed_and_restarted(display, data):
    session = Session(display, HARVEL, data)
    try:
        if not session.started():
            return
        # GLFW's windows ask for static gravity: openbox draws its frame
        # around the corner xdotool puts the window at.
        session.place(*PLACE)
        # The frames after the move remember it; the list is saved within a second.
        wait_for("the list saves the place",
                 lambda: session.list_file()["settings"].get("window") == list(PLACE), seconds=30)
    finally:
        session.kill(signal.SIGTERM)
    check("saved place", saved_place(data), "100 80 900 600")

    session = Session(display, HARVEL, data)
    try:
        if not session.started():
            return
        wait_for("the second start takes its size",
                 lambda: session.display.geometry(session.main)[2:] == PLACE[2:], seconds=30)
        x, y, width, height = session.display.geometry(session.main)
        check("second start's size", (width, height), PLACE[2:])
        check("second start's place", (x, y), PLACE[:2])
    finally:
        session.kill(signal.SIGTERM)


def offscreen(display, data):
    session = Session(display, HARVEL, data, QRV_OFFSCREEN="1")
    try:
        if not session.started():
            return
        session.place(*PLACE)
        time.sleep(2)
    finally:
        session.kill(signal.SIGTERM)
    check("off-screen place", saved_place(data), "none")


def main():
    x_display.skip_without("xdotool", "xwininfo")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        placed_and_restarted(display, os.path.join(folder, "placed"))
        offscreen(display, os.path.join(folder, "offscreen"))


main()
finish()
print("all passed")
