"""The "Torrent files" window and "Files already there" in the built
`harvel` on an Xvfb of the test's own with openbox, over a data folder
whose list holds two torrent rows with their .torrent files kept and no
torrent session running: a stopped row of three files, one in folder "a"
and two in "b", with the first of "b" left out, and a finished single file. The properties window's "Files..."
opens the window from the kept .torrent; a finished single file's "Open"
starts the test's own program, made the default for the file's type in
temporary XDG folders, which records the file's full path, and "Open
folder" the same for the folder; `show existing-files` opens the question.
Delete on the row of three files, its count in the list, asks about the
torrent's folder and its files, in English and Persian.
Leaves `torrent-files-en.png`, `torrent-files-fa.png`,
`existing-files-en.png`, `existing-files-fa.png`, `delete-torrent-en.png` and
`delete-torrent-fa.png` in the build folder.

Usage: torrent_files_run_test.py HARVEL SYSTEM_PYTHON TORRENT_SWARM_PY
(exit 77: no Xvfb or openbox)"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, finish, wait_for
from window_session import Session

HARVEL, SYSTEM_PYTHON, SWARM = sys.argv[1:4]
FILES_TITLE = "Torrent files"
QUESTION_TITLE = "Files already there"
PROPERTIES_TITLE = "File Properties"


def make_torrent(folder, name, sizes):
    """The payload and NAME.torrent in `folder`; the info hash."""
    made = subprocess.run([SYSTEM_PYTHON, SWARM, "make", folder, name, ",".join(map(str, sizes))],
                          capture_output=True, text=True, check=True)
    return made.stdout.strip()


def row(number, name, key, folder, status, files=None, count=None):
    """A torrent row as a build before the file count wrote it, or with
    `count` as this one does."""
    torrent = {"hash": key, "files": files, "folder": folder, "uploaded": 0, "seeded_secs": 0,
               "upload_limit": None, "in_order": False, "ends_first": False}
    if count is not None:
        torrent["file_count"] = count
    return {"id": number, "url": f"magnet:?xt=urn:btih:{key}&dn={name}", "file_name": name,
            "dest": os.path.join(folder, name), "size": None, "downloaded": 0, "status": status,
            "category": "General", "description": "", "last_try": None, "error": None, "torrent": torrent}


def opener(folder):
    """XDG folders whose default program for every file and folder is a
    script writing its argument to `folder`/opened."""
    record = os.path.join(folder, "opened")
    script = os.path.join(folder, "record-open")
    with open(script, "w") as out:
        out.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(script, 0o755)
    applications = os.path.join(folder, "share", "applications")
    os.makedirs(applications)
    with open(os.path.join(applications, "record-open.desktop"), "w") as out:
        out.write(f"[Desktop Entry]\nType=Application\nName=Record\nExec={script} %f\n"
                  "MimeType=application/octet-stream;inode/directory;\n")
    config = os.path.join(folder, "config")
    os.makedirs(config)
    with open(os.path.join(config, "mimeapps.list"), "w") as out:
        out.write("[Default Applications]\napplication/octet-stream=record-open.desktop\n"
                  "inode/directory=record-open.desktop\n")
    return record, {"XDG_DATA_HOME": os.path.join(folder, "share"), "XDG_CONFIG_HOME": config,
                    "XDG_CURRENT_DESKTOP": "X-Generic", "HOME": folder}


def lines(path):
    return open(path).read().split() if os.path.exists(path) else []


def data_folder(folder, single_first=False, counted=False):
    """The list with the two rows and their kept .torrent files; the row
    `show properties` opens first; `counted`: the rows hold their torrents'
    file counts."""
    downloads = os.path.join(folder, "Downloads")
    sources = os.path.join(folder, "sources")
    os.makedirs(downloads)
    os.makedirs(sources)
    three = make_torrent(sources, "three", ["a:1024", "b:2048", "b:4096"])
    single = make_torrent(downloads, "single.bin", [3000])
    data = os.path.join(folder, "data")
    kept = os.path.join(data, "torrents", "files")
    os.makedirs(kept)
    shutil.copy(os.path.join(sources, "three.torrent"), os.path.join(kept, three + ".torrent"))
    shutil.copy(os.path.join(downloads, "single.bin.torrent"), os.path.join(kept, single + ".torrent"))
    rows = [row(1, "three", three, downloads, "Stopped", None if counted else [0, 2], 3 if counted else None),
            row(2, "single.bin", single, downloads, "Complete", None, 1 if counted else None)]
    if single_first:
        rows.reverse()
    listed = {"version": 2, "next_id": 3, "settings": {"extension_never_ask": True}, "items": rows}
    with open(os.path.join(data, "downloads.json"), "w") as out:
        json.dump(listed, out)
    return data, downloads


def files_through_properties(program, right_to_left=False):
    """`show properties`, then its "Files..."; the files window's id (None
    for the translated run, which waits on nothing it can name)."""
    done = program.second_start("/show", "properties")
    check("properties is taken", done.returncode, 0)
    if right_to_left:
        wait_for("the properties window is active", lambda: active_size(program)[1] == (477, 420), seconds=30)
        program.click(477 - 209, 400, window=active_size(program)[0])
        wait_for("the files window is active", lambda: active_size(program)[1] == (548, 430), seconds=30)
        return None
    properties = program.wait_window(PROPERTIES_TITLE)
    if properties is None:
        return None
    program.click(209, 400, window=properties)
    return program.wait_window(FILES_TITLE)


def active_size(program):
    """The active window's id (as text) and size, or (None, None)."""
    window = program.display.active()
    if window is None:
        return None, None
    return str(window), tuple(program.display.geometry(str(window))[2:])


