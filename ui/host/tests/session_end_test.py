"""The windowed `harvel` and logind's shutdown, against the login manager's
stand-in on the private bus of dbus-run-session (which stands in for the
system bus, QRV_SYSTEM_BUS): the shutdown is held back by a delay
inhibitor, a shutdown called off is logged and changes nothing, and the
real one saves the list once, logs "ending with the session (ShutDown)",
lets the inhibitor go and ends with 0.

Usage: session_end_test.py HARVEL_PROGRAM STAND_IN SYSTEM_PYTHON (exit 77:
no Xvfb or openbox)"""
import os
import signal
import subprocess
import sys
import tempfile

import x_display
from checks import check, finish, text_of, wait_for
from window_session import Session

HARVEL, STAND_IN, SYSTEM_PYTHON = sys.argv[1:4]
DELAY = "Inhibit shutdown Harvel [saving the download list] delay"
RELEASED = "released saving the download list"


def main():
    bus = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
    if not bus:
        print("run under dbus-run-session: no private bus")
        sys.exit(1)
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("SKIP: the window tests need Xvfb and openbox")
            sys.exit(77)
        report = os.path.join(folder, "report")
        stand_in = subprocess.Popen([SYSTEM_PYTHON, STAND_IN, report], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        data = os.path.join(folder, "data")
        log = os.path.join(data, "logs", "qrv.log")
        try:
            wait_for("the stand-in is on the bus", lambda: os.path.exists(report + ".ready"))
            # Once its window is drawn.
            harvel = Session(display, HARVEL, data, QRV_SYSTEM_BUS=bus)
            wait_for("the shutdown is held back", lambda: DELAY in text_of(report))

            stand_in.send_signal(signal.SIGWINCH)
            wait_for("a shutdown called off is logged", lambda: "the session goes on (another program kept it, "
                     "or it was cancelled)" in text_of(log))
            check("after it the program still runs", harvel.process.poll(), None)

            stand_in.send_signal(signal.SIGUSR2)
            try:
                code = harvel.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                harvel.kill(signal.SIGKILL)
                code = "still running"
            check("the shutdown ends the program with 0", code, 0)
            lines = text_of(log).strip().splitlines()
            check("the log's last line", lines[-1].split(": ", 1)[-1], "ending with the session (ShutDown)")
            check("the list is saved once", sum("the list is saved" in line for line in lines), 1)
            wait_for("the inhibitor is let go after the save",
                     lambda: text_of(report).rstrip().endswith(RELEASED))
        finally:
            stand_in.terminate()
            stand_in.wait(timeout=30)
            display.close()
    finish()


main()
