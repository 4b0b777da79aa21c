"""The built `harvel` with a download's own progress window, on an Xvfb of
the test's own with openbox: a second start hands over an address served
throttled on loopback, and its window shows up titled "NN% big.bin" with
openbox's frame like every window and no owner, 548 x 452 at 100 %, its percent
moving, its bar filled by the title's percent and, in Persian, from the
right; the zoom keys grow it; a server without ranges, a 404 and a web page
answered for a file link each show on the window (against the server
without ranges the window's own Pause warns in a notice, and its Resume,
clicked where the pointer stayed, asks before it starts over), "Open in
browser" handing
the address without its password to the desktop's opener (a stand-in
`xdg-open` first on PATH records what it is given); Pause, Resume and Cancel act on the
download (a resume asks for the rest by a range); the Speed Limiter page
holds a download to 200 KBytes/sec, remembered across Pause and Resume,
lifted by unticking, and a number past 2^64 bytes neither wraps nor stalls; a name typed in Rename
is kept for the finished file; Persian mirrors the page; the log tells
when a progress window opened and closed. Leaves
`progress.png`, `progress-fa.png`, `progress-150.png`, `progress-no-ranges.png`,
`progress-404.png` and `progress-web-page.png` in the working folder.

Usage: progress_window_test.py HARVEL HTTP_SERVE (exit 77: no Xvfb or openbox)"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import set_settings
from progress_rig import Harvel, listed, percent, row_of
from range_server import RangeServer

Harvel.program = sys.argv[1]
HTTP_SERVE = sys.argv[2]
BIG = 32 * 1024 * 1024
# The bar's middle line and its ends in the window at 100 %: the page's bar
# at 208-224, from x 17 to 530 (the window manager's caption is outside).
BAR_Y = 216
BAR_X0, BAR_X1 = 17, 530
OPENER = """#!/bin/sh
for argument in "$@"; do printf '%s\\n' "$argument" >> "$OPENER_LOG"; done
"""


class Served:
    """`http_serve` with /big.bin on loopback."""

    def __init__(self):
        paths = [f"/{name}={BIG}" for name in ("big.bin", "fa.bin", "plain.bin", "missing.bin", "page.zip")]
        self.process = subprocess.Popen([HTTP_SERVE, *paths], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split()[1])

    def url(self, query="", name="big.bin", login=""):
        return f"http://{login}127.0.0.1:{self.port}/{name}" + (f"?{query}" if query else "")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def near(a, b, by=60):
    return sum(abs(p - q) for p, q in zip(a, b)) <= by


def bar_fill(harvel, window, right_to_left):
    """The bar's filled part as a fraction of its width, measured from its
    leading end (the right one in a right-to-left window); None when the
    line holds no bar or its leading end is not filled."""
    line = harvel.probe((0, BAR_Y, harvel.display.geometry(window)[2], 1), window)[0]
    if len(line) < 548:
        return None
    x0, x1 = (548 - BAR_X1, 548 - BAR_X0) if right_to_left else (BAR_X0, BAR_X1)
    bar = line[x0:x1]
    if right_to_left:
        bar.reverse()
    fill = bar[3]
    if near(fill, bar[-3]):
        return None
    filled = 0
    while filled < len(bar) and near(bar[filled], fill):
        filled += 1
    return filled / len(bar)


def checks_the_bar(display, harvel, window, right_to_left):
    """The bar's fill against the title's percent, read while the title
    holds still; the title rounds, so half a percent more is allowed."""
    for _ in range(10):
        before = percent(harvel.display.title(window))
        fraction = bar_fill(harvel, window, right_to_left)
        if before is not None and before == percent(harvel.display.title(window)):
            break
        time.sleep(0.5)
    if fraction is None:
        fail("the bar's leading end is filled", "no filled part found on the bar's line")
        return
    width = BAR_X1 - BAR_X0
    off = abs(fraction * width - before / 100 * width)
    check(f"the bar's fill ({fraction:.4f}) is the title's {before}% within 2 points", off <= 2 + width / 200, True)


def shows_a_throttled_download(display, harvel, served, shot, name="big.bin", right_to_left=False):
    url = served.url("rate=32768", name)
    harvel.hand_over(url)
    window = harvel.progress_window(name)
    if not window:
        return None
    first = percent(harvel.display.title(window))
    wait_for("the percent moves", lambda: percent(harvel.display.title(window)) != first, seconds=30)
    check("the window is 548 x 452 at 100 %", harvel.display.geometry(window)[2:], (548, 452))
    _, transient = display.tool("xprop", "-id", window, "WM_TRANSIENT_FOR")
    check("the window has no owner", "window id" in transient, False)
    _, frame = display.tool("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    check("openbox frames it", re.findall(r"\d+", frame.split("=")[-1]) not in ([], ["0", "0", "0", "0"]), True)
    time.sleep(1.5)
    checks_the_bar(display, harvel, window, right_to_left)
    harvel.shot(shot)
    return window


def cancel(harvel, window, name):
    harvel.click(458, 245, window=window, settle=0)
    wait_for("Cancel drops the window of " + name,
             lambda: not harvel.display.windows(re.escape(name) + "$", whole=False), seconds=30)


def resumes_over_from_the_start(harvel, data, window, url):
    """The window's own Pause and Resume on a server without ranges, as the
    toolbar's: Pause warns in a notice that comes up under the pointer,
    Enter closes it, and Resume clicked where the pointer stayed asks
    before the bytes are thrown away; Enter starts the download over."""
    harvel.click(352, 245, window=window, settle=0)  # Pause
    notice = harvel.wait_window("Paused")
    if notice is None:
        return
    wait_for("Pause stops the row", lambda: row_of(data, url)["status"] == "Stopped", seconds=30)
    kept = row_of(data, url)["downloaded"]
    harvel.keys("Return", window=notice)
    harvel.wait_gone("Paused")
    harvel.display.tool("xdotool", "click", "1")  # Resume, the pointer unmoved since Pause
    question = harvel.wait_window("Redownload")
    if question is None:
        return
    check("nothing starts before the answer", row_of(data, url)["status"], "Stopped")
    harvel.keys("Return", window=question)
    harvel.wait_gone("Redownload")
    wait_for("the download starts over",
             lambda: row_of(data, url)["status"] == "Downloading" and row_of(data, url)["downloaded"] < kept,
             seconds=30)


def shows_what_the_server_answered(display, harvel, served, data, opened):
    """A server without ranges, a missing file and a web page for a file
    link, each on its window; "Open in browser" hands the address over."""
    plain = served.url("ranges=0&rate=32768", "plain.bin")
    harvel.hand_over(plain)
    window = harvel.progress_window("plain.bin")
    wait_for("a server without ranges makes the row not resumable",
             lambda: row_of(data, plain).get("resumable") is False, seconds=30)
    time.sleep(1)
    harvel.shot("progress-no-ranges.png")
    if window:
        resumes_over_from_the_start(harvel, data, window, plain)
        cancel(harvel, window, "plain.bin")

    missing = served.url("status=404", "missing.bin")
    harvel.hand_over(missing)
    wait_for("a 404 ends the row in an error", lambda: row_of(data, missing)["status"] == "Error", seconds=30)
    check("the error says what the server answered", "404" in row_of(data, missing).get("error", ""), True)
    time.sleep(1)
    harvel.shot("progress-404.png")

    page = served.url("content_type=text/html", "page.zip", login="reader:secret@")
    harvel.hand_over(page)
    wait_for("a web page for a file link ends the row in an error",
             lambda: any(r["url"].endswith("/page.zip?content_type=text/html") and r["status"] == "Error"
                         for r in listed(data)["items"]), seconds=30)
    found = []
    if not wait_for("a progress window for page.zip",
                    lambda: found.extend(harvel.display.windows(r"^([0-9]+% )?page\.zip$", whole=False)) or found,
                    seconds=30):
        return
    window = found[0]
    time.sleep(1)
    harvel.shot("progress-web-page.png")
    harvel.click(176 + 60, 245, window=window, settle=0)  # Open in browser
    wait_for("the opener is started", lambda: os.path.exists(opened), seconds=30)
    time.sleep(1)
    with open(opened) as file:
        handed = file.read().splitlines()
    check("the opener gets the address once, without its password",
          handed, [page.replace("reader:secret@", "reader@")])


def zooms(display, harvel, window):
    def width():
        found = harvel.display.windows(r"% big\.bin$", whole=False)
        return harvel.display.geometry(found[0])[2] if found else 0

    widths = [width()]
    for step in range(1, 6):
        found = harvel.display.windows(r"% big\.bin$", whole=False)
        if found:
            harvel.activate(found[0])
        harvel.press("ctrl+plus", settle=0)
        wait_for(f"step {step} grows the window", lambda w=widths[-1]: width() > w, seconds=30)
        widths.append(width())
    check("five steps up are 150 %", abs(widths[-1] - 822) <= 2, True)
    time.sleep(1)
    harvel.shot("progress-150.png")
    for step in range(1, 6):
        found = harvel.display.windows(r"% big\.bin$", whole=False)
        if found:
            harvel.activate(found[0])
        harvel.press("ctrl+minus", settle=0)
        wait_for(f"step {step} shrinks the window", lambda w=widths[-1]: width() < w, seconds=30)
        widths.append(width())
    check("five steps down are 100 % again", widths[-1], 548)
    found = harvel.display.windows(r"% big\.bin$", whole=False)
    if found:
        harvel.click(458, 245, window=found[0], settle=0)  # Cancel
    wait_for("Cancel drops the window", lambda: not harvel.display.windows(r"% big\.bin$", whole=False),
             seconds=30)


def pauses_resumes_and_cancels(harvel, data):
    server = RangeServer(4 * 1024 * 1024)
    server.bytes_per_second = 16 * 1024
    try:
        harvel.hand_over(server.url)
        window = harvel.progress_window("file.bin")
        if not window:
            return
        wait_for("bytes arrive", lambda: server.sent > 64 * 1024, seconds=30)
        harvel.click(352, 245, window=window, settle=0)  # Pause
        wait_for("Pause stops the row", lambda: row_of(data, server.url)["status"] == "Stopped", seconds=30)
        kept = row_of(data, server.url)["downloaded"]
        asked = len(server.ranges)
        harvel.click(352, 245, window=window, settle=0)  # Resume
        wait_for("Resume downloads again", lambda: row_of(data, server.url)["status"] == "Downloading", seconds=30)
        wait_for("the resume asks for the rest", lambda: len(server.ranges) > asked, seconds=30)
        resumed = server.ranges[asked:]
        check("the resume asks by a range", all(r and r.startswith("bytes=") and r != "bytes=0-" for r in resumed)
              if kept > 0 else True, True)
        harvel.click(458, 245, window=window, settle=0)  # Cancel
        wait_for("Cancel drops the window", lambda: not harvel.display.windows(r"% file\.bin$", whole=False),
                 seconds=30)
        wait_for("and the row stops", lambda: row_of(data, server.url)["status"] == "Stopped", seconds=30)
    finally:
        server.close()


def rate_over(harvel, window, size, seconds):
    """Bytes per second the download took in during the next `seconds`, read
    from the window's title: the server's own count runs ahead of what
    the client took while the sockets' buffers fill."""
    before, began = percent(harvel.display.title(window)), time.monotonic()
    time.sleep(seconds)
    after = percent(harvel.display.title(window))
    if before is None or after is None:
        return 0
    return (after - before) / 100 * size / (time.monotonic() - began)


