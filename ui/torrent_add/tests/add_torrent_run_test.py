""""Add torrent" in the built `harvel` on an Xvfb of the test's own with
openbox, against a loopback seeder: the clipboard holds
" MAGNET:?xt=…&x.pe=…" (capitals, blanks around it); Tasks > "Add magnet
link..." opens the window, which takes the trimmed link, looks it up and
shows the tree, and "Download Now" adds its row, the missing Torrents
folder made without a question (it is the program's own). A run on the real clipboard (xclip's) shows
that and sees the row download byte-exact from the one peer its link
names; the off-screen runs, which also hand the torrents the loopback
seeders (and read the clipboard from QRV_TEST_CLIPBOARD's file), see it
too. A magnet link nobody shares shows the spinner
with its seconds; "Stop" ends its look-up (the greyed entry is editable
again) and the window stays. A three-file torrent with a file unticked and
a refused rename is photographed and adds nothing; renamed well, its
chosen files land byte-exact in the renamed folder. The same in Persian, up to
the refused rename. Leaves add-torrent-*.png in $SHOTS (default: the
current folder).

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
# A button of a window an off-screen run never gives the focus: "Close"
# in "Download complete".
COMPLETE_CLOSE = (400, 167)
# Inside "Select all", which is enabled once a torrent's files are shown.
SELECT_ALL_TEXT = (30, 333, 50, 12)
# Inside the link in the entry, which is greyed while it is looked up.
ENTRY_TEXT = (70, 14, 200, 10)


def clipboard(display, text):
    """`text` owned by xclip as the clipboard's selection."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text, text=True, check=True, env=display.env,
                   timeout=30)
    check("the clipboard holds the text", display.tool("xclip", "-selection", "clipboard", "-o")[1].strip(), text.strip())


class Run:
    """One run of the program in `language`; off-screen with the loopback
    seeders as `peers` and the clipboard from `clipboard_file`, else on the
    display's own clipboard with a home of its own."""

    def __init__(self, display, folder, language, peers=None, clipboard_file=None):
        self.language, self.mirrored = language, language == "fa"
        offscreen = peers is not None
        self.data = os.path.join(folder, "data-" + language + ("" if offscreen else "-clipboard"))
        home = folder if offscreen else self.data + "-home"
        os.makedirs(self.data)
        extra = {"LANGUAGE": "fa", "LANG": "fa_IR.UTF-8"} if self.mirrored else {}
        if offscreen:
            extra.update(QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=peers, QRV_TEST_CLIPBOARD=clipboard_file)
        self.session = Session(display, HARVEL, self.data, shots=SHOTS, place=(40, 40, 1100, 700),
                               QRV_TEST_TORRENT_LOOPBACK="", QRV_TEST_TORRENT_LIST_SECONDS="60",
                               LIBGL_ALWAYS_SOFTWARE="1", HOME=home, **extra)
        self.window = None

    def at(self, point):
        x, y = point
        return (WIDTH - x if self.mirrored else x), y

    def box(self, box):
        x, y, width, height = box
        return (WIDTH - x - width if self.mirrored else x), y, width, height

    def loaded(self, seconds=60):
        """Whether the looked-up torrent's files came (its "Select all" is
        enabled: dark text, not the disabled grey) within `seconds`."""
        return wait_for("the torrent's files are shown",
                        lambda: self.session.darkest(self.box(SELECT_ALL_TEXT), window=self.window) < 100, seconds)

    def look_up(self, link):
        """`link` typed over the entry and looked up; whether its files came."""
        self.click(ENTRY)
        self.session.keys("ctrl+a", window=self.window)
        self.session.type(link, window=self.window)
        self.session.keys("Return", window=self.window)
        return self.loaded()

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


