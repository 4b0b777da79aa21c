"""A torrent row of the real harvel on an Xvfb of the test's own with
openbox, against a loopback swarm: a seeder throttled so that the row runs
for a while, and a leecher that takes pieces from the program alone.
"Resume Download" in the row's menu starts it with its progress window;
the window's torrent pages draw the live torrent (the Pieces page's grid
gains had cells), "Limit uploading" at 64 KBytes/sec on its Speed Limiter
holds the leecher to that rate, and the row menu's Torrent submenu turns
"Download in order" on: the list file keeps it and the session's resume
data says so at the end. The same row in Persian is photographed. Leaves
torrent-row-<page>-<language>.png in $SHOTS (default: the current folder).

Usage: torrent_row_window_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import os
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from harvel_instance import prepared_list
from swarm_run import SYSTEM_PYTHON, Swarm, keep_torrent, make_payload, torrent_row
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
SIZE = 8 * 1024 * 1024
SEED_RATE = 96 * 1024
UPLOAD_KB = 64
PLACE = (40, 40, 1280, 800)
ROW_Y = 125  # the list's first row, window-relative
WIDTH = 548  # the progress window's, at 100 %
# Points of the progress window, from its left (mirrored in Persian).
LIMITER_TAB = (158, 20)
UPLOAD_BOX_TICK = (304, 70)  # "Limit uploading"
UPLOAD_BOX = (330, 117)
PAGE_TABS = {"files": (33, 271), "peers": (76, 271), "trackers": (128, 271), "pieces": (182, 271),
             "general": (234, 271)}
PAGE_AREA = (14, 278, 520, 150)
HAVE = (0x2e, 0x9d, 0x52)  # a had piece's cell


def leecher_rate(swarm, seconds):
    """What the leecher took in over `seconds`, in bytes a second."""
    before = swarm.status()["downloaded"][0]
    began = time.monotonic()
    time.sleep(seconds)
    return (swarm.status()["downloaded"][0] - before) / (time.monotonic() - began)


def saved_in_order(data, key):
    """Whether the session's saved resume data downloads the torrent in
    order; None without one."""
    path = os.path.join(data, "torrents", "session", key + ".resume")
    if not os.path.exists(path):
        return None
    read = subprocess.run([SYSTEM_PYTHON, "-c", "import sys, libtorrent as lt\n"
                           "p = lt.read_resume_data(open(sys.argv[1], 'rb').read())\n"
                           "print(bool(p.flags & lt.torrent_flags.sequential_download))", path],
                          capture_output=True, text=True)
    return read.stdout.strip() == "True"


class Row:
    """One run of the program over a list of the one torrent row."""

    def __init__(self, display, folder, language, swarm, key, torrent, name):
        self.language, self.key, self.name = language, key, name
        self.mirrored = language == "fa"
        self.data = os.path.join(folder, "data-" + language)
        got = os.path.join(folder, "got-" + language)

        def listed(rows):
            rows.update(items=[torrent_row(1, key, name, got)], next_id=2)
            rows["settings"]["language"] = language
        prepared_list(HARVEL, self.data, listed)
        keep_torrent(self.data, key, torrent)
        peers = ",".join(swarm.ready["seeders"] + swarm.ready["leechers"])
        self.session = Session(display, HARVEL, self.data, shots=SHOTS, place=PLACE, QRV_TEST_TORRENT_LOOPBACK="",
                               QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=peers, LIBGL_ALWAYS_SOFTWARE="1")
        self.window = None

    def at(self, point):
        x, y = point
        return (WIDTH - x if self.mirrored else x), y

    def click(self, point, settle=0.5):
        self.session.click(*self.at(point), window=self.window, settle=settle)

    def shot(self, page):
        self.session.shot(f"torrent-row-{page}-{self.language}.png")

    def row_menu(self):
        self.session.click(600, ROW_Y)
        self.session.click(600, ROW_Y, button=3)

    def resumed(self):
        """"Resume Download" from the row's menu; whether its progress window came."""
        self.row_menu()
        self.session.menu_pick(0, 5, 3, mirrored=self.mirrored)
        self.window = self.session.wait_window(r"^[0-9]+% " + self.name.replace(".", r"\.") + "$", whole=False,
                                               seconds=60)
        return self.window is not None

    def pages(self):
        """Each torrent page photographed; the Pieces page's count of had cells' pixels."""
        had = 0
        for page, tab in PAGE_TABS.items():
            self.click(tab, settle=1.5)
            self.shot(page)
            if page == "pieces":
                x, y, width, height = PAGE_AREA
                left = WIDTH - x - width if self.mirrored else x
                had = sum(pixel == HAVE for line in self.session.probe((left, y, width, height), self.window)
                          for pixel in line)
        return had

    def limit_upload(self, kb):
        self.click(LIMITER_TAB)
        self.click(UPLOAD_BOX_TICK)
        self.click(UPLOAD_BOX)
        self.session.press("ctrl+a", text=str(kb), settle=0)
        self.session.press("Tab", settle=1)
        self.shot("limiter")

    def download_in_order(self):
        """The row menu's Torrent > "Download in order"."""
        self.session.activate()
        self.row_menu()
        self.session.menu_pick(0, 9, 4, mirrored=self.mirrored, click=False)  # Torrent
        self.shot("torrent-menu")
        self.session.menu_pick(1, 4, 2, mirrored=self.mirrored)

    def row(self):
        return self.session.list_file()["items"][0]


