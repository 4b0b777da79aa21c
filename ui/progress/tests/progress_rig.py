"""What the progress window's runs on Xvfb share: the list file's rows and
settings, and the real `harvel` on the test's display with its windows
found, measured and clicked."""
import json
import os
import re
import signal
import subprocess

from checks import check, environment, wait_for
from data_folder import harvel_command

MAIN_TITLE = "Harvel 0.5.3"


def listed(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def row_of(data, url):
    return next(row for row in listed(data)["items"] if row["url"] == url)


def set_settings(data, **values):
    path = os.path.join(data, "downloads.json")
    kept = listed(data)
    kept["settings"].update(values)
    with open(path, "w") as file:
        json.dump(kept, file)


class Harvel:
    """The program at `program` (set by the test) on the display."""
    program = None

    def __init__(self, display, data, home, **extra):
        self.display, self.data, self.home, self.extra = display, data, home, extra
        self.process = subprocess.Popen(harvel_command(self.program, data), env=self.env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wait_for("the main window is shown", lambda: self.search(MAIN_TITLE), seconds=30)

    def env(self):
        return environment(None, DISPLAY=self.display.name, HOME=self.home, LIBGL_ALWAYS_SOFTWARE="1",
                           **self.extra)

    def search(self, name):
        code, found = self.display.tool("xdotool", "search", "--onlyvisible", "--name", name)
        return found.split() if code == 0 else []

    def hand_over(self, url):
        done = subprocess.run([self.program, "--data", self.data, "-d", url], env=self.env(), capture_output=True,
                              text=True, timeout=60)
        check("the second start hands over " + url, done.returncode, 0)

    def progress_window(self, name, pattern=None):
        """The id of the progress window whose title ends in `name` (or
        matches the pattern after its percent)."""
        found = []

        def shown():
            found[:] = self.search(r"^[0-9]+% " + (pattern or re.escape(name)) + "$")
            return bool(found)

        wait_for("a progress window for " + name, shown, seconds=30)
        return found[0] if found else None

    def title(self, window):
        _, out = self.display.tool("xprop", "-id", window, "WM_NAME")
        found = re.search(r'"(.*)"', out)
        return found.group(1) if found else ""

    def size(self, window):
        _, info = self.display.tool("xwininfo", "-id", window)
        return tuple(int(re.search(name + r": +(-?\d+)", info).group(1)) for name in ("Width", "Height"))

    def corner(self, window):
        _, info = self.display.tool("xwininfo", "-id", window)
        return tuple(int(re.search(name + r": +(-?\d+)", info).group(1))
                     for name in ("Absolute upper-left X", "Absolute upper-left Y"))

    def click(self, window, x, y):
        """A click at (x, y) points of the window's content at 100 %."""
        self.display.tool("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")

    def end(self):
        self.process.send_signal(signal.SIGINT)
        try:
            self.process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()


def percent(title):
    found = re.match(r"(\d+)% ", title)
    return int(found.group(1)) if found else None