def clipboard_to_row(run, key, payload, photographed=False):
    """Three clicks: Tasks, "Add magnet link...", "Download Now"; then Yes
    to the folder; the row downloads `payload`."""
    if not run.open_from_menu():
        fail("Add magnet link opens the window", run.session.errors())
        return
    if not run.loaded():
        fail("the clipboard's magnet link is looked up", run.session.log())
        return
    if photographed:
        run.shot("clipboard")
    run.click(DOWNLOAD_NOW, settle=1)
    # The Torrents folder is the program's own: it is made without a question.
    if not wait_for("a row is added", lambda: len(run.rows()) == 1, seconds=30):
        return
    check("no question of the program's own folder", run.session.display.window("Create folder"), None)
    row = run.rows()[0]
    check("the row is the torrent's", row["torrent"]["hash"], key)
    check("the row is in the Torrents category", row["category"], "Torrents")
    check("every file is chosen", row["torrent"].get("files"), None)
    if wait_for("the row completes", lambda: run.rows()[0]["status"] == "Complete", seconds=120):
        check("the file is byte-exact", filecmp.cmp(run.rows()[0]["dest"], payload, False), True)
        # Out of the way of the next window's pictures.
        done = run.session.wait_window("Download complete")
        if done is not None:
            run.session.click(*COMPLETE_CLOSE, window=done)
            run.session.wait_gone("Download complete")


def stop_a_lookup(run, nobody):
    if not run.offer(nobody):
        fail("a handed-over magnet link opens the window", run.session.errors())
        return
    time.sleep(3.5)
    run.shot("looking-up")
    entry_dark = lambda: run.session.darkest(run.box(ENTRY_TEXT), window=run.window) < 100
    check("the entry is greyed during the look-up", entry_dark(), False)
    run.click(STOP, settle=1)
    wait_for("Stop ends the look-up (the entry is editable again)", entry_dark, seconds=30)
    check("the window stays after Stop", run.session.display.window(TITLE) is not None or run.mirrored, True)
    log = run.session.log()
    check("no error came of the stop", "no peer sent" in log, False)


def tree_and_rename(run, three, seed):
    if not run.look_up(three):
        return
    run.click(SECOND_FILE_BOX)
    run.shot("tree")
    run.click(RENAME)
    run.session.keys("End", window=run.window)
    run.session.type("?", window=run.window)
    time.sleep(0.5)
    run.shot("rename-error")
    before = len(run.rows())
    run.click(DOWNLOAD_NOW, settle=1)
    check("a refused name adds nothing", len(run.rows()), before)
    if run.mirrored:
        return
    run.session.keys("BackSpace", window=run.window)
    run.session.type("_kept", window=run.window)
    run.click(DOWNLOAD_NOW, settle=1)

    # The window's close takes the stopped row of the link handed in before away.
    def renamed_row():
        found = [row for row in run.rows() if os.path.basename(row["dest"]) == "three_kept"]
        return found[0] if found else None
    if not wait_for("the renamed torrent's row is added", lambda: renamed_row() is not None, seconds=30):
        return
    row = renamed_row()
    renamed = row["dest"]
    check("the row is the renamed folder", (os.path.basename(renamed), os.path.dirname(renamed)),
          ("three_kept", row["torrent"]["folder"]))
    check("the unticked file is left out", row["torrent"].get("files"), [0, 2])
    if wait_for("the renamed torrent completes", lambda: renamed_row()["status"] == "Complete", seconds=120):
        for name in ("part0.bin", "part2.bin"):
            check(f"{name} is byte-exact in the renamed folder",
                  filecmp.cmp(os.path.join(renamed, name), os.path.join(seed, "three", name), False), True)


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
        copied = f" MAGNET:?xt=urn:btih:{single}&dn=single.bin&x.pe={peer} \n"
        clipboard_file = os.path.join(folder, "clipboard.txt")
        with open(clipboard_file, "w") as out:
            out.write(copied)
        try:
            clipboard(display, copied)
            run = Run(display, folder, "en")
            try:
                if run.session.started():
                    clipboard_to_row(run, single, os.path.join(seed, "single.bin"), photographed=True)
                else:
                    fail("the main window shows (the real clipboard)", run.session.errors())
            finally:
                run.session.kill(signal.SIGTERM)
            for language in ("en", "fa"):
                run = Run(display, folder, language, ",".join(swarm.ready["seeders"]), clipboard_file)
                try:
                    if not run.session.started():
                        fail(f"the main window shows ({language})", run.session.errors())
                        continue
                    if language == "en":
                        clipboard_to_row(run, single, os.path.join(seed, "single.bin"))
                    stop_a_lookup(run, nobody)
                    tree_and_rename(run, magnet_three, seed)
                finally:
                    run.session.kill(signal.SIGTERM)
        finally:
            swarm.stop()
    finish()


main()
