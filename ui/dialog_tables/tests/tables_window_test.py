"""The dialogs' tables' demo window on an Xvfb of the test's own with
openbox, in English and in Persian: the speed limiter's field stands at
P + 275 (mirrored in Persian), and the whole screen is kept as
`tables-en.png` and `tables-fa.png` for a look at every table's rows.

Usage: tables_window_test.py UI_TABLES_WINDOW (exit 77: no Xvfb or openbox)"""
import sys

import x_display
from program_window import ProgramWindow
from checks import check, fail, finish, wait_for

PROGRAM = sys.argv[1]
TITLE = "Harvel tables"
WIDTH, HEIGHT = 1560, 930
P = 20


def shown(display, name, expected_field, *options):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    field = None
    for _ in range(5):
        line = window.next_line(60) or ""
        if line.startswith("field x="):
            field = int(line.split("=")[1])
        if line == "tables drawn":
            break
    else:
        fail(f"the window {options} is drawn", "it never said so")
        return window
    check(f"the sentence's field {options}", field, expected_field)
    wait_for("the window is shown", lambda: window.window() is not None, seconds=30)
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    display.tool("xdotool", "mousemove", "1", "1")
    pixels = window.shot(name)
    check(f"{name} holds the window", (len(pixels), len(pixels[0]) if pixels else 0), (HEIGHT, WIDTH))
    return window


def main():
    with x_display.display_or_skip() as display:
        shown(display, "tables-en.png", P + 275).end()
        shown(display, "tables-fa.png", WIDTH - (P + 275) - 50, "--persian").end()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
