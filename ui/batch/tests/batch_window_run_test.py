"""The built `harvel` on an Xvfb of the test's own with openbox, against a
loopback server whose every path serves one small file:

- "Batch download" opened by the "batch" word: letters mode from A to E,
  two "*" holding OK back with its tip and the reason in red where the
  preview stands, From above To saying so too, then http://127.0.0.1:P/img*.jpg
  from 1 to 100 with width 3 and OK: 100 rows in downloads.json with one
  group (the first id), names from their addresses, in the first queue;
  the queue started, the server is asked for img001.jpg to img100.jpg with
  the typed sign-in (whose password the list file never holds) and the
  files land in the General category's folder;
- with the queue panel on (the default), Ctrl+B over xclip's
  http://127.0.0.1:P/photo_0042.jpg opens the window with photo_*.jpg,
  42 to 42, width 4 and "To:" selected; a second Ctrl+B with another link
  brings the same window forward unchanged; 141 typed into "To:" and
  Enter: "Download later" opens for the 100 new rows;
- with `language` "fa", the window mirrored, two "*" giving the reason.

Leaves batch-letters.png, batch-two-stars.png, batch-from-above-to.png, batch-numbers.png,
batch-clipboard.png, batch-queue-panel.png, batch-fa.png and batch-fa-two-stars.png in SHOTS (the
build folder).

Usage: batch_window_run_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox or xclip)"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from range_server import RangeServer
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
TITLE = "Batch download"
SIZE = 4096

# Points of the window's body (its client area), from its layout.
ADDRESS = (260, 82)
NUMBERS = (30, 135)
LETTERS = (145, 135)
FROM = (100, 167)
TO = (224, 167)
WIDTH = (415, 167)
USE_AUTH = (26, 211)
LOGIN = (170, 232)
PASSWORD = (400, 232)
SIGN_IN = ("anna", "s3cret-batch")
OK = (310, 364)
REASON = (11, 268, 453, 16)  # where the preview's first name would stand


def copy(display, text):
    # xclip stays behind as the clipboard's owner until the next copy.
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), env=display.env, timeout=30,
                   check=True)


def fill(program, window, at, text):
    """The box at `at` clicked, its text selected and replaced."""
    program.click(*at, window=window, settle=0.3)
    program.keys("ctrl+a", window=window)
    program.type(text, window=window)
    time.sleep(0.3)


def rows_of(program, count):
    """The list file's rows once it holds `count` of them, else None."""
    def holds():
        try:
            return len(program.list_file()["items"]) == count
        except (OSError, ValueError):
            return False
    return program.list_file()["items"] if wait_for(f"{count} rows in downloads.json", holds, seconds=60) else None


