"""The icons' test window on an Xvfb of the test's own with openbox: three
toolbar rows (the classic look's drawn icons, Luna's pictures, Metro's
one-colour pictures in the record's own text colour), each enabled and
then disabled (Luna's faded, the others greyed), and file rows whose icons come from the
desktop's theme; run again with the desktop's icons off, the rows show the
built-in Tango icons instead. Leaves `icons.png` and `icons-builtin.png`.

Usage: file_icons_window_test.py UI_FILEICONS_WINDOW (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish, wait_for

PROGRAM = sys.argv[1]
TITLE = "Harvel icons"
WIDTH, HEIGHT = 560, 352
SIDE, FIRST_X, STEP, LOOK_STEP = 24, 80, 36, 72
FILES_TOP, FILE_ROW, FILE_SIDE = 232, 22, 16
METRO_TEXT = (0x1f, 0x3a, 0x93)
FILES = ["zip", "pdf", "mp4", "folder", "unknown type"]


def region(pixels, x, y, side):
    return [pixels[r][c] for r in range(y, y + side) for c in range(x, x + side)]


def distance(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def ink(pixels, x, y, side, background):
    """How far the region's pixels stand from the background, summed."""
    return sum(distance(p, background) for p in region(pixels, x, y, side))


def run(display, name, *options):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    pixels = None
    # The lookups may answer before or after the fonts are in.
    said = {window.next_line(60), window.next_line(60)}
    check("the window is drawn and every row's file icon lookup answered", said,
          {"icons drawn", "file icons arrived"})
    if said == {"icons drawn", "file icons arrived"}:
        wait_for("the window is shown", lambda: window.window() is not None, seconds=30)
        display.tool("xdotool", "mousemove", "5", "995")
        time.sleep(0.5)
        pixels = window.shot(name)
    window.end()
    return pixels


def toolbar_checks(pixels):
    background = pixels[HEIGHT - 4][WIDTH - 4]
    for look, label in enumerate(["classic", "luna", "metro"]):
        top = 12 + look * LOOK_STEP
        for state, top_y in (("enabled", top), ("disabled", top + 30)):
            drawn = [ink(pixels, FIRST_X + i * STEP, top_y, SIDE, background) > 0 for i in range(11)]
            check(f"{label}: all eleven {state} toolbar icons are drawn", drawn, [True] * 11)
        rows = [region(pixels, FIRST_X + i * STEP, top, SIDE) for i in range(11)]
        greyed = [region(pixels, FIRST_X + i * STEP, top + 30, SIDE) for i in range(11)]
        check(f"{label}: every disabled icon differs from its enabled one",
              [a != b for a, b in zip(rows, greyed)], [True] * 11)
    luna = 12 + LOOK_STEP
    enabled = sum(ink(pixels, FIRST_X + i * STEP, luna, SIDE, background) for i in range(11))
    disabled = sum(ink(pixels, FIRST_X + i * STEP, luna + 30, SIDE, background) for i in range(11))
    check("luna: the disabled pictures are faded", disabled < enabled, True)
    metro = 12 + 2 * LOOK_STEP
    on = [p for i in range(11) for p in region(pixels, FIRST_X + i * STEP, metro, SIDE)]
    off = [p for i in range(11) for p in region(pixels, FIRST_X + i * STEP, metro + 30, SIDE)]
    check("metro's enabled icons are in the record's text colour",
          any(distance(p, METRO_TEXT) <= 24 for p in on), True)
    check("metro's disabled icons are grey, not the text colour",
          any(distance(p, METRO_TEXT) <= 24 for p in off), False)


def file_icons(pixels):
    return [region(pixels, 12, FILES_TOP + r * FILE_ROW, FILE_SIDE) for r in range(len(FILES))]


def main():
    with x_display.display_or_skip() as display:
        desktop = run(display, "icons.png")
        builtin = run(display, "icons-builtin.png", "--builtin-icons")
        if desktop and builtin:
            toolbar_checks(desktop)
            background = desktop[HEIGHT - 4][WIDTH - 4]
            for name, icon in zip(FILES, file_icons(desktop)):
                check(f"the {name} row has an icon", any(distance(p, background) > 0 for p in icon), True)
            for name, icon in zip(FILES, file_icons(builtin)):
                check(f"the {name} row has a built-in icon", any(distance(p, background) > 0 for p in icon), True)
            differ = [a != b for a, b in zip(file_icons(desktop), file_icons(builtin))]
            check("the desktop's zip, pdf and folder icons are not the built-in ones",
                  [differ[0], differ[1], differ[3]], [True, True, True])
    finish()


main()
