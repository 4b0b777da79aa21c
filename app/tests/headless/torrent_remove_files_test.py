"""Removing a finished torrent row with its files from `harvel --headless`
(the channel's delete, as `harvel-cli delete` sends it) while no torrent
session runs: the row's folder was renamed by the user, so its files are
deleted where they stand, under the new name; a folder under the
torrent's own name, which is another download's, stays, and so does a
file of the user's beside them. The kept .torrent goes with the row.

Usage: torrent_remove_files_test.py HARVEL_PROGRAM"""
import json
import os
import shutil
import signal
import sys
import tempfile

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list
from swarm_run import keep_torrent, make_payload, torrent_row

HARVEL = sys.argv[1]
SIZES = [20000, 30000, 10000]


def main():
    with tempfile.TemporaryDirectory(prefix="harvel-torrent-remove-") as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "album", SIZES)
        got = os.path.join(folder, "got")
        renamed = os.path.join(got, "Holiday")
        shutil.copytree(os.path.join(seed, "album"), renamed)
        others = os.path.join(got, "album")
        os.makedirs(others)
        with open(os.path.join(others, "part0.bin"), "w") as file:
            file.write("another download's")
        with open(os.path.join(got, "notes.txt"), "w") as file:
            file.write("the user's")

        data = os.path.join(folder, "data")

        def prepare(listed):
            row = torrent_row(1, key, "Holiday", got)
            row.update(status="Complete", size=sum(SIZES), downloaded=sum(SIZES))
            listed.update(items=[row], next_id=2)
        check("the first run ends with 0", prepared_list(HARVEL, data, prepare), 0)
        keep_torrent(data, key, os.path.join(seed, "album.torrent"))
        kept = os.path.join(data, "torrents", "files", key + ".torrent")

        instance = Instance(HARVEL, data)
        try:
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            check("the delete is done", json.loads(instance.ask(action="delete", ids=[1])),
                  {"done": [1], "skipped": []})
            wait_for("the kept .torrent goes", lambda: not os.path.exists(kept))
            check("the renamed folder's files are deleted", os.path.exists(renamed), False)
            other = os.path.join(others, "part0.bin")
            check("the folder under the torrent's own name stays",
                  open(other).read() if os.path.exists(other) else None, "another download's")
            check("the user's file beside them stays", os.path.exists(os.path.join(got, "notes.txt")), True)
            check("no torrent session was started for it", os.path.exists(os.path.join(data, "torrents", "session",
                                                                                        "session.json")), False)
            code, _, _ = instance.end(signal.SIGTERM)
            check("SIGTERM ends the run", code, 0)
        finally:
            instance.kill_if_running()
    finish()


main()
