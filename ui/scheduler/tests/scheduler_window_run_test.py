"""The built `harvel` on an Xvfb of the test's own with openbox, against a
loopback server whose every path serves one file, over a data folder with
five downloads (four in the main queue, one in the synchronization queue):

- "Scheduler" opened by the "scheduler" word on the main queue's Schedule
  page; opened and closed without a change, downloads.json stays as it was,
  byte for byte;
- its "Files in the queue" page: Move down, Move up and Remove from the
  queue, then Close: the main queue's new order in downloads.json, and the
  removed download still in the list;
- New queue: "Main download queue" typed shows the clash line; "  Night  "
  and Enter make the queue, Apply stores it trimmed; two downloads added to
  it over the automation channel while the window is open show on its
  files page, and Start now gets them from the server;
- Escape with the once-at calendar open closes only the calendar; a second
  applies and closes the window;
- the download limits page: on, 1 MB every 1 hour, Close; the main queue
  started stops once about 1 MiB came (the server's count), with the limit
  notice;
- with `language` "fa", the window mirrored: the start time's hour typed in
  Persian digits ("۰۶") is stored as 6 once Alt+C (the Latin letter of
  "&Close") closed it on a Latin keyboard layout.

Leaves sched-schedule.png, sched-files.png, sched-name-clash.png,
sched-night-files.png, sched-calendar.png, sched-limits.png,
sched-limit-notice.png, sched-fa.png and sched-fa-typed.png in SHOTS (the build folder).

Usage: scheduler_window_run_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import json
import os
import signal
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
TITLE = "Scheduler"
SIZE = 3 * 1024 * 1024
MIB = 1024 * 1024

# Points of the window's body (its client area), from its layout.
def tree_row(row):
    return (80, 53 + 16 * row)


def file_row(row):
    return (320, 117 + 17 * row)


NEW_QUEUE, DELETE, START_NOW, APPLY, CLOSE = (57, 482), (138, 482), (252, 482), (520, 482), (601, 482)
MOVE_DOWN, MOVE_UP, REMOVE = (242, 437), (272, 437), (299, 437)
# A check box or radio takes a click 6 right of its place and 7 down; the
# date field's drop button is the last 20 points of its 188.
START_AT, ONCE_AT, DROP = (234, 121), (241, 151), (517, 153)
LIMITS_ON = (245, 40)
# The start time's hour in the mirrored window: the time still reads left to right.
START_HOUR_FA = (190, 123)


def session(display, folder, name, **settings):
    data = quiet_data_folder(os.path.join(folder, name))
    if settings:
        set_settings(data, **settings)
    home = os.path.join(folder, name + "-home")
    os.makedirs(os.path.join(home, "Downloads"), exist_ok=True)
    return Session(display, HARVEL, data, shots=SHOTS, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))


def add_later(client, server, folder, name, queue=None):
    port = server.server.server_address[1]
    members = dict(url=f"http://127.0.0.1:{port}/{name}", dir=os.path.join(folder, "got"), name=name, later=True)
    if queue:
        members["queue"] = queue
    return client.ask(**members)


def queue_of(program, name):
    for queue in program.list_file()["queues"]:
        if queue["name"] == name:
            return queue
    return None


def open_window(program, client):
    client.ask(show="scheduler")
    window = program.wait_window(TITLE)
    if window is not None:
        time.sleep(1)
    return window


def list_bytes(program):
    with open(os.path.join(program.data, "downloads.json"), "rb") as file:
        return file.read()


def files_page(program, folder, server, client):
    """The main queue's files reordered and one taken out."""
    names = ["a.bin", "b.bin", "c.bin", "d.bin"]
    try:
        for name in names:
            check(f"{name} waits in the main queue", add_later(client, server, folder, name), "ok\n")
        check("e.bin waits in the synchronization queue",
              add_later(client, server, folder, "e.bin", "Synchronization queue"), "ok\n")
        if not wait_for("five rows in downloads.json", lambda: len(program.list_file()["items"]) == 5):
            return None
        ids = [row["id"] for row in program.list_file()["items"]]
        time.sleep(2)  # the saver's last write of the additions
        before = list_bytes(program)
        window_id = open_window(program, client)
        if window_id is None:
            return None
        program.shot("sched-schedule.png")
        program.click(*CLOSE, window=window_id)
        if not program.wait_gone(TITLE):
            return None
        time.sleep(2)
        check("opening and closing writes nothing", list_bytes(program) == before, True)

        window_id = open_window(program, client)
        program.keys("ctrl+Tab", window=window_id)
        program.click(*file_row(0), window=window_id)
        time.sleep(1)
        program.shot("sched-files.png")
        program.click(*MOVE_DOWN, window=window_id)  # b a c d, a selected
        program.click(*file_row(3), window=window_id)
        program.click(*MOVE_UP, window=window_id)  # b a d c
        program.click(*file_row(0), window=window_id)
        program.click(*REMOVE, window=window_id)  # a d c
        program.click(*CLOSE, window=window_id)
        if not program.wait_gone(TITLE):
            return None
        a, b, c, d = ids[:4]
        wait_for("the main queue's new order is stored", lambda: queue_of(program, "Main download queue")["items"]
                 == [a, d, c], seconds=30)
        check("the main queue's order", queue_of(program, "Main download queue")["items"], [a, d, c])
        check("the removed download stays in the list", b in [row["id"] for row in program.list_file()["items"]],
              True)
        return ids
    except (OSError, ValueError, KeyError, TypeError) as error:
        fail("the files page", repr(error))
        return None


