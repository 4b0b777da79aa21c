""""Add torrent" driven by its access letters alone, in the built `harvel`
on an Xvfb of the test's own with openbox, in English and in Persian: a
.torrent file handed over by a second start opens the window (a stopped
row keeps it meanwhile), and Alt and each button's letter presses it. "Select none" holds "Download Now" back
(Alt+D adds nothing), "Select all" gives the files back, Alt+O ticks
"Download in order", "Later" adds the row stopped and in order; a second
torrent's window is added by Alt+D ("Download Now"); a third is closed by
Alt+C ("Cancel"); "Look up" (Alt+U) reads a file path typed in the entry,
and "Stop" (Alt+T) ends a magnet link's look-up, after which the entry
takes text again; the entry itself is reached by its label's letter
(Alt+R, "Torrent"), from the "Save to" field (Alt+S). Persian keeps its own letters on the buttons; on the
Latin keyboard of the test's display Alt and the English letter press them
as well, which is what is typed here. Then, with the display's layouts
"us,ir" and the Persian group locked, Alt and the key that types "ب"
(the F key's place; the English "&Later" is on L) press "&بعداً": the
button's letter matched through the layout's own symbol for the key. No peer is
asked for anything: the torrents are files. Leaves add-torrent-keys-*.png
in $SHOTS.

Usage: add_torrent_keys_run_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import os
import signal
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from swarm_run import make_payload
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
WIDTH = 600
# Inside "Select all", whose text is dark once a torrent's files are shown.
SELECT_ALL_TEXT = (30, 333, 50, 12)
# Inside "Download Now"'s caption: greyed while nothing is chosen.
DOWNLOAD_NOW_TEXT = (310, 462, 60, 9)
ENTRY = (300, 19)


class Run:
    def __init__(self, display, folder, language):
        self.language, self.mirrored = language, language == "fa"
        self.data = os.path.join(folder, "keys-" + language)
        os.makedirs(self.data)
        extra = {"LANGUAGE": "fa", "LANG": "fa_IR.UTF-8"} if self.mirrored else {}
        self.session = Session(display, HARVEL, self.data, shots=SHOTS, place=(40, 40, 1100, 700),
                               QRV_TEST_TORRENT_LOOPBACK="", LIBGL_ALWAYS_SOFTWARE="1",
                               HOME=self.data + "-home", **extra)
        self.window = None

    def box(self, box):
        x, y, width, height = box
        return (WIDTH - x - width if self.mirrored else x), y, width, height

    def at(self, point):
        x, y = point
        return (WIDTH - x if self.mirrored else x), y

    def dark(self, box):
        return self.session.darkest(self.box(box), window=self.window) < 100

    def offer(self, path):
        """The torrent handed over by a second start; whether its window
        showed its files."""
        self.session.second_start(path)
        if not wait_for("the window is active", lambda: self.active_size() == (600, 488), seconds=30):
            return False
        self.window = str(self.session.display.active())
        return wait_for("the torrent's files are shown", lambda: self.dark(SELECT_ALL_TEXT), seconds=60)

    def active_size(self):
        window = self.session.display.active()
        return None if window is None else tuple(self.session.display.geometry(str(window))[2:])

    def alt(self, letter, settle=1.0):
        self.session.keys("alt+" + letter, window=self.window)
        time.sleep(settle)

    def rows(self):
        return self.session.list_file()["items"]

    def shot(self, name):
        self.session.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)
        self.session.shot(f"add-torrent-keys-{name}-{self.language}.png")


def later_in_order(run, torrent, key):
    """Select none, Download Now (held back), Select all, in order, Later."""
    if not run.offer(torrent):
        fail(f"{run.language}: the torrent's window opens", run.session.errors())
        return
    run.session.keys("alt", window=run.window)
    time.sleep(0.5)
    run.shot("letters")
    run.alt("n")
    check(f"{run.language}: Alt+N is Select none (Download Now greyed)", run.dark(DOWNLOAD_NOW_TEXT), False)
    # The stopped row that keeps the asked torrent while its window shows.
    held = run.rows()
    check(f"{run.language}: a stopped row keeps it while asked",
          [(row["torrent"]["hash"], row["status"]) for row in held], [(key, "Stopped")])
    run.alt("d")
    check(f"{run.language}: Download Now held back with no file chosen", run.rows(), held)
    run.alt("a")
    check(f"{run.language}: Alt+A is Select all (Download Now enabled)", run.dark(DOWNLOAD_NOW_TEXT), True)
    run.alt("o")
    run.alt("l")
    if not wait_for(f"{run.language}: Alt+L (Later) adds the row in place of the held one",
                    lambda: len(run.rows()) == 1 and run.rows()[0]["id"] != held[0]["id"], seconds=30):
        return
    row = run.rows()[0]
    check(f"{run.language}: the row is the torrent's", row["torrent"]["hash"], key)
    check(f"{run.language}: Alt+O ticked Download in order", row["torrent"].get("in_order"), True)
    check(f"{run.language}: Later leaves it stopped", row["status"] in ("Stopped", "Paused", "Queued"), True)


def download_now(run, torrent, key):
    if not run.offer(torrent):
        return
    run.alt("d")
    check(f"{run.language}: Alt+D (Download Now) adds the row",
          wait_for("the second row", lambda: any(r["torrent"]["hash"] == key for r in run.rows() if r.get("torrent")),
                   seconds=30), True)


def cancel(run, torrent):
    before = len(run.rows())
    if not run.offer(torrent):
        return
    run.alt("c")
    check(f"{run.language}: Alt+C (Cancel) closes the window",
          wait_for("the window closes", lambda: run.active_size() != (600, 488), seconds=30), True)
    # The held row goes with the window.
    wait_for(f"{run.language}: Cancel adds nothing", lambda: len(run.rows()) == before)


def look_up_and_stop(run, torrent):
    """The entry reached by its label's letter (Alt+R), a magnet nobody
    shares typed into it and looked up by Alt+U, its look-up ended by
    Alt+T; a path typed into the entry, looked up by Alt+U."""
    if not run.offer(torrent):
        return
    run.alt("s", settle=0.5)  # the focus in the Save to field first
    run.alt("r", settle=0.5)
    run.session.keys("ctrl+a", window=run.window)
    run.session.type("magnet:?xt=urn:btih:" + "5" * 40 + "&dn=nobody", window=run.window)
    run.alt("u", settle=2)
    check(f"{run.language}: Alt+U (Look up) starts the look-up (the files are gone)",
          wait_for("the look-up runs", lambda: not run.dark(SELECT_ALL_TEXT), seconds=30), True)
    run.alt("t", settle=1)
    # The entry, greyed during the look-up, takes the focus again once Stop ended it.
    run.session.click(*run.at(ENTRY), window=run.window)
    run.session.keys("ctrl+a", window=run.window)
    run.session.type(torrent, window=run.window)
    run.alt("u")
    check(f"{run.language}: after Alt+T (Stop) the entry takes a path that Alt+U looks up",
          wait_for("the files are shown again", lambda: run.dark(SELECT_ALL_TEXT), seconds=60), True)
    run.alt("c")


# The key that types "ب" in the Persian layout (the F key's place).
BEH_KEY = "Arabic_beh"
# The keyboard's layout group locked as a layout switch does it (XTEST's
# presses of both Shift keys do not switch groups).
LOCK_GROUP = """
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x.XOpenDisplay(None))
n = ctypes.c_int()
x.XkbQueryExtension(display, *(ctypes.byref(n) for _ in range(3)), ctypes.byref(ctypes.c_int(1)),
                    ctypes.byref(ctypes.c_int(0)))
