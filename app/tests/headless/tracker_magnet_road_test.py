"""A magnet link whose only way to its seeder is its `tr=`, handed over the
channel to `harvel --headless` outside the loopback test mode, in a private
network namespace with opentracker and a python3-libtorrent seeder (see
tracker_lab.py): killed with SIGKILL part way, the restarted program's
`start` finishes it byte-exact; the stored row's address keeps the peers it
met (no loopback one, at most 32).

Usage: tracker_magnet_road_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM   (exits 77 without a namespace)"""
import json
import os
import shutil
import sys
import tempfile
import urllib.parse

from network_namespace import in_namespace

in_namespace("HARVEL_TRACKER_ROAD_IN_NAMESPACE")

from checks import check, finish, wait_for  # noqa: E402
from harvel_instance import Instance, cli_rows, run_cli  # noqa: E402
from swarm_run import wait_for_kill_point  # noqa: E402
from tracker_lab import TrackerSwarm  # noqa: E402

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 8 * 1024 * 1024
# Slow enough that the session's resume data (saved every 30 s) is written
# before the kill, at about 45 %.
RATE = 128 * 1024
# No loopback test mode: the tracker and the seeder are the only peers.
REAL_NETWORK = dict(QRV_TEST_TORRENT_LOOPBACK=None, QRV_OFFSCREEN="1")


def rows(data):
    return cli_rows(HARVEL_CLI, data)


def row_of(data, key):
    found = [row for row in rows(data) if key in row.get("url", "")]
    return found[0] if found else None


def stored_row(data, key):
    with open(os.path.join(data, "downloads.json")) as file:
        listed = json.load(file)["items"]
    return [row for row in listed if row.get("torrent", {}).get("hash") == key][0]


def started(data):
    instance = Instance(HARVEL, data, **REAL_NETWORK)
    check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
    return instance


def main():
    work = tempfile.mkdtemp(prefix="tracker-road-")
    os.chmod(work, 0o755)
    road = instance = None
    try:
        road = TrackerSwarm(work, (("road.bin", SIZE),), RATE)
        key = road.key
        data = os.path.join(work, "data")
        instance = started(data)
        answer = instance.ask(url=road.magnet)
        check("the magnet is answered ok", answer.startswith("ok"), True)
        wait_for("the tracker's peer sends the file list", lambda: (row_of(data, key) or {}).get("size") == SIZE, 90)
        wait_for_kill_point(data, key, lambda: row_of(data, key)["downloaded"], SIZE, 120)
        instance.process.kill()
        instance.process.communicate(timeout=30)
        peers = urllib.parse.parse_qs(stored_row(data, key)["url"].split("?", 1)[-1]).get("x.pe", [])
        check("the stored address keeps at most 32 peers, none on loopback",
              (len(peers) <= 32, [peer for peer in peers if peer.startswith(("127.", "[::1]"))]), (True, []))

        instance = started(data)
        check("harvel-cli start after the restart ends with 0",
              run_cli(HARVEL_CLI, data, "start", str(row_of(data, key)["id"])).returncode, 0)
        wait_for("the row ends", lambda: row_of(data, key)["status"] in ("Complete", "Error"), 150)
        row = row_of(data, key)
        check("it ends Complete", (row["status"], row["downloaded"]), ("Complete", SIZE))
        road.check_saved(os.path.join(data, "dl"), "road.bin")
    finally:
        if instance:
            instance.kill_if_running()
        if road:
            road.stop()
        shutil.rmtree(work, ignore_errors=True)
    finish()


main()
