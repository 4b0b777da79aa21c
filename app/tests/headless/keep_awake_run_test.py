"""Keeping the computer awake in `harvel --headless`, against the login
manager's stand-in on a private bus that stands in for the system bus
(QRV_SYSTEM_BUS): while a download runs the stand-in holds exactly one
inhibitor, "Harvel is downloading"; SIGTERM releases it within a second; a
login manager that never answers delays the end by one second and a line.

Usage (under dbus-run-session): keep_awake_run_test.py HARVEL_PROGRAM
SYSTEM_PYTHON STAND_IN"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, finish, wait_for
from harvel_instance import Instance, log_text
from range_server import RangeServer

HARVEL, SYSTEM_PYTHON, STAND_IN = sys.argv[1:4]
SIZE = 8 * 1024 * 1024
HELD = "Inhibit sleep:idle Harvel [Harvel is downloading] block"
SILENT = "wake: the system hasn't answered within 1s; Harvel's hold ends with it"


def report_lines(report):
    if not os.path.exists(report):
        return []
    with open(report) as file:
        return file.read().splitlines()


def stand_in(folder, mode):
    report = os.path.join(folder, mode + ".report")
    child = subprocess.Popen([SYSTEM_PYTHON, STAND_IN, report, mode])
    wait_for("the stand-in owns its names", lambda: os.path.exists(report + ".ready"))
    return child, report


def download_holds_one_inhibitor(folder, server):
    child, report = stand_in(folder, "calls")
    data = os.path.join(folder, "held")
    instance = Instance(HARVEL, data, QRV_SYSTEM_BUS=os.environ["DBUS_SESSION_BUS_ADDRESS"])
    check("the add is taken", instance.ask(url=server.url, dir=os.path.join(folder, "got"), name="a.bin"), "ok\n")
    if wait_for("the inhibitor is taken", lambda: HELD in report_lines(report)):
        time.sleep(1)
        check("one inhibitor while it downloads", report_lines(report), [HELD])
    instance.process.send_signal(signal.SIGTERM)
    stopped = time.monotonic()
    wait_for("the inhibitor is released", lambda: "released Harvel is downloading" in report_lines(report))
    check("released within a second", time.monotonic() - stopped < 1.5, True)
    code, _, _ = instance.end()
    check("the run ends with 0", code, 0)
    check("nothing else was asked", report_lines(report), [HELD, "released Harvel is downloading"])
    child.terminate()
    child.wait()


def silent_login_manager(folder, server):
    child, report = stand_in(folder, "silent-inhibit")
    data = os.path.join(folder, "silent")
    instance = Instance(HARVEL, data, QRV_SYSTEM_BUS=os.environ["DBUS_SESSION_BUS_ADDRESS"])
    check("the add is taken", instance.ask(url=server.url, dir=os.path.join(folder, "got2"), name="b.bin"), "ok\n")
    wait_for("the inhibitor is asked for", lambda: HELD in report_lines(report))
    code, _, err = instance.end(signal.SIGTERM)
    check("the run ends with 0", code, 0)
    check("the missing answer is logged", SILENT in err or SILENT in log_text(data), True)
    child.terminate()
    child.wait()


def main():
    server = RangeServer(SIZE)
    server.bytes_per_second = 256 * 1024
    with tempfile.TemporaryDirectory() as folder:
        download_holds_one_inhibitor(folder, server)
        silent_login_manager(folder, server)
    server.close()
    finish()


main()