def with_running_row(display, folder, language, swarm, key, torrent, drive):
    """`drive(row)` once the row, resumed from its menu, downloads."""
    row = Row(display, folder, language, swarm, key, torrent, f"row-{language}.bin")
    if not row.session.started():
        fail(f"the main window shows ({language})", row.session.errors())
        return
    try:
        if row.resumed() and wait_for(f"the row downloads ({language})", lambda: 0 < row.row()["downloaded"],
                                      seconds=60):
            drive(row)
    finally:
        row.session.kill()


def english(row, swarm):
    row.limit_upload(UPLOAD_KB)
    wait_for("the row keeps its upload limit",
             lambda: row.row()["torrent"]["upload_limit"] == UPLOAD_KB * 1024, seconds=30)
    time.sleep(3)  # what the engine had let through before the limit
    rate = leecher_rate(swarm, 8)
    check(f"the leecher's rate ({rate:.0f} B/s) is held to 64 KBytes/sec", 0 < rate <= UPLOAD_KB * 1024 * 1.25, True)
    check("the Pieces page shows had pieces", row.pages() > 0, True)
    check("Download in order starts off", row.row()["torrent"]["in_order"], False)
    row.download_in_order()
    wait_for("the list keeps Download in order", lambda: row.row()["torrent"]["in_order"], seconds=30)
    check("the row still runs", row.row()["status"], "Downloading")
    row.session.exit()
    check("the session saved the torrent to download in order", saved_in_order(row.data, row.key), True)


def persian(row):
    time.sleep(2)  # a few more pieces for the grid
    check("the Persian Pieces page shows had pieces", row.pages() > 0, True)
    row.limit_upload(UPLOAD_KB)
    row.download_in_order()
    time.sleep(1)


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        keys = {language: make_payload(seed, f"row-{language}.bin", [SIZE]) for language in ("en", "fa")}
        torrents = {language: os.path.join(seed, f"row-{language}.bin.torrent") for language in keys}
        swarm = Swarm({"seeders": [{"address": f"127.1{n}.0.1", "torrent": torrents[language], "data": seed,
                                    "upload_rate": SEED_RATE} for n, language in enumerate(keys)],
                       "leechers": [{"address": "127.30.0.1", "torrent": torrents["en"], "only_from": "127.0.0.1"}]},
                      folder)
        try:
            with_running_row(display, folder, "en", swarm, keys["en"], torrents["en"], lambda row: english(row, swarm))
            with_running_row(display, folder, "fa", swarm, keys["fa"], torrents["fa"], persian)
        finally:
            swarm.stop()
    finish()


main()
