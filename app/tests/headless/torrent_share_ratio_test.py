"""A 64 MiB torrent row of `harvel --headless` with keep sharing on and a
share ratio of 150: once finished it shares with a python3-libtorrent
leecher that takes from the program alone, until 96 MiB have been uploaded
in all; then the row logs "Sharing stopped: the share ratio reached 1.50"
and the torrent leaves the session (the leecher gets nothing more).

The row was shared before (its list entry counts 95 MiB uploaded), and the
upload is held to 64 KiB/s, so that the 2-second torrent step sees the goal
within a few hundred KiB of it: what the two decimals show.

Usage: torrent_share_ratio_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import json
import os
import signal
import sys
import tempfile
import time

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list, run_cli
from swarm_run import Swarm, keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
MIB = 1024 * 1024
SIZE = 64 * MIB
SHARED_BEFORE = 95 * MIB
GOAL = 96 * MIB
STOPPED = "Sharing stopped: the share ratio reached 1.50"


def cli(data, *words):
    return run_cli(HARVEL_CLI, data, *words)


def listed_row(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"][0]


def sharing_row(listed, key, got):
    row = torrent_row(1, key, "share.bin", got)
    row["torrent"]["uploaded"] = SHARED_BEFORE
    listed.update(items=[row], next_id=2)
    listed["settings"].update(torrent_keep_sharing=True, torrent_stop_ratio_on=True, torrent_stop_ratio=150,
                              torrent_upload_on=True, torrent_upload_kb=64)


def main():
    with tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "share.bin", [SIZE])
        torrent = os.path.join(seed, "share.bin.torrent")
        swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": torrent, "data": seed}],
                       "leechers": [{"address": "127.30.0.1", "torrent": torrent, "only_from": "127.0.0.1"}]},
                      folder)
        instance = None
        try:
            data = os.path.join(folder, "data")
            got = os.path.join(folder, "got")
            check("the first run ends with 0",
                  prepared_list(HARVEL, data, lambda listed: sharing_row(listed, key, got)), 0)
            keep_torrent(data, key, torrent)
            peers = ",".join(swarm.ready["seeders"] + swarm.ready["leechers"])
            instance = Instance(HARVEL, data, QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1",
                                QRV_TEST_LAB_PEERS=peers)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            check("harvel-cli start ends with 0", cli(data, "start", "1").returncode, 0)
            wait_for("the row finishes", lambda: listed_row(data)["status"] == "Complete", 120)
            wait_for("sharing stops at the goal",
                     lambda: any(entry[1].startswith("Sharing stopped") for entry in listed_row(data)["log"]),
                     120)
            row = listed_row(data)
            check("the ratio's line", [entry[1] for entry in row["log"] if entry[1].startswith("Sharing")],
                  [STOPPED])
            uploaded = row["torrent"]["uploaded"]
            check("the goal's bytes were uploaded", GOAL <= uploaded < GOAL + MIB // 3, True)
            taken = swarm.status()["downloaded"][0]
            check("the leecher took from the program", taken >= MIB // 2, True)
            time.sleep(5)
            check("the torrent left the session: the leecher gets nothing more",
                  swarm.status()["downloaded"][0] - taken <= 64 * 1024, True)
            check("the row stays Complete", listed_row(data)["status"], "Complete")
            code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
            with open(os.path.join(data, "torrents", "session", "session.json")) as file:
                check("the session keeps no record of it", key in file.read(), False)
        finally:
            if instance:
                instance.kill_if_running()
            swarm.stop()
    finish()


main()
