"""What the progress window's runs on Xvfb share: the list file's rows and
settings, and the real `harvel` on the test's display with its progress
windows found."""
import json
import os
import re
import signal

from checks import check
from window_session import Session


def listed(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def row_of(data, url):
    return next(row for row in listed(data)["items"] if row["url"] == url)


class Harvel(Session):
    """The program at `program` (set by the test) through the window
    session driver, with HOME at `home` and software drawing; its
    progress windows found by title."""
    program = None

    def __init__(self, display, data, home, **extra):
        super().__init__(display, self.program, data, HOME=home, LIBGL_ALWAYS_SOFTWARE="1", **extra)

    def hand_over(self, url):
        done = self.second_start("-d", url)
        check("the second start hands over " + url, done.returncode, 0)

    def progress_window(self, name, pattern=None):
        """The id of the progress window whose title ends in `name` (or
        matches the pattern after its percent)."""
        return self.wait_window(r"^[0-9]+% " + (pattern or re.escape(name)) + "$", whole=False)

    def end(self):
        self.kill(signal.SIGINT)


def percent(title):
    found = re.match(r"(\d+)% ", title)
    return int(found.group(1)) if found else None