def limits_its_own_speed(display, harvel, data):
    """The Speed Limiter page at 200 KBytes/sec against a server sending
    64 KB/s on each of eight connections: the rate the download takes in, the limit
    remembered across Pause and Resume, lifted by unticking, and a number
    past 2^64 bytes that neither wraps nor stalls the download."""
    size = 16 * 1024 * 1024
    server = RangeServer(size, seed=5)
    server.bytes_per_second = 64 * 1024
    limit = 200 * 1024
    try:
        harvel.hand_over(server.url)
        window = harvel.progress_window("file.bin", r"file.*\.bin")
        if not window:
            return
        wait_for("bytes arrive", lambda: server.sent > 256 * 1024, seconds=30)
        harvel.click(158, 20, window=window, settle=0)  # the Speed Limiter tab
        time.sleep(0.5)

        def type_limit(text):
            harvel.click(70, 111, window=window, settle=0)  # the limit box
            harvel.press("ctrl+a", text=text, settle=0)
            harvel.press("Tab", settle=0)  # leaving the box commits it

        harvel.click(40, 70, window=window, settle=0)  # Use Speed Limiter, which enables the box
        type_limit("200")
        time.sleep(3)
        rate = rate_over(harvel, window, size, 20)
        check(f"the limited rate ({rate:.0f} B/s) is within 10 % of 204800", abs(rate - limit) <= limit / 10, True)

        harvel.click(300, 140, window=window, settle=0)  # Remember Speed Limiter settings
        wait_for("the remembered limit is saved with the download",
                 lambda: row_of(data, server.url).get("own_limit") == limit, seconds=30)
        harvel.click(352, 245, window=window, settle=0)  # Pause
        wait_for("Pause stops the row", lambda: row_of(data, server.url)["status"] == "Stopped", seconds=30)
        harvel.click(352, 245, window=window, settle=0)  # Resume
        wait_for("Resume downloads again", lambda: row_of(data, server.url)["status"] == "Downloading", seconds=30)
        time.sleep(3)
        rate = rate_over(harvel, window, size, 20)
        check(f"after Resume the rate ({rate:.0f} B/s) is still the remembered limit",
              abs(rate - limit) <= limit / 10, True)
        check("the list still holds it", row_of(data, server.url).get("own_limit"), limit)

        # Unlimited, the rest comes in well before 200 KBytes/sec would bring it.
        left = size * (100 - (percent(harvel.display.title(window)) or 0)) / 100
        harvel.click(40, 70, window=window, settle=0)  # Use Speed Limiter off
        wait_for("unticking lifts the limit: the download completes early",
                 lambda: row_of(data, server.url)["status"] == "Complete", seconds=max(5, left / limit / 2))
        check("and forgets the remembered one", row_of(data, server.url).get("own_limit"), None)
    finally:
        server.close()

    # A limit past 2^64 bytes saturates: it neither wraps to a tiny one nor
    # stalls the download.
    server = RangeServer(size, seed=6)
    server.bytes_per_second = 128 * 1024
    try:
        harvel.hand_over(server.url)
        window = harvel.progress_window("file.bin", r"file.*\.bin")
        if not window:
            return
        harvel.click(158, 20, window=window, settle=0)
        time.sleep(0.5)
        harvel.click(40, 70, window=window, settle=0)
        type_limit("18014398509481985")
        time.sleep(1)
        harvel.shot("progress-limiter.png")
        wait_for("a limit past 2^64 bytes lets the download complete at full speed",
                 lambda: row_of(data, server.url)["status"] == "Complete", seconds=size / limit / 2)
    finally:
        server.close()


