"""A finished download's rename still under way when `harvel --headless`
is told to stop, under a stand-in for a slow file system (a preloaded
library that holds the rename): SIGTERM waits for a rename that answers
within the wait and keeps its new name in the list; a rename held longer
keeps the wish in the list, and the next start renames the file.

Usage: rename_at_stop_test.py HARVEL_PROGRAM SLOW_RENAME_LIBRARY"""
import json
import os
import signal
import sys
import tempfile

from checks import check, finish, wait_for
from harvel_instance import Instance

HARVEL = sys.argv[1]
SHIM = sys.argv[2]
CONTENT = b"the finished file\n"


def list_file(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def finished_row_waiting_for_a_rename(data):
    """One row, finished, its file on the disk and a rename to "new" waiting."""
    instance = Instance(HARVEL, data)
    check("the add is taken", instance.ask(url="http://127.0.0.1:9/old.bin", name="old.bin", later=True), "ok\n")
    check("the fixture's run ends", instance.end(signal.SIGTERM)[0], 0)
    stored = list_file(data)
    row = stored["items"][0]
    os.makedirs(os.path.dirname(row["dest"]), exist_ok=True)
    with open(row["dest"], "wb") as file:
        file.write(CONTENT)
    row.update(status="Complete", size=len(CONTENT), downloaded=len(CONTENT), rename_on_complete="new")
    with open(os.path.join(data, "downloads.json"), "w") as file:
        json.dump(stored, file, indent=2)
    return row["dest"]


def held_rename(data, held_ms):
    """A run whose rename of old.bin is held `held_ms`, stopped by SIGTERM
    once the rename is under way; the run's exit code."""
    mark = os.path.join(data, "rename-held")
    asan = os.environ.get("ASAN_OPTIONS", "")
    instance = Instance(HARVEL, data, LD_PRELOAD=SHIM, QRV_TEST_SLOW_RENAME_MATCH="old.bin",
                        QRV_TEST_SLOW_RENAME_MARK=mark, QRV_TEST_SLOW_RENAME_MS=str(held_ms),
                        ASAN_OPTIONS=(asan + ":" if asan else "") + "verify_asan_link_order=0")
    if not wait_for("the rename is under way", lambda: os.path.exists(mark)):
        return instance.end(signal.SIGTERM)[0]
    return instance.end(signal.SIGTERM)[0]


def renamed_as_wished(name, data, old):
    row = list_file(data)["items"][0]
    new = os.path.join(os.path.dirname(old), "new.bin")
    check(f"{name}: the row has its new path", row["dest"], new)
    check(f"{name}: the row has its new name", row["file_name"], "new.bin")
    check(f"{name}: the wish is gone", "rename_on_complete" in row, False)
    check(f"{name}: the file has its new name", os.path.exists(new) and not os.path.exists(old), True)


def main():
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "answered")
        old = finished_row_waiting_for_a_rename(data)
        check("a stop during a short rename ends with 0", held_rename(data, 700), 0)
        renamed_as_wished("a rename answered within the wait", data, old)

        data = os.path.join(folder, "too-slow")
        old = finished_row_waiting_for_a_rename(data)
        check("a stop during a long rename ends with 0", held_rename(data, 8000), 0)
        row = list_file(data)["items"][0]
        check("a rename not answered in time keeps the old path", row["dest"], old)
        check("a rename not answered in time keeps the wish", row.get("rename_on_complete"), "new")
        instance = Instance(HARVEL, data)
        wait_for("the next start renames it", lambda: list_file(data)["items"][0]["dest"].endswith("new.bin"))
        check("the next start ends with 0", instance.end(signal.SIGTERM)[0], 0)
        renamed_as_wished("a rename done by the next start", data, old)
    finish()


main()
