"""The Options window and the show/hide shortcut on an Xvfb of the test's
own with openbox. Through the dialog rig (the real host): "Harvel
Configuration" with an inner size of 430 x 506, Ctrl+Tab from Connection
to Remote and then to Proxy / Socks, Ctrl+Shift+Tab from General to
Archives, Escape closing it, Enter applying it, a click on a back-row tab
leaving both rows in place, Cancel closing it unapplied; under LANGUAGE=fa the same
window mirrored. With the built `harvel`: the show/hide shortcut of the
settings minimizes and restores the main window from another client's key
presses with one grab thread, and a shortcut another X client holds first
is logged as held by another program. Leaves `options-en.png`,
`options-proxy.png` and `options-fa.png` in the working folder.

Usage: options_window_test.py DIALOG_RIG HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from window_session import Session

# The dialog rig's helpers stand beside its own tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dialogs", "tests"))
from dialog_rig_support import Rig, geometry, window_id

HARVEL = sys.argv[2]
MAIN = "Harvel 0.5.3"
TITLE = "Harvel Configuration"
CANCEL = (305, 487)
PROXY_TAB = (30, 17)            # the back row's first tab
FRONT_ROW_TABS = (90, 28, 240, 16)  # File types to Connection, under General's raised edge


def prepared(display, data, change, harvel=None):
    """A data folder whose list file, written by a first run (of `harvel`,
    else the built one), `change` edits in its settings."""
    first = Session(display, harvel or HARVEL, data)
    first.kill()
    listed = first.list_file()
    change(listed["settings"])
    with open(os.path.join(data, "downloads.json"), "w") as file:
        json.dump(listed, file)


def network_work_folder(name):
    """A new working folder `name` for a test of the network pages: no
    proxy named by the environment, and no session bus (so no keychain)."""
    work = os.path.abspath(name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for variable in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                     "no_proxy", "NO_PROXY"):
        os.environ.pop(variable, None)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(work, "no-bus")
    return work


def shown_options(display, rig, title):
    if not rig.drawn:
        fail("the rig is drawn", "it never said so")
        return None
    if not wait_for("the Options window is shown", lambda: window_id(display, title) is not None, seconds=30):
        return None
    time.sleep(1)
    return window_id(display, title)


def stepped(display, rig, window, key, times):
    """The rig's lines after `key` pressed `times` times, each once the one
    before is answered: presses that reach one slow frame together count once."""
    lines = []
    for _ in range(times):
        display.keys(window, key)
        lines.append(rig.next_line(30))
    return lines


def english_window(display):
    rig = Rig(display, "options")
    try:
        window = shown_options(display, rig, TITLE)
        if window is None:
            return
        check("the Options window's inner size", geometry(display, TITLE)[2:], (430, 506))
        display.shot("options-en.png")
        # General, File types, Save to, Downloads, Connection, then Remote and Proxy / Socks.
        check("four steps reach Connection", stepped(display, rig, window, "ctrl+Tab", 4),
              ["page 1", "page 2", "page 3", "page 4"])
        display.keys(window, "ctrl+Tab")
        check("Ctrl+Tab from Connection", rig.next_line(30), "page 11")
        display.keys(window, "ctrl+Tab")
        check("Ctrl+Tab from Remote", rig.next_line(30), "page 5")
        time.sleep(0.5)
        display.shot("options-proxy.png")
        check("Ctrl+Page Down wraps round to General", stepped(display, rig, window, "ctrl+Next", 6)[-1], "page 0")
        display.keys(window, "ctrl+shift+Tab")
        check("Ctrl+Shift+Tab from General", rig.next_line(30), "page 10")
        display.keys(window, "Escape")
        check("Escape closes it", rig.next_line(30), "answer Closed")
        rig.send("open")
        check("it opens again", [rig.next_line(30)[:11] for _ in range(3)], ["dialog pass"] * 3)
        window = shown_options(display, rig, TITLE)
        if window is not None:
            display.keys(window, "Return")
            check("Enter applies it", [rig.next_line(30), rig.next_line(30)], ["applied", "answer Done"])
        rig.send("open")
        check("it opens once more", [rig.next_line(30)[:11] for _ in range(3)], ["dialog pass"] * 3)
        window = shown_options(display, rig, TITLE)
        if window is not None:
            rows_stay(display, rig, window)
            display.click(window, *CANCEL)
            check("Cancel closes it without applying", rig.next_line(30), "answer Closed")
    finally:
        rig.end()


def rows_stay(display, rig, window):
    """A tab of the back row chosen: both rows stay where they were drawn,
    so the front row's unchosen tabs keep their pixels."""
    before = display.probe(window, FRONT_ROW_TABS, "options-rows-before.png")
    display.click(window, *PROXY_TAB)
    check("a click on Proxy / Socks in the back row", rig.next_line(30), "page 5")
    time.sleep(0.8)
    after = display.probe(window, FRONT_ROW_TABS, "options-rows-after.png")
    check("the front row stays in front", after == before, True)


