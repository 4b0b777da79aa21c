"""A torrent row of `harvel --headless` that has no way to a peer: its
torrent names no tracker, or only trackers that are refused (one on the
local network), its address names no peer, and its DHT reaches no one (the
loopback test mode with no nodes) or is off. Started, it says in its log,
after a while and once, that no peer can be found, naming what it tried.

Usage: peerless_torrent_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import json
import os
import signal
import sys
import tempfile
import urllib.parse

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list, run_cli
from swarm_run import keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
REFUSED_TRACKER = "http://10.1.2.3/announce"
CASES = (
    ("no tracker", False, True,
     "No peer can be found: the torrent names no tracker and no peer, and the DHT found none"),
    ("no tracker, the DHT off", False, False,
     "No peer can be found: the torrent names no tracker and no peer, and the DHT is off"),
    ("its tracker refused", True, True,
     "No peer can be found: every tracker the torrent names was refused, it names no peer, and the DHT found none"),
)


def row_log(data):
    with open(os.path.join(data, "downloads.json")) as file:
        listed = json.load(file)
    return [entry[1] for row in listed["items"] for entry in row.get("log", [])]


def prepared(listed, key, got, tracker, dht):
    row = torrent_row(1, key, "alone.bin", got)
    if tracker:
        row["url"] += "&tr=" + urllib.parse.quote(REFUSED_TRACKER, safe="")
    listed.update(items=[row], next_id=2)
    listed["settings"].update(torrent_dht=dht)


def main():
    with tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "alone.bin", [1024 * 1024])
        for number, (what, tracker, dht, sentence) in enumerate(CASES):
            data = os.path.join(folder, f"data-{number}")
            check(f"{what}: the first run ends with 0", prepared_list(HARVEL, data, lambda listed: prepared(
                listed, key, os.path.join(folder, f"got-{number}"), tracker, dht)), 0)
            keep_torrent(data, key, os.path.join(seed, "alone.bin.torrent"))
            instance = Instance(HARVEL, data, QRV_OFFSCREEN="1")
            try:
                check(f"{what}: the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
                check(f"{what}: harvel-cli start ends with 0", run_cli(HARVEL_CLI, data, "start", "1").returncode, 0)
                wait_for(f"{what}: the row says no peer can be found",
                         lambda: any(line.startswith("No peer can be found") for line in row_log(data)), 120)
                said = [line for line in row_log(data) if line.startswith("No peer can be found")]
                check(f"{what}: it says so once, naming what it tried", said, [sentence])
                code, _, _ = instance.end(signal.SIGTERM)
                check(f"{what}: the run ends with 0", code, 0)
            finally:
                instance.kill_if_running()
    finish()


main()
