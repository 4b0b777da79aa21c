"""The real windowed `harvel` with its data folder on a full disk (a small
tmpfs in a mount namespace of the test's own), through the window session
driver: quitting when the list cannot be saved shows a notice that says so,
which list the disk holds and where the unsaved rows are, and the program
ends with 1 once it is closed; the next start asks whether to bring those
rows back, rows added while it asks keep theirs, and once Enter answers yes
every row of both runs is in the list, each once, none in another's place.
Quitting on a full disk with the list on disk current says so and names no
row lost. "Remove with files" (Shift+Delete, then Yes) while the disk is
full: the save fails, so the row stays, its file stays byte for byte, and
a notice says the list could not be saved, though an earlier failed save
was told already. A start that cannot open its
command channel shows why and ends with 1. Leaves full-disk-*.png in the
working folder.

Usage: window_full_disk_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
mount namespace or tmpfs)"""
import glob
import json
import os
import sys
import time

import x_display
from checks import check, fail, finish, holds_within, wait_for
from data_folder import quiet_data_folder, set_settings
from full_disk import fill, run_on_tmpfs, told_unsaved_rows
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", os.getcwd())
# Settings a later version would carry: the list grows far beyond its rows.
CARRIED = "x" * (300 * 1024)
SLACK = 96 * 1024  # the rows fit in it, the list does not
ADDED = [f"http://127.0.0.1:9/kept-{n}.bin" for n in range(2)]
LATE = "http://127.0.0.1:9/late.bin"  # added while the disk is full
WHILE_ASKED = [f"http://127.0.0.1:9/asked-{n}.bin" for n in range(2)]
KEPT = "http://127.0.0.1:9/kept-on-removal.bin"  # removed with its file while the disk is full
PLACE = (40, 40, 1280, 800)
FIRST_ROW_Y = 125  # the list's first row, window-relative, at PLACE


