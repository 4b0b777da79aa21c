"""The progress window's Files page over a running torrent in the built
`harvel` on an Xvfb of the test's own with openbox, against a loopback
seeder: a torrent of three files in folders with long names, resumed, the
seeder then paused so that the row waits mid-download, and
`/show progress:files` opening the row's progress window on its Files
page. The page is the "Torrent files" window's tree: a folder's box
unticked leaves its two files out ("1 file chosen to download" on the
row, the list keeping only the other folder's file). Leaves
`progress-files-tree-en.png` and `progress-files-tree-fa.png` in the
build folder.

Usage: progress_files_tree_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import os
import signal
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from harvel_instance import prepared_list
from swarm_run import keep_torrent, one_seeder, torrent_row
from window_session import Session

HARVEL = sys.argv[1]
LONG = "Day one at the seaside with the whole family and the long walk home in the evening after it"
SIZES = [f"{LONG}:1048576", f"{LONG}/Evening pictures taken on the way back to the car park:1048576",
         "Day two:1048576"]
SEED_RATE = 64 * 1024
ROW_Y = 125  # the list's first row, window-relative
PLACE = (40, 40, 1280, 800)
# In the progress window: the long folder's box, the tree's second row
# (the torrent's name first), one level in; the frame's top at 309.
LONG_FOLDER_CHECK = (17 + 29 + 16, 309 + 21 + 17 + 8)


def progress_window(session, persian):
    """The row's progress window on its Files page, once it shows."""
    done = session.second_start("/show", "progress:files")
    check("progress:files is taken", done.returncode, 0)
    if persian:
        wait_for("the progress window is active",
                 lambda: session.display.active() is not None and
                 session.display.geometry(str(session.display.active()))[2] == 548, seconds=30)
        return str(session.display.active())
    return session.wait_window(r"^[0-9]+% holiday$", whole=False)


def run(display, folder, persian):
    _, key, torrent, swarm = one_seeder(folder, "holiday", SIZES, SEED_RATE)
    data = os.path.join(folder, "data")
    got = os.path.join(folder, "got")
    prepared_list(HARVEL, data, lambda rows: rows.update(items=[torrent_row(1, key, "holiday", got)], next_id=2))
    keep_torrent(data, key, torrent)
    language = {"LANGUAGE": "fa", "LANG": "fa_IR.UTF-8"} if persian else {}
    session = Session(display, HARVEL, data, place=PLACE, QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1",
                      QRV_TEST_LAB_PEERS=",".join(swarm.ready["seeders"]), LIBGL_ALWAYS_SOFTWARE="1",
                      HOME=folder, **language)
    row = lambda: session.list_file()["items"][0]
    try:
        if not session.started():
            fail("the main window shows", session.errors())
            return
        session.resume_row(ROW_Y, mirrored=persian)
        if not wait_for("the row downloads", lambda: 0 < row()["downloaded"], seconds=60):
            return
        swarm.process.send_signal(signal.SIGUSR1)
        window = progress_window(session, persian)
        if window is None:
            fail("the progress window opens", session.errors())
            return
        # Dialogs open off the screen in this mode: the window is brought on.
        display.tool("xdotool", "windowmove", window, "700", "60")
        wait_for("the progress window is on the screen", lambda: display.geometry(window)[:2] == (700, 60), seconds=30)
        session.activate(window)
        display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)  # the pointer's hover let go
        session.shot("progress-files-tree-" + ("fa" if persian else "en") + ".png")
        if persian:
            return
        session.click(*LONG_FOLDER_CHECK, window=window, settle=1)
        logged = lambda text: sum(text in line for line in map(str, row().get("log", [])))
        wait_for("the row logs the long folder left out", lambda: logged("1 file chosen to download") == 1, seconds=20)
        check("the list keeps only the other folder's file", row()["torrent"]["files"], [2])
    finally:
        session.kill()
        swarm.stop()


with x_display.display_or_skip() as display:
    for persian in (False, True):
        with tempfile.TemporaryDirectory() as folder:
            run(display, folder, persian)
finish()
