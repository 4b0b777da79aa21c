"""The table's demo dialog on an Xvfb of the test's own with openbox,
driven by xdotool: Tab, Down, Down and Page Down select rows 0, 1 and 14
(the page's last row); a wheel notch over the table scrolls three rows;
typing "br" selects "Bravo" and a "b" typed 1.1 s later starts afresh; a
click on the read-only path box takes the focus from the table (its
selection turns to the inactive fill) and Ctrl+C there puts the whole
path, not the cut one, on the clipboard; a rest over the cut note shows
its tip. Probes check the 1-point "list.frame" frame, both selection
fills and the bar at the right (at the left in Persian). Leaves
`table-focus.png`, `table-tip.png` and `table-fa.png`.

Usage: table_window_test.py UI_TABLE_WINDOW (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, fail, finish, wait_for

PROGRAM = sys.argv[1]
TITLE = "Harvel table"
WIDTH, HEIGHT = 560, 420
# The table's outer rect in left-to-right terms (tests/window/table_window.h).
TABLE = (20, 30, 380, 30 + 4 + 15 * 17)
PATH = "/home/someone/Downloads/Programs/a folder with a rather long name/installer-2.4.1.tar.gz"
NOTE = (60, 374)


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def started(display, *options):
    """The window and the colours it reported, once it is drawn."""
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    colours = {}
    for _ in range(5):
        line = window.next_line(60) or ""
        if line.startswith("colours "):
            colours = {k: hex_colour(v) for k, v in (part.split("=") for part in line.split()[1:])}
        if line == "table drawn":
            break
    else:
        fail(f"the dialog with {options} is drawn", "it never said so")
        return window, None
    wait_for("the window is shown", lambda: window.window() is not None, seconds=30)
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    return window, colours


def lines_until(window, last, seconds=30):
    """The lines printed until `last` came (or the time ran out)."""
    lines = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if line:
            lines.append(line)
        if line == last:
            break
    return lines


def shot_until(window, name, test, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        pixels = window.shot(name)
        if test(pixels) or time.monotonic() > deadline:
            return pixels
        time.sleep(0.2)


def row_middle(row, top=0):
    return TABLE[1] + 2 + (row - top) * 17 + 8


def bar_drawn(pixels, x0, colours):
    """Something other than the field in the 17 columns at x0, inside the frame."""
    return any(pixels[y][x] != colours["field"]
               for y in range(TABLE[1] + 1, TABLE[3] - 1) for x in range(x0, x0 + 17))


def english(display):
    window, colours = started(display)
    if colours is None:
        return window
    plain = window.shot("table-plain.png")
    check("the 1-point frame is in list.frame", plain[100][TABLE[0]], colours["frame"])
    check("inside it the field", plain[100][TABLE[0] + 1], colours["field"])
    check("the bar stands at the right", bar_drawn(plain, TABLE[2] - 18, colours), True)

    display.tool("xdotool", "key", "--delay", "150", "Tab", "Down", "Down", "Page_Down")
    check("Tab Down Down Page_Down select rows 0, 1 and the page's last",
          lines_until(window, "selected 14"), ["selected 0", "selected 1", "selected 14"])
    focused = (300, row_middle(14))
    pixels = shot_until(window, "table-focus.png", lambda p: p[focused[1]][focused[0]] == colours["selection"])
    check("the selected row has the focused fill", pixels[focused[1]][focused[0]], colours["selection"])

    window.move(200, row_middle(5))
    time.sleep(0.3)
    display.tool("xdotool", "click", "5")
    check("a wheel notch down scrolls three rows", lines_until(window, "top 3"), ["top 3"])

    display.tool("xdotool", "type", "--delay", "100", "br")
    got = lines_until(window, "selected 2")
    check("typing br selects Bravo", got[-1:] if got else got, ["selected 2"])
    time.sleep(1.1)
    display.tool("xdotool", "type", "b")
    got = [line for line in lines_until(window, "selected 1", 10) if line.startswith("selected")]
    check("a b after 1.1 s starts afresh (beta after Bravo)", got, ["selected 1"])

    window.move(150, 310)
    display.tool("xdotool", "click", "1")
    row = (300, row_middle(1, 1))
    pixels = shot_until(window, "table-inactive.png", lambda p: p[row[1]][row[0]] == colours["inactive"])
    check("without the focus the selection has the inactive fill", pixels[row[1]][row[0]], colours["inactive"])
    display.tool("xdotool", "key", "ctrl+c")
    copied = [None]

    def clipboard_holds_path():
        copied[0] = display.tool("xclip", "-selection", "clipboard", "-o")[1]
        return copied[0] == PATH

    wait_for("the clipboard gets a copy", clipboard_holds_path, seconds=20)
    check("Ctrl+C on the read-only box copies the whole path", copied[0], PATH)

    before = window.shot("table-before-tip.png")
    window.move(*NOTE)
    time.sleep(0.6)
    below = range(NOTE[1] + 12, min(NOTE[1] + 40, HEIGHT))
    tipped = lambda p: sum(1 for y in below for x in range(NOTE[0], NOTE[0] + 150) if p[y][x] != before[y][x]) > 50
    pixels = shot_until(window, "table-tip.png", tipped)
    check("a rest over the cut note shows its tip", tipped(pixels), True)
    return window


def persian(display):
    window, colours = started(display, "--persian")
    if colours is None:
        return window
    display.tool("xdotool", "key", "--delay", "150", "Tab", "Down")
    lines_until(window, "selected 0")
    left = WIDTH - TABLE[2]
    pixels = shot_until(window, "table-fa.png", lambda p: p[row_middle(0)][left + 200] == colours["selection"])
    check("in Persian the frame stands mirrored", pixels[100][WIDTH - TABLE[0] - 1], colours["frame"])
    check("in Persian the bar stands at the left", bar_drawn(pixels, left + 1, colours), True)
    check("in Persian the selection fills its row", pixels[row_middle(0)][left + 200], colours["selection"])
    return window


def main():
    with x_display.display_or_skip() as display:
        english(display).end()
        persian(display).end()
    finish()


main()
