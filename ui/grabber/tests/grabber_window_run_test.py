"""The built `harvel` on an Xvfb of the test's own with openbox and xclip,
against a loopback server whose every path serves one small file:

- the "grabber" word shows the example content (two packages, the third
  volume Offline (404), unchecked); Escape adds nothing; a page's links
  sent in three parts through the channel, out of order, open the window
  once with the source "Links from the browser";
- Tasks > Link grabber opens it empty with its hint; six links of two pages
  copied with xclip and pasted with Ctrl+V come in as two packages,
  "Checking..." while the server waits, then Online with their sizes
  without a key pressed; Escape adds nothing; pasted
  again, the first package's Save to typed into and then Browse answered by
  a stand-in zenity, its password typed (masked), and Enter (Start): the
  six rows in downloads.json with two package numbers and one group, in
  the first queue, which downloads them into the chosen folder and the
  category's;
- a copied text without a link pasted with Ctrl+V says "No links in the
  pasted text." in red under the link field; Paste with a link copied takes
  it in and the line goes; a word typed into the link field and Enter says
  so there and stays, and a link typed after it with Enter adds the link
  without starting; Enter in the list then starts both, one after the
  other as the first queue's limit of one asks;
- with the online check off, a pasted link the list holds comes in as
  "Already in the list", unticked, and Start adds only the new link beside it;
- pasted once the rows are there, one of their links comes in as "Already
  in the list" and a link the server refuses (403) as "Refused (403)", both
  unticked: Start adds only the third, new link;
- with `language` "fa", the example window mirrored, and a paste without
  a link saying so.

Leaves grabber-example.png, grabber-browser.png, grabber-empty.png,
grabber-checking.png, grabber-pasted.png, grabber-package.png, grabber-no-links.png,
grabber-listed-refused.png, grabber-listed-check-off.png, grabber-typed-no-link.png, grabber-link-row.png, grabber-fa.png and grabber-fa-no-links.png in SHOTS (the build folder).

Usage: grabber_window_run_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox or xclip)"""
import json
import os
import signal
import stat
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, finish, settle, wait_for
from data_folder import quiet_data_folder, set_settings
from range_server import RangeServer
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
TITLE = "Link grabber"
SIZE = 65536  # four of the server's chunks: a slowed download waits after its first

# Points of the window's body (its client area), from its layout.
LIST = (300, 200)
LINK_FIELD = (200, 41)
PASTE = (595, 41)
NOTICE = (13, 57, 300, 14)  # the line under the link field, above the list
SAVE_TO = (200, 387)
PASSWORD = (520, 356)
BROWSE = (590, 387)


def copy(display, text):
    # xclip stays behind as the clipboard's owner until the next copy.
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), env=display.env, timeout=30,
                   check=True)


