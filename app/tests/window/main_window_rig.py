"""What the main window's Xvfb tests share: the real harvel on an X server
of the test's own with openbox, through the window session driver, over
the fixture data folder (main_window_fixture.py) whose two downloading
rows come from the loopback `http_serve`; started sized to 1280 x 800,
its list file's settings read, the automation channel asked,
the logged commands counted, the menu windows found, dialogs closed, and
the window-relative points of the list's and the tree's rows.

    with main_window_rig.rig("xclip") as rig:   # the extra tools needed
        rig.fixture(data); rig.start(data); ...; rig.stop()
    finish()

A test's arguments are HARVEL and HTTP_SERVE (the build's when left out);
its screenshots go to $SHOTS (default: the current folder). Exit 77 when
Xvfb, openbox or a tool is missing."""
import contextlib
import json
import os
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time

import x_display
from checks import fail, holds_within
from harvel_instance import Instance
from proxies import HttpServe
from window_session import Session

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join(HERE, "..", "..", "..", "build")
PLACE = (40, 40, 1280, 800)
TOOLS = ("openbox", "xdotool", "xwininfo", "import", "python3")


def stand_in_opener(work):
    """An xdg-open on $WORK/bin that writes what it is handed to a file."""
    told = os.path.join(work, "opened.txt")
    script = os.path.join(work, "bin", "xdg-open")
    with open(script, "w") as file:
        file.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{told}'\n")
    os.chmod(script, os.stat(script).st_mode | stat.S_IEXEC)
    return told


def opened(told):
    return open(told).read().split() if os.path.exists(told) else []


def row_y(index):
    """The list's row `index` (0 first), window-relative."""
    return 125 + 17 * index


def tree_y(index):
    """The tree's row `index` (0 first), window-relative."""
    return 117 + 16 * index


def poll(test, seconds=30):
    """Asks `test` up to 30 s until it holds; whether it did (no failure
    of its own: a check after it says what was wrong)."""
    return holds_within(test, seconds)


class Rig:
    def __init__(self, display, work, harvel, serve, shots):
        self.display, self.work, self.harvel, self.serve, self.shots = display, work, harvel, serve, shots
        self.session = None
        # The server of the fixture's two downloading rows.
        self.server = HttpServe(serve, work, "/running-one.bin=67108864", "/running-two.bin=67108864")
        self.port = self.server.port
        os.makedirs(os.path.join(work, "bin"), exist_ok=True)

    # The fixture and the program.
    def fixture(self, data, *options):
        """The fixture data folder (main_window_fixture.py OPTIONS...); the
        test ends when it cannot be made."""
        done = subprocess.run([sys.executable, os.path.join(HERE, "main_window_fixture.py"), self.harvel, data,
                               str(self.port), *options])
        if done.returncode != 0:
            print("FAIL: no fixture")
            sys.exit(1)

    def start(self, data, **extra):
        """The program on `data`, placed at 40, 40 and sized to 1280 x 800,
        active; $WORK/bin (a test's stand-in programs) first on its PATH.
        The test ends when its window never shows."""
        path = os.path.join(self.work, "bin") + os.pathsep + os.environ.get("PATH", "")
        self.session = Session(self.display, self.harvel, data, shots=self.shots, place=PLACE, PATH=path,
                               **extra)
        if not self.session.started():
            print("FAIL: no window")
            print(self.session.errors())
            sys.exit(1)
        return self.session

    def stop(self):
        if self.session is not None:
            self.session.kill(signal.SIGTERM)
            self.session = None

    @property
    def window(self):
        return self.session.main

    # X.
    def x(self, *arguments):
        """xdotool with these arguments; its standard output."""
        return self.display.tool("xdotool", *arguments)[1]

    def click_at(self, x, y):
        """A click at a point of the main window, then half a second."""
        self.session.click(x, y)

    def shot(self, name):
        return self.session.shot(name)

    def shown(self, title):
        """The ids of the shown windows titled exactly `title`."""
        return self.display.windows(title)

    def menu_lefts(self):
        """The leftmost menu window's left edge on the screen, or None."""
        _, tree = self.display.tool("xwininfo", "-root", "-tree")
        lefts = [int(line.split()[-1].split("+")[1]) for line in tree.splitlines()
                 if re.search(r'"harvel menu [0-9]"', line)]
        return min(lefts) if lefts else None

    def no_menu(self):
        """Whether no menu window exists."""
        return '"harvel menu' not in self.display.tool("xwininfo", "-root", "-tree")[1]

    def close_dialog(self, title):
        """Closes the dialog titled exactly `title` once it shows (a failure
        when it never does), and gives the main window the keys again."""
        if not poll(lambda: self.shown(title)):
            fail(f'no window "{title}"', "not within 30 s")
            return
        self.x("windowactivate", "--sync", self.shown(title)[0], "key", "Escape")
        poll(lambda: not self.shown(title))
        self.session.activate()
        time.sleep(0.5)

    # What the program keeps and says.
    @staticmethod
    def setting(data, name):
        """A setting's value in the list file (None when it is not there)."""
        with open(os.path.join(data, "downloads.json")) as file:
            return json.load(file)["settings"].get(name)

    @staticmethod
    def ask(data, **members):
        """The automation channel's answer line to a request of `members`."""
        peer = Instance.__new__(Instance)
        try:
            with open(os.path.join(data, "ipc.json")) as file:
                peer.endpoint = json.load(file)
            return peer.ask(**members).strip()
        except (OSError, ValueError, KeyError):
            return ""

    @staticmethod
    def logged(data, command):
        """How many log lines end in "command COMMAND"."""
        try:
            with open(os.path.join(data, "logs", "qrv.log"), errors="replace") as file:
                return sum(1 for line in file if line.rstrip("\n").endswith(f"command {command}"))
        except FileNotFoundError:
            return 0

    @staticmethod
    def log_count(data, text):
        """How many log lines hold `text`."""
        try:
            with open(os.path.join(data, "logs", "qrv.log"), errors="replace") as file:
                return sum(1 for line in file if text in line)
        except FileNotFoundError:
            return 0

    def close(self):
        self.stop()
        self.server.stop()


@contextlib.contextmanager
def rig(*tools):
    """The rig for a test needing `tools` beyond the usual ones, over the
    test's arguments (HARVEL, HTTP_SERVE) and $SHOTS."""
    x_display.skip_without(*TOOLS, *tools)
    harvel = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] else
                              os.path.join(BUILD, "app", "harvel"))
    serve = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else
                             os.path.join(BUILD, "testing", "http_serve"))
    shots = os.path.realpath(os.environ.get("SHOTS") or ".")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as work:
        made = Rig(display, work, harvel, serve, shots)
        try:
            if made.port is None:
                print("FAIL: no server")
                sys.exit(1)
            yield made
        finally:
            made.close()
