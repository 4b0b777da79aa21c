"""A user's run of the built `harvel` on an Xvfb of the test's own with
openbox, against a loopback server of a 1 MiB file: the server's address
handed over the automation channel as the browser's host hands it;
"Download File Info" shows the server's name and size ("1.00 MB") and
Enter starts the download, whose file lands in the category's folder with
the source's SHA-256. Before that, "..." hands the file picker (a
recording zenity, no portal) the Save As path as its folder and proposed
name. Leaves `dialog-file-info.png`
(and `dialog-file-info-fa.png`, the same window in Persian) in the build
folder.

Usage: file_info_run_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import hashlib
import json
import os
import signal
import sys
import tempfile
import time

import x_display
from checks import check, finish, wait_for
from range_server import RangeServer
from stand_ins import recording_zenity
from window_session import Session

HARVEL = sys.argv[1]
SIZE = 1024 * 1024
BROWSE = (450, 74)  # "..." beside Save As
SAVE_AS_BOX = (250, 74)


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def picker_proposes_the_file(program, info, record, downloads):
    """"..." hands zenity the Save As path: its folder to open in and the
    file's name for the name box (the stand-in records it and cancels)."""
    program.click(*BROWSE, window=info)
    called = wait_for("the picker is called", lambda: os.path.exists(record), seconds=30)
    calls = [json.loads(line) for line in open(record)] if called else []
    names = [a for call in calls for a in call if a.startswith("--filename=")]
    check("the picker opens in the folder with the file's name", names,
          ["--filename=" + os.path.join(downloads, "file.bin")])
    # The focus back in the Save As box, where Enter is the window's.
    program.click(*SAVE_AS_BOX, window=info)


def user_run(display, server, screenshot, info_title, **env):
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        # The home folder's Downloads, the General category's folder.
        downloads = os.path.join(folder, "Downloads")
        os.makedirs(downloads)
        # The recording zenity, and no session bus (so no portal) to ask first.
        bin_folder = os.path.join(folder, "bin")
        recording_zenity(bin_folder)
        program = Session(display, HARVEL, data, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, ".config"),
                          PATH=bin_folder + os.pathsep + os.environ["PATH"],
                          ZENITY_RECORD=os.path.join(folder, "zenity.log"),
                          DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"), **env)
        try:
            if not program.started():
                return
            client = program.channel()
            if not client:
                return
            # An address handed over as the browser's host hands it: the
            # window asks where it goes.
            check("the address is taken", client.ask(url=server.url).startswith("ok"), True)
            info = info_title and program.wait_window(info_title, whole=False)
            if info_title and info is None:
                return
            wait_for("the server answered", lambda: len(server.ranges) > 0, seconds=30)
            time.sleep(2)
            program.shot(screenshot)
            if not info_title:
                return  # the translated window, only to be looked at
            picker_proposes_the_file(program, info, os.path.join(folder, "zenity.log"), downloads)
            program.keys("Return", window=info)
            target = os.path.join(downloads, "file.bin")
            done = wait_for("the file lands in the category's folder",
                            lambda: os.path.exists(target) and os.path.getsize(target) == SIZE
                            and not os.path.exists(target + ".qrv.part"), seconds=60)
            if done:
                check("the file is the source's", digest(target), server.sha256)
            program.wait_gone(info_title, whole=False)
        finally:
            program.kill(signal.SIGINT)


with x_display.display_or_skip() as display:
    source = RangeServer(SIZE)
    user_run(display, source, "dialog-file-info.png", "Download File Info")
    # xdotool does not match the translated title: the Persian window is
    # only shot.
    user_run(display, RangeServer(SIZE), "dialog-file-info-fa.png", None, LANGUAGE="fa", LANG="fa_IR.UTF-8")
finish()