def persian_window(display):
    rig = Rig(display, "options", LANGUAGE="fa")
    try:
        title = "پیکربندی Harvel"
        if shown_options(display, rig, title) is None:
            return
        check("the Persian window's inner size", geometry(display, title)[2:], (430, 506))
        display.shot("options-fa.png")
    finally:
        rig.end()


def with_shortcut(display, folder, name, shortcut):
    """A data folder whose settings, written by a first run, hold the shortcut."""
    data = os.path.join(folder, name)
    prepared(display, data, lambda stored: stored.update(show_hide_hotkey=shortcut))
    return data


def show_hide_shortcut(display, folder):
    harvel = Session(display, HARVEL, with_shortcut(display, folder, "hotkey", "Ctrl+Alt+H"))
    try:
        if not harvel.started():
            return
        main = harvel.main
        other = subprocess.Popen(["xlogo"], env=display.env)
        time.sleep(2)
        # Pressed while another client's window is in front: the main
        # window comes to the front; pressed again (no tray on this
        # display's bus), it is minimized.
        display.tool("xdotool", "search", "--sync", "--class", "xlogo", "windowactivate", "--sync")
        harvel.press("ctrl+alt+h", settle=0)
        wait_for("the shortcut brings the main window to the front",
                 lambda: display.active() == int(main, 0), seconds=30)
        harvel.press("ctrl+alt+h", settle=0)
        wait_for("the shortcut minimizes the main window", lambda: display.state(main) == "Iconic", seconds=30)
        # A window left minimized for a while comes back as well as one
        # restored at once.
        time.sleep(3)
        harvel.press("ctrl+alt+h", settle=0)
        wait_for("the shortcut restores it", lambda: display.state(main) == "Normal", seconds=30)
        other.terminate()
        other.wait()
        tasks = []
        for task in os.listdir(f"/proc/{harvel.process.pid}/task"):
            # A short-lived worker may end between the listing and the read.
            try:
                with open(f"/proc/{harvel.process.pid}/task/{task}/comm") as comm:
                    tasks.append(comm.read().strip())
            except FileNotFoundError:
                pass
        check("one grab thread", tasks.count("qrv-global-hotk"), 1)
    finally:
        harvel.kill()


# Another X client that grabs Ctrl+Alt+H on the root and keeps it until its
# standard input closes.
HOLDER = """
import sys
from Xlib import X, XK
import x_client
d = x_client.display()
code = d.keysym_to_keycode(XK.string_to_keysym("h"))
for locks in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
    d.screen().root.grab_key(code, X.ControlMask | X.Mod1Mask | locks, True, X.GrabModeAsync, X.GrabModeAsync)
d.sync()
print("held", flush=True)
sys.stdin.read()
"""


def held_by_another(display, folder):
    # python3-xlib is Debian's, beside the system's python3.
    holder = subprocess.Popen(["/usr/bin/python3", "-c", HOLDER], env=display.env, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    if holder.stdout.readline().strip() != "held":
        fail("the other client holds Ctrl+Alt+H", "it did not say so")
        return
    harvel = Session(display, HARVEL, with_shortcut(display, folder, "held", "Ctrl+Alt+H"))
    try:
        wait_for("the log says another program holds the shortcut",
                 lambda: "show/hide shortcut Ctrl+Alt+H: another program holds it" in harvel.log(), seconds=60)
    finally:
        harvel.kill()
        holder.stdin.close()
        holder.wait(timeout=30)


def main():
    # A data folder of its own each run: a retry meets no folder of the try before.
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        english_window(display)
        persian_window(display)
        show_hide_shortcut(display, folder)
        held_by_another(display, folder)
    finish()


if __name__ == "__main__":
    main()
