"""The built `harvel` with its window, on an Xvfb of the test's own with
openbox: the main window's size, class and title, its place from the
settings and QRV_ZOOM, Ctrl+Plus zooming to 150 % kept across a start
(and QRV_ZOOM leaving the setting alone), the end by SIGTERM (the session) and by SIGINT
(quit) with the list saved, a start without a display, and a second start
handing its download to the window's instance. Leaves `host.png`, the
screen with the main window, and `zoomed.png`, it at 150 %, in the working
folder.

Usage: window_run_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, environment, fail, finish, wait_for, within
from data_folder import set_settings
from range_server import RangeServer
from window_session import Session

HARVEL = sys.argv[1]
TITLE = "Harvel 0.5.3"


def window_size(harvel):
    """(width, height) of the main window once it is shown, else None."""
    return harvel.display.geometry(harvel.main)[2:] if harvel.started() else None


def log_texts(data):
    """The log's lines without their time and target."""
    with open(os.path.join(data, "logs", "qrv.log")) as file:
        return [line.split(": ", 1)[-1] for line in file.read().strip().splitlines()]


def opens_and_ends_with_the_session(display, folder):
    data = os.path.join(folder, "first")
    harvel = Session(display, HARVEL, data)
    check("the main window's size", window_size(harvel), (930, 470))
    _, wm_class = display.tool("xprop", "-name", TITLE, "WM_CLASS")
    check("the window's class", wm_class.strip(), 'WM_CLASS(STRING) = "harvel", "harvel"')
    time.sleep(1)
    harvel.shot("host.png")
    code = harvel.kill(signal.SIGTERM)
    check("SIGTERM ends with 0", (code, harvel.errors()), (0, ""))
    check("the log's last line", log_texts(data)[-1], "ending with the session (SignOut)")
    return data


def places(display, data):
    for name, place, extra, size in [
        ("a saved 599 x 800 is ignored", [100, 100, 599, 800], {}, (930, 470)),
        ("a saved place whose caption is off screen is ignored", [1570, 100, 1000, 600], {}, (930, 470)),
        ("a valid saved place is used", [100, 100, 1000, 600], {}, (1000, 600)),
        ("QRV_ZOOM scales and ignores the saved place", [100, 100, 1000, 600], {"QRV_ZOOM": "1.25"}, (1163, 588)),
    ]:
        set_settings(data, window=place)
        harvel = Session(display, HARVEL, data, **extra)
        check(name, window_size(harvel), size)
        code = harvel.kill(signal.SIGINT)
        check(name + ": SIGINT quits with 0", code, 0)


