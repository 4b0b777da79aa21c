"""The download list in `list_demo` on an Xvfb of the test's own with
openbox, driven by xdotool and read back from screenshots: the sort arrow
of "Size" points up at its right edge − 9, the filtered funnel of "Status"
is in the accent colour, the Source column holds green Web and purple
Torrent chips, the selected Error row keeps red text on the inactive
selection; in Persian the first column stands at the right edge. Typing
"abc" into File Name's Contains box leaves the 40 matching rows and Enter
closes the popup; dragging "Size" left past "File Name" saves the order
with Size first. Leaves `list-*.png`.

Usage: list_demo_test.py LIST_DEMO (exit 77: no Xvfb or openbox)"""
import json
import os
import sys
import tempfile
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel download list"
WIDTH, HEIGHT = 900, 600
ORDER = [9, 0, 1, 2, 3, 4, 5, 12, 10, 11, 6, 8, 7]
WIDTHS = [150, 20, 75, 132, 75, 95, 65, 200, 145, 62, 64, 92, 100]
HEADER_TOP, HEADER_HEIGHT, ROW_HEIGHT = 2, 24, 17
BODY_TOP = HEADER_TOP + HEADER_HEIGHT
SORT_ARROW = (0x60, 0x60, 0x60)
ACCENT = (0x00, 0x78, 0xd4)
CHIP_WEB = (0x2e, 0x9d, 0x52)
CHIP_TORRENT = (0x7e, 0x4f, 0xd0)
INACTIVE = (0xd9, 0xd9, 0xd9)


def spans():
    """Each column's (left, right), right inclusive, as the list lays them out."""
    x, found = 2, {}
    for column in ORDER:
        found[column] = (x, x + WIDTHS[column] - 1)
        x += WIDTHS[column]
    return found


def started(display, folder, *options):
    demo = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), "--file", os.path.join(folder, "downloads.json"),
                         *options)
    return demo, demo.shown("list drawn", f"the list with {options}")


def settled_shot(demo, name, ready):
    deadline = time.monotonic() + 20
    pixels = demo.shot(name)
    while not ready(pixels) and time.monotonic() < deadline:
        time.sleep(0.2)
        pixels = demo.shot(name)
    return pixels


def reddish(pixel):
    return pixel[0] > 120 and pixel[0] > pixel[1] + 50 and pixel[0] > pixel[2] + 50


def line_starting(demo, prefix, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = demo.next_line(max(0.1, deadline - time.monotonic()))
        if line and line.startswith(prefix):
            return line
    return None


def english(display, folder):
    demo, ok = started(display, folder, "--sort", "size")
    if not ok:
        return demo
    at = spans()
    size_right = at[2][1]
    arrow_x = size_right - 9
    pixels = settled_shot(demo, "list-en.png", lambda p: p[12][arrow_x] == SORT_ARROW)
    check("the arrow's tip sits at Size's right - 9", pixels[12][arrow_x], SORT_ARROW)
    check("the tip is one point wide", pixels[12][arrow_x - 1] != SORT_ARROW, True)
    check("its base is seven points wide: it points up",
          [pixels[15][x] == SORT_ARROW for x in range(arrow_x - 3, arrow_x + 4)], [True] * 7)

    status_right = at[3][1]
    zone = (max(at[3][0] + 2, status_right - 16), status_right - 4)
    cx = (zone[0] + zone[1]) // 2
    check("the filtered Status funnel is in the accent colour", pixels[HEADER_TOP + 6 + 8][cx - 1], ACCENT)

    source = [pixels[y][x] for y in range(BODY_TOP, HEIGHT - 3) for x in range(at[9][0], at[9][1])]
    check("a green Web chip", CHIP_WEB in source, True)
    check("a purple Torrent chip", CHIP_TORRENT in source, True)

    row = range(BODY_TOP + 1, BODY_TOP + ROW_HEIGHT - 2)
    status_cells = [pixels[y][x] for y in row for x in range(at[3][0] + 2, at[3][1])]
    check("the selected Error row lies on the inactive selection", INACTIVE in status_cells, True)
    check("its Status text stays red", any(reddish(p) for p in status_cells), True)

    # The File Name funnel, "abc" typed into its Contains box, then Enter.
    name_zone = (max(at[0][0] + 2, at[0][1] - 16), at[0][1] - 4)
    demo.move((name_zone[0] + name_zone[1]) // 2, HEADER_TOP + 12)
    demo.display.tool("xdotool", "click", "1")
    time.sleep(0.5)
    demo.display.tool("xdotool", "type", "--delay", "100", "abc")
    check("only the rows holding abc remain", line_starting(demo, "shown 40"), "shown 40")
    settled_shot(demo, "list-contains.png", lambda p: True)
    demo.display.tool("xdotool", "key", "Return")
    check("Enter closes the popup", line_starting(demo, "popup closed"), "popup closed")
    return demo


def dragged(display, folder):
    demo, ok = started(display, folder)
    if not ok:
        return demo
    at = spans()
    y = HEADER_TOP + 12
    x = (at[2][0] + at[2][1]) // 2 - 10
    demo.move(x, y)
    demo.display.tool("xdotool", "mousedown", "1")
    while x > at[0][0] + 5:
        x -= 10
        demo.move(x, y)
        time.sleep(0.05)
    settled_shot(demo, "list-ghost.png", lambda p: True)
    demo.display.tool("xdotool", "mouseup", "1")
    saved = line_starting(demo, "saved ")
    check("the new order is saved", saved is not None, True)
    if saved:
        with open(saved[len("saved "):]) as file:
            order = json.load(file)["columns"]["order"]
        check("Size comes before File Name", order.index(2) < order.index(0), True)
    return demo


def persian(display, folder):
    demo, ok = started(display, folder, "--sort", "size", "--lang", "fa")
    if not ok:
        return demo
    pixels = settled_shot(demo, "list-fa.png", lambda p: True)
    at = spans()
    # Source is the first column: mirrored, it ends at the right edge.
    right_band = [pixels[y][x] for y in range(BODY_TOP, HEIGHT - 3) for x in range(WIDTH - 2 - 62, WIDTH - 3)]
    left_band = [pixels[y][x] for y in range(BODY_TOP, HEIGHT - 3) for x in range(at[9][0], at[9][1])]
    check("in Persian the chips stand at the right edge", CHIP_WEB in right_band, True)
    check("and not at the left", CHIP_WEB in left_band, False)
    return demo


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        english(display, folder).end()
        persian(display, folder).end()
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        dragged(display, folder).end()
    finish()


main()