sys.exit(0 if x.XkbLockGroup(display, 0x100, int(sys.argv[1])) and x.XSync(display, 0) is not None else 1)
"""


def persian_layout_later(run, torrent, key):
    """Alt+ب with the Persian layout active presses «&بعداً»."""
    display = run.session.display
    display.tool("setxkbmap", "-layout", "us,ir")
    _, query = display.tool("setxkbmap", "-query")
    if "us,ir" not in query:
        # Some Xvfb builds keep their first keymap whatever is loaded.
        print("SKIP fa: Alt+ب under the Persian layout: the display kept its keymap:\n" + query)
        return
    try:
        if not run.offer(torrent):
            fail("fa: the torrent's window opens under the Persian layout", run.session.errors())
            return
        # The second layout, Persian, made the active one.
        display.tool(sys.executable, "-c", LOCK_GROUP, "1")
        time.sleep(0.5)
        run.session.keys("alt", window=run.window)
        time.sleep(0.5)
        run.shot("persian-layout")
        before = {row["id"] for row in run.rows()}
        run.alt(BEH_KEY)
        check("fa: Alt+ب under the Persian layout (Later) adds the torrent's row stopped",
              wait_for("the row of Later", lambda: any(
                  r["id"] not in before and r.get("torrent", {}).get("hash") == key and
                  r["status"] in ("Stopped", "Paused", "Queued") for r in run.rows()), seconds=30), True)
        check("fa: the window closed", wait_for("the window closes", lambda: run.active_size() != (600, 488),
                                                 seconds=30), True)
    finally:
        display.tool(sys.executable, "-c", LOCK_GROUP, "0")
        display.tool("setxkbmap", "-layout", "us")


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        for language in ("en", "fa"):
            seed = os.path.join(folder, "seed-" + language)
            keys = [make_payload(seed, name, sizes) for name, sizes in
                    (("first", [20000, 30000]), ("second", [40000]), ("third", [50000]), ("fourth", [60000]))]
            torrents = [os.path.join(seed, name + ".torrent") for name in ("first", "second", "third", "fourth")]
            run = Run(display, folder, language)
            try:
                if not run.session.started():
                    fail(f"the main window shows ({language})", run.session.errors())
                    continue
                later_in_order(run, torrents[0], keys[0])
                download_now(run, torrents[1], keys[1])
                cancel(run, torrents[2])
                look_up_and_stop(run, torrents[2])
                if language == "fa":
                    persian_layout_later(run, torrents[3], keys[3])
            finally:
                run.session.kill(signal.SIGTERM)
    finish()


main()
