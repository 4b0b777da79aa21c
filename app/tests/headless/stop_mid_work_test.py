"""`harvel --headless` ended by SIGTERM in the middle of its background
work, ROUNDS times each: a torrent whose files are all on disk being
checked, a feed fetch that a loopback server never answers, a video row's
yt-dlp look-up of a page that server never answers, and a list save whose
rename a slow file system's stand-in holds. Each run must end with 0, its
list saved whole, and, built with the sanitizers, with no report on
standard error: no thread still at work may touch what the exit has
already destroyed.

Usage: stop_mid_work_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM SLOW_RENAME_LIBRARY [ROUNDS]"""
import signal
import sys
import tempfile

import mid_work
from checks import finish
from harvel_instance import Instance

HARVEL, HARVEL_CLI, SHIM = sys.argv[1:4]
ROUNDS = int(sys.argv[4]) if len(sys.argv) > 4 else 3


class Headless:
    def __init__(self, data, **extra):
        self.instance = Instance(HARVEL, data, QRV_OFFSCREEN="1", **extra)

    def ask(self, **members):
        return self.instance.ask(**members)

    def end(self):
        code, _, err = self.instance.end(signal.SIGTERM)
        return code, err

    def kill_if_running(self):
        self.instance.kill_if_running()


def main():
    with tempfile.TemporaryDirectory() as folder:
        mid_work.every_kind(HARVEL, HARVEL_CLI, SHIM, Headless, folder, ROUNDS)
    finish()


main()
