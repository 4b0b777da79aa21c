"""The main window's face and title bar follow the dark-mode settings, on an
Xvfb of the test's own with openbox, through the window session driver: two
data folders whose settings differ only in `always_dark` (the desktop asks
for nothing) show the light palette's "window" colour, then the dark one's,
and `_GTK_THEME_VARIANT` of the window titled "Harvel 0.5.3" reads "light",
then "dark". The two screenshots are left as theme-light.png and
theme-dark.png in $THEME_SHOTS (default: the working folder).

Usage: theme_variant_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xdotool, xprop, import or convert)"""
import os
import re
import signal
import sys
import tempfile
import time

import x_display
from checks import check, finish, wait_for
from data_folder import set_settings
from window_session import Session

HARVEL = os.path.realpath(sys.argv[1])
SHOTS = os.environ.get("THEME_SHOTS", os.getcwd())
TITLE = "Harvel 0.5.3"
# The classic theme's "window" colour, light and dark.
WANTED = {False: "#f0f0f0", True: "#393939"}


def variant(display):
    """`_GTK_THEME_VARIANT` of the window titled TITLE, or what xprop said."""
    _, out = display.tool("xprop", "-name", TITLE, "_GTK_THEME_VARIANT")
    found = re.search(r'= "(.*)"', out)
    return found.group(1) if found else out.strip()


def face_colour(session, shot):
    """The face's colour on the screenshot as "#rrggbb": a point of the
    empty list's area below and right of its message, which fills the middle."""
    x, y, width, height = session.display.geometry(session.main)
    point = (x + width * 85 // 100, y + height * 75 // 100, 1, 1)
    return "#%02x%02x%02x" % session.display.pixels(shot, point)[0][0]


def palette(display, data, dark):
    # A first start writes the settings; the second one reads them changed.
    session = Session(display, HARVEL, data)
    session.kill(signal.SIGTERM)
    if not session.started():
        return
    set_settings(data, always_dark=dark, dark_mode_support=False)
    session = Session(display, HARVEL, data, shots=SHOTS)
    try:
        if not session.started():
            return
        name = "dark" if dark else "light"
        wait_for(f"the title bar says {name}", lambda: variant(display) == name, seconds=30)
        check(f"title bar variant ({name})", variant(display), name)
        time.sleep(1)
        shot = session.shot(f"theme-{name}.png")
        check(f"the face ({name})", face_colour(session, shot), WANTED[dark])
    finally:
        session.kill(signal.SIGTERM)


def main():
    x_display.skip_without("xdotool", "xprop", "import", "convert")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        for dark in (False, True):
            palette(display, os.path.join(folder, str(dark).lower()), dark)


main()
finish()
print("all passed")
