""""Add trackers" in the built `harvel` on an Xvfb of the test's own with
openbox: a torrent row downloading from a loopback seeder, `show
add-trackers` with a public-looking address and a 192.168.1.1 line typed
(Enter between them) is refused with the local-network message and stays
open; the good line alone logs "1 tracker added" on the row and
`transmission-show` of the kept .torrent lists it. The same window under
LANGUAGE=fa, mirrored. Leaves add-trackers-{en,fa}.png.

Usage: add_trackers_run_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import os
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from harvel_instance import prepared_list
from swarm_run import Swarm, keep_torrent, make_payload, torrent_row
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
PLACE = (40, 40, 1280, 800)
ROW_Y = 125  # the list's first row, window-relative
TRACKERS_BOX = (230, 100)
TRACKERS_OK = (320, 228)
TRACKERS_OK_MIRRORED = (460 - 320, 228)
GOOD = "udp://tracker.example.org:6969/announce"
LOCAL = "http://192.168.1.1:6969/announce"
REFUSED = "A tracker on this computer or the local network is never contacted"


def row_log(session):
    return [str(entry) for entry in session.list_file()["items"][0].get("log", [])]


def add_trackers(session, lines, ok, title="Add trackers"):
    session.second_start("/show", "add-trackers")
    window = session.wait_window(title)
    if window is None:
        fail("Add trackers opens", session.errors())
        return None
    time.sleep(1)
    session.click(*TRACKERS_BOX, window=window)
    # xdotool types a newline as Linefeed, a key no keyboard's Enter sends.
    for number, line in enumerate(lines.split("\n")):
        if number:
            session.keys("Return", window=window)
        session.type(line, window=window)
    session.click(*ok, window=window, settle=1)
    return window


def trackers_on_a_running_torrent(display, folder):
    seed = os.path.join(folder, "seed")
    key = make_payload(seed, "album", [4 * 1024 * 1024])
    torrent = os.path.join(seed, "album.torrent")
    swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": torrent, "data": seed,
                                "upload_rate": 32 * 1024}]}, folder)
    data = os.path.join(folder, "swarm-data")
    got = os.path.join(folder, "got")

    def listed(rows):
        rows.update(items=[torrent_row(1, key, "album", got)], next_id=2)
        rows["settings"].update(show_progress=False)  # its window would take the keyboard
    prepared_list(HARVEL, data, listed)
    keep_torrent(data, key, torrent)
    kept = os.path.join(data, "torrents", "files", key + ".torrent")
    common = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", LIBGL_ALWAYS_SOFTWARE="1",
                  QRV_TEST_LAB_PEERS=",".join(swarm.ready["seeders"]))
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, **common)
    try:
        if not session.started():
            fail("the main window shows", session.errors())
            return
        session.resume_row(ROW_Y)
        wait_for("the row downloads", lambda: session.list_file()["items"][0]["downloaded"] > 0, seconds=60)
        window = add_trackers(session, GOOD + "\n" + LOCAL, TRACKERS_OK)
        if window is None:
            return
        check("the refused list keeps the window open", session.display.window("Add trackers") is not None, True)
        session.shot("add-trackers-en.png")
        session.click(*TRACKERS_BOX, window=window)  # OK took the focus
        session.keys("ctrl+a", "BackSpace", window=window)
        session.type(GOOD, window=window)
        time.sleep(1)
        session.click(*TRACKERS_OK, window=window, settle=1)
        session.wait_gone("Add trackers")
        wait_for("the row logs the added tracker", lambda: any("1 tracker added" in line for line in row_log(session)),
                 seconds=60)
        shown = subprocess.run(["transmission-show", kept], capture_output=True, text=True, timeout=60).stdout
        check("the kept .torrent lists the tracker", GOOD in shown, True)
    finally:
        session.kill()
        swarm.stop()
    persian(display, data, common)


def persian(display, data, common):
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, LANGUAGE="fa", LANG="en_US.UTF-8", **common)
    try:
        if not session.started():
            fail("the Persian window shows", session.errors())
            return
        if add_trackers(session, LOCAL, TRACKERS_OK_MIRRORED, title="افزودن ردیاب‌ها"):
            session.shot("add-trackers-fa.png")
    finally:
        session.kill()


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        trackers_on_a_running_torrent(display, folder)
    finish()


main()
