"""The built `harvel` with its window on an Xvfb of the test's own, with
xclip as the other program on the clipboard and a loopback server behind
the links: with "clipboard_autostart" on (and the add window off) a copied
link of a captured type becomes one row of downloads.json; the text there
when watching started, a second copy of the same text, a type the capture
list lacks and a text with a blank add nothing; of two texts copied while
the program could not look, only the second counts; with the setting off
nothing is added.

Usage: clipboard_window_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import set_settings
from range_server import RangeServer
from window_session import Session

HARVEL = sys.argv[1]
# The watch looks once a second: this leaves it a look at each copy.
A_LOOK = 1.6


def ended(harvel):
    """SIGINT: the exit code and what the run wrote to its standard error."""
    code = harvel.kill(signal.SIGINT)
    return code, harvel.errors()


def copy(display, text):
    """`text` on the clipboard, waited for: xclip stays behind as its owner
    until the next copy, and takes the selection from a child of its own
    after it returns, so two copies in a row could land in either order."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), env=display.env, timeout=30,
                   check=True)

    def owned():
        shown = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=display.env, capture_output=True,
                               timeout=30)
        return shown.stdout.decode(errors="replace") == text
    wait_for(f"the clipboard holds {text}", owned, seconds=30)


def listed_urls(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return [row["url"] for row in json.load(file)["items"]]


def row_within(data, url, seconds):
    """Waits for the row of `url`; how long it took, None when it never came."""
    copied = time.monotonic()
    if not wait_for(f"{url} is in downloads.json", lambda: url in listed_urls(data), seconds=seconds):
        return None
    return time.monotonic() - copied


def watching_on(display, folder, data, base):
    set_settings(data, clipboard_autostart=True, show_start_dialog=False)
    there_before = f"{base}/there-before.zip"
    copy(display, there_before)
    harvel = Session(display, HARVEL, data, HOME=folder)
    time.sleep(2 * A_LOOK)  # the watch's first look sees the text that was there

    first = f"{base}/first.zip"
    copy(display, first)
    took = row_within(data, first, 30)
    if took is not None and took > 2:
        fail("a copied link is a row within 2 s", f"after {took:.1f} s")

    copy(display, first)  # the same text copied again
    time.sleep(A_LOOK)
    copy(display, f"{base}/page.html")
    time.sleep(A_LOOK)
    copy(display, f"{base}/one.zip {base}/two.zip")
    time.sleep(A_LOOK)
    # Both copies land while the program is held: its next look sees the second.
    harvel.process.send_signal(signal.SIGSTOP)
    copy(display, f"{base}/skipped.zip")
    copy(display, f"{base}/second.zip")
    harvel.process.send_signal(signal.SIGCONT)
    row_within(data, f"{base}/second.zip", 30)
    time.sleep(A_LOOK)
    check("the rows the copies made", listed_urls(data), [first, f"{base}/second.zip"])

    code, err = ended(harvel)
    check("with watching on: SIGINT quits with 0", (code, err), (0, ""))


def watching_off(display, folder, data, base):
    set_settings(data, clipboard_autostart=False)
    before = listed_urls(data)
    harvel = Session(display, HARVEL, data, HOME=folder)
    time.sleep(2 * A_LOOK)
    copy(display, f"{base}/while-off.zip")
    time.sleep(3 * A_LOOK)
    code, err = ended(harvel)
    check("with watching off: SIGINT quits with 0", (code, err), (0, ""))
    check("with watching off nothing is added", listed_urls(data), before)


def main():
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("SKIP: the window tests need Xvfb and openbox")
            sys.exit(77)
        server = RangeServer(64 * 1024)
        base = server.url.rsplit("/", 1)[0]
        data = os.path.join(folder, "data")
        try:
            # A first run makes the list file the settings are written into.
            code, _ = ended(Session(display, HARVEL, data, HOME=folder))
            check("the first run quits with 0", code, 0)
            watching_on(display, folder, data, base)
            watching_off(display, folder, data, base)
        finally:
            server.close()
            display.close()
    finish()


main()
