"""An extraction that failed, tried again from its notice, in the built
`harvel` on an Xvfb of the test's own with openbox: a 7z set of three
volumes made with the real 7zz and served by nginx, volumes 1 and 2
downloaded, extracted from the row menu, fails; its "Extraction failed"
notice offers "Try again". The user downloads volume 3, presses Try
again on the same notice, and the set extracts: the file is there whole,
the row's log ends with the extraction and "Archive extracted" is told.
In Persian, with extraction after each download, the failure's notice is
shot; once the missing volumes are downloaded, the set extracts by itself
and its success takes the failure's place, no outdated failure after it.
Leaves extract-failed-en.png, extract-retried-en.png, extract-failed-fa.png
and extract-done-fa.png in the working folder.

Usage: extract_retry_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
nginx or 7zz)"""
import glob
import os
import shutil
import subprocess
import sys
import time

import x_display
from checks import check, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from proxies import Nginx
from window_session import Session

HARVEL = sys.argv[1]
FAILED, FAILED_FA, EXTRACTED = "Extraction failed", "گشودن بایگانی ناموفق بود", "Archive extracted"
EXTRACTED_FA = "بایگانی گشوده شد"
SIZE = 300000
# The notice's button row ends 16 points before its right edge: OK, then
# Try again 8 points before it, both 73 wide and 21 high from y 47.
BUTTON_WIDTH, BUTTON_GAP, BUTTON_Y = 73, 8, 57


def make_set(root):
    subprocess.run(["head", "-c", str(SIZE), "/dev/urandom"], stdout=open(os.path.join(root, "big.bin"), "wb"),
                   check=True)
    subprocess.run(["7zz", "a", "-v100k", "-mx0", "set.7z", "big.bin"], cwd=root, check=True,
                   stdout=subprocess.DEVNULL)
    os.remove(os.path.join(root, "big.bin"))


def last_line(program, dest):
    for row in program.list_file()["items"]:
        if row["dest"] == dest and row.get("log"):
            return row["log"][-1][-1].replace("\u2068", "").replace("\u2069", "")
    return ""


def status(program, dest):
    rows = [row for row in program.list_file()["items"] if row["dest"] == dest]
    return rows[0]["status"] if rows else None


def fetched(program, server, dl, number):
    name = f"set.7z.00{number}"
    check(f"{name} is added", program.channel().ask(url=f"{server.url}/{name}", dir=dl, name=name), "ok\n")
    return wait_for(f"{name} is complete", lambda: status(program, os.path.join(dl, name)) == "Complete",
                    seconds=60)


def prepared(data, auto):
    quiet_data_folder(data)
    set_settings(data, extract_auto=auto, show_complete=False, show_start_dialog=False)


def tried_again(display, work, server):
    data, dl = os.path.join(work, "data"), os.path.join(work, "dl")
    prepared(data, False)
    program = Session(display, HARVEL, data, shots=work)
    first = os.path.join(dl, "set.7z.001")
    try:
        if not program.started() or not fetched(program, server, dl, 1) or not fetched(program, server, dl, 2):
            return
        program.second_start("/show", "context:x")
        if not program.menu_pick(0, 9, 4):
            return
        window = program.wait_window(FAILED)
        if window is None:
            return
        # The list on disk has the row's log once its next save is done.
        if not wait_for("the row's log tells the failure",
                        lambda: last_line(program, first).startswith("Couldn't extract set.7z.001"), seconds=30):
            print("the row's last log line:", last_line(program, first))
        time.sleep(1)
        program.shot("extract-failed-en.png")
        if not fetched(program, server, dl, 3):
            return
        time.sleep(1)
        check("nothing is extracted before Try again", os.path.exists(os.path.join(dl, "big.bin")), False)
        width = display.geometry(window)[2]
        program.click(width - 16 - BUTTON_WIDTH - BUTTON_GAP - BUTTON_WIDTH // 2, BUTTON_Y, window=window)
        wait_for("Try again extracts the set", lambda: os.path.exists(os.path.join(dl, "big.bin")) and
                 os.path.getsize(os.path.join(dl, "big.bin")) == SIZE, seconds=60)
        wait_for("the row's log ends with the extraction", lambda: last_line(program, first).startswith("Extracted"))
        if program.wait_window(EXTRACTED):
            time.sleep(1)
            program.shot("extract-retried-en.png")
            program.keys("Escape", window=EXTRACTED)
        check("the program ends", program.exit(), 0)
    finally:
        program.kill()


def persian(display, work, server):
    data, dl = os.path.join(work, "data-fa"), os.path.join(work, "dl-fa")
    prepared(data, True)
    # A messages locale other than C lets LANGUAGE count.
    program = Session(display, HARVEL, data, shots=work, LANGUAGE="fa", LANG="en_US.UTF-8")
    try:
        if not program.started() or not fetched(program, server, dl, 1):
            return
        if program.wait_window(FAILED_FA) is None:
            return
        time.sleep(1.5)
        program.shot("extract-failed-fa.png")
        if not fetched(program, server, dl, 2) or not fetched(program, server, dl, 3):
            return
        # Extracted on its own once the set is whole: the failure still on
        # the screen gives way to the success, and no outdated failure
        # follows it.
        check("the set is extracted once whole",
              wait_for("the set is extracted", lambda: os.path.exists(os.path.join(dl, "big.bin")) and
                       os.path.getsize(os.path.join(dl, "big.bin")) == SIZE, seconds=60), True)
        if program.wait_window(EXTRACTED_FA):
            time.sleep(1.5)
            program.shot("extract-done-fa.png")
            program.keys("Escape", window=EXTRACTED_FA)
            wait_for("the notice closes", lambda: not display.windows(EXTRACTED_FA), seconds=20)
            time.sleep(1)
            check("no failure is told after the success", display.windows(FAILED_FA), [])
        check("the program ends", program.exit(), 0)
    finally:
        program.kill()


def main():
    x_display.skip_without("xdotool", "nginx", "7zz")
    with x_display.display_or_skip() as display:
        work = os.path.abspath("extract-retry")
        shutil.rmtree(work, ignore_errors=True)
        root = os.path.join(work, "served")
        os.makedirs(root)
        make_set(root)
        os.environ.update(HOME=work, XDG_DATA_HOME=os.path.join(work, "share"),
                          XDG_CONFIG_HOME=os.path.join(work, "config"))
        server = Nginx(os.path.join(work, "nginx"), root)
        try:
            tried_again(display, work, server)
            persian(display, work, server)
        finally:
            server.stop()
        for shot in glob.glob(os.path.join(work, "*.png")):
            shutil.copy(shot, os.getcwd())
    finish()


if __name__ == "__main__":
    main()
