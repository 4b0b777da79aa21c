"""The "Torrent files" window over a running torrent in the built `harvel`
on an Xvfb of the test's own with openbox, against a loopback seeder: a
row of three files, one in folder "a" and two in folder "b", downloading
in order is resumed and, with the seeder paused so that the row waits
inside its first file, the rows menu's Torrent > "Files..." opens the
window with the files as a tree. Folder "a" unticked logs "2 files chosen
to download" on the row; "Select all" then chooses every file again;
folder "b" unticked leaves only a's file chosen, and the session's saved
resume data gives both of b's files priority 0. The seeder resumed, the
row completes with a/part0.bin byte-exact and the folder "b" files absent. Leaves
`torrent-files-live.png` (the tree) and `torrent-files-live-folder.png`
("a" unticked, "Select all" with it) in the build folder.

Usage: torrent_files_live_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import filecmp
import os
import signal
import subprocess
import sys
import tempfile

import x_display
from checks import check, fail, finish, wait_for
from harvel_instance import prepared_list
from swarm_run import SYSTEM_PYTHON, keep_torrent, one_seeder, torrent_row
from window_session import Session

HARVEL = sys.argv[1]
SIZES = ["a:1048576", "b:1048576", "b:1048576"]
SEED_RATE = 64 * 1024
ROW_Y = 125  # the list's first row, window-relative
# In "Torrent files": the folders' boxes (rows: three, a, a/part0.bin, b,
# ...) and "Select all", window-relative.
FOLDER_A_CHECK = (63, 57 + 1 * 17 + 8)
FOLDER_B_CHECK = (63, 57 + 3 * 17 + 8)
SELECT_ALL = (26, 334)
PLACE = (40, 40, 1280, 800)


def file_priorities(data, key):
    """The file priorities the session last saved for the torrent; [] before it saved any."""
    path = os.path.join(data, "torrents", "session", key + ".resume")
    if not os.path.exists(path):
        return []
    read = subprocess.run([SYSTEM_PYTHON, "-c", "import sys, libtorrent as lt\n"
                           "p = lt.read_resume_data(open(sys.argv[1], 'rb').read())\n"
                           "print(','.join(str(int(x)) for x in p.file_priorities))", path],
                          capture_output=True, text=True)
    return [int(x) for x in read.stdout.strip().split(",") if x]


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        seed, key, torrent, swarm = one_seeder(folder, "three", SIZES, SEED_RATE)
        data = os.path.join(folder, "data")
        got = os.path.join(folder, "got")

        def listed(rows):
            # In order: folder "b" is not reached before it is unticked.
            row = torrent_row(1, key, "three", got)
            row["torrent"]["in_order"] = True
            rows.update(items=[row], next_id=2)
        prepared_list(HARVEL, data, listed)
        keep_torrent(data, key, torrent)
        session = Session(display, HARVEL, data, place=PLACE, QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1",
                          QRV_TEST_LAB_PEERS=",".join(swarm.ready["seeders"]), LIBGL_ALWAYS_SOFTWARE="1")
        row = lambda: session.list_file()["items"][0]
        try:
            if not session.started():
                fail("the main window shows", session.errors())
                return
            session.resume_row(ROW_Y)
            if not wait_for("the row downloads", lambda: 0 < row()["downloaded"], seconds=60):
                return
            swarm.process.send_signal(signal.SIGUSR1)
            session.activate()
            session.click(600, ROW_Y)
            session.click(600, ROW_Y, button=3)
            session.menu_pick(0, 9, 4, click=False)  # Torrent
            session.menu_pick(1, 0, 0)  # Files...
            files = session.wait_window("Torrent files")
            if files is None:
                fail("the torrent files window opens", session.errors())
                return
            session.shot("torrent-files-live.png")
            logged = lambda text: sum(text in line for line in map(str, row().get("log", [])))
            session.click(*FOLDER_A_CHECK, window=files, settle=1)
            wait_for("the row logs the folder left out", lambda: logged("2 files chosen to download") == 1, seconds=20)
            check("the list keeps the choice", row()["torrent"]["files"], [1, 2])
            session.shot("torrent-files-live-folder.png")
            session.click(*SELECT_ALL, window=files, settle=1)
            wait_for("Select all chooses every file", lambda: logged("3 files chosen to download") == 1, seconds=20)
            check("every file is chosen", row()["torrent"]["files"], None)
            session.click(*FOLDER_B_CHECK, window=files, settle=1)
            wait_for("folder b is left out", lambda: logged("1 file chosen to download") == 1, seconds=20)
            check("the list keeps only a's file", row()["torrent"]["files"], [0])
            wait_for("the session saves the folder's files' priorities as 0",
                     lambda: file_priorities(data, key)[1:3] == [0, 0], seconds=90)
            session.keys("Escape", window=files)
            swarm.process.send_signal(signal.SIGUSR2)
            if wait_for("the row completes", lambda: row()["status"] == "Complete", seconds=120):
                ours, theirs = os.path.join(got, "three", "a", "part0.bin"), os.path.join(seed, "three", "a", "part0.bin")
                check("a/part0.bin is byte-exact", os.path.exists(ours) and filecmp.cmp(ours, theirs, False), True)
                for name in ("part1.bin", "part2.bin"):
                    check(f"b/{name} is absent", os.path.exists(os.path.join(got, "three", "b", name)), False)
        finally:
            session.kill()
            swarm.stop()
    finish()


main()
