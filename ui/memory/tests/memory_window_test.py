"""The memory's test window on an Xvfb of the test's own with openbox,
driven by xdotool: Tab walks its three areas in drawing order and
Shift+Tab goes back (the program prints the focused area); with the
keyboard cues on, the caption "&Name:" underlines its N, and without them
it does not; a rest of the pointer on the cut label shows its whole text
as a tip, wrapped inside the window. Leaves `memory-cues.png`,
`memory-plain.png`, `memory-tip.png` and `memory-tip-fa.png`.

Usage: memory_window_test.py UI_MEMORY_WINDOW (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, fail, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel memory"
# Where the window draws, in points (pixels at zoom 1): the caption's
# underline row and its N, the cut label, the tip's room below it.
UNDERLINE_ROW = 48
N_COLUMNS = range(21, 27)
CUT_LABEL = (20, 110, 220, 130)


def started(display, *options):
    window = ProgramWindow(display, PROGRAM, TITLE, (480, 220), *options)
    if not window.shown("drawn", f"the window with {options}"):
        return window, False
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    return window, True


def bright(pixel, background, by=120):
    return sum(abs(a - b) for a, b in zip(pixel, background)) > by


def focus_walk(display):
    window, ok = started(display, "--cues")
    if not ok:
        return window
    walked = []
    for key in ("Tab", "Tab", "Tab", "shift+Tab"):
        display.tool("xdotool", "key", key)
        line = window.next_line(30)
        walked.append(line.split()[-1] if line else None)
    check("Tab walks the areas in drawing order and Shift+Tab goes back", walked, ["name", "start", "stop", "start"])
    return window


def underline(window, name):
    pixels = window.shot(name)
    background = pixels[200][5]
    return sum(1 for c in N_COLUMNS if bright(pixels[UNDERLINE_ROW][c], background))


def tip_region(pixels):
    """The bounding box of what differs from the background below the cut
    label: the tip's frame and fill, which differ a little, and its text."""
    background = pixels[200][5]
    rows = [r for r in range(CUT_LABEL[3] + 2, 220) if any(bright(p, background, 24) for p in pixels[r])]
    if not rows:
        return None
    columns = [c for c in range(480) if any(bright(pixels[r][c], background, 24) for r in rows)]
    return min(columns), rows[0], max(columns), rows[-1]


def hover_tip(display, name, *options):
    window, ok = started(display, *options)
    if not ok:
        return window
    wid = window.window()
    display.tool("xdotool", "mousemove", "--window", wid, str(CUT_LABEL[0] + 40), str(CUT_LABEL[1] + 8))
    time.sleep(0.6)
    box = None
    deadline = time.monotonic() + 20  # a loaded machine draws late
    while time.monotonic() < deadline and box is None:
        box = tip_region(window.shot(name))
        if box is None:
            time.sleep(0.2)
    if box is None:
        fail(f"a tip shows after a rest ({name})", "nothing below the label")
        return window
    left, top, right, bottom = box
    check(f"the tip stays inside the window ({name})", left >= 0 and right < 479 and bottom < 219, True)
    check(f"the tip wraps the whole text on lines ({name})", bottom - top >= 24, True)
    return window


def main():
    with x_display.display_or_skip() as display:
        window = focus_walk(display)
        check("with keyboard cues, N of &Name: is underlined", underline(window, "memory-cues.png") >= 4, True)
        window.end()
        window, ok = started(display)
        if ok:
            check("without cues, no underline", underline(window, "memory-plain.png"), 0)
        window.end()
        hover_tip(display, "memory-tip.png").end()
        hover_tip(display, "memory-tip-fa.png", "--persian").end()
    finish()


main()
