"""A magnet link whose only peer is its own "x.pe", sent over the channel to
`harvel --headless` (no DHT node, no tracker, no lab peers): the row it
becomes keeps that peer in its address, `harvel-cli status` shows its bytes
growing, and after a SIGKILL part way and a restart, `harvel-cli start`
finishes it byte-exact with no look-up to find the peer again.

Usage: magnet_peer_hint_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import filecmp
import json
import os
import signal
import sys
import tempfile

from checks import check, finish, wait_for
from harvel_instance import Instance, cli_run, status_rows
from swarm_run import Swarm, make_payload

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 6 * 1024 * 1024
# Slow enough for a kill part way and several looks at the bytes.
RATE = 256 * 1024


def cli(data, *words):
    return cli_run(HARVEL_CLI, data, *words)


def rows(data):
    return status_rows(HARVEL_CLI, data)


def listed_address(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return [row["url"] for row in json.load(file)["items"]]


def main():
    with tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "hinted.bin", [SIZE])
        swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": os.path.join(seed, "hinted.bin.torrent"),
                                    "data": seed, "upload_rate": RATE}]}, folder)
        peer = swarm.ready["seeders"][0]
        instance = None
        try:
            data = os.path.join(folder, "data")
            loopback = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1")
            instance = Instance(HARVEL, data, **loopback)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            magnet = f"magnet:?xt=urn:btih:{key}&dn=hinted.bin&x.pe={peer}"
            answer = instance.ask(url=magnet)
            check("the magnet is taken", "error" not in answer, True)
            wait_for("the magnet's row", lambda: len(rows(data)) == 1, 60)
            seen = []

            def grown():
                row = rows(data)[0]
                seen.append(row["downloaded"])
                return row["downloaded"] >= 0.3 * SIZE
            wait_for("30 % downloaded", grown, 90)
            moving = sorted(set(seen))
            check(f"status showed the bytes growing ({moving[:6]}…)", len(moving) >= 2, True)
            check("the row's address keeps the magnet's peer", any(peer.replace(":", "%3A") in address or peer in address
                                                                   for address in listed_address(data)), True)
            had = rows(data)[0]["downloaded"]
            check("not finished at the kill", had < SIZE, True)
            instance.process.kill()
            instance.process.communicate(timeout=30)

            instance = Instance(HARVEL, data, **loopback)
            check("harvel-cli start after the restart ends with 0", cli(data, "start", "1").returncode, 0)
            wait_for("the row ends", lambda: rows(data)[0]["status"] in ("Complete", "Error"), 120)
            ended = rows(data)
            check("the list holds it once", [row["id"] for row in ended], [1])
            check("it ends Complete with every byte", (ended[0]["status"], ended[0]["downloaded"]), ("Complete", SIZE))
            got = os.path.join(data, "dl")
            found = [os.path.join(root, name) for root, _, names in os.walk(got) for name in names
                     if name == "hinted.bin"]
            check("one file hinted.bin in the downloads", len(found), 1)
            check("the file is the seeder's", filecmp.cmp(found[0], os.path.join(seed, "hinted.bin"), shallow=False),
                  True)
            code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
        finally:
            if instance:
                instance.kill_if_running()
            swarm.stop()
    finish()


main()
