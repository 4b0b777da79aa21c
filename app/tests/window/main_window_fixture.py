"""The main window test's data folder: a list of 12 rows made by a
window-less run (so every row is the program's own), then edited: two rows
downloading from the loopback server at 64 KiB/s (members of the first
queue, which starts with the program and runs two at once), six finished
ones with their files on the disk, one Error row, three stopped; a second
queue that synchronises, and a user's category "Fixture films" holding one
finished row. `--language fa` sets the interface language.

Usage: main_window_fixture.py HARVEL DATA PORT [--language fa]"""
import json
import os
import signal
import sys

from data_folder import quiet_data_folder
from harvel_instance import Instance

HARVEL, DATA, PORT = sys.argv[1], sys.argv[2], int(sys.argv[3])
LANGUAGE = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == "--language" else None

NAMES = ["running-one.bin", "running-two.bin", "report.pdf", "holiday.mkv", "album.mp3", "setup.exe",
         "photos.zip", "notes.txt", "broken.iso", "paused-a.bin", "paused-b.bin", "paused-c.bin"]
SIZE = 64 * 1024 * 1024


def main():
    os.makedirs(DATA, exist_ok=True)
    instance = Instance(HARVEL, DATA)
    for name in NAMES:
        answer = instance.ask(url=f"http://127.0.0.1:{PORT}/{name}?rate=65536", name=name, later=True)
        if answer != "ok\n":
            sys.exit(f"the add of {name} was refused: {answer!r}")
    code = instance.end(signal.SIGTERM)[0]
    if code != 0:
        sys.exit(f"the fixture's run ended with {code}")
    path = os.path.join(DATA, "downloads.json")
    with open(path) as file:
        stored = json.load(file)
    rows = {row["file_name"]: row for row in stored["items"]}
    for queue in stored["queues"]:
        queue["items"] = []
    first, second = stored["queues"][0], stored["queues"][1]
    first["files_at_once"] = 2
    first.setdefault("schedule", {})["start_on_startup"] = True
    second["sync"] = True
    for name in NAMES:
        row = rows[name]
        row["size"] = SIZE
        if name.startswith("running"):
            row.update(status="Queued", downloaded=0)
            first["items"].append(row["id"])
        elif name.startswith("paused"):
            row.update(status="Stopped", downloaded=SIZE // 4)
        elif name == "broken.iso":
            row.update(status="Error", downloaded=0, error="the server refused the request")
        else:
            os.makedirs(os.path.dirname(row["dest"]), exist_ok=True)
            with open(row["dest"], "wb") as file:
                file.write(b"finished\n")
            row.update(status="Complete", size=9, downloaded=9)
    second["items"] = [rows["notes.txt"]["id"]]
    stored["settings"]["custom_categories"] = [{"id": 1, "name": "Fixture films", "types": "mkv", "folder": None}]
    rows["holiday.mkv"]["category"] = {"Custom": 1}
    # The test reads the rows over the automation channel.
    stored["settings"]["automation_api"] = True
    # All Downloads and Finished open, so Down under Finished has a leaf to go to.
    stored["settings"]["branches"] = [True, False, True, False]
    if LANGUAGE:
        stored["settings"]["language"] = LANGUAGE
    with open(path, "w") as file:
        json.dump(stored, file, indent=2)
    quiet_data_folder(DATA)


main()
