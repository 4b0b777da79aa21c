"""The scroll test window on an Xvfb of the test's own with openbox, driven
by xdotool: a 600 x 400 dialog body in a 400 x 300 window. Classic bars
show both bars and the corner square; Tab to the bottom button scrolls it
4 points inside the view; a wheel notch over the inner text box scrolls
only that text; a one-second press on the lower arrow scrolls by repeated
16-point steps to the end and a thumb dragged past the end stops there.
The thin look shows no arrows at rest and the pill with arrows once the
pointer is over the bar; in Persian the vertical bar is at the left. The
Japanese paragraph has no line that starts with '。'. In the multi-line
edit box, Enter adds a line and reaches no default button, and the box
shows its bar. Leaves `scroll-classic.png`, `scroll-japanese.png`
(scrolled to the right), `scroll-multiline.png`, `scroll-thin.png`,
`scroll-thin-hover.png`, `scroll-fa.png`, `scroll-fa-multiline.png` and
`scroll-fa-thin-hover.png` in the build folder.

Usage: scroll_window_test.py UI_SCROLL_WINDOW (exit 77: no Xvfb or openbox)"""
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, fail, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel scroll"
WIDTH, HEIGHT = 400, 300
# The design is 600 x 400; with both bars the viewport is 383 x 283.
VIEW_W, VIEW_H = 383, 283
MAX_Y = 400 - VIEW_H
BOTTOM_BUTTON_END = 400 - 9
TRACK = (0xf0, 0xf0, 0xf0)


def started(display, *options):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    japanese = []
    if window.next_line(60) is None:
        fail("the window starts", "it said nothing")
        return window, [], False
    # The Japanese lines come first, then the pane's first offsets, then "drawn".
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        line = window.lines.queue[0] if window.lines.qsize() else None
        if line is None:
            time.sleep(0.05)
            continue
        if line.startswith("ja |"):
            japanese.append(window.next_line()[4:-1])
        elif line.startswith("pane "):
            window.next_line()
        else:
            break
    if not window.shown("scroll drawn", f"the window with {options}"):
        return window, japanese, False
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    return window, japanese, True


def pane_lines(window, seconds):
    """The pane offsets (x, y) the program reported within `seconds`, and the other lines."""
    offsets, other = [], []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if not line:
            continue
        if line.startswith("pane "):
            offsets.append(tuple(int(v) for v in line.split()[1:]))
        else:
            other.append(line)
    return offsets, other


def until_line(window, wanted, seconds=20):
    """Lines up to and including `wanted`; none when it never came."""
    seen = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if line is None:
            continue
        seen.append(line)
        if line == wanted:
            return seen
    return None


def differs(a, b, by=60):
    return sum(abs(x - y) for x, y in zip(a, b)) > by


