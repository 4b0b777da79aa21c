"""The drop windows with real drag sources, on an Xvfb of the test's own
with openbox: a GTK 3 source (testing/drag/gtk_drag_source.py) dragged by
xdotool (press, stepped moves, release) onto drop_demo's drop target and
main-window stand-in, and a bare python3-xlib source that ignores
XdndProxy, and a drag across the main window onto a drop target above it.
With the recording handler: Enter, Position, then Drop or
Leave in order with the bytes exactly as sent, the hover colours while
over a window and the normal ones after, more than 1 MiB refused with a
log line. With the drop reader: what each kind of drag gives. Leaves
`drag-over-target.png`, `drag-over-main.png` and `drag-after.png`.

Usage: drags_test.py DROP_DEMO (exit 77: no Xvfb, openbox or xdotool)"""
import codecs
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from program_window import ProgramWindow

DEMO = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_SCRIPT = os.path.join(HERE, "..", "..", "..", "testing", "drag", "gtk_drag_source.py")
RAW_SCRIPT = os.path.join(HERE, "..", "..", "..", "testing", "drag", "raw_drag_source.py")
SHOTS = os.path.abspath(os.environ.get("SHOTS", "."))
TARGET_AT = (900, 200)
SOURCE_AT = (100, 700)
LINK = "http://127.0.0.1:8080/a%20b.bin"


def python_with_gtk():
    """The drag sources need the distribution's GTK and Xlib bindings, which
    a python of the user's own may lack."""
    for python in (sys.executable, "/usr/bin/python3"):
        probe = "import gi, Xlib; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"
        if os.path.exists(python) and subprocess.run([python, "-c", probe], capture_output=True).returncode == 0:
            return python
    return None


PYTHON = python_with_gtk()


def unescape(text):
    return codecs.escape_decode(text.encode("latin-1"))[0]


