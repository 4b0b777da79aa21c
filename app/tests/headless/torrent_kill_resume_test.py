"""A torrent row of `harvel --headless` killed with SIGKILL part way and
started again: the new run logs "Resumed", goes on from the resume data the
session saved (the seeder does not send the whole torrent again), ends
byte-exact with the row listed once, and `harvel-cli delete` of the
finished row removes its file.

Usage: torrent_kill_resume_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import filecmp
import glob
import json
import os
import signal
import sys
import tempfile

from checks import check, finish, wait_for
from harvel_instance import Instance, cli_rows, prepared_list, run_cli
from swarm_run import Swarm, keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 8 * 1024 * 1024
# Slow enough that the session's resume data (saved every 30 s) is written
# before the kill, at about 45 %.
RATE = 128 * 1024


def cli(data, *words):
    return run_cli(HARVEL_CLI, data, *words)


def status(data):
    return cli_rows(HARVEL_CLI, data)


def row_log(data):
    with open(os.path.join(data, "downloads.json")) as file:
        listed = json.load(file)
    return [entry[1] for row in listed["items"] for entry in row.get("log", [])]


def resume_written(data, key):
    """When the session last wrote the torrent's resume data; 0 before."""
    saved = glob.glob(os.path.join(data, "torrents", "**", key + ".resume"), recursive=True)
    return max((os.path.getmtime(path) for path in saved), default=0)


def main():
    with tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "resume.bin", [SIZE])
        swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": os.path.join(seed, "resume.bin.torrent"),
                                    "data": seed, "upload_rate": RATE}]}, folder)
        instance = None
        try:
            data = os.path.join(folder, "data")
            got = os.path.join(folder, "got")
            check("the first run ends with 0",
                  prepared_list(HARVEL, data, lambda listed: listed.update(
                      items=[torrent_row(1, key, "resume.bin", got)], next_id=2)), 0)
            keep_torrent(data, key, os.path.join(seed, "resume.bin.torrent"))
            peers = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=swarm.ready["seeders"][0])
            instance = Instance(HARVEL, data, **peers)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            check("harvel-cli start ends with 0", cli(data, "start", "1").returncode, 0)
            # The add writes resume data with nothing had; the session's
            # periodic save comes later.
            wait_for("the add's resume data", lambda: resume_written(data, key) > 0)
            added = resume_written(data, key)
            wait_for("40 % in and the resume data saved since the add",
                     lambda: status(data)[0]["downloaded"] >= 0.4 * SIZE and resume_written(data, key) > added, 90)
            had = status(data)[0]["downloaded"]
            check("not finished at the kill", had < SIZE, True)
            sent_before = swarm.status()["uploaded"][0]
            instance.process.kill()
            instance.process.communicate(timeout=30)

            instance = Instance(HARVEL, data, **peers)
            check("harvel-cli start after the restart ends with 0", cli(data, "start", "1").returncode, 0)
            wait_for("the row ends", lambda: status(data)[0]["status"] in ("Complete", "Error"), 120)
            rows = status(data)
            check("the list holds it once", [row["id"] for row in rows], [1])
            check("it ends Complete", (rows[0]["status"], rows[0]["downloaded"]), ("Complete", SIZE))
            check("the file is the seeder's", filecmp.cmp(os.path.join(got, "resume.bin"),
                                                          os.path.join(seed, "resume.bin"), shallow=False), True)
            wait_for("the restart's log line is saved", lambda: "Resumed" in row_log(data))
            sent_after = swarm.status()["uploaded"][0] - sent_before
            check(f"the restart went on from the resume data ({had} bytes in at the kill, {sent_after} sent after it:"
                  " at most 70 % of the torrent)", sent_after <= 0.7 * SIZE, True)

            wait_for("harvel-cli delete of the finished row", lambda: cli(data, "delete", "1").returncode == 0)
            wait_for("its file is deleted", lambda: not os.path.exists(os.path.join(got, "resume.bin")))
            check("the row is gone", status(data), [])
            code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
        finally:
            if instance:
                instance.kill_if_running()
            swarm.stop()
    finish()


main()