def listed_settings(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["settings"]


def forget_the_place(data):
    path = os.path.join(data, "downloads.json")
    with open(path) as file:
        listed = json.load(file)
    listed["settings"].pop("window", None)
    with open(path, "w") as file:
        json.dump(listed, file)


def zooms_with_the_keys(display, folder):
    data = os.path.join(folder, "zoom")
    harvel = Session(display, HARVEL, data)
    check("the zoom starts at 100 %", window_size(harvel), (930, 470))
    # One step at a time: the next key only once the last one was taken, as
    # keys that a slow frame reads together count once.
    def sizes_logged():
        try:
            return sum("interface size" in line for line in log_texts(data))
        except OSError:
            return 0

    before = sizes_logged()
    for presses in range(1, 6):
        harvel.keys("ctrl+plus", delay=100)
        wait_for("the step is taken", lambda: sizes_logged() >= before + presses, seconds=30)
    wait_for("the log says the new size", lambda: "interface size 150%" in log_texts(data), seconds=30)
    check("five steps up are 150 %", "interface size 150%" in log_texts(data), True)
    wait_for("downloads.json holds 150", lambda: listed_settings(data).get("interface_size") == 150, seconds=30)
    check("the setting is kept", listed_settings(data).get("interface_size"), 150)
    time.sleep(1)
    harvel.shot("zoomed.png")
    code = harvel.kill(signal.SIGINT)
    check("the zoomed run quits with 0", code, 0)

    forget_the_place(data)
    harvel = Session(display, HARVEL, data)
    check("a restart opens at 150 %", window_size(harvel), (1395, 705))
    harvel.kill(signal.SIGINT)

    forget_the_place(data)
    harvel = Session(display, HARVEL, data, QRV_ZOOM="1.3")
    check("QRV_ZOOM wins over the setting", window_size(harvel), (1209, 611))
    harvel.kill(signal.SIGINT)
    check("and leaves the setting alone", listed_settings(data).get("interface_size"), 150)


def closing_the_window_quits(display, data):
    # Unless "Keep running when closing the window" is off, a close keeps
    # the program running (hidden in the tray, or minimized without one).
    set_settings(data, close_to_tray=False)
    harvel = Session(display, HARVEL, data)
    window_size(harvel)
    # The window manager's close (what its title bar's button and Alt+F4
    # do), asked of openbox for the main window: a key pressed on a loaded
    # display was once lost before openbox read it.
    display.tool("wmctrl", "-i", "-c", harvel.main)
    try:
        code = harvel.process.wait(timeout=within(30))
    except subprocess.TimeoutExpired:
        active = display.active()
        fail("closing the main window ends the program",
             f"it still runs after {within(30):.0f} s, the active window "
             f"{display.title(str(active)) if active else None!r}")
        harvel.kill(signal.SIGKILL)
        return
    check("closing the main window quits with 0", code, 0)
    # The saver's own lines may follow it.
    check("closing the main window quits", "quitting" in log_texts(data), True)


def hands_a_download_to_the_window(display, folder, data):
    # With the add window on (the default) the link would wait for that
    # window; this user added without it.
    set_settings(data, show_start_dialog=False)
    server = RangeServer(256 * 1024)
    try:
        # The download lands in the Downloads folder of this HOME.
        harvel = Session(display, HARVEL, data, HOME=folder)
        window_size(harvel)
        second = harvel.second_start("-d", server.url)
        check("the second start hands over and ends with 0", second.returncode, 0)
        handed = time.monotonic()

        def row_listed():
            with open(os.path.join(data, "downloads.json")) as file:
                return any(row["url"] == server.url for row in json.load(file)["items"])

        if wait_for("the row is in downloads.json", row_listed, seconds=10):
            took = time.monotonic() - handed
            if took > 2:
                fail("the row is in downloads.json within 2 s", f"after {took:.1f} s")
        code = harvel.kill(signal.SIGINT)
        check("the window's instance quits with 0", code, 0)

    finally:
        server.close()


def without_a_display(folder):
    data = os.path.join(folder, "no-display")
    env = environment(None)
    env.pop("DISPLAY", None)
    done = subprocess.run([HARVEL, "--data", data], env=env, capture_output=True, text=True, timeout=60)
    check("without a display: the exit code", done.returncode, 1)
    check("without a display: what it says", done.stderr.splitlines(), [
        "Error: the native event loop failed: no X display (DISPLAY is not set)",
        "Run harvel --headless to download without a window.",
    ])
    headless = subprocess.Popen([HARVEL, "--headless", "--data", data], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
    first = headless.stdout.readline()
    check("then the window-less mode starts on the same folder", bool(first), True)
    headless.send_signal(signal.SIGTERM)
    headless.communicate(timeout=60)
    check("and stops with 0", headless.returncode, 0)


def main():
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("SKIP: the window tests need Xvfb and openbox")
            sys.exit(77)
        try:
            data = opens_and_ends_with_the_session(display, folder)
            places(display, data)
            closing_the_window_quits(display, data)
            zooms_with_the_keys(display, folder)
            hands_a_download_to_the_window(display, folder, data)
        finally:
            display.close()
        without_a_display(folder)
    finish()


main()
