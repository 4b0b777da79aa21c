"""The Proxy page's network adapter in the built `harvel`, inside a network
namespace of its own (`unshare -rn`, the script starting itself there) with
an Xvfb and openbox of the namespace. The namespace has dummy0 (a bridge of
that name where the kernel offers no dummy links) without an address, and
the settings choose it: the combo box shows "dummy0 (not connected)" and
the state line is drawn in the error colour. Once dummy0 has 10.9.9.9 and
is up, the line turns to the text colour within a few seconds (the page
lists the adapters again every 2 s). Leaves adapter-missing.png and
adapter-bound.png in the working folder.

Usage: adapter_state_test.py DIALOG_RIG HARVEL_PROGRAM (exit 77: no user
namespace, no Xvfb or openbox)"""
import os
import shutil
import subprocess
import sys
import time

INSIDE = "HARVEL_ADAPTER_NAMESPACE"

if os.environ.get(INSIDE) != "1":
    if shutil.which("unshare") is None:
        print("no unshare: skipped")
        sys.exit(77)
    probe = subprocess.run(["unshare", "-rn", "true"], capture_output=True)
    if probe.returncode != 0:
        print("user namespaces are refused here: skipped")
        sys.exit(77)
    sys.exit(subprocess.run(["unshare", "-rn", sys.executable, *sys.argv],
                            env=dict(os.environ, **{INSIDE: "1"})).returncode)

import x_display
from checks import check, fail, finish, wait_for

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_window_test import HARVEL, prepared
from options_pages_test import Options
from window_session import Session

PROXY_STEPS = 6  # ctrl+Tab from General
STATE_LINE = (412, 15)  # the first state line's top and height, from the content's top


def ip(*arguments):
    return subprocess.run(["ip", *arguments], capture_output=True, text=True).returncode == 0


def error_pixels(options):
    """How many red pixels the first state line has."""
    width = options.harvel.display.geometry(options.title)[2]
    return options.red_pixels(0, STATE_LINE[0], width, STATE_LINE[0] + STATE_LINE[1])


def main():
    ip("link", "set", "lo", "up")
    if not ip("link", "add", "dummy0", "type", "dummy") and not ip("link", "add", "dummy0", "type", "bridge"):
        print("no link can be made in the namespace: skipped")
        sys.exit(77)
    with x_display.display_or_skip() as display:
        work = os.path.abspath("adapter-state")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(work, "no-bus")
        data = os.path.join(work, "data")
        prepared(display, data, lambda stored: stored.update(net_adapter="dummy0"))
        harvel = Session(display, HARVEL, data)
        try:
            options = Options(harvel)
            if not options.open():
                return
            options.page(PROXY_STEPS)
            if not wait_for("the state line warns in the error colour", lambda: error_pixels(options) > 20,
                            seconds=20):
                fail("the missing adapter's line", "no error colour")
            options.shot("adapter-missing.png")
            ip("addr", "add", "10.9.9.9/24", "dev", "dummy0")
            ip("link", "set", "dummy0", "up")
            gained = time.monotonic()
            if wait_for("the state line turns to the text colour", lambda: error_pixels(options) == 0,
                        seconds=30):
                check("the address is shown within a few seconds", time.monotonic() - gained < 10, True)
            options.shot("adapter-bound.png")
        finally:
            harvel.kill()
    finish()


if __name__ == "__main__":
    main()
