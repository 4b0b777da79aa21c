"""A user's run of the built `harvel` on an Xvfb of the test's own with
openbox, against a loopback server of a 1 MiB file: the server's address
handed over the automation channel as the browser's host hands it;
"Download File Info" shows the server's name and size ("1.00  MB") and
Enter starts the download, whose file lands in the category's folder with
the source's SHA-256. Leaves `dialog-file-info.png`
(and `dialog-file-info-fa.png`, the same window in Persian) in the build
folder.

Usage: file_info_run_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import hashlib
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, environment, finish, wait_for
from data_folder import harvel_command
from harvel_instance import Instance
from range_server import RangeServer

HARVEL = sys.argv[1]
SIZE = 1024 * 1024


def visible(display, title, whole=True):
    pattern = f"^{title}$" if whole else title
    code, out = display.tool("xdotool", "search", "--onlyvisible", "--name", pattern)
    return out.split()[0] if code == 0 and out.split() else None


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def channel(data, pid):
    """The running instance's automation channel (its endpoint file)."""
    endpoint = os.path.join(data, "ipc.json")

    def own():
        try:
            with open(endpoint) as file:
                return json.load(file)["pid"] == pid
        except (OSError, ValueError, KeyError):
            return False
    if not wait_for("the instance's endpoint file", own, seconds=60):
        return None
    client = Instance.__new__(Instance)
    with open(endpoint) as file:
        client.endpoint = json.load(file)
    return client


def user_run(display, server, screenshot, info_title, **env):
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        # The home folder's Downloads, the General category's folder.
        downloads = os.path.join(folder, "Downloads")
        os.makedirs(downloads)
        program = subprocess.Popen(harvel_command(HARVEL, data),
                                   env=environment(None, DISPLAY=display.name, HOME=folder,
                                                   XDG_CONFIG_HOME=os.path.join(folder, ".config"), **env),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            if not wait_for("the main window is shown", lambda: visible(display, "Harvel", False) is not None,
                            seconds=60):
                return
            client = channel(data, program.pid)
            if not client:
                return
            # An address handed over as the browser's host hands it: the
            # window asks where it goes.
            check("the address is taken", client.ask(url=server.url).startswith("ok"), True)
            if info_title and not wait_for("the file information opens",
                                           lambda: visible(display, info_title, False) is not None, seconds=30):
                return
            wait_for("the server answered", lambda: len(server.ranges) > 0, seconds=30)
            time.sleep(2)
            display.tool("import", "-window", "root", screenshot)
            if not info_title:
                return  # the translated window, only to be looked at
            display.tool("xdotool", "windowactivate", "--sync", visible(display, info_title, False))
            display.tool("xdotool", "key", "Return")
            target = os.path.join(downloads, "file.bin")
            done = wait_for("the file lands in the category's folder",
                            lambda: os.path.exists(target) and os.path.getsize(target) == SIZE
                            and not os.path.exists(target + ".qrv.part"), seconds=60)
            if done:
                check("the file is the source's", digest(target), server.sha256)
            wait_for("Start Download closed the window",
                     lambda: visible(display, info_title, False) is None, seconds=30)
        finally:
            program.send_signal(signal.SIGINT)
            try:
                program.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                program.kill()


with x_display.display_or_skip() as display:
    source = RangeServer(SIZE)
    user_run(display, source, "dialog-file-info.png", "Download File Info")
    # xdotool does not match the translated title: the Persian window is
    # only shot.
    user_run(display, RangeServer(SIZE), "dialog-file-info-fa.png", None, LANGUAGE="fa", LANG="fa_IR.UTF-8")
finish()
