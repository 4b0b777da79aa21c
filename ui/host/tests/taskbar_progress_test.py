"""The windowed `harvel` shows its running downloads' share on the dock,
heard on the private bus of dbus-run-session by dbus-monitor: while a
throttled download of a known size runs, the launcher entry's Update
carries "progress-visible" true with a share between 0 and 1; once the
download is done an Update takes the progress away.

Usage: taskbar_progress_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import os
import re
import signal
import subprocess
import sys
import tempfile

import x_display
from checks import check, end_process, finish, text_of, wait_for
from data_folder import set_settings
from range_server import RangeServer
from window_session import Session

HARVEL = sys.argv[1]
ENTRY = "application://harvel.desktop"


def updates(log):
    """Each Update of the program's entry heard so far, in order, as
    (visible, share)."""
    heard = []
    for block in text_of(log).split("member=Update")[1:]:
        if ENTRY not in block:
            continue
        visible = re.search(r'string "progress-visible"\s+variant\s+boolean (true|false)', block)
        share = re.search(r'string "progress"\s+variant\s+double ([0-9.eE+-]+)', block)
        if visible and share:
            heard.append((visible.group(1) == "true", float(share.group(1))))
    return heard


def main():
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("run under dbus-run-session: no private bus")
        sys.exit(1)
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("SKIP: the window tests need Xvfb and openbox")
            sys.exit(77)
        log = os.path.join(folder, "monitor.log")
        with open(log, "w") as out:
            monitor = subprocess.Popen(["dbus-monitor", "--session",
                                        "type='signal',interface='com.canonical.Unity.LauncherEntry'"],
                                       stdout=out, stderr=subprocess.STDOUT)

        # The monitor listens once it hears an Update of its own.
        def listening():
            subprocess.run(["dbus-send", "--session", "--type=signal", "/", "com.canonical.Unity.LauncherEntry.Update",
                            "string:probe"], check=False)
            return "string \"probe\"" in text_of(log)
        server = RangeServer(1024 * 1024, seed=5)
        try:
            wait_for("dbus-monitor listens", listening)
            data = os.path.join(folder, "data")
            # A home of its own: the download lands in its Downloads, never
            # in those of whoever runs the test.
            home = dict(HOME=os.path.join(folder, "home"), XDG_CONFIG_HOME=os.path.join(folder, "home", ".config"))
            os.makedirs(os.path.join(folder, "home", "Downloads"))
            Session(display, HARVEL, data, **home).kill(signal.SIGINT)
            set_settings(data, show_start_dialog=False, show_progress=False)
            harvel = Session(display, HARVEL, data, **home)
            check("the main window is shown", harvel.started(), True)
            server.bytes_per_second = 32 * 1024
            check("the second start hands the download over", harvel.second_start("-d", server.url).returncode, 0)
            if wait_for("the dock shows a share of the running download",
                        lambda: any(visible and 0 < share < 1 for visible, share in updates(log)), seconds=60):
                server.bytes_per_second = None
                wait_for("once it is done the dock's progress goes", lambda: not updates(log)[-1][0], seconds=60)
                check("it landed in the test's home", os.path.exists(os.path.join(home["HOME"], "Downloads", "file.bin")),
                      True)
            print("heard:", updates(log))
            harvel.kill(signal.SIGINT)
        finally:
            server.close()
            end_process(monitor)
            display.close()
    finish()


if __name__ == "__main__":
    main()
