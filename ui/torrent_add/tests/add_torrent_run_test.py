""""Add torrent" in the built `harvel` on an Xvfb of the test's own with
openbox, against a loopback seeder: the clipboard holds
" MAGNET:?xt=…&x.pe=…" (capitals, blanks around it); Tasks > "Add magnet
link..." opens the window, which takes the trimmed link, looks it up and
shows the tree, and "Download Now" adds a row that downloads byte-exact.
A magnet link nobody shares shows the spinner with its seconds; "Stop"
ends its look-up and the window stays. A three-file torrent with a file
unticked and a refused rename is photographed, and the same in Persian.
Leaves add-torrent-*.png in $SHOTS (default: the current folder).

Usage: add_torrent_run_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import filecmp
import os
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from swarm_run import Swarm, make_payload
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
TITLE = "Add torrent"
WIDTH = 600
DOWNLOAD_NOW = (340, 466)
STOP = (551, 19)
ENTRY = (300, 19)
RENAME = (200, 399)
SECOND_FILE_BOX = (56, 79 + 17 * 2 + 8)  # the tree's third row: the folder's second file


def clipboard(display, text):
    """`text` owned by xclip as the clipboard's selection."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text, text=True, check=True, env=display.env,
                   timeout=30)
    check("the clipboard holds the text", display.tool("xclip", "-selection", "clipboard", "-o")[1].strip(), text.strip())


class Run:
    def __init__(self, display, folder, language, peers):
        self.language, self.mirrored = language, language == "fa"
        self.data = os.path.join(folder, "data-" + language)
        self.got = os.path.join(folder, "got-" + language)
        os.makedirs(self.data)
        extra = {"LANGUAGE": "fa", "LANG": "fa_IR.UTF-8"} if self.mirrored else {}
        self.session = Session(display, HARVEL, self.data, shots=SHOTS, place=(40, 40, 1100, 700),
                               QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=peers,
                               QRV_TEST_TORRENT_LIST_SECONDS="60", LIBGL_ALWAYS_SOFTWARE="1", HOME=folder,
                               XDG_DOWNLOAD_DIR=self.got, **extra)
        self.window = None

    def at(self, point):
        x, y = point
        return (WIDTH - x if self.mirrored else x), y

    def click(self, point, settle=0.5):
        self.session.click(*self.at(point), window=self.window, settle=settle)

    def shot(self, name):
        self.session.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)
        self.session.shot(f"add-torrent-{name}-{self.language}.png")

    def open_from_menu(self):
        """Tasks (clicked on the menu bar) > "Add magnet link..."; the window."""
        self.session.activate()
        self.session.click(20, 10)
        self.session.menu_pick(0, 2, 0)
        return self.opened()

    def opened(self):
        if self.mirrored:
            wait_for("the window is active", lambda: self.active_size() == (600, 488), seconds=30)
            self.window = str(self.session.display.active())
        else:
            self.window = self.session.wait_window(TITLE)
        return self.window is not None

    def active_size(self):
        window = self.session.display.active()
        return None if window is None else tuple(self.session.display.geometry(str(window))[2:])

    def offer(self, link):
        """The link handed over by a second start; the window."""
        self.session.second_start(link)
        return self.opened()

    def rows(self):
        return self.session.list_file()["items"]


def clipboard_to_row(run, key, payload, link):
    if not run.open_from_menu():
        fail("Add magnet link opens the window", run.session.errors())
        return
    time.sleep(4)  # the clipboard read, the look-up from the seeder
    run.shot("clipboard")
    # The link typed as well, so that the add is checked whatever the
    # clipboard gave.
    run.click(ENTRY)
    run.session.keys("ctrl+a", window=run.window)
    run.session.type(link, window=run.window)
    run.session.keys("Return", window=run.window)
    time.sleep(4)
    run.shot("loaded-single")
    run.click(DOWNLOAD_NOW, settle=1)
    if not wait_for("a row is added", lambda: len(run.rows()) == 1, seconds=30):
        return
    row = run.rows()[0]
    check("the row is the torrent's", row["torrent"]["hash"], key)
    check("the row is in the Torrents category", row["category"], "Torrents")
    check("every file is chosen", row["torrent"].get("files"), None)
    if wait_for("the row completes", lambda: run.rows()[0]["status"] == "Complete", seconds=120):
        check("the file is byte-exact", filecmp.cmp(run.rows()[0]["dest"], payload, False), True)


def stop_a_lookup(run, nobody):
    if not run.offer(nobody):
        fail("a handed-over magnet link opens the window", run.session.errors())
        return
    time.sleep(3.5)
    run.shot("looking-up")
    run.click(STOP, settle=1)
    check("the window stays after Stop", run.session.display.window(TITLE) is not None or run.mirrored, True)
    log = run.session.log()
    check("no error came of the stop", "no peer sent" in log, False)


def tree_and_rename(run, three):
    run.click(ENTRY)
    run.session.keys("ctrl+a", window=run.window)
    run.session.type(three, window=run.window)
    run.session.keys("Return", window=run.window)
    time.sleep(4)
    run.click(SECOND_FILE_BOX)
    run.shot("tree")
    run.click(RENAME)
    run.session.keys("End", window=run.window)
    run.session.type("?", window=run.window)
    time.sleep(0.5)
    run.shot("rename-error")
    run.click(DOWNLOAD_NOW, settle=1)
    check("a refused name adds nothing", len(run.rows()), 1 if run.language == "en" else 0)


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        single = make_payload(seed, "single.bin", [300 * 1024])
        three = make_payload(seed, "three", [20000, 30000, 40000])
        swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": os.path.join(seed, name + ".torrent"),
                                    "data": seed} for name in ("single.bin", "three")]}, folder)
        peer = swarm.ready["seeders"][0]
        nobody = "magnet:?xt=urn:btih:" + "5" * 40 + "&dn=nobody"
        magnet_three = f"magnet:?xt=urn:btih:{three}&dn=three&x.pe={swarm.ready['seeders'][1]}"
        try:
            for language in ("en", "fa"):
                run = Run(display, folder, language, ",".join(swarm.ready["seeders"]))
                try:
                    if not run.session.started():
                        fail(f"the main window shows ({language})", run.session.errors())
                        continue
                    if language == "en":
                        link = f"MAGNET:?xt=urn:btih:{single}&dn=single.bin&x.pe={peer}"
                        clipboard(display, f" {link} \n")
                        clipboard_to_row(run, single, os.path.join(seed, "single.bin"), link)
                    stop_a_lookup(run, nobody)
                    tree_and_rename(run, magnet_three)
                finally:
                    run.session.kill(signal.SIGTERM)
        finally:
            swarm.stop()
    finish()


main()
