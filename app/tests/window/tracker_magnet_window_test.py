"""A magnet link whose only way to its seeder is its `tr=`, handed to the
real windowed `harvel` on an Xvfb of the test's own with openbox, outside
the loopback test mode, in a private network namespace with opentracker and
a python3-libtorrent seeder (see tracker_lab.py): `harvel -n MAGNET` (as a
browser hands one over) adds it without a question, killed with SIGKILL
part way, the restarted window's "Resume Download" in the row's menu
finishes it byte-exact.

Usage: tracker_magnet_window_test.py HARVEL   (exit 77: no Xvfb or openbox, or no namespace)"""
import os
import shutil
import signal
import sys
import tempfile

from network_namespace import in_namespace

in_namespace("HARVEL_TRACKER_WINDOW_IN_NAMESPACE")

import x_display  # noqa: E402
from checks import check, fail, finish, wait_for  # noqa: E402
from data_folder import quiet_data_folder, set_settings  # noqa: E402
from swarm_run import wait_for_kill_point  # noqa: E402
from tracker_lab import TrackerSwarm  # noqa: E402
from window_session import Session  # noqa: E402

HARVEL = os.path.realpath(sys.argv[1])
NAME = "window-road.bin"
SIZE = 8 * 1024 * 1024
# Slow enough that the session's resume data (saved every 30 s) is written
# before the kill, at about 45 %.
RATE = 128 * 1024
PLACE = (40, 40, 1280, 800)
ROW_Y = 125  # the list's first row, window-relative


class Window:
    """The window on `data`, outside the loopback test mode: the tracker and
    the seeder are the only peers."""

    def __init__(self, display, data, home):
        self.session = Session(display, HARVEL, data, place=PLACE, HOME=home, QRV_TEST_TORRENT_LOOPBACK=None,
                               QRV_OFFSCREEN="1", LIBGL_ALWAYS_SOFTWARE="1")
        if not self.session.started():
            fail("the main window shows", self.session.errors())

    def row(self, key):
        found = [row for row in self.session.rows() if key in row["url"]]
        return found[0] if found else None

    def resume(self):
        """"Resume Download" from the first row's menu."""
        self.session.click(600, ROW_Y)
        self.session.click(600, ROW_Y, button=3)
        self.session.menu_pick(0, 5, 3)


def road(display, work):
    swarm = TrackerSwarm(work, ((NAME, SIZE),), RATE)
    try:
        data, home = quiet_data_folder(os.path.join(work, "data")), os.path.join(work, "home")
        os.makedirs(home)
        set_settings(data, automation_api=True)
        window = Window(display, data, home)
        try:
            if not window.session.started():
                return
            added = window.session.second_start("-n", swarm.magnet)
            check("harvel -n MAGNET", (added.returncode, added.stderr), (0, ""))
            if not wait_for("the tracker's peer sends the file list",
                            lambda: (window.row(swarm.key) or {}).get("size") == SIZE, 90):
                return
            wait_for_kill_point(data, swarm.key, lambda: window.row(swarm.key)["downloaded"], SIZE, 120)
        finally:
            window.session.kill(signal.SIGKILL)

        window = Window(display, data, home)
        try:
            if not window.session.started():
                return
            check("the row comes back Stopped after the kill", (window.row(swarm.key) or {}).get("status"), "Stopped")
            window.resume()
            wait_for("the row ends", lambda: window.row(swarm.key)["status"] in ("Complete", "Error"), 150)
            check("it ends Complete", (window.row(swarm.key)["status"], window.row(swarm.key)["downloaded"]),
                  ("Complete", SIZE))
        finally:
            window.session.kill()
        swarm.check_saved(home, NAME)
    finally:
        swarm.stop()


def main():
    work = tempfile.mkdtemp(prefix="tracker-window-")
    os.chmod(work, 0o755)
    try:
        with x_display.display_or_skip() as display:
            road(display, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    finish()


main()
