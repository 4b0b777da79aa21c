"""The toolbar and the categories pane in `chrome_demo` on an Xvfb of the
test's own with openbox, driven by xdotool and read back from screenshots,
at 1.0 and 1.5 pixels per point: the toolbar's body in "window" from y + 22
to y + 90 under its two edge lines; the split lines of "Start Queue" in
"toolbar.split.shadow" and "toolbar.split.light"; the drop-down arrows'
rows 7, 5, 3 and 1 points wide; the built-in pictures; the "(12)" count in
"text.muted"; the selected row's block in "selection.inactive"; the
triangle expander's pixels equal to the intensity table's blend (dark
palette). At 800 points the buttons that do not fit wait behind the
overflow button, whose click answers with the first of them; the
disabled "Start Queue" still opens its drop-down (at 900 points); a click on the
expander of "Queues" collapses it. In Persian both are mirrored. The
window's places and colours come from the lines the demo prints. Leaves
`chrome-*.png`.

Usage: chrome_demo_test.py CHROME_DEMO (exit 77: no Xvfb or openbox)"""
import queue
import subprocess
import sys
import threading
import time

import x_display
from program_window import ProgramWindow
from checks import check, environment, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel toolbar and categories"
HEIGHT = 420
AREA_TOP = 108  # the tree's rows start under the toolbar and the caption strip
EXPANDED = [
    [236, 173, 35, 32, 32, 32, 33, 163, 236],
    [163, 255, 176, 35, 32, 33, 164, 255, 163],
    [33, 164, 255, 168, 34, 164, 255, 164, 33],
    [32, 33, 164, 255, 219, 255, 164, 33, 32],
    [32, 32, 33, 164, 255, 164, 33, 32, 32],
    [32, 32, 32, 33, 83, 33, 32, 32, 32],
]


