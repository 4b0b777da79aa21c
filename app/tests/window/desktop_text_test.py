"""The window's text follows the desktop's font size, on an Xvfb of the
test's own with openbox and a real XSETTINGS manager (xsettingsd): the
share of dark pixels in the main window below its toolbar (the tree's
names, the empty list's message, the status bar) grows when the manager's
Gtk/FontName goes from "Sans 8" to "Sans 16" while the program runs, and
falls back to GTK's default size (11 points, between the two) once the
manager has gone. Screenshots desktop-text-small.png, desktop-text-large.png and
desktop-text-none.png are left in $THEME_SHOTS (default: the working
folder).

Usage: desktop_text_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xdotool, import, convert or xsettingsd)"""
import os
import signal
import subprocess
import sys
import tempfile

import x_display
from checks import check, finish, holds_within
from window_session import Session
from xsettings_manager import XSettingsManager

HARVEL = os.path.realpath(sys.argv[1])
SHOTS = os.environ.get("THEME_SHOTS", os.getcwd())
# The main window's client area below the toolbar, as placed.
PLACE = (0, 0, 1000, 600)
BELOW_TOOLBAR = (0, 95, 1000, 500)


def ink(session, name):
    """The share of the area's pixels darker than middle grey, from a
    screenshot kept as `name`."""
    shot = session.shot(name)
    left, top, _, _ = session.display.geometry(session.main)
    x, y, width, height = BELOW_TOOLBAR
    out = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left + x}+{top + y}", "+repage",
                          "-colorspace", "Gray", "-threshold", "50%", "-format", "%[fx:1-mean]", "info:"],
                         capture_output=True, text=True, timeout=60).stdout
    return float(out)


def font(name):
    return f'Gtk/FontName "{name}"\nXft/DPI 98304\n'


def main():
    x_display.skip_without("xdotool", "import", "convert", "xsettingsd")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder, \
            XSettingsManager(display, folder, font("Sans 8")) as manager:
        session = Session(display, HARVEL, os.path.join(folder, "data"), shots=SHOTS, place=PLACE,
                          QRV_TEST_TEXT_DEFAULT=None)
        try:
            if not session.started():
                return
            small = ink(session, "desktop-text-small.png")
            manager.say(font("Sans 16"))
            grew = holds_within(lambda: ink(session, "desktop-text-large.png") > 1.6 * small, 30)
            check("a larger desktop font is followed while the window runs", grew, True)
            large = ink(session, "desktop-text-large.png")
            manager.end()
            back = holds_within(lambda: 1.1 * small < ink(session, "desktop-text-none.png") < 0.85 * large, 30)
            check("without a manager the text is GTK's 11 points, between Sans 8 and Sans 16", back, True)
            print(f"ink: Sans 8 {small:.4f}, Sans 16 {large:.4f}, none {ink(session, 'desktop-text-none.png'):.4f}")
        finally:
            session.kill(signal.SIGTERM)


main()
finish()
print("all passed")
