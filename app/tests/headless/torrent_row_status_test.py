"""A torrent row of `harvel --headless`'s list, started with `harvel-cli
start`, downloads from a seeder of a loopback swarm (throttled, so that it
runs for a while) to Complete, its file byte-exact; `harvel-cli status`
shows it Downloading with the torrent's size while its bytes and speed
move, and Complete at the end.

Usage: torrent_row_status_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import filecmp
import json
import os
import signal
import subprocess
import sys
import tempfile

from checks import check, environment, finish, wait_for
from harvel_instance import Instance, prepared_list
from swarm_run import Swarm, keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 3 * 1024 * 1024
RATE = 512 * 1024


def status(data):
    answer = subprocess.run([HARVEL_CLI, "status"], env=environment(data), capture_output=True, text=True,
                            timeout=60)
    check("harvel-cli status ends with 0", answer.returncode, 0)
    return json.loads(answer.stdout)["downloads"][0]


def main():
    with tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "payload.bin", [SIZE])
        swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": os.path.join(seed, "payload.bin.torrent"),
                                    "data": seed, "upload_rate": RATE}]}, folder)
        try:
            data = os.path.join(folder, "data")
            got = os.path.join(folder, "got")
            check("the first run ends with 0",
                  prepared_list(HARVEL, data, lambda listed: listed.update(
                      items=[torrent_row(1, key, "payload.bin", got)], next_id=2)), 0)
            keep_torrent(data, key, os.path.join(seed, "payload.bin.torrent"))
            peers = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=swarm.ready["seeders"][0])
            instance = Instance(HARVEL, data, **peers)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            started = subprocess.run([HARVEL_CLI, "start", "1"], env=environment(data), capture_output=True, text=True,
                                     timeout=60)
            check("harvel-cli start ends with 0", started.returncode, 0)
            seen = []

            def complete():
                row = status(data)
                seen.append(row)
                return row["status"] in ("Complete", "Error")
            wait_for("the row ends", complete, 120)
            running = [row for row in seen if row["status"] == "Downloading"]
            check("the row ends Complete", seen[-1]["status"], "Complete")
            check("it was shown Downloading with the torrent's size", {row["size"] for row in running} - {None}, {SIZE})
            check("its bytes moved while it ran", len({row["downloaded"] for row in running if 0 < row["downloaded"] < SIZE}) > 1,
                  True)
            check("its speed was shown", any(row["speed"] > 0 for row in running), True)
            check("the end shows every byte", (seen[-1]["size"], seen[-1]["downloaded"]), (SIZE, SIZE))
            check("the file is the seeder's", filecmp.cmp(os.path.join(got, "payload.bin"),
                                                          os.path.join(seed, "payload.bin"), shallow=False), True)
            code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
        finally:
            swarm.stop()
    finish()


main()
