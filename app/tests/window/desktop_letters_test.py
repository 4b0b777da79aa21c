"""The window draws its access letters at all times where the desktop asks
for it, on an Xvfb of the test's own with openbox and a real XSETTINGS
manager (xsettingsd): with Gtk/AutoMnemonics 0 the menu bar's letters are
underlined with no key held; once the manager says 1 (GTK's default) while
the program runs they are gone, and holding Alt draws them again, the
bar's pixels as they were. Screenshots desktop-letters-always.png,
desktop-letters-alt-only.png and desktop-letters-alt-held.png are left in
$THEME_SHOTS (default: the working folder).

Usage: desktop_letters_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xdotool, import or xsettingsd)"""
import os
import signal
import sys
import tempfile
import time

import x_display
from checks import check, finish, holds_within
from window_session import Session
from xsettings_manager import XSettingsManager

HARVEL = os.path.realpath(sys.argv[1])
SHOTS = os.environ.get("THEME_SHOTS", os.getcwd())
PLACE = (0, 0, 1000, 600)
# The menu bar's titles, in the client area's top left.
BAR = (0, 0, 400, 22)


def dark_points(session, name):
    """The bar's pixels darker than middle grey, a screenshot kept as `name`."""
    session.shot(name)
    rows = session.probe(BAR)
    return {(x, y) for y, row in enumerate(rows) for x, pixel in enumerate(row) if sum(pixel) < 3 * 128}


def main():
    x_display.skip_without("xdotool", "import", "xsettingsd")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder, \
            XSettingsManager(display, folder, "Gtk/AutoMnemonics 0\n") as manager:
        session = Session(display, HARVEL, os.path.join(folder, "data"), shots=SHOTS, place=PLACE)
        try:
            if not session.started():
                return
            session.point(500, 300)  # away from the bar
            # A manager slow to take the selection is read at the watch's next poll (2 s).
            time.sleep(3)
            always = dark_points(session, "desktop-letters-always.png")
            manager.say("Gtk/AutoMnemonics 1\n")
            gone = holds_within(lambda: dark_points(session, "desktop-letters-alt-only.png") < always, 30)
            check("with Gtk/AutoMnemonics 1 the letters wait for Alt (fewer dark pixels, none new)", gone, True)
            plain = dark_points(session, "desktop-letters-alt-only.png")
            display.tool("xdotool", "keydown", "alt")
            try:
                held = holds_within(lambda: dark_points(session, "desktop-letters-alt-held.png") == always, 15)
                check("holding Alt draws the letters as Gtk/AutoMnemonics 0 drew them with no key held", held, True)
            finally:
                display.tool("xdotool", "keyup", "alt")
            print(f"dark pixels in the bar: letters always {len(always)}, waiting for Alt {len(plain)}")
        finally:
            session.kill(signal.SIGTERM)

main()
finish()
print("all passed")