def renames_on_completion(display, harvel, data, home):
    server = RangeServer(2 * 1024 * 1024, seed=11)
    server.bytes_per_second = 8 * 1024
    try:
        harvel.hand_over(server.url)
        window = harvel.progress_window("file.bin", r"file.*\.bin")
        if not window:
            return
        harvel.click(180, 181, window=window, settle=0)  # the Rename field
        # The rename keeps the file's own extension: a name with the same one.
        harvel.press(text="clip.bin", settle=0)
        wait_for("the typed name is kept after 3 s",
                 lambda: row_of(data, server.url).get("rename_on_complete") == "clip.bin", seconds=30)
        server.bytes_per_second = None
        wait_for("the download completes", lambda: row_of(data, server.url)["status"] == "Complete", seconds=60)
        wait_for("the row is renamed", lambda: row_of(data, server.url)["file_name"] == "clip.bin", seconds=30)
        renamed = row_of(data, server.url)["dest"]
        check("the file on disk is clip.bin", os.path.basename(renamed), "clip.bin")
        if os.path.exists(renamed):
            with open(renamed, "rb") as file:
                check("the renamed file holds the source", hashlib.sha256(file.read()).hexdigest(), server.sha256)
    finally:
        server.close()


def main():
    with tempfile.TemporaryDirectory() as folder:
        display = x_display.start(folder)
        if display is None:
            print("SKIP: the window tests need Xvfb and openbox")
            sys.exit(77)
        served = Served()
        try:
            data = os.path.join(folder, "data")
            first = Harvel(display, data, folder)
            first.end()
            # No download-complete window: it would stand over the next progress windows.
            set_settings(data, show_start_dialog=False, show_progress=True, show_complete=False)
            tools = os.path.join(folder, "bin")
            os.makedirs(tools)
            with open(os.path.join(tools, "xdg-open"), "w") as file:
                file.write(OPENER)
            os.chmod(os.path.join(tools, "xdg-open"), 0o755)
            opened = os.path.join(folder, "opened.txt")
            harvel = Harvel(display, data, folder, PATH=tools + os.pathsep + os.environ.get("PATH", ""),
                            OPENER_LOG=opened)
            window = shows_a_throttled_download(display, harvel, served, "progress.png")
            if window:
                zooms(display, harvel, window)
            pauses_resumes_and_cancels(harvel, data)
            limits_its_own_speed(display, harvel, data)
            renames_on_completion(display, harvel, data, folder)
            shows_what_the_server_answered(display, harvel, served, data, opened)
            harvel.end()
            # Crash reports list the progress windows as "progress".
            with open(os.path.join(data, "logs", "qrv.log"), encoding="utf-8", errors="replace") as file:
                logged = file.read()
            check("a progress window's opening and closing are logged",
                  ("window opened: progress" in logged, "window closed: progress" in logged), (True, True))

            set_settings(data, language="fa")
            persian = Harvel(display, data, folder)
            shows_a_throttled_download(display, persian, served, "progress-fa.png", "fa.bin", right_to_left=True)
            persian.end()
        finally:
            served.close()
            display.close()
    finish()


main()
