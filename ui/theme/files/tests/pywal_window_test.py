"""The running program follows pywal, on an Xvfb of the test's own with
openbox, through the window session driver: with the theme "pywal" chosen,
the main window's face takes the colours of pywal's colors.json, and when
the file is written again with other colours the face changes (the look
watch checks every 2 s; the wait allows far more on a loaded machine).
Pixel probes of screenshots of the whole screen, before.png and after.png
in the test's own folder.

Usage: pywal_window_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xdotool, import or convert)"""
import os
import sys
import tempfile
import time

import x_display
from checks import check, finish
from window_session import Session

HARVEL = os.path.realpath(sys.argv[1])


def write_colours(wal, background):
    """pywal's colors.json with this background, put in place whole."""
    with open(os.path.join(wal, "colors.json.new"), "w") as file:
        file.write('{"wallpaper": "/home/someone/sea.jpg",\n'
                   f' "special": {{"background": "{background}", "foreground": "#101010"}},\n'
                   ' "colors": {"color1": "#a00000", "color2": "#006000", "color3": "#705000",'
                   ' "color4": "#0030a0"}}\n')
    os.replace(os.path.join(wal, "colors.json.new"), os.path.join(wal, "colors.json"))


def middle_colour(session, shot):
    """The colour at the middle of the main window on the screenshot, as "rrggbb"."""
    x, y, width, height = session.display.geometry(session.main)
    return "%02x%02x%02x" % session.display.pixels(shot, (x + width // 2, y + height // 2, 1, 1))[0][0]


def followed(display, folder):
    wal = os.path.join(folder, "wal")
    os.makedirs(wal)
    write_colours(wal, "#f4e8c8")
    session = Session(display, HARVEL, os.path.join(folder, "data"), shots=folder,
                      PYWAL_CACHE_DIR=wal, QRV_THEME="pywal")
    try:
        if not session.started():
            return
        time.sleep(2)
        before = middle_colour(session, session.shot("before.png"))
        check("the face is not the classic look's", "yes" if before != "f0f0f0" else f"no ({before})", "yes")

        # A later modification time than the first file's, whatever the clock's grain.
        time.sleep(1.1)
        write_colours(wal, "#c8e0f4")
        changed, after = "no", ""
        for _ in range(60):
            time.sleep(0.5)
            after = middle_colour(session, session.shot("after.png"))
            if after != before:
                changed = "yes"
                break
        check(f"the face follows the new colours ({before}, then {after})", changed, "yes")
    finally:
        session.kill()


def main():
    x_display.skip_without("xdotool", "import", "convert")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        followed(display, folder)


main()
finish()
print("all passed")