def new_queue(program, folder, server, client):
    window = open_window(program, client)
    if window is None:
        return
    program.click(*NEW_QUEUE, window=window)
    asked = program.wait_window("Enter queue name")
    if asked is None:
        return
    time.sleep(1)
    program.keys("ctrl+a", window=asked)
    program.type("Main download queue", window=asked)
    time.sleep(1)
    program.shot("sched-name-clash.png")
    program.keys("ctrl+a", window=asked)
    program.type("  Night  ", window=asked)
    program.keys("Return", window=asked)
    if not program.wait_gone("Enter queue name"):
        return
    program.click(*APPLY, window=window)
    stored = wait_for("the new queue is stored trimmed", lambda: queue_of(program, "Night") is not None, seconds=30)
    check("the new queue is stored trimmed", stored, True)
    if not stored:
        return
    # Slow enough to be running still when the queue is deleted.
    server.bytes_per_second = 16 * 1024
    for name in ("n1.bin", "n2.bin"):
        check(f"{name} joins the new queue", add_later(client, server, folder, name, "Night"), "ok\n")
    program.keys("ctrl+Tab", window=window)
    time.sleep(1.5)
    program.shot("sched-night-files.png")
    program.click(*START_NOW, window=window)
    asked_for = wait_for("the server is asked for the new queue's files",
                         lambda: {"/n1.bin", "/n2.bin"} <= set(server.paths), seconds=60)
    check("Start now gets the files the window was shown", asked_for, True)

    # The calendar takes the first Escape, the window the second.
    program.keys("ctrl+Tab", window=window)
    program.click(*START_AT, window=window)
    program.click(*ONCE_AT, window=window)
    program.click(*DROP, window=window)
    time.sleep(1)
    program.shot("sched-calendar.png")
    program.keys("Escape", window=window)
    time.sleep(1.5)
    check("the first Escape leaves the window open", program.display.window(TITLE) is not None, True)
    program.keys("Escape", window=window)
    if not program.wait_gone(TITLE):
        return
    wait_for("the start time is applied", lambda: queue_of(program, "Night")["schedule"].get("start_at")
             is not None, seconds=30)
    check("the second Escape applied", queue_of(program, "Night")["schedule"].get("start_at") is not None, True)
    delete_running(program, client)


def statuses(client, names):
    rows = json.loads(client.ask(query="list"))["downloads"]
    return sorted(row["status"] for row in rows if row["file"] in names)


def delete_running(program, client):
    """The running queue deleted: its downloads go on until Apply."""
    names = ("n1.bin", "n2.bin")
    check("the API is turned on", json.loads(client.ask(api=True)), {"api": True})
    window = open_window(program, client)
    if window is None:
        return
    program.click(*tree_row(2), window=window)
    program.click(*DELETE, window=window)
    asked = program.wait_window("Delete queue")
    if asked is None:
        return
    program.keys("Return", window=asked)
    if not program.wait_gone("Delete queue"):
        return
    time.sleep(1)
    check("deleted in the window, its downloads still run", statuses(client, names), ["Downloading", "Downloading"])
    program.click(*APPLY, window=window)
    stopped = wait_for("they stop once applied", lambda: "Downloading" not in statuses(client, names), seconds=30)
    check("they stop once applied", stopped, True)
    check("the queue is gone", queue_of(program, "Night"), None)
    program.click(*CLOSE, window=window)
    program.wait_gone(TITLE)