class Demo(ProgramWindow):
    """The demo at a zoom, its printed places and colours read first."""

    def __init__(self, display, width, zoom, *options):
        self.display = display
        self.title = TITLE
        self.zoom = zoom
        self.points_width = width
        self.width, self.height = round(width * zoom), round(HEIGHT * zoom)
        self.process = subprocess.Popen([PROGRAM, "--width", str(width), *options],
                                        env=environment(None, DISPLAY=display.name, QRV_ZOOM=str(zoom)),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.colours, self.buttons, self.rows = {}, [], []
        self.overflow = None
        self.ready = False
        while True:
            line = self.next_line(60)
            if line is None:
                check(f"the demo at {zoom} with {options} draws", None, "chrome drawn")
                return
            words = line.split()
            if words[0] == "colour":
                self.colours[words[1]] = tuple(int(v) for v in words[2:5])
            elif words[:2] == ["place", "button"]:
                self.buttons.append(tuple(float(v) for v in words[3:6]))
            elif words[:2] == ["place", "overflow"]:
                self.overflow = (float(words[2]), int(words[3]))
            elif words[:2] == ["place", "row"]:
                self.rows.append((int(words[3]), float(words[4]), int(words[5])))
            elif words[:2] == ["place", "pane"]:
                self.pane_right, self.triangles = float(words[2]), words[3] == "1"
            elif line == "chrome drawn":
                break
        self.ready = self.shown_window()

    def shown_window(self):
        deadline = time.monotonic() + 30
        while self.window() is None and time.monotonic() < deadline:
            time.sleep(0.2)
        return self.window() is not None

    def px(self, x):
        """The physical pixel inside the point column x, mirrored right to left."""
        return int((x + 0.5) * self.zoom)

    def settled(self, name):
        """A shot once two in a row agree (a loaded machine draws late)."""
        pixels = self.shot(name)
        for _ in range(20):
            time.sleep(0.3)
            again = self.shot(name)
            if again == pixels:
                break
            pixels = again
        return pixels


def blend(tree, expander, v):
    return tuple(max(0, min(255, round(t + (e - t) * (v - 32) / 223))) for t, e in zip(tree, expander))


def probes(display, zoom):
    demo = Demo(display, 900, zoom)
    if not demo.ready:
        return demo
    z, c = zoom, demo.colours
    p = demo.settled(f"chrome-{zoom}.png")
    tag = f"at {zoom}"
    col = demo.px(895)
    body = [demo.px(r) for r in range(22, 90)]
    check(f"{tag}: the toolbar body is window from y + 22 to y + 90", all(p[r][col] == c["window"] for r in body), True)
    check(f"{tag}: the menu bar's edge in toolbar.line", p[demo.px(20)][col], c["toolbar.line"])
    check(f"{tag}: then toolbar.line.light", p[demo.px(21)][col], c["toolbar.line.light"])
    check(f"{tag}: the body ends at y + 90", p[demo.px(90)][col] != c["window"] or demo.px(90) >= len(p), True)

    left, slot, _ = demo.buttons[9]
    shadow = [p[demo.px(r)][demo.px(left + slot - 1)] for r in range(41, 65)]
    light = [p[demo.px(r)][demo.px(left + slot)] for r in range(41, 65)]
    check(f"{tag}: Start Queue's split shadow line", set(shadow), {c["toolbar.split.shadow"]})
    check(f"{tag}: Start Queue's split light line", set(light), {c["toolbar.split.light"]})
    for index in (1, 9, 10):
        left, slot, _ = demo.buttons[index]
        centre = left + slot + 7
        widths = []
        for k in range(4):
            row = p[demo.px(51 + k)]
            span = range(int((centre - 6) * z), int((centre + 7) * z))
            widths.append(round(sum(1 for x in span if row[x] == c["toolbar.arrow"]) / z))
        check(f"{tag}: button {index}'s arrow rows", widths, [7, 5, 3, 1])

    # The first row: All Downloads, selected, expanded, with "(12)".
    y = AREA_TOP
    check(f"{tag}: the selected row's block", p[demo.px(y + 1)][demo.px(51 - 1)], c["selection.inactive"])
    icon = {p[demo.px(y + r)][demo.px(30 + k)] for r in range(16) for k in range(16)}
    check(f"{tag}: the folder picture has its colours", len(icon) > 4, True)
    w = demo.rows[0][1]
    count = {p[r][x] for r in range(demo.px(y + 1), demo.px(y + 15))
             for x in range(int((51 + w + 5) * z), int((51 + w + 30) * z))}
    check(f"{tag}: the count is drawn in text.muted", c["text.muted"] in count, True)
    return demo


def triangles(display):
    demo = Demo(display, 900, 1.0, "--dark")
    if not demo.ready:
        return demo
    p = demo.settled("chrome-dark.png")
    c = demo.colours
    check("the dark palette draws triangles", demo.triangles, True)
    wrong = []
    for r, values in enumerate(EXPANDED):
        for k, v in enumerate(values):
            want = c["tree"] if v == 32 else blend(c["tree"], c["tree.expander"], v)
            got = p[AREA_TOP + 5 + r][14 + k]
            if got != want:
                wrong.append((k, r, got, want))
    check("the expanded triangle's pixels are the table's blend", wrong, [])
    return demo


def interaction(display):
    demo = Demo(display, 800, 1.0)
    if not demo.ready:
        return demo
    check("at 800 points some buttons wait behind the overflow button", demo.overflow is not None, True)
    if demo.overflow:
        left, first = demo.overflow
        check("the shown buttons end before it", demo.buttons[-1][0] + demo.buttons[-1][1] + demo.buttons[-1][2] <= left,
              True)
        demo.settled("chrome-overflow.png")
        demo.move(int(left + 11), 50)
        demo.display.tool("xdotool", "click", "1")
        check("a click on the overflow button answers with the first button it holds", demo.next_line(30),
              f"toolbar overflow {first} {left:g} 85")
    demo.end()

    demo = Demo(display, 900, 1.0)
    if not demo.ready:
        return demo
    check("at 900 points every button is shown", (demo.overflow, len(demo.buttons)), (None, 11))
    left, slot, _ = demo.buttons[9]
    demo.move(int(left + slot + 7), 50)
    demo.display.tool("xdotool", "click", "1")
    check("the disabled Start Queue's drop-down part opens", demo.next_line(30), f"toolbar drop-down 9 {left:g} 85")

    queues = next(i for i, row in enumerate(demo.rows) if row[2] == 1 and i > 0)
    demo.move(18, AREA_TOP + 16 * queues + 8)
    demo.display.tool("xdotool", "click", "1")
    line = demo.next_line(30) or ""
    check("a click on the Queues expander toggles it", line.split()[:3], ["tree", "1", str(queues)])
    time.sleep(0.5)
    demo.settled("chrome-collapsed.png")
    return demo


def persian(display, zoom):
    demo = Demo(display, 900, zoom, "--lang", "fa")
    if not demo.ready:
        return demo
    p = demo.settled(f"chrome-fa-{zoom}.png")
    c, width = demo.colours, 900
    tag = f"in Persian at {zoom}"
    mirror = lambda x: demo.px(width - 1 - x)
    left, slot, _ = demo.buttons[9]
    check(f"{tag}: Start Queue's split lines mirror",
          (p[demo.px(50)][mirror(left + slot - 1)], p[demo.px(50)][mirror(left + slot)]),
          (c["toolbar.split.shadow"], c["toolbar.split.light"]))
    check(f"{tag}: the selected row's block stands at the right",
          p[demo.px(AREA_TOP + 1)][mirror(51 - 1)], c["selection.inactive"])
    frame_columns = [x for x in range(len(p[0])) if p[demo.px(200)][x] == c["tree"]]
    check(f"{tag}: the tree stands at the right edge", bool(frame_columns) and min(frame_columns) > len(p[0]) / 2, True)
    return demo


def main():
    with x_display.display_or_skip() as display:
        for zoom in (1.0, 1.5):
            probes(display, zoom).end()
        triangles(display).end()
        interaction(display).end()
        for zoom in (1.0, 1.5):
            persian(display, zoom).end()
    finish()


main()
