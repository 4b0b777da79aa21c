"""A torrent row of `harvel --headless` whose torrent names no tracker, whose
address names no peer and whose DHT reaches no one (the loopback test mode
with no nodes): started, it says in its log, after a while, that no peer can
be found, once.

Usage: peerless_torrent_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import json
import os
import signal
import sys
import tempfile

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list, run_cli
from swarm_run import keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
PEERLESS = "No peer can be found: the torrent names no tracker and no peer, and the DHT found none"


def row_log(data):
    with open(os.path.join(data, "downloads.json")) as file:
        listed = json.load(file)
    return [entry[1] for row in listed["items"] for entry in row.get("log", [])]


def main():
    with tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "alone.bin", [1024 * 1024])
        data = os.path.join(folder, "data")
        check("the first run ends with 0",
              prepared_list(HARVEL, data, lambda listed: listed.update(
                  items=[torrent_row(1, key, "alone.bin", os.path.join(folder, "got"))], next_id=2)), 0)
        keep_torrent(data, key, os.path.join(seed, "alone.bin.torrent"))
        instance = Instance(HARVEL, data, QRV_OFFSCREEN="1")
        try:
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            check("harvel-cli start ends with 0", run_cli(HARVEL_CLI, data, "start", "1").returncode, 0)
            wait_for("the row says no peer can be found", lambda: PEERLESS in row_log(data), 120)
            check("it says so once", row_log(data).count(PEERLESS), 1)
            code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
        finally:
            instance.kill_if_running()
    finish()


main()
