"""The real `harvel` with its window on an Xvfb of the test's own, ended
by `harvel /exit` in the middle of its background work, ROUNDS times each:
a torrent whose files are all on disk being checked, a feed fetch and a
video row's yt-dlp look-up that a loopback server never answers, and a list
save whose rename a slow file system's stand-in holds. Each run ends with
0, its list saved whole and, built with the sanitizers, no report on
standard error.

Usage: window_stop_mid_work_test.py HARVEL HARVEL_CLI SLOW_RENAME_LIBRARY [ROUNDS] (exit 77: no Xvfb or openbox)"""
import os
import sys
import tempfile

import mid_work
import x_display
from checks import finish
from window_session import Session

HARVEL, HARVEL_CLI, SHIM = sys.argv[1:4]
ROUNDS = int(sys.argv[4]) if len(sys.argv) > 4 else 2
SHOTS = os.environ.get("SHOTS", ".")


def windows_on(display):
    class Window:
        def __init__(self, data, **extra):
            self.session = Session(display, HARVEL, data, shots=SHOTS, QRV_TEST_TORRENT_LOOPBACK="", **extra)
            self.client = self.session.channel() if self.session.started() else None
            if self.client is None:
                raise AssertionError("the window did not come up: " + self.session.errors()[-4000:])

        def ask(self, **members):
            return self.client.ask(**members)

        def end(self):
            code = self.session.exit()
            return code, self.session.errors()

        def kill_if_running(self):
            self.session.kill()
    return Window


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        window = windows_on(display)
        mid_work.every_kind(HARVEL, HARVEL_CLI, SHIM, window, folder, ROUNDS)
    finish()


main()
