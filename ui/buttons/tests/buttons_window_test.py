"""The buttons' test window on an Xvfb of the test's own with openbox,
driven by xdotool: Alt+O clicks "&OK"; Tab shows the dotted focus
rectangle round the check box and a click on empty space hides it; Space
flips the focused check box and Return does not; a press held for a second
on the repeat button steps 1 + floor((1 - 0.4) / 0.05) + 1 = 14 times,
give or take one. Leaves `buttons-plain.png`, `buttons-focus.png`,
`buttons-click.png` and the look pages `buttons-looks.png`,
`checks-looks.png` with their Persian forms `*-fa.png`.

Usage: buttons_window_test.py UI_BUTTONS_WINDOW (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel buttons"
WIDTH, HEIGHT = 480, 240
# The check box's focus rectangle: its area grown by a point, top row.
FOCUS_ROW = 19
FOCUS_COLUMNS = range(19, 150)
EMPTY_SPACE = (400, 100)
STEP_BUTTON = (57, 130)


def started(display, *options):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    if not window.shown("buttons drawn", f"the window with {options}"):
        return window, False
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    return window, True


def focus_dots(pixels):
    background = pixels[HEIGHT - 20][WIDTH // 2]
    return sum(1 for c in FOCUS_COLUMNS
               if sum(abs(a - b) for a, b in zip(pixels[FOCUS_ROW][c], background)) > 120)


def shot_until(window, name, test, seconds=20):
    """Shots until `test` holds of one (a loaded machine draws late)."""
    deadline = time.monotonic() + seconds
    while True:
        pixels = window.shot(name)
        if test(pixels) or time.monotonic() > deadline:
            return pixels
        time.sleep(0.2)


def quiet_for(window, seconds):
    """The lines the program printed within `seconds`."""
    lines = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if line:
            lines.append(line)
    return lines


def dialog(display):
    window, ok = started(display)
    if not ok:
        return window
    wid = window.window()
    check("no focus rectangle before the keyboard is used", focus_dots(window.shot("buttons-plain.png")), 0)
    display.tool("xdotool", "key", "alt+o")
    check("Alt+O clicks &OK", window.next_line(30), "clicked OK")

    display.tool("xdotool", "key", "Tab")
    pixels = shot_until(window, "buttons-focus.png", lambda p: focus_dots(p) >= 10)
    check("Tab shows the dotted focus rectangle", focus_dots(pixels) >= 10, True)
    display.tool("xdotool", "key", "Return")
    check("Return does not flip the focused check box", quiet_for(window, 1.5), [])
    display.tool("xdotool", "key", "space")
    check("Space flips it", window.next_line(30), "check on")

    display.tool("xdotool", "mousemove", "--window", wid, *map(str, EMPTY_SPACE), "click", "1")
    pixels = shot_until(window, "buttons-click.png", lambda p: focus_dots(p) == 0)
    check("a click on empty space hides the focus rectangle", focus_dots(pixels), 0)

    display.tool("xdotool", "mousemove", "--window", wid, *map(str, STEP_BUTTON))
    time.sleep(0.5)
    display.tool("xdotool", "mousedown", "1")
    time.sleep(1)
    display.tool("xdotool", "mouseup", "1")
    line = window.next_line(30) or ""
    steps = int(line.split()[-1]) if line.startswith("steps ") else -1
    print(f"a one-second hold stepped {steps} times")
    check(f"a one-second hold steps 14 times, give or take one (stepped {steps})", 13 <= steps <= 15, True)
    return window


def look_page(display, page, name, *options):
    window, ok = started(display, "--page", page, *options)
    if ok:
        time.sleep(0.5)
        display.tool("import", "-window", "root", name)
    window.end()


def main():
    with x_display.display_or_skip() as display:
        dialog(display).end()
        look_page(display, "buttons", "buttons-looks.png")
        look_page(display, "checks", "checks-looks.png")
        look_page(display, "buttons", "buttons-looks-fa.png", "--persian")
        look_page(display, "checks", "checks-looks-fa.png", "--persian")
    finish()


main()
