"""The built `harvel --headless` with its data folder on a full disk (a
small tmpfs in a mount namespace of the test's own): a change that cannot be
saved is answered with the failure and is not in effect (the add is gone,
the API switch as it was); SIGTERM says the list could not be saved and
which list is on the disk, exits 1, and writes the rows beside the list in a
file of their own, with no temporary file left; the next start brings those
rows back (each once) and tells so, and the file goes once they are saved.
A stop on a full disk with the list on disk current says so, names no row
lost and writes no file. A start that
cannot open its command channel there ends with 1 and says why. A
`delete` that cannot be saved leaves the row and its file as they were.

Usage: headless_full_disk_test.py HARVEL_PROGRAM
Exits 77 (skipped) where no mount namespace or tmpfs can be had."""
import glob
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, environment, finish, wait_for
from full_disk import fill, run_on_tmpfs, told_unsaved_rows
from harvel_instance import Instance, prepared_list

HARVEL = sys.argv[1]
# Settings a later version would carry: the list grows far beyond its rows.
CARRIED = "x" * (300 * 1024)
SLACK = 96 * 1024  # room left on the disk: the rows fit in it, the list does not


def listed(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def answer_of(text):
    return json.loads(text) if text.startswith("{") else {"answer": text}


def urls(rows, key="url"):
    return sorted(row[key] for row in rows)


def drop_backups(data):
    """The backups hold former lists that a save would free; without them
    the disk stays full. Dropped once the folder is still: a save still
    landing after the last answer would free the old list's room after the
    disk was filled."""
    settled(data)
    for backup in glob.glob(os.path.join(data, "downloads.json.*bak")):
        os.remove(backup)


def settled(data, quiet=2.0, limit=30.0):
    """Until the data folder's files have not changed for `quiet` seconds."""
    def state():
        seen = []
        for name in sorted(os.listdir(data)):
            try:
                info = os.stat(os.path.join(data, name))
            except FileNotFoundError:
                continue
            seen.append((name, info.st_ino, info.st_size, info.st_mtime_ns))
        return seen
    last, since, deadline = state(), time.monotonic(), time.monotonic() + limit
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = state()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return


def full_disk(disk):
    data = os.path.join(disk, "data")

    def carry(list_file):
        list_file["settings"]["carried_by_a_later_version"] = CARRIED
        list_file["settings"]["automation_api"] = True

    check("the first run makes the list", prepared_list(HARVEL, data, carry), 0)
    instance = Instance(HARVEL, data)
    done = [f"http://127.0.0.1:9/done-{n}.bin" for n in range(3)]
    for n, url in enumerate(done):
        check(f"add {n} is answered", instance.ask(url=url, later=True), "ok\n")

    drop_backups(data)
    filler = fill(disk, SLACK)
    answer = answer_of(instance.ask(url="http://127.0.0.1:9/late.bin", later=True))
    check("an add that could not be saved is answered with the failure", answer.get("code"), "not-saved")
    check("the failure says why", "the download list could not be saved: " in answer.get("error", ""), True)
    answer = answer_of(instance.ask(api=False))
    check("a switch that could not be saved is answered with the failure", answer.get("code"), "not-saved")
    listing = answer_of(instance.ask(query="list"))
    check("the switch that could not be saved is not in effect: the API still answers", "downloads" in listing, True)
    check("the add that could not be saved is not in the list",
          urls(listing.get("downloads", []), "url") if "downloads" in listing else None, done)

    code, out, err = instance.end(signal.SIGTERM)
    check("SIGTERM on a full disk exits 1", code, 1)
    check("the stop does not say the list is saved", "Stopping: the list is saved." in out, False)
    check("the stop says the list could not be saved", "Stopping: the list could not be saved: " in err, True)
    unsaved = told_unsaved_rows(data, err)
    if unsaved:
        with open(unsaved) as file:
            check("the unsaved rows' file holds every row", urls(json.load(file)["items"]), done)
    check("no temporary file is left", [n for n in os.listdir(data) if n.endswith(".weft_tmp")], [])
    check("the list on disk still reads", len(listed(data)["items"]), 3)

    # Room again: the next start takes the rows back and says so.
    os.remove(filler)
    instance = Instance(HARVEL, data)
    rows = answer_of(instance.ask(query="list")).get("downloads", [])
    check("the next start brings every row back, each once", urls(rows), done)
    code, _, err = instance.end(signal.SIGTERM)
    check("the start said the rows were brought back", f"were brought back from {unsaved}" in err, True)
    check("that run ends saved", code, 0)
    check("the unsaved rows' file goes once its rows are saved",
          glob.glob(os.path.join(data, "downloads.unsaved-*.json")), [])
    check("the list holds each row once", urls(listed(data)["items"]), done)

    # No room even for the rows' own file, and the list on disk current:
    # the stop says so and names no row lost.
    instance = Instance(HARVEL, data)
    drop_backups(data)
    filler = fill(disk, 0)
    code, _, err = instance.end(signal.SIGTERM)
    check("SIGTERM on a disk without room exits 1", code, 1)
    check("the stop says the list on disk is current", "The list on disk is current: nothing was lost." in err,
          True)
    check("it names no row lost", "These rows are lost" in err, False)
    check("no file of unsaved rows is written for it", glob.glob(os.path.join(data, "downloads.unsaved-*.json")), [])


    # A start that cannot write its channel's endpoint file ends.
    started = subprocess.Popen([HARVEL, "--headless", "--data", data, "--downloads", os.path.join(data, "dl")],
                               env=environment(None), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        _, err = started.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        started.kill()
        _, err = started.communicate()
    check("a start whose command channel cannot open exits 1", started.returncode, 1)
    check("it says why", "The command channel could not open" in err, True)
    os.remove(filler)


def deletion_on_full_disk(disk):
    """`delete` on a full data disk: answered with the failure, the row
    still listed, and its file (on a disk with room) byte for byte as it
    was; once there is room again the same `delete` takes both."""
    data = os.path.join(disk, "deleting")
    with tempfile.TemporaryDirectory() as outside:
        kept = os.path.join(outside, "kept.bin")
        with open(kept, "wb") as file:
            file.write(b"the user's bytes")
        instance = Instance(HARVEL, data)
        check("the row to delete is added", instance.ask(url="http://127.0.0.1:9/kept.bin", later=True), "ok\n")
        instance.end(signal.SIGTERM)

        def finished(list_file):
            list_file["settings"]["carried_by_a_later_version"] = CARRIED
            list_file["settings"]["automation_api"] = True
            list_file["items"][0].update(status="Complete", dest=kept, file_name="kept.bin", size=16, downloaded=16)
        check("the list is prepared", prepared_list(HARVEL, data, finished), 0)
        instance = Instance(HARVEL, data)
        row = listed(data)["items"][0]["id"]
        drop_backups(data)
        filler = fill(disk, SLACK)
        answer = answer_of(instance.ask(action="delete", ids=[row]))
        check("a delete that could not be saved is answered with the failure", answer.get("code"), "not-saved")
        listing = answer_of(instance.ask(query="list"))
        check("its row is still listed", [r["id"] for r in listing.get("downloads", [])], [row])
        settled(data)
        check("its file is still there byte for byte", open(kept, "rb").read(), b"the user's bytes")
        check("the list on disk still holds the row", [r["id"] for r in listed(data)["items"]], [row])

        os.remove(filler)
        answer = answer_of(instance.ask(action="delete", ids=[row]))
        check("with room the delete is done", answer, {"done": [row], "skipped": []})
        wait_for("its file goes once the list without it is saved", lambda: not os.path.exists(kept))
        code, _, _ = instance.end(signal.SIGTERM)
        check("that run ends saved", code, 0)
        check("the list on disk lacks the row", listed(data)["items"], [])


def on_full_disk(disk):
    full_disk(disk)
    deletion_on_full_disk(disk)


run_on_tmpfs(on_full_disk, __file__, HARVEL)
finish()