def volume_limit(program, folder, server, client):
    """On a data folder of its own: the quota counts every download of the last hour."""
    for name in ("x.bin", "y.bin", "z.bin"):
        check(f"{name} waits in the main queue", add_later(client, server, folder, name), "ok\n")
    window = open_window(program, client)
    if window is not None:
        limits_run(program, server, client, window)


def limits_run(program, server, client, window):
    program.click(*tree_row(2), window=window)
    program.click(*LIMITS_ON, window=window)
    for box in ((381, 72), (291, 103)):
        program.click(*box, window=window, settle=0.3)
        program.keys("ctrl+a", window=window)
        program.type("1", window=window)
    program.point(600, 300, window=window)
    time.sleep(1)
    program.shot("sched-limits.png")
    program.click(*CLOSE, window=window)
    if not program.wait_gone(TITLE):
        return
    settings = program.list_file()["settings"]
    check("the limits are stored", (settings.get("limits_on"), settings.get("limits_mb"), settings.get("limits_hours")),
          (True, 1, 1))
    server.sent = 0
    server.bytes_per_second = 256 * 1024
    check("the main queue starts", client.ask(start_queue=True), "ok\n")
    notice = program.wait_window("Download limits", seconds=60)
    if notice is None:
        return
    time.sleep(3)
    program.shot("sched-limit-notice.png")
    sent = server.sent
    # What was in flight when the limit was seen comes on top.
    check("about 1 MiB came before the limit stopped the queue", MIB <= sent < 3 * MIB, True)
    time.sleep(2)
    check("nothing more comes", server.sent, sent)


def english(program, folder, server, client):
    if files_page(program, folder, server, client) is not None:
        new_queue(program, folder, server, client)


def persian(program, folder, server, client):
    client.ask(show="scheduler")
    # xdotool does not match the translated title: the window is known by
    # its size once it is the active one.
    def active_size():
        active = program.display.active()
        return tuple(program.display.geometry(str(active))[2:]) if active is not None else None
    if wait_for("the scheduler is active", lambda: active_size() == (651, 505), seconds=60):
        time.sleep(1.5)
        program.shot("sched-fa.png")
        # A Persian keyboard's digits set the start time's hour: "۰۶" is 6.
        scheduler = str(program.display.active())
        program.click(651 - START_AT[0], START_AT[1], window=scheduler)
        program.click(*START_HOUR_FA, window=scheduler)
        # Typed on the Persian layout: xdotool types a character its layout
        # lacks through a key mapped to it for a moment, and a window still
        # busy with earlier events reads the key once the mapping is gone.
        program.display.tool("setxkbmap", "-layout", "ir")
        program.press(text="\u06f0\u06f6")
        program.display.tool("setxkbmap", "-layout", "us")
        program.shot("sched-fa-typed.png")
        # "&Close" is "&بستن" here; on the display's Latin layout Alt+C
        # still closes it.
        program.press("alt+c", settle=1)
        check("Alt+C closes the Persian scheduler on a Latin layout",
              wait_for("the main window is active again", lambda: program.display.active() == int(program.main, 0),
                       seconds=30), True)
        def start_at():
            return program.list_file()["queues"][0]["schedule"]["start_at"]
        wait_for("the main queue's start time is stored", lambda: start_at() == [6, 0, 0], seconds=30)
        check("the hour typed in Persian digits is stored", start_at(), [6, 0, 0])


def run(display, folder, server, name, steps, **settings):
    """`steps` on a run of its own over the data folder `name`."""
    program = session(display, folder, name, **settings)
    try:
        client = program.channel() if program.started() else None
        if client is not None:
            steps(program, folder, server, client)
    finally:
        program.kill(signal.SIGINT)


with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
    server = RangeServer(SIZE)
    try:
        run(display, folder, server, "english", english, queue_panel_batch=False, clipboard_autostart=False)
        run(display, folder, server, "limits", volume_limit, clipboard_autostart=False)
        run(display, folder, server, "persian", persian, language="fa")
    finally:
        server.close()
finish()