def shot(program, name):
    program.display.tool("xdotool", "mousemove", "1", "1")
    time.sleep(1)  # the pointer's hover let go
    program.shot(name)


def shows_the_kept_list(display, folder):
    data, _ = data_folder(folder)
    program = Session(display, HARVEL, data, HOME=folder)
    try:
        if not program.started():
            return
        files = files_through_properties(program)
        if files is None:
            return
        check("the window's size", display.geometry(files)[2:], (548, 430))
        shot(program, "torrent-files-en.png")
        program.keys("Escape", window=files)
        check("Escape closes it", program.wait_gone(FILES_TITLE), True)

        done = program.second_start("/show", "existing-files")
        check("existing-files is taken", done.returncode, 0)
        question = program.wait_window(QUESTION_TITLE)
        if question is None:
            return
        check("the question's size", display.geometry(question)[2:], (460, 206))
        shot(program, "existing-files-en.png")
        program.keys("Return", window=question)
        check("Enter answers it", program.wait_gone(QUESTION_TITLE), True)
    finally:
        program.kill(signal.SIGINT)


def opens_a_finished_file(display, folder):
    data, downloads = data_folder(folder, single_first=True)
    record, xdg = opener(folder)
    program = Session(display, HARVEL, data, **xdg)
    try:
        if not program.started():
            return
        files = files_through_properties(program)
        if files is None:
            return
        program.click(55, 418, window=files)
        wanted = os.path.join(downloads, "single.bin")
        wait_for("the file's program is started with its path", lambda: wanted in lines(record), seconds=30)
        program.click(417, 418, window=files)
        wait_for("the folder is opened", lambda: downloads in lines(record), seconds=30)
        check("what was opened", lines(record), [wanted, downloads])
    finally:
        program.kill(signal.SIGINT)


def persian_shots(display, folder):
    """The same windows translated, only to be looked at: xdotool does not
    match their translated titles."""
    data, _ = data_folder(folder)
    program = Session(display, HARVEL, data, LANGUAGE="fa", LANG="fa_IR.UTF-8", HOME=folder)
    try:
        if not program.started():
            return
        files_through_properties(program, right_to_left=True)
        shot(program, "torrent-files-fa.png")
        program.keys("Escape", window=active_size(program)[0])
        program.second_start("/show", "existing-files")
        wait_for("the question is active", lambda: active_size(program)[1] == (460, 206), seconds=30)
        shot(program, "existing-files-fa.png")
    finally:
        program.kill(signal.SIGINT)


def delete_question(display, folder):
    """Delete on the row of three files, read from a list that holds the
    count, in English and in Persian: the question names the torrent's
    folder and its 3 files (in the screenshots); Escape keeps the row."""
    data, _ = data_folder(folder, counted=True)
    for language, more in (("en", {}), ("fa", {"LANGUAGE": "fa", "LANG": "fa_IR.UTF-8"})):
        name = f"delete-torrent-{language}.png"
        program = Session(display, HARVEL, data, HOME=folder, **more)
        try:
            if not program.started():
                return
            # The first row, which spans the list in either direction.
            program.click(600, 125)
            program.keys("Delete")
            if not wait_for("the question is active", lambda: (active_size(program)[1] or (0, 0))[0] == 374, seconds=30):
                return
            shot(program, name)
            program.keys("Escape", window=active_size(program)[0])
            wait_for("the question is gone", lambda: (active_size(program)[1] or (0, 0))[0] != 374, seconds=30)
            check(f"{language}: Escape keeps both rows", len(program.list_file()["items"]), 2)
        finally:
            program.kill(signal.SIGINT)


with x_display.display_or_skip() as display:
    for run in (shows_the_kept_list, opens_a_finished_file, persian_shots, delete_question):
        with tempfile.TemporaryDirectory() as folder:
            run(display, folder)
finish()