class Source:
    def __init__(self, display, offer):
        self.process = subprocess.Popen([PYTHON, SOURCE_SCRIPT, str(SOURCE_AT[0]), str(SOURCE_AT[1]),
                                         json.dumps(offer)], env=display.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.lines = []
        os.set_blocking(self.process.stdout.fileno(), False)
        wait_for("the drag source is shown", lambda: "source ready" in self.read(), seconds=30)
        wait_for("the drag source is found",
                 lambda: bool(display.windows("drag source", whole=False)))
        time.sleep(0.5)

    def read(self):
        while True:
            line = self.process.stdout.readline()
            if not line:
                return self.lines
            self.lines.append(line.strip())

    def end(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class Demo(ProgramWindow):
    def __init__(self, display, *options):
        super().__init__(display, DEMO, "drop demo main", (640, 400), "--target", *map(str, TARGET_AT), *options)
        colours = self.next_line(60) or ""
        self.colours = colours.split()[1:]
        self.ready = self.next_line(60) == "ready"
        if not self.ready:
            fail(f"drop_demo {options} is ready", "it never said so")
        self.seen = []

    def lines_until(self, test, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if test(self.seen):
                return True
            line = self.next_line(0.2)
            if line:
                self.seen.append(line)
        return test(self.seen)

    def take(self):
        seen, self.seen = self.seen, []
        return seen


def centre_of(display, name):
    _, info = display.tool("xwininfo", "-name", name)
    values = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    w, h = int(values["Width"]), int(values["Height"])
    return x, y, w, h


def pixel(shot, x, y):
    out = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, timeout=60).stdout
    return "#%02x%02x%02x" % tuple(out[:3])


def drag(display, to, hold=None, then_to=None):
    """Presses on the source, moves in steps over `to`, runs `hold` there,
    moves on to `then_to` when given, and releases."""
    start = (SOURCE_AT[0] + 100, SOURCE_AT[1] + 50)
    tool = display.tool
    tool("xdotool", "mousemove", *map(str, start))
    time.sleep(0.3)
    tool("xdotool", "mousedown", "1")
    points = [to] if then_to is None else [to, then_to]
    here = start
    for point in points:
        for step in range(1, 21):
            x = here[0] + (point[0] - here[0]) * step // 20
            y = here[1] + (point[1] - here[1]) * step // 20
            tool("xdotool", "mousemove", str(x), str(y))
            time.sleep(0.04)
        for wiggle in (2, -2, 0):
            tool("xdotool", "mousemove", str(point[0] + wiggle), str(point[1]))
            time.sleep(0.1)
        here = point
        if point == to and hold:
            hold()
    tool("xdotool", "mouseup", "1")


def recording_handler(display):
    demo = Demo(display)
    if not demo.ready:
        return
    fill, edge, hot_fill, hot_edge, frame = demo.colours
    tx, ty, tw, th = centre_of(display, "Harvel drop target")
    check("the drop target is 56 x 56", (tw, th), (56, 56))
    target = (tx + tw // 2, ty + th // 2)
    files = tempfile.mkdtemp()
    for name in ("a b.txt", "c.bin"):
        open(os.path.join(files, name), "w").close()
    uris = f"{LINK}\r\nfile://{files}/a%20b.txt\r\nfile://{files}/c.bin\r\n"
    source = Source(display, [{"type": "text/uri-list", "text": uris}, {"type": "text/plain", "text": LINK}])

    def probe_target():
        demo.lines_until(lambda seen: "hover target 1" in seen)
        time.sleep(0.5)
        shot = os.path.join(SHOTS, "drag-over-target.png")
        display.tool("import", "-window", "root", shot)
        check("the hovered target's fill", pixel(shot, tx + 4, ty + 4), hot_fill)
        check("the hovered target's edge", pixel(shot, tx, ty + 28), hot_edge)

    drag(display, target, probe_target)
    demo.lines_until(lambda seen: any(line.startswith("dropped target") for line in seen))
    seen = demo.take()
    events = [line.split(" ", 3)[2] for line in seen if line.startswith("event target")]
    check("the target's handler saw Enter, Position, Drop in order", events, ["enter", "position", "drop"])
    check("the offered types", [line for line in seen if line.startswith("event target enter")],
          ["event target enter text/uri-list text/plain"])
    dropped = [unescape(line[len("dropped target "):]) for line in seen if line.startswith("dropped target")]
    check("the bytes arrive exactly as sent", dropped, [uris.encode()])

    # Onto the main window's list, then the frame's look.
    mx, my = demo.client_origin()

    def probe_main():
        demo.lines_until(lambda seen: "hover main 1" in seen)
        time.sleep(0.5)
        shot = os.path.join(SHOTS, "drag-over-main.png")
        display.tool("import", "-window", "root", shot)
        check("the main window's drag frame", pixel(shot, mx + 11, my + 200), frame)

    drag(display, (mx + 300, my + 200), probe_main)
    demo.lines_until(lambda seen: any(line.startswith("dropped main") for line in seen))
    seen = demo.take()
    check("the main window's handler saw Enter, Position, Drop",
          [line.split(" ", 3)[2] for line in seen if line.startswith("event main")], ["enter", "position", "drop"])

    # Over the target and away without a drop.
    drag(display, target, then_to=(1400, 900))
    demo.lines_until(lambda seen: "hover target 0" in seen)
    seen = demo.take()
    check("leaving without a drop", [line.split(" ", 3)[2] for line in seen if line.startswith("event target")],
          ["enter", "position", "leave"])
    check("nothing dropped after leaving", [line for line in seen if line.startswith("dropped")], [])
    time.sleep(0.5)
    shot = os.path.join(SHOTS, "drag-after.png")
    display.tool("import", "-window", "root", shot)
    check("the target's fill after the drag", pixel(shot, tx + 4, ty + 4), fill)
    check("the target's edge after the drag", pixel(shot, tx, ty + 28), edge)
    check("no frame over the main window after the drag", pixel(shot, mx + 11, my + 200) != frame, True)
    source.end()

    # More than 1 MiB: refused, with a log line.
    big = Source(display, [{"type": "text/plain", "text": "x" * 1024, "repeat": 1200}])
    drag(display, target)
    wait_for("the drag ends", lambda: any(line.startswith("drag end") for line in big.read()), seconds=30)
    demo.lines_until(lambda seen: False, seconds=2)
    check("more than 1 MiB gives nothing", [line for line in demo.take() if line.startswith("dropped")], [])
    check("the source was asked for its data", "served text/plain" in big.read(), True)
    big.end()
    demo.end()
    errors = demo.process.stderr.read()
    check("the refusal is logged", "larger than 1 MiB and was refused" in errors, True)
    shutil.rmtree(files)


def reader_drags(display):
    demo = Demo(display, "--reader")
    if not demo.ready:
        return
    tx, ty, tw, th = centre_of(display, "Harvel drop target")
    target = (tx + tw // 2, ty + th // 2)
    files = tempfile.mkdtemp()
    file_uris = f"file://{files}/a%20b\r\nfile://{files}/%FFz\r\n"
    paths = [f"{files}/a b".encode(), f"{files}/".encode() + b"\xffz"]
    moz = "https://moz.example/1\nTitle https://not.this/\n"
    cases = [
        ("the link format beside text gives its link",
         [{"type": "text/plain", "text": LINK}, {"type": "text/x-moz-url", "text": moz, "utf16": True}],
         [b"https://moz.example/1"]),
        ("text with two links and a word gives the two links",
         [{"type": "UTF8_STRING", "text": "https://a.example/1 word ftp://b.example/2"}],
         [b"https://a.example/1", b"ftp://b.example/2"]),
        ("text without a link and files gives the paths, bytes kept",
         [{"type": "text/plain", "text": "no links here"}, {"type": "text/uri-list", "text": file_uris}], paths),
        ("a link and files give only the link",
         [{"type": "text/plain", "text": LINK}, {"type": "text/uri-list", "text": file_uris}], [LINK.encode()]),
    ]
    for what, offer, expected in cases:
        source = Source(display, offer)
        drag(display, target)
        demo.lines_until(lambda seen, n=len(expected): sum(line.startswith("dropped") for line in seen) >= n)
        demo.lines_until(lambda seen: "hover target 0" in seen, seconds=5)
        seen = demo.take()
        check(what, [unescape(line[len("dropped target "):]) for line in seen if line.startswith("dropped")],
              expected)
        check(f"{what}: the hover was set and cleared",
              [line for line in seen if line.startswith("hover target")], ["hover target 1", "hover target 0"])
        source.end()

    # Text without a link and no files: no accept, nothing sent.
    source = Source(display, [{"type": "text/plain", "text": "just words"}])
    drag(display, target)
    wait_for("the refused drag ends", lambda: any(line.startswith("drag end") for line in source.read()))
    demo.lines_until(lambda seen: False, seconds=2)
    check("a drag without links or files is refused", "drag failed" in source.read(), True)
    check("a refused drag sends nothing and shows no hover", demo.take(), [])
    source.end()

    # More than 1 MiB of text read at the entry: no accept at all.
    source = Source(display, [{"type": "UTF8_STRING", "text": "https://a.example/ " * 64, "repeat": 1000}])
    drag(display, target)
    wait_for("the big drag ends", lambda: any(line.startswith("drag end") for line in source.read()))
    demo.lines_until(lambda seen: False, seconds=2)
    check("more than 1 MiB at the entry is refused", "drag failed" in source.read(), True)
    check("more than 1 MiB sends nothing and shows no hover", demo.take(), [])
    source.end()

    # A source that ignores our proxy reaches the toolkit's own handling:
    # only its file paths arrive.
    window = demo.window()
    mx, my = demo.client_origin()
    raw = subprocess.run([PYTHON, RAW_SCRIPT, window, str(mx + 300), str(my + 200),
                          f"file://{files}/a%20b\r\n{LINK}\r\n"], env=display.env, capture_output=True,
                         text=True, timeout=60)
    # GLFW puts the bytes it read into XdndFinished's flags: only that it came counts.
    check("the bare source's drop is finished", "finished" in raw.stdout, True)
    demo.lines_until(lambda seen: any(line.startswith("dropped main") for line in seen))
    check("only the file path arrives", [unescape(line[len("dropped main "):]) for line in demo.take()
                                         if line.startswith("dropped")], [paths[0]])
    demo.end()
    shutil.rmtree(files)


def across_the_main_window(display):
    """The drop target over the main window, reached across it: the source
    goes on talking to our one proxy, naming the main window, and the drag
    passes to the target under the pointer."""
    demo = Demo(display, "--target", "400", "250")
    if not demo.ready:
        return
    tx, ty, tw, th = centre_of(display, "Harvel drop target")
    source = Source(display, [{"type": "text/plain", "text": LINK}])
    drag(display, (tx + tw // 2, ty + th // 2))
    demo.lines_until(lambda seen: any(line.startswith("dropped") for line in seen))
    demo.lines_until(lambda seen: "hover target 0" in seen, seconds=5)
    seen = demo.take()
    check("across the main window: main entered and left, then the target entered and dropped on",
          [" ".join(line.split(" ", 3)[1:3]) for line in seen if line.startswith("event")],
          ["main enter", "main position", "main leave", "target enter", "target position", "target drop"])
    check("across the main window: the text lands on the target",
          [line for line in seen if line.startswith("dropped")], [f"dropped target {LINK}"])
    source.end()
    demo.end()


def main():
    if not shutil.which("xdotool") or PYTHON is None:
        print("no xdotool, or no GTK 3 and Xlib for python: skipped")
        sys.exit(77)
    with x_display.display_or_skip() as display:
        recording_handler(display)
        reader_drags(display)
        across_the_main_window(display)
    finish()


if __name__ == "__main__":
    main()