def session(display, folder, name, files_at_once=None, **settings):
    """The program on a data folder of its own; `files_at_once`: the first
    queue runs that many at once."""
    data = quiet_data_folder(os.path.join(folder, name))
    set_settings(data, **settings)
    if files_at_once is not None:
        path = os.path.join(data, "downloads.json")
        with open(path) as file:
            listed = json.load(file)
        listed["queues"] = [{"name": "Main download queue", "files_at_once": files_at_once, "items": [], "sync": False},
                            {"name": "Synchronization queue", "files_at_once": 4, "items": [], "sync": True}]
        with open(path, "w") as file:
            json.dump(listed, file)
    home = os.path.join(folder, name + "-home")
    os.makedirs(os.path.join(home, "Downloads"), exist_ok=True)
    # A stand-in zenity answers the folder dialog from a file; no portal on a bus.
    bin_folder = os.path.join(folder, name + "-bin")
    os.makedirs(bin_folder, exist_ok=True)
    zenity = os.path.join(bin_folder, "zenity")
    with open(zenity, "w") as file:
        file.write("#!/bin/sh\ncat \"$ZENITY_ANSWER_FILE\"\n")
    os.chmod(zenity, stat.S_IRWXU)
    answer = os.path.join(folder, name + "-answer")
    program = Session(display, HARVEL, data, shots=SHOTS, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                      PATH=bin_folder + os.pathsep + os.environ["PATH"], ZENITY_ANSWER_FILE=answer,
                      DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
    return program, home, answer


def shot(program, name):
    program.display.tool("xdotool", "mousemove", "1", "1")
    time.sleep(1)
    program.shot(name)


def active_size(program):
    window = program.display.active()
    return tuple(program.display.geometry(str(window))[2:]) if window is not None else None


def rows(program):
    try:
        return program.list_file()["items"]
    except (OSError, ValueError, KeyError):
        return None


def example_and_parts(display, folder, port):
    program, _, _ = session(display, folder, "example", grabber_check=False)
    try:
        if not program.started():
            return
        client = program.channel()
        check("the grabber word", client.ask(show="grabber"), "ok\n")
        window = program.wait_window(TITLE)
        if window is None:
            return
        time.sleep(1.5)
        shot(program, "grabber-example.png")
        program.keys("Escape", window=window)
        if not program.wait_gone(TITLE):
            return
        time.sleep(1)
        check("Escape adds nothing", rows(program), [])

        page = f"http://127.0.0.1:{port}/page/"
        parts = {0: ["a.bin", "b.bin"], 1: ["c.bin"], 2: ["d.zip", "e.zip"]}
        for index in (2, 0, 1):
            links = [page + name for name in parts[index]]
            check(f"part {index}", client.ask(links=links, referer=page,
                                              links_part={"batch": "page-1", "index": index, "count": 3}), "ok\n")
            time.sleep(0.5)
        window = program.wait_window(TITLE)
        if window is None:
            return
        time.sleep(1.5)
        check("one grabber window", len(program.display.windows(TITLE)), 1)
        check("the parts joined in order", "a page's 5 links came in 3 parts" in program.log(), True)
        shot(program, "grabber-browser.png")
        program.keys("Escape", window=window)
        program.wait_gone(TITLE)
    finally:
        program.kill(signal.SIGINT)


def ef2(links, page):
    return "".join(f"<\r\n{link}\r\nreferer: {page}\r\n>\r\n" for link in links)


def open_from_menu(program):
    program.activate()
    program.click(20, 10)
    program.menu_pick(0, 7, 0)
    return program.wait_window(TITLE)


def paste_and_start(display, folder, server):
    port = server.server.server_address[1]
    # The clipboard watch would offer each copied link as a download of its own.
    program, home, answer = session(display, folder, "paste", clipboard_autostart=False, grabber_check=True)
    try:
        if not program.started():
            return
        window = open_from_menu(program)
        if window is None:
            return
        time.sleep(1.5)
        shot(program, "grabber-empty.png")
        first = f"http://127.0.0.1:{port}/one/"
        second = f"http://127.0.0.1:{port}/two/"
        text = ef2([first + f"file{n}.bin" for n in range(3)], first) + \
            ef2([second + f"file{n}.bin" for n in range(3, 6)], second)
        copy(display, text)
        # The server answers late, so that the window shows the look-ups running.
        server.answer_delay = 4
        program.click(*LIST, window=window)
        program.keys("ctrl+v", window=window)
        time.sleep(1.5)
        shot(program, "grabber-checking.png")
        server.answer_delay = None
        # No key is pressed: the statuses come in by the window's own repaints.
        looked_up = wait_for("the six links are looked up", lambda: len({
            path for path in server.paths if "/file" in path}) == 6, seconds=60)
        time.sleep(6)
        shot(program, "grabber-pasted.png")
        if not looked_up:
            return
        program.keys("Escape", window=window)
        if not program.wait_gone(TITLE):
            return
        time.sleep(1)
        check("Escape after a paste adds nothing", rows(program), [])

        window = open_from_menu(program)
        if window is None:
            return
        time.sleep(1)
        program.click(*LIST, window=window)
        program.keys("ctrl+v", window=window)
        time.sleep(2)
        typed = os.path.join(home, "typed")
        chosen = os.path.join(home, "chosen")
        os.makedirs(chosen)
        program.click(*SAVE_TO, window=window)
        program.keys("ctrl+a", window=window)
        program.type(typed, window=window)
        program.click(*PASSWORD, window=window)
        program.type("pw-secret", window=window)
        time.sleep(1)
        shot(program, "grabber-package.png")
        with open(answer, "w") as file:
            file.write(chosen + "\n")
        program.click(*BROWSE, window=window)
        time.sleep(3)
        program.click(*LIST, window=window)
        # Slowed down, the downloads are still in the first queue when it is read.
        server.bytes_per_second = 1024
        program.keys("Return", window=window)
        if not program.wait_gone(TITLE):
            return
        if not wait_for("six rows in downloads.json", lambda: len(rows(program) or []) == 6, seconds=60):
            return
        items = rows(program)
        ids = [item["id"] for item in items]
        packages = [item.get("package", {}).get("id") for item in items]
        check("two package numbers", sorted(set(packages)), [1, 2])
        check("one group, the first row's", sorted({item.get("group") for item in items}, key=str), [ids[0]])
        check("the rows are the first queue's", program.list_file()["queues"][0]["items"], ids)
        server.bytes_per_second = None
        with open(os.path.join(program.data, "downloads.json")) as file:
            check("the password is not in the list file", "pw-secret" in file.read(), False)
        names = [f"file{n}.bin" for n in range(6)]
        places = [os.path.join(chosen, name) for name in names[:3]] + \
            [os.path.join(home, "Downloads", name) for name in names[3:]]
        landed = wait_for("the six files land", lambda: all(
            os.path.exists(place) and os.path.getsize(place) == SIZE for place in places), seconds=120)
        if not landed:
            check("where the rows went", [item.get("dest") for item in items], places)
            return
        listed_and_refused(program, server, first + "file0.bin")
    finally:
        server.bytes_per_second = server.answer_delay = None
        program.kill(signal.SIGINT)


def listed_and_refused(program, server, listed):
    """A link the list holds and one the server refuses (403), pasted beside
    a new one: marked "Already in the list" and "Refused (403)", unticked,
    so Start adds the new one only."""
    port = server.server.server_address[1]
    server.forbidden.add("/three/refused.bin")
    before = len(rows(program) or [])
    window = open_from_menu(program)
    if window is None:
        return
    time.sleep(1)
    copy(program.display, "\n".join([listed, f"http://127.0.0.1:{port}/three/refused.bin",
                                      f"http://127.0.0.1:{port}/three/new.bin"]))
    program.click(*LIST, window=window)
    program.keys("ctrl+v", window=window)
    wait_for("the refused link is looked up", lambda: "/three/refused.bin" in server.paths, seconds=60)
    time.sleep(3)
    shot(program, "grabber-listed-refused.png")
    check("only the new link became a row",
          [item["url"].rsplit("/", 1)[-1] for item in started_rows(program, window, before)], ["new.bin"])


def started_rows(program, window, before):
    """Start (Enter in the list) with the list holding `before` rows: the
    rows it added, once one more is there."""
    program.click(*LIST, window=window)
    program.keys("Return", window=window)
    if not program.wait_gone(TITLE):
        return []
    wait_for("one row more", lambda: len(rows(program) or []) == before + 1, seconds=60)
    return (rows(program) or [])[before:]


def red_in(program, box, window):
    return any(r > g + 60 and r > b + 60 for line in program.probe(box, window=window) for r, g, b in line)


def link_row(display, folder, server):
    port = server.server.server_address[1]
    program, _, _ = session(display, folder, "link-row", files_at_once=1, clipboard_autostart=False,
                            grabber_check=False)
    try:
        if not program.started():
            return
        window = open_from_menu(program)
        if window is None:
            return
        time.sleep(1)
        copy(display, "nothing here but words")
        program.click(*LIST, window=window)
        program.keys("ctrl+v", window=window)
        time.sleep(1.5)
        shot(program, "grabber-no-links.png")
        check("a paste without links says so in red", red_in(program, NOTICE, window), True)

        pasted = f"http://127.0.0.1:{port}/row/pasted.bin"
        typed = f"http://127.0.0.1:{port}/row/typed.bin"
        copy(display, pasted)
        program.click(*PASTE, window=window)
        time.sleep(1.5)
        check("Paste takes the copied link and the notice goes", red_in(program, NOTICE, window), False)
        program.click(*LINK_FIELD, window=window)
        program.type("see ", window=window)
        program.keys("Return", window=window)
        wait_for("a typed text without a link says so in red", lambda: red_in(program, NOTICE, window), seconds=30)
        shot(program, "grabber-typed-no-link.png")
        # What was typed stays: the link typed after it makes "see LINK".
        program.type(typed, window=window)
        program.keys("Return", window=window)
        time.sleep(1.5)
        shot(program, "grabber-link-row.png")
        check("Enter in the link field keeps the window open", program.display.window(TITLE) is not None, True)
        check("and adds nothing to the list yet", rows(program), [])
        # Slowed, so that the queue's limit of one at a time can be seen: a
        # connection waits 16 s after each of its chunks, longer than the
        # settle below on a loaded machine (at 8 KiB/s the first download
        # could end within it and the second rightly start).
        server.bytes_per_second = 1024
        program.click(*LIST, window=window)
        program.keys("Return", window=window)
        if not program.wait_gone(TITLE):
            return
        wait_for("two rows in downloads.json", lambda: len(rows(program) or []) == 2, seconds=60)
        check("the pasted and the typed link", sorted(item.get("url") for item in rows(program) or []),
              sorted([pasted, typed]))
        paths = ("/row/pasted.bin", "/row/typed.bin")
        asked = lambda: [path for path in paths if path in server.paths]  # noqa: E731
        wait_for("one of the two is downloading", lambda: asked(), seconds=60)
        settle(2)
        check("Start keeps the queue's limit of one at a time", len(asked()), 1)
        server.bytes_per_second = None
        wait_for("the second starts once the first ends", lambda: len(asked()) == 2, seconds=120)
        listed_with_the_check_off(program, pasted, f"http://127.0.0.1:{port}/row/third.bin")
    finally:
        server.bytes_per_second = None
        program.kill(signal.SIGINT)


def listed_with_the_check_off(program, listed, new):
    """With the online check off, a pasted link the list holds is marked
    "Already in the list" and unticked too: Start adds the new one only."""
    before = len(rows(program) or [])
    window = open_from_menu(program)
    if window is None:
        return
    copy(program.display, listed + "\n" + new)
    program.click(*LIST, window=window)
    program.keys("ctrl+v", window=window)
    settle(1)
    shot(program, "grabber-listed-check-off.png")
    check("with the check off, only the new link became a row",
          [item["url"] for item in started_rows(program, window, before)], [new])


def persian_window(display, folder):
    program, _, _ = session(display, folder, "persian", language="fa", grabber_check=False)
    try:
        if not program.started():
            return
        program.channel().ask(show="grabber")
        # xdotool does not match the translated title: the window is known
        # by its size once it is the active one.
        if not wait_for("the grabber is active", lambda: active_size(program) == (640, 476), seconds=60):
            return
        time.sleep(1.5)
        shot(program, "grabber-fa.png")
        window = str(program.display.active())
        copy(display, "nothing here but words")
        program.click(640 - LIST[0], LIST[1], window=window)
        program.keys("ctrl+v", window=window)
        time.sleep(1.5)
        shot(program, "grabber-fa-no-links.png")
        check("in Persian the notice stands at the mirrored place",
              red_in(program, (640 - NOTICE[0] - NOTICE[2], NOTICE[1], NOTICE[2], NOTICE[3]), window), True)
    finally:
        program.kill(signal.SIGINT)


x_display.skip_without("xclip")
with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
    server = RangeServer(SIZE)
    try:
        port = server.server.server_address[1]
        example_and_parts(display, folder, port)
        paste_and_start(display, folder, server)
        link_row(display, folder, server)
        persian_window(display, folder)
    finally:
        server.close()
finish()
