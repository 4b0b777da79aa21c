"""A list of 100,000 rows loses nothing through the window: the main
window's fixture rows (the program's own) copied to 100,000 finished rows,
opened by the real harvel, scrolled to its end and back, sorted by
name both ways, then ended with `harvel /exit`; every row the saved
file holds equals the row it was loaded as, and none is missing or new.

Usage: large_list_kept_test.py HARVEL HTTP_SERVE (exit 77: no Xvfb,
openbox or a tool)"""
import json
import os

from checks import check, finish
from main_window_rig import row_y, rig

ROWS = 100000
HEADER_Y = row_y(0) - 17  # the list's column headers, over its first row
NAME_HEADER_X = 280  # the File Name column's header, from the window's left


def grown_list(data, count=ROWS):
    """The fixture's list grown to `count` rows, each a finished copy of a
    fixture row under an id, name and destination of its own; the rows as
    written, by id."""
    path = os.path.join(data, "downloads.json")
    with open(path) as file:
        stored = json.load(file)
    models = [row for row in stored["items"] if row["status"] == "Complete"]
    rows = []
    for n in range(count):
        row = dict(models[n % len(models)])
        base, dot, extension = row["file_name"].rpartition(".")
        row.update(id=n + 1, file_name=f"{base}-{n}{dot}{extension}",
                   dest=os.path.join(os.path.dirname(row["dest"]), f"{base}-{n}{dot}{extension}"))
        rows.append(row)
    stored["items"] = rows
    stored["next_id"] = count + 1
    for queue in stored["queues"]:
        queue["items"] = []
    with open(path, "w") as file:
        json.dump(stored, file)
    return {row["id"]: row for row in rows}


def main():
    with rig() as r:
        data = os.path.join(r.work, "data")
        r.fixture(data)
        written = grown_list(data)
        session = r.start(data)
        session.click(600, row_y(0))  # the list takes the keys
        for key in ("End", "Prior", "Home", "Next", "Next"):
            session.press(key)
        for _ in range(2):  # by name, down then up
            session.click(NAME_HEADER_X, HEADER_Y, settle=1)
        r.shot("large-list.png")
        check("the program ends", session.exit(120), 0)
        saved = {row["id"]: row for row in session.list_file()["items"]}
        check("no row is lost or added", (len(saved), sorted(set(written) ^ set(saved))[:5]), (ROWS, []))
        changed = [id for id, row in written.items() if id in saved and saved[id] != row]
        check("every saved row is the row it was loaded as", changed[:5], [])
        if changed:
            first = changed[0]
            print({key: (written[first].get(key), saved[first].get(key)) for key in
                   set(written[first]) | set(saved[first]) if written[first].get(key) != saved[first].get(key)})
    finish()


if __name__ == "__main__":
    main()
