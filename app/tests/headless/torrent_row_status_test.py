"""A torrent row of `harvel --headless`'s list, started with `harvel-cli
start`, downloads from a seeder of a loopback swarm (throttled, so that it
runs for a while) to Complete, its file byte-exact; `harvel-cli status`,
asked once a second, shows it Downloading with the torrent's size while its
bytes grow from one second to the next and its speed moves, and Complete at
the end; after a restart the row is still Complete with every byte.

Each case once: a v1 torrent, and a hybrid one (v1 and v2, as
python3-libtorrent makes a torrent by default, whose best hash is not the v1
hash the row names it by), with keep-sharing off (the default) and on.

Usage: torrent_row_status_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import filecmp
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, environment, finish, wait_for
from harvel_instance import Instance, prepared_list
from swarm_run import Swarm, keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 3 * 1024 * 1024
RATE = 256 * 1024
CASES = [("v1", False), ("hybrid", False), ("hybrid", True)]


def status(data):
    answer = subprocess.run([HARVEL_CLI, "status"], env=environment(data), capture_output=True, text=True,
                            timeout=60)
    check("harvel-cli status ends with 0", answer.returncode, 0)
    return json.loads(answer.stdout)["downloads"][0]


def follow_to_the_end(data, name):
    """`status` once a second until the row ends; every row seen, with the
    time it was asked at."""
    seen = []
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        asked = time.monotonic()
        row = status(data)
        row["asked"] = asked
        seen.append(row)
        if row["status"] in ("Complete", "Error", "Stopped"):
            return seen
        time.sleep(1)
    check(f"{name}: the row ends within 120 s", seen[-1]["status"], "Complete")
    return seen


def apart(rows, seconds):
    """Consecutive pairs of the rows, each pair's questions at least
    `seconds` apart."""
    pairs, at = [], 0
    while at < len(rows):
        later = next((i for i in range(at + 1, len(rows)) if rows[i]["asked"] - rows[at]["asked"] >= seconds), None)
        if later is None:
            break
        pairs.append((rows[at], rows[later]))
        at = later
    return pairs


def run_case(folder, seed, key, seeder, kind, keep_sharing):
    name = f"{kind}, keep-sharing {'on' if keep_sharing else 'off'}"
    data = os.path.join(folder, f"data-{kind}-{keep_sharing}")
    got = os.path.join(folder, f"got-{kind}-{keep_sharing}")

    def prepare(listed):
        listed.update(items=[torrent_row(1, key, "payload.bin", got)], next_id=2)
        listed["settings"].update(torrent_keep_sharing=keep_sharing)
    check(f"{name}: the first run ends with 0", prepared_list(HARVEL, data, prepare), 0)
    keep_torrent(data, key, os.path.join(seed, "payload.bin.torrent"))
    peers = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=seeder)
    instance = Instance(HARVEL, data, **peers)
    try:
        check(f"{name}: the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
        started = subprocess.run([HARVEL_CLI, "start", "1"], env=environment(data), capture_output=True, text=True,
                                 timeout=60)
        check(f"{name}: harvel-cli start ends with 0", started.returncode, 0)
        seen = follow_to_the_end(data, name)
        running = [row for row in seen if row["status"] == "Downloading" and 0 < row["downloaded"] < SIZE]
        check(f"{name}: the row ends Complete", seen[-1]["status"], "Complete")
        check(f"{name}: it was shown Downloading with the torrent's size", {row["size"] for row in running} - {None},
              {SIZE})
        # At least a second and a half apart, the bytes grow each time (one
        # miss allowed for the moment the table's refresh and the question
        # meet); on a loaded machine two questions can come within the same
        # second of the table.
        spans = apart(running, 1.5)
        grew = sum(later["downloaded"] > earlier["downloaded"] for earlier, later in spans)
        check(f"{name}: its bytes grew from one second to the next ({len(spans)} spans of {len(running)} seen)",
              len(spans) >= 2 and grew >= len(spans) - 1, True)
        check(f"{name}: its speed was shown", any(row["speed"] > 0 for row in running), True)
        check(f"{name}: the end shows every byte", (seen[-1]["size"], seen[-1]["downloaded"]), (SIZE, SIZE))
        check(f"{name}: the file is the seeder's", filecmp.cmp(os.path.join(got, "payload.bin"),
                                                               os.path.join(seed, "payload.bin"), shallow=False), True)
        code, _, _ = instance.end(signal.SIGTERM)
        check(f"{name}: the run ends with 0", code, 0)

        instance = Instance(HARVEL, data, **peers)
        # Long enough for a sharing session's first passes over its rows.
        time.sleep(5)
        row = status(data)
        check(f"{name}: after a restart the row is still Complete with every byte",
              (row["status"], row["size"], row["downloaded"]), ("Complete", SIZE, SIZE))
        code, _, _ = instance.end(signal.SIGTERM)
        check(f"{name}: the second run ends with 0", code, 0)
    finally:
        instance.kill_if_running()


def main():
    with tempfile.TemporaryDirectory() as folder:
        payloads = {}
        for kind in ("v1", "hybrid"):
            seed = os.path.join(folder, "seed-" + kind)
            payloads[kind] = (seed, make_payload(seed, "payload.bin", [SIZE], hybrid=kind == "hybrid"))
        seeders = [{"address": f"127.1{at}.0.1", "torrent": os.path.join(seed, "payload.bin.torrent"), "data": seed,
                    "upload_rate": RATE} for at, (seed, _) in enumerate(payloads.values())]
        swarm = Swarm({"seeders": seeders}, folder)
        try:
            ready = dict(zip(payloads, swarm.ready["seeders"]))
            for kind, keep_sharing in CASES:
                seed, key = payloads[kind]
                run_case(folder, seed, key, ready[kind], kind, keep_sharing)
        finally:
            swarm.stop()
    finish()


main()
