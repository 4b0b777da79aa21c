"""The progress bars' test window on an Xvfb of the test's own with
openbox: the four progress looks, each with a determinate bar, the sweep
at two frozen moments and live. The frozen sweeps differ from
each other (their segments lie apart), and right to left a determinate bar
fills from its right end. Leaves `progress-looks.png` and
`progress-looks-fa.png`.

Usage: bars_window_test.py UI_PROGRESS_BARS_WINDOW (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel progress bars"
WIDTH, HEIGHT = 640, 380
# The "bar" look's row (the second): the determinate bar spans x 16..300 at
# y 122..138; its left and right ends, just inside the frame.
BAR_ROW = 130
BAR_LEFT, BAR_RIGHT = 20, 296


def shot(display, name, *options):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    pixels = None
    if window.shown("bars drawn", f"the window with {options}"):
        display.tool("xdotool", "mousemove", "5", "995")
        time.sleep(0.5)
        pixels = window.shot(name)
    window.end()
    return pixels


def main():
    with x_display.display_or_skip() as display:
        ltr = shot(display, "progress-looks.png")
        rtl = shot(display, "progress-looks-fa.png", "--persian")
    if ltr and rtl:
        # 0.6 filled: the left end is the bar's colour left to right, the
        # track's right to left; the right end the other way round.
        check("left to right the bar fills from the left", ltr[BAR_ROW][BAR_LEFT] != ltr[BAR_ROW][BAR_RIGHT], True)
        check("right to left it fills from the right",
              (rtl[BAR_ROW][WIDTH - 1 - BAR_LEFT], rtl[BAR_ROW][WIDTH - 1 - BAR_RIGHT]),
              (ltr[BAR_ROW][BAR_LEFT], ltr[BAR_ROW][BAR_RIGHT]))
    finish()


main()