def urls(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return sorted(row["url"] for row in json.load(file)["items"])


def drop_backups(data):
    for backup in glob.glob(os.path.join(data, "downloads.json.*bak")):
        os.remove(backup)


def add_in_window(session, url):
    session.activate()
    return session.add_address(url)


def stop_told(session):
    """The stop's notice, once its words are out; None when it never comes.
    A notice of a save that failed while the program ran may show first and
    hold the stop: it is closed."""
    deadline = time.monotonic() + 60
    while "The list could not be saved: " not in session.errors():
        if time.monotonic() > deadline:
            fail("the stop tells the list was not saved", "not within 60 s")
            return None
        earlier = session.display.window("Harvel")
        if earlier is not None:
            session.activate(earlier)
            session.keys("Return", window=earlier)
        time.sleep(1)
    return session.wait_window("Harvel")


def close_every_notice(session):
    for _ in range(5):
        notice = session.display.window("Harvel")
        if notice is None:
            return
        session.activate(notice)
        session.keys("Return", window=notice)
        time.sleep(1)


def ended_with(session, code, what):
    if not holds_within(lambda: session.process.poll() is not None, 60):
        fail(what, "still running after 60 s")
        session.kill()
        return
    check(what, session.wait_end(), code)


def quit_on_a_full_disk(display, disk):
    data = quiet_data_folder(os.path.join(disk, "data"))
    set_settings(data, carried_by_a_later_version=CARRIED, automation_api=True)
    session = Session(display, HARVEL, data, shots=SHOTS)
    if not session.started():
        session.kill()
        return
    for url in ADDED:
        check(f"{url} is added", session.channel().ask(url=url, later=True), "ok\n")
    drop_backups(data)
    filler = fill(disk, SLACK)
    # Added in the window, which waits for no save: the row stays unsaved.
    check("a row is added in the window", add_in_window(session, LATE), True)
    wait_for("the late row is listed", lambda: LATE in [row["url"] for row in session.rows()])
    session.second_start("/exit")
    notice = stop_told(session)
    if notice is None:
        session.kill()
        return
    session.shot("full-disk-notice.png")
    check("the program waits while the notice shows", session.process.poll(), None)
    errors = session.errors()
    told_unsaved_rows(data, errors)
    close_every_notice(session)
    ended_with(session, 1, "closing the notice ends the program with 1")

    os.remove(filler)
    session = Session(display, HARVEL, data, shots=SHOTS)
    question = session.wait_window("Unsaved rows") if session.started() else None
    if question is None:
        session.kill()
        return
    session.shot("full-disk-offer.png")
    for url in WHILE_ASKED:
        check(f"{url} is added while the question shows", session.channel().ask(url=url, later=True), "ok\n")
    session.activate(question)
    session.keys("Return", window=question)
    told = session.wait_window("Harvel")
    if told is not None:
        session.keys("Return", window=told)
    every = sorted(ADDED + [LATE] + WHILE_ASKED)
    wait_for("the late row is brought back", lambda: LATE in [row["url"] for row in session.rows()])
    rows = session.rows()
    check("every row of both runs is in the list, each once", sorted(row["url"] for row in rows), every)
    check("no two rows share an id", len({row["id"] for row in rows}), len(rows))
    check("that run ends saved", session.exit(), 0)
    check("the unsaved rows' file goes once its rows are saved",
          glob.glob(os.path.join(data, "downloads.unsaved-*.json")), [])
    check("the list holds each row once", urls(data), every)

    # The list on disk current: the stop says so and names no row lost.
    session = Session(display, HARVEL, data, shots=SHOTS)
    if not session.started():
        session.kill()
        return
    drop_backups(data)
    # Room for what the run tells on standard error, not for the list.
    filler = fill(disk, SLACK)
    session.second_start("/exit")
    notice = session.wait_window("Harvel")
    if notice is None:
        session.kill()
        os.remove(filler)
        return
    session.shot("full-disk-current.png")
    close_every_notice(session)
    ended_with(session, 1, "closing the notice ends the program with 1")
    # Read once the run has ended: its last words are out by then.
    errors = session.errors()
    check("it says the list could not be saved", "The list could not be saved: " in errors, True)
    check("it names no row lost", "These rows are lost" in errors, False)
    check("it says the list on disk holds every row",
          "The list on disk is current" in errors or "The list on disk holds every row" in errors, True)
    os.remove(filler)


def remove_with_files_on_a_full_disk(display, disk):
    data = quiet_data_folder(os.path.join(disk, "data-remove"))
    set_settings(data, carried_by_a_later_version=CARRIED, automation_api=True)
    # Its downloads on the full disk too, where a file deleted would make room.
    session = Session(display, HARVEL, data, shots=SHOTS, place=PLACE, HOME=os.path.join(disk, "home-remove"))
    if not session.started():
        session.kill()
        return
    filler = None
    try:
        check("a row is added", session.channel().ask(url=KEPT, later=True), "ok\n")
        row = next(row for row in session.list_file()["items"] if row["url"] == KEPT)
        os.makedirs(os.path.dirname(row["dest"]), exist_ok=True)
        kept = os.urandom(20_000)
        with open(row["dest"], "wb") as file:
            file.write(kept)
        drop_backups(data)
        # Room for the log and standard error, not for the list.
        filler = fill(disk, SLACK)
        # A failed save told first: the removal's is told again all the same.
        answer = json.loads(session.channel().ask(url=LATE, later=True))
        check("an add is refused as not saved", answer.get("code"), "not-saved")
        check("a notice tells it", session.wait_window("Harvel") is not None, True)
        close_every_notice(session)
        session.activate()
        session.click(600, FIRST_ROW_Y)
        check("no notice before the removal", session.display.window("Harvel"), None)
        session.keys("shift+Delete")
        wait_for("Shift+Delete asks for the removal with its files",
                 lambda: "command RemoveWithFiles" in session.errors() + session.log())
        question = session.wait_window("Confirm deletion of downloads")
        if question is None:
            return
        session.shot("full-disk-remove-asked.png")
        session.activate(question)
        session.keys("Return", window=question)
        notice = session.wait_window("Harvel")
        check("a notice says the list could not be saved", notice is not None, True)
        if notice is not None:
            session.shot("full-disk-remove-notice.png")
        wait_for("the row stays", lambda: [row["url"] for row in session.rows()] == [KEPT])
        with open(row["dest"], "rb") as file:
            check("its file stays byte for byte", file.read() == kept, True)
        close_every_notice(session)
        os.remove(filler)
        filler = None
        check("with room again, the run ends saved", session.exit(), 0)
        check("the list on disk holds the row", urls(data), [KEPT])
    finally:
        if filler:
            os.remove(filler)
        session.kill()


def channel_that_cannot_open(display, disk):
    data = quiet_data_folder(os.path.join(disk, "no-room"))
    filler = fill(disk, 0)
    session = Session(display, HARVEL, data, shots=SHOTS)
    notice = session.wait_window("Harvel") if session.started() else None
    if notice is not None:
        # Its standard error is on the full disk too: the notice is what tells.
        session.shot("full-disk-channel.png")
        session.activate(notice)
        session.keys("Return", window=notice)
        ended_with(session, 1, "a start without its command channel ends with 1")
    else:
        session.kill()
    os.remove(filler)


def main(disk):
    with x_display.display_or_skip() as display:
        remove_with_files_on_a_full_disk(display, disk)
        quit_on_a_full_disk(display, disk)
        channel_that_cannot_open(display, disk)


run_on_tmpfs(main, __file__, HARVEL)
finish()
