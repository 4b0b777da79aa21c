"""The menu bar in `menubar_demo` on an Xvfb of the test's own with
openbox, driven by xdotool and read back from screenshots: the four titles
span x 0-42, 42-74, 74-147 and 147-186; a hovered title shows "menubar.hot"
from the bar's top + 1 to top + 19 only; with the keyboard cues the T of
Tasks is underlined on row 15, without them no title is; a click answers
"activated" and says that the menu is not there yet, without an open look;
in Persian the bar is mirrored, its first title at the right end. Leaves
`menubar-*.png`.

Usage: menubar_demo_test.py MENUBAR_DEMO (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel menu bar"
WIDTH, HEIGHT = 900, 120
TITLES = [(0, 42), (42, 74), (74, 147), (147, 186)]  # English spans, right edge exclusive
BAR = (255, 255, 255)   # "menubar" of the light classic palette
HOT = (245, 245, 245)   # "menubar.hot"
OPEN = (249, 249, 249)  # "menubar.open"
UNDERLINE_ROW = 15


def started(display, *options):
    demo = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    if not demo.shown("menubar drawn", f"the bar with {options}"):
        return demo, False
    return demo, True


def hot_columns(pixels, row=17):
    """Row 17 lies below every glyph, inside the hot look."""
    return [c for c in range(WIDTH) if pixels[row][c] == HOT]


def settled_shot(demo, name, ready):
    """Shots until `ready(pixels)` holds (a loaded machine draws late)."""
    deadline = time.monotonic() + 20
    pixels = demo.shot(name)
    while not ready(pixels) and time.monotonic() < deadline:
        time.sleep(0.2)
        pixels = demo.shot(name)
    return pixels


def dark(pixel):
    return sum(pixel) < 3 * 160


def english_titles(display):
    demo, ok = started(display, "--cues")
    if not ok:
        return demo
    for index, (left, right) in enumerate(TITLES):
        demo.move(left + 3, 10)
        pixels = settled_shot(demo, f"menubar-hover-{index}.png", lambda p: p[10][left + 1] == HOT)
        # The hot look's columns, away from the text, and its rows.
        columns = [c for c in hot_columns(pixels) if c < 200]
        check(f"title {index} spans x {left} to {right}", (min(columns, default=-1), max(columns, default=-1)),
              (left, right - 1))
        rows = [r for r in range(20) if pixels[r][left + 1] == HOT]
        check(f"title {index}'s hot look runs from top + 1 to top + 19", (rows[0], rows[-1]) if rows else None,
              (1, 18))
    demo.move(60, 10)
    pixels = settled_shot(demo, "menubar-cues.png", lambda p: p[10][43] == HOT)
    underlined = [c for c in range(0, 186) if dark(pixels[UNDERLINE_ROW][c])]
    check("with the cues the T of Tasks is underlined", any(7 <= c <= 14 for c in underlined), True)
    for index, (left, right) in enumerate(TITLES):
        check(f"with the cues title {index} has its key underlined",
              any(left + 7 <= c < right for c in underlined), True)

    # A click answers, opens nothing and says so.
    demo.display.tool("xdotool", "click", "1")
    line = demo.next_line(30)
    check("a click on File answers activated with toggles", line, "activated 1 toggles true")
    pixels = settled_shot(demo, "menubar-clicked.png",
                          lambda p: any(dark(p[r][c]) for r in range(36, 56) for c in range(10, 200)))
    check("the window says the menu is not there yet",
          any(dark(pixels[r][c]) for r in range(36, 56) for c in range(10, 200)), True)
    check("no open look on the clicked title", pixels[10][43] in (HOT, BAR) and pixels[10][43] != OPEN, True)
    return demo


def plain(display):
    demo, ok = started(display)
    if ok:
        pixels = demo.shot("menubar-plain.png")
        underlined = [c for c in range(0, 186) if dark(pixels[UNDERLINE_ROW][c])]
        check("without the cues no letter is underlined", underlined, [])
    return demo


def persian(display):
    demo, ok = started(display, "--lang", "fa")
    if not ok:
        return demo
    demo.move(WIDTH - 3, 10)
    pixels = settled_shot(demo, "menubar-fa.png", lambda p: p[10][WIDTH - 2] == HOT)
    columns = hot_columns(pixels)
    check("in Persian the first title ends at the right edge", max(columns, default=-1), WIDTH - 1)
    text = [c for c in range(WIDTH) if any(dark(pixels[r][c]) for r in range(2, 15))]
    check("in Persian the titles stand at the right end", bool(text) and min(text) > WIDTH - 300, True)
    demo.display.tool("xdotool", "click", "1")
    check("a click at the right end activates the first title", demo.next_line(30), "activated 0 toggles true")
    settled_shot(demo, "menubar-fa-clicked.png",
                 lambda p: any(dark(p[r][c]) for r in range(36, 56) for c in range(WIDTH - 300, WIDTH)))
    return demo


def main():
    with x_display.display_or_skip() as display:
        english_titles(display).end()
        plain(display).end()
        persian(display).end()
    finish()


main()