def shot_until(window, name, test, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        pixels = window.shot(name)
        if test(pixels) or time.monotonic() > deadline:
            return pixels
        time.sleep(0.2)


def wheel(display, window, at, button, times):
    display.tool("xdotool", "mousemove", "--window", window.window(), *map(str, at))
    time.sleep(0.3)
    for _ in range(times):
        display.tool("xdotool", "click", str(button))
        time.sleep(0.1)


def classic(display):
    window, japanese, ok = started(display)
    check("the Japanese paragraph was wrapped", len(japanese) >= 2, True)
    check("no Japanese line starts with '。'", [l for l in japanese if l.startswith("。")], [])
    if not ok:
        return window
    wid = window.window()
    pixels = shot_until(window, "scroll-classic.png", lambda p: differs(p[100][VIEW_W + 8], TRACK))
    check("the classic vertical thumb shows at the right", differs(pixels[100][VIEW_W + 8], TRACK), True)
    check("the classic horizontal thumb shows at the bottom", differs(pixels[VIEW_H + 8][100], TRACK), True)
    check("the corner square is filled", pixels[VIEW_H + 8][VIEW_W + 8], TRACK)
    check("classic bars show their arrows at rest", differs(pixels[9][VIEW_W + 8], TRACK), True)

    for _ in range(12):
        display.tool("xdotool", "key", "Tab")
        seen = until_line(window, "focus bottom", 2)
        if seen is not None:
            break
    else:
        fail("Tab reaches the bottom button", "it never had the focus")
    offsets, _ = pane_lines(window, 1.5)
    final = offsets[-1][1] if offsets else None
    if final is None and seen:
        final = next((int(l.split()[2]) for l in reversed(seen) if l.startswith("pane ")), None)
    check("Tab to the bottom button scrolls it 4 points inside the view", final, BOTTOM_BUTTON_END - VIEW_H + 4)

    # The log box lies at design (20, 164) to (300, 264): on screen 164 − 112 = 52 down.
    wheel(display, window, (150, 100), 5, 1)
    offsets, other = pane_lines(window, 1.5)
    check("a notch over the inner text scrolls that text", "text 3" in other, True)
    check("and not the pane", offsets, [])

    wheel(display, window, (310, 270), 4, 4)
    offsets, _ = pane_lines(window, 1.5)
    check("notches over the body scroll the pane back to the top", offsets[-1:], [(0, 0)])

    display.tool("xdotool", "mousemove", "--window", wid, str(VIEW_W + 8), str(VIEW_H - 8))
    time.sleep(0.5)
    display.tool("xdotool", "mousedown", "1")
    time.sleep(1)
    display.tool("xdotool", "mouseup", "1")
    offsets, _ = pane_lines(window, 1.5)
    ys = [y for _, y in offsets]
    print(f"a one-second press on the lower arrow went {ys}")
    # A loaded machine may draw fewer frames in the second: the press and
    # at least two repetitions, each one arrow step, the last perhaps cut
    # short by the end.
    steps = [b - a for a, b in zip([0] + ys, ys)]
    check("the held arrow scrolls by repeated steps", len(ys) >= 3, True)
    check("each a 16-point step", all(step == 16 for step in steps[:-1]), True)
    check("the last one a step or the rest up to the end", steps[-1:] == [16] or ys[-1:] == [MAX_Y], True)
    check("never beyond the end", max(ys, default=0) <= MAX_Y, True)

    wheel(display, window, (310, 200), 4, 4)
    pane_lines(window, 1.5)
    display.tool("xdotool", "mousemove", "--window", wid, str(VIEW_W + 8), "100")
    time.sleep(0.3)
    display.tool("xdotool", "mousedown", "1")
    for y in (150, 220, 280, 298):
        display.tool("xdotool", "mousemove", "--window", wid, str(VIEW_W + 8), str(y))
        time.sleep(0.1)
    display.tool("xdotool", "mouseup", "1")
    offsets, _ = pane_lines(window, 1.5)
    ys = [y for _, y in offsets]
    print(f"a thumb drag past the end went {ys}")
    check("a thumb drag past the end stops at the end", ys[-1:], [MAX_Y])
    check("never beyond it", max(ys, default=0) <= MAX_Y, True)

    # The horizontal thumb dragged to the right shows the Japanese paragraph.
    display.tool("xdotool", "mousemove", "--window", wid, "100", str(VIEW_H + 8))
    time.sleep(0.3)
    display.tool("xdotool", "mousedown", "1")
    for x in (200, 300, 395):
        display.tool("xdotool", "mousemove", "--window", wid, str(x), str(VIEW_H + 8))
        time.sleep(0.1)
    display.tool("xdotool", "mouseup", "1")
    offsets, _ = pane_lines(window, 1.5)
    check("the horizontal thumb dragged to the right end", [x for x, _ in offsets][-1:], [600 - VIEW_W])
    time.sleep(0.3)
    window.shot("scroll-japanese.png")
    multiline(display, window, offsets[-1] if offsets else (600 - VIEW_W, MAX_Y))
    return window


# The multi-line box lies at design (320, 248) to (580, 318); its bar is
# its trailing 17 points, 1 point inside the frame.
NOTES = (320, 248, 580, 318)
WHITE = (0xff, 0xff, 0xff)


def multiline(display, window, pane):
    px, py = pane
    x0, y0, x1, y1 = NOTES[0] - px, NOTES[1] - py, NOTES[2] - px, NOTES[3] - py
    display.tool("xdotool", "mousemove", "--window", window.window(), str((x0 + x1) // 2), str(y0 + 20))
    time.sleep(0.3)
    display.tool("xdotool", "click", "1")
    time.sleep(0.3)
    display.tool("xdotool", "key", "ctrl+End")
    display.tool("xdotool", "key", "Return")
    seen = until_line(window, "notes 8", 10)
    check("Enter in the multi-line box adds a line", seen is not None, True)
    check("and reaches no default button", "enter passed" in (seen or []), False)
    bar_x = x1 - 10
    pixels = shot_until(window, "scroll-multiline.png",
                        lambda p: any(p[y][bar_x] != WHITE for y in range(y0 + 4, y1 - 4)))
    check("the multi-line box shows its bar", any(pixels[y][bar_x] != WHITE for y in range(y0 + 4, y1 - 4)), True)


def thin(display, name, arrow_x, *options):
    """At rest no arrows and a line; hovered the pill and the arrows."""
    window, _, ok = started(display, "--thin", *options)
    if ok:
        pixels = window.shot(name + ".png")
        check(f"{name}: no arrows at rest", pixels[9][arrow_x], TRACK)
        check(f"{name}: the thin line shows at rest", differs(pixels[100][arrow_x], TRACK), True)
        check(f"{name}: no pill at rest", pixels[100][arrow_x - 2], TRACK)
        window.move(arrow_x, 150)
        pixels = shot_until(window, name + "-hover.png", lambda p: differs(p[9][arrow_x], TRACK))
        check(f"{name}: hovered, the arrows show", differs(pixels[9][arrow_x], TRACK), True)
        check(f"{name}: hovered, the pill is wider", differs(pixels[100][arrow_x - 2], TRACK), True)
    return window


def persian(display):
    window, _, ok = started(display, "--persian")
    if ok:
        pixels = shot_until(window, "scroll-fa.png", lambda p: differs(p[100][8], TRACK))
        check("in Persian the vertical bar is at the left", differs(pixels[100][8], TRACK), True)
        check("and nothing of it at the right", pixels[100][WIDTH - 9], pixels[100][WIDTH - 30])
        check("the corner square is bottom-left", pixels[VIEW_H + 8][8], TRACK)
        # Down and across to the multi-line box: the wheel over the
        # headline band, then the horizontal thumb dragged to the left end.
        wheel(display, window, (200, 40), 5, 4)
        display.tool("xdotool", "mousemove", "--window", window.window(), "300", str(VIEW_H + 8))
        time.sleep(0.3)
        display.tool("xdotool", "mousedown", "1")
        for x in (200, 100, 5):
            display.tool("xdotool", "mousemove", "--window", window.window(), str(x), str(VIEW_H + 8))
            time.sleep(0.1)
        display.tool("xdotool", "mouseup", "1")
        pane_lines(window, 1.5)
        window.shot("scroll-fa-multiline.png")
    return window


def main():
    with x_display.display_or_skip() as display:
        classic(display).end()
        thin(display, "scroll-thin", VIEW_W + 8).end()
        persian(display).end()
        thin(display, "scroll-fa-thin", 8, "--persian").end()
    finish()


main()
