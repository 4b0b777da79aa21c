"""The dialog rig driven from a test: `Rig` starts `dialog_rig` (the program
named first on the command line) with a dialog kind and reads its lines;
the rest find the windows it shows, their places and frames, and read a
dialog's answer."""
import queue
import re
import subprocess
import sys
import threading

from checks import check, environment, fail, wait_for, within

PROGRAM = sys.argv[1]
MAIN = (200, 150, 930, 470)  # the stand-in's client place and size


class Rig:
    def __init__(self, display, kind, *options, **env):
        self.display = display
        self.process = subprocess.Popen([PROGRAM, kind, *options], env=environment(None, DISPLAY=display.name, **env),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.lines = queue.Queue()
        self.errors = []
        threading.Thread(target=self._read, args=(self.process.stdout, self.lines.put), daemon=True).start()
        threading.Thread(target=self._read, args=(self.process.stderr, self.errors.append), daemon=True).start()
        self.passes = []
        line = self.next_line()
        while line and line.startswith("dialog pass"):
            self.passes.append(line)
            line = self.next_line()
        self.drawn = line == "rig drawn"

    @staticmethod
    def _read(stream, put):
        for line in stream:
            put(line.strip())

    def next_line(self, seconds=60):
        try:
            return self.lines.get(timeout=within(seconds))
        except queue.Empty:
            return None

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()


def window_id(display, title):
    return display.window(title)


def geometry(display, title):
    """The client's absolute place and size."""
    return display.geometry(title)


def extents(display, window):
    """Left, right, top, bottom of the window manager's frame."""
    _, out = display.tool("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    found = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", out)
    return tuple(int(v) for v in found.groups()) if found else (0, 0, 0, 0)


def expected_place(main_extents, own_extents, width, height):
    """The outer corner is worked out in the first pass, before the dialog
    is framed, from the main window's extents; the client sits inside the
    dialog's own frame."""
    left, right, top, bottom = main_extents
    x, y, w, h = MAIN
    cx = (x - left + x + w + right) / 2
    cy = (y - top + y + h + bottom) / 2
    outer_x = int(cx - (width + left + right) / 2 + 0.5)
    outer_y = int(cy - (height + top + bottom) / 2 + 0.5)
    return outer_x + own_extents[0], outer_y + own_extents[2]


def started(display, kind, title, *options, **env):
    rig = Rig(display, kind, *options, **env)
    if not rig.drawn:
        fail(f"the rig shows {kind} {options}", f"it said {rig.passes} and {rig.errors[-5:]}")
        rig.end()
        return None
    wait_for(f"{title} is shown", lambda: window_id(display, title) is not None, seconds=30)
    return rig


def answer_after(rig, what):
    line = rig.next_line(30)
    while line and line.startswith("dialog pass"):
        line = rig.next_line(30)
    check(what, line, "answer Closed" if "Escape" in what or "No" in what or "close" in what or "OK" in what
          else "answer Done")
