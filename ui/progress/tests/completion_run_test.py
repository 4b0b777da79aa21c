"""What a progress window's "Options on completion" page makes happen, with
the real `harvel` on an Xvfb of the test's own and the login manager's
stand-in on the private bus of dbus-run-session (named to the program as
its system bus, so nothing reaches the real one): "Turn off computer when
done" with Sleep asks the stand-in to Suspend once the countdown ends;
with "Show download complete dialog" ticked the choices below it are
greyed and the download-complete window opens instead; "Exit Harvel when
done" ends the program with status 0 and a restart shows the row
Complete. Leaves `completion-page.png`.

Usage: dbus-run-session -- completion_run_test.py HARVEL SYSTEM_PYTHON STAND_IN
(exit 77: no Xvfb or openbox)"""
import os
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, finish, wait_for
from data_folder import set_settings
from progress_rig import Harvel, row_of
from range_server import RangeServer

Harvel.program = sys.argv[1]
SYSTEM_PYTHON = sys.argv[2]
STAND_IN = sys.argv[3]
BUS = os.environ.get("DBUS_SESSION_BUS_ADDRESS")

OPTIONS_TAB = (264, 20)
SHOW_COMPLETE = (40, 62)
EXIT_WHEN_DONE = (40, 121)
TURN_OFF = (40, 139)
POWER_COMBO = (326, 144)
SLEEP_IN_LIST = (326, 192)  # the list's second entry under the box


def report_lines(report):
    if not os.path.exists(report):
        return []
    with open(report) as file:
        return [line for line in file.read().splitlines() if line]


def download_with(display, harvel, data, clicks, choose_sleep=False, shot=None):
    """A throttled download whose Options on completion page gets the
    clicks; then the server lets the rest go. The row's address."""
    server = RangeServer(1024 * 1024, seed=3)
    server.bytes_per_second = 16 * 1024
    harvel.hand_over(server.url)
    window = harvel.progress_window("file.bin", r"file.*\.bin")
    if window:
        harvel.click(*OPTIONS_TAB, window=window, settle=0)
        time.sleep(0.5)
        for place in clicks:
            harvel.click(*place, window=window, settle=0)
            time.sleep(0.3)
        if choose_sleep:
            harvel.click(*POWER_COMBO, window=window, settle=0)
            time.sleep(0.5)
            harvel.click(*SLEEP_IN_LIST, window=window, settle=0)
            time.sleep(0.5)
        if shot:
            harvel.shot(shot)
    server.bytes_per_second = None
    return server


def fresh_harvel(display, folder, name):
    """A Harvel on a data folder of its own with progress windows on; its
    system bus is the private one, where the stand-in answers."""
    data = os.path.join(folder, name)
    Harvel(display, data, folder, QRV_SYSTEM_BUS=BUS).end()
    set_settings(data, show_start_dialog=False, show_progress=True)
    return Harvel(display, data, folder, QRV_SYSTEM_BUS=BUS), data


def sleeps_when_done(display, folder, report):
    harvel, data = fresh_harvel(display, folder, "sleep")
    server = download_with(display, harvel, data, [SHOW_COMPLETE, TURN_OFF], choose_sleep=True,
                           shot="completion-page.png")
    try:
        wait_for("the download completes", lambda: row_of(data, server.url)["status"] == "Complete", seconds=60)
        wait_for("the countdown ends in a Suspend",
                 lambda: any(line.startswith("Suspend") for line in report_lines(report)), seconds=90)
        print("the stand-in's report:", report_lines(report))
        check("the stand-in was asked to suspend once, nothing else turned off",
              [line for line in report_lines(report) if line.split()[0] in ("Suspend", "PowerOff", "Hibernate")],
              ["Suspend interactive=False"])
    finally:
        server.close()
    harvel.end()


def the_complete_window_wins(display, folder):
    harvel, data = fresh_harvel(display, folder, "complete")
    # With the complete window ticked, "Exit Harvel when done" is greyed.
    server = download_with(display, harvel, data, [EXIT_WHEN_DONE])
    try:
        wait_for("the download completes", lambda: row_of(data, server.url)["status"] == "Complete", seconds=60)
        wait_for("the download-complete window opens",
                 lambda: harvel.display.windows("^Download complete$", whole=False), seconds=30)
        check("and Harvel keeps running", harvel.process.poll(), None)
    finally:
        server.close()
    harvel.end()


def exits_when_done(display, folder):
    harvel, data = fresh_harvel(display, folder, "exit")
    server = download_with(display, harvel, data, [SHOW_COMPLETE, EXIT_WHEN_DONE])
    try:
        wait_for("Harvel exits after the download completes", lambda: harvel.process.poll() is not None, seconds=60)
        check("with status 0", harvel.process.poll(), 0)
        again = Harvel(display, data, folder, QRV_SYSTEM_BUS=BUS)
        check("a restart shows the row Complete", row_of(data, server.url)["status"], "Complete")
        again.end()
    finally:
        server.close()


def main():
    if not BUS:
        print("run under dbus-run-session: no private bus")
        sys.exit(1)
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("SKIP: the window tests need Xvfb and openbox")
            sys.exit(77)
        report = os.path.join(folder, "logind.report")
        stand_in = subprocess.Popen([SYSTEM_PYTHON, STAND_IN, report])
        try:
            wait_for("the stand-in owns its names", lambda: os.path.exists(report + ".ready"))
            sleeps_when_done(display, folder, report)
            the_complete_window_wins(display, folder)
            exits_when_done(display, folder)
        finally:
            stand_in.terminate()
            stand_in.wait(timeout=30)
            display.close()
    finish()


main()
