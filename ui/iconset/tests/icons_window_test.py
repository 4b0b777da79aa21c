"""The icon sets' test window on an Xvfb of the test's own with openbox: a
toolbar set of SVG icons loaded from its folder and drawn at 16 and at 24
points. The 24-point row shows the 24 files (a tinted tile behind each
shape) and the 16-point row the 16 files (the shape alone). Leaves
`iconset-toolbar.png`.

Usage: icons_window_test.py UI_ICONSET_WINDOW FOLDER (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM, FOLDER = sys.argv[1], sys.argv[2]
TITLE = "Harvel icon set"
WIDTH, HEIGHT = 420, 150
# The first icon's top-left pixel: inside the 24 tile, outside the 16 shape.
CORNER_16 = (58, 18)
CORNER_24 = (58, 74)


def main():
    with x_display.display_or_skip() as display:
        window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), FOLDER)
        if window.shown("icons drawn", "the icon window"):
            display.tool("xdotool", "mousemove", "5", "995")
            time.sleep(0.5)
            pixels = window.shot("iconset-toolbar.png")
            background = pixels[HEIGHT - 10][WIDTH - 10]
            x, y = CORNER_16
            check("the 16 icon has no tile", pixels[y][x], background)
            x, y = CORNER_24
            check("the 24 icon is the 24 file's, on its tile", pixels[y][x] != background, True)
        window.end()
    finish()


main()