def session(display, folder, name, **settings):
    data = quiet_data_folder(os.path.join(folder, name))
    set_settings(data, **settings)
    home = os.path.join(folder, name + "-home")
    os.makedirs(os.path.join(home, "Downloads"), exist_ok=True)
    program = Session(display, HARVEL, data, shots=SHOTS, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    return program, home


def active_size(program):
    """The active window's size, or None."""
    window = program.display.active()
    return tuple(program.display.geometry(str(window))[2:]) if window is not None else None


def opened_by_word(program):
    """The batch window opened by the "batch" word over the automation
    channel; the channel's client, or None."""
    if not program.started():
        return None
    client = program.channel()
    if client:
        client.ask(show="batch")
    return client


def red_in(program, box, window):
    return any(r > g + 60 and r > b + 60 for line in program.probe(box, window=window) for r, g, b in line)


def numbered_batch(display, folder, server):
    port = server.server.server_address[1]
    program, home = session(display, folder, "numbered", queue_panel_batch=False)
    # Every request must carry the batch's sign-in.
    server.login = SIGN_IN
    try:
        client = opened_by_word(program)
        if not client:
            return
        window = program.wait_window(TITLE)
        if window is None:
            return
        time.sleep(1)
        pattern = f"http://127.0.0.1:{port}/img*.jpg"
        program.type(pattern, window=window)
        program.click(*LETTERS, window=window)
        fill(program, window, FROM, "A")
        fill(program, window, TO, "E")
        time.sleep(1)
        program.shot("batch-letters.png")

        program.click(*ADDRESS, window=window, settle=0.3)
        program.keys("End", "asterisk", window=window)
        program.point(*OK, window=window)
        time.sleep(1.5)
        program.shot("batch-two-stars.png")
        check("two stars: the reason is red where the preview stands", red_in(program, REASON, window), True)
        program.keys("BackSpace", window=window)
        fill(program, window, FROM, "E")
        fill(program, window, TO, "A")
        time.sleep(1)
        program.shot("batch-from-above-to.png")
        check("From above To: the reason is red", red_in(program, REASON, window), True)

        program.click(*NUMBERS, window=window)
        fill(program, window, FROM, "1")
        fill(program, window, TO, "100")
        fill(program, window, WIDTH, "3")
        program.click(*USE_AUTH, window=window)
        fill(program, window, LOGIN, SIGN_IN[0])
        fill(program, window, PASSWORD, SIGN_IN[1])
        program.point(*ADDRESS, window=window)
        time.sleep(1)
        program.shot("batch-numbers.png")
        program.click(*OK, window=window)
        if not program.wait_gone(TITLE):
            return
        rows = rows_of(program, 100)
        if rows is None:
            return
        ids = [row["id"] for row in rows]
        check("one group, the first new row's", sorted({row.get("group") for row in rows}, key=str), [ids[0]])
        check("every name from its address", all(row.get("name_from_url") for row in rows), True)
        # The sign-in's user stays in the address; its password goes to the keychain.
        check("the addresses in range order", [row["url"] for row in rows],
              [f"http://{SIGN_IN[0]}@127.0.0.1:{port}/img{n:03}.jpg" for n in range(1, 101)])
        with open(os.path.join(program.data, "downloads.json")) as file:
            check("the password is not in the list file", SIGN_IN[1] in file.read(), False)
        queue = program.list_file()["queues"][0]
        check("the rows are the first queue's", queue["items"], ids)

        check("the first queue starts", client.ask(start_queue=True), "ok\n")
        downloads = os.path.join(home, "Downloads")
        names = [f"img{n:03}.jpg" for n in range(1, 101)]
        landed = wait_for("the 100 files land in the category's folder", lambda: all(
            os.path.exists(os.path.join(downloads, name)) and os.path.getsize(os.path.join(downloads, name)) == SIZE
            for name in names), seconds=120)
        if landed:
            check("the server was asked for each", sorted({path for path in server.paths if "/img" in path}),
                  ["/" + name for name in names])
    finally:
        server.login = None
        program.kill(signal.SIGINT)


def clipboard_batch(display, folder, server):
    port = server.server.server_address[1]
    # The clipboard watch would offer each copied link as a download of its own.
    program, _ = session(display, folder, "clipboard", clipboard_autostart=False)
    try:
        if not program.started():
            return
        copy(display, f"http://127.0.0.1:{port}/photo_0042.jpg")
        program.keys("ctrl+b")
        window = program.wait_window(TITLE)
        if window is None:
            return
        time.sleep(1.5)
        program.shot("batch-clipboard.png")
        copy(display, f"http://127.0.0.1:{port}/other_7.zip")
        program.keys("ctrl+b")
        wait_for("the second pattern is read",
                 lambda: program.log().count("add batch download from clipboard: the pattern") >= 2, seconds=30)
        check("the same window", program.display.windows(TITLE), [window])
        # "To:" is still selected: typing replaces it.
        program.press(text="141", settle=1)
        program.press("Return", settle=1)
        if not program.wait_gone(TITLE):
            return
        rows = rows_of(program, 100)
        if rows is None:
            return
        check("the first pattern's rows", (rows[0]["url"], rows[-1]["url"]),
              (f"http://127.0.0.1:{port}/photo_0042.jpg", f"http://127.0.0.1:{port}/photo_0141.jpg"))
        panel = program.wait_window("Download later")
        if panel is None:
            return
        time.sleep(1)
        program.shot("batch-queue-panel.png")
        check("nothing queued before the panel's answer", program.list_file()["queues"][0]["items"], [])
    finally:
        program.kill(signal.SIGINT)


def persian_window(display, folder, server):
    port = server.server.server_address[1]
    program, _ = session(display, folder, "persian", language="fa")
    try:
        if not opened_by_word(program):
            return
        # xdotool does not match the translated title: the window is known
        # by its size once it is the active one.
        if not wait_for("the batch window is active", lambda: active_size(program) == (474, 387), seconds=60):
            return
        time.sleep(1)
        program.press(text=f"http://127.0.0.1:{port}/img*.jpg", settle=1.5)
        program.shot("batch-fa.png")
        program.press("End", "asterisk", settle=1.5)
        program.shot("batch-fa-two-stars.png")
        window = str(program.display.active())
        x, y, w, h = REASON
        check("in Persian the reason is red at its mirrored place", red_in(program, (474 - x - w, y, w, h), window), True)
    finally:
        program.kill(signal.SIGINT)


x_display.skip_without("xclip")
with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
    server = RangeServer(SIZE)
    try:
        numbered_batch(display, folder, server)
        clipboard_batch(display, folder, server)
        persian_window(display, folder, server)
    finally:
        server.close()
finish()
