"""Magnet links over the channel to `harvel --headless`, with no peers but
the ones the links name ("x.pe"; no lab peers):
- one nobody answers is a row when its "ok" comes: killed with SIGKILL at
  once, the restart lists it; started again, its look-up ends and the row
  says so, with no word of another part of the program;
- one whose only peer is its x.pe downloads; killed with SIGKILL part way,
  the restarted program's `start` finishes it byte-exact from the row's
  kept .torrent and peer hint (the row's address keeps the x.pe);
- ten, each killed with SIGKILL 50-1000 ms after its "ok": the restarted
  program lists every one;
- one whose file is already in the downloads folder with other bytes: the
  file stays byte for byte, and the row ends in Error naming it.

Usage: magnet_row_road_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import filecmp
import json
import os
import random
import sys
import time
import tempfile
import urllib.parse

from checks import check, finish, wait_for
from harvel_instance import Instance, cli_rows, log_text, run_cli
from swarm_run import Swarm, make_payload, wait_for_kill_point

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 8 * 1024 * 1024
# Slow enough that the session's resume data (saved every 30 s) is written
# before the kill, at about 45 %.
RATE = 128 * 1024
NOBODY = "0123456789abcdef0123456789abcdef01234567"


def cli(data, *words):
    return run_cli(HARVEL_CLI, data, *words)


def rows(data):
    return cli_rows(HARVEL_CLI, data)


def row_of(data, key):
    found = [row for row in rows(data) if key in row.get("url", "")]
    return found[0] if found else None


def stored_rows(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def peer_hints(link):
    return urllib.parse.parse_qs(link.split("?", 1)[-1]).get("x.pe", [])


def started(harvel_env, data):
    instance = Instance(HARVEL, data, **harvel_env)
    check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
    return instance


def killed(instance):
    instance.process.kill()
    instance.process.communicate(timeout=30)


def unanswered_magnet(folder):
    data = os.path.join(folder, "data-nobody")
    env = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_TORRENT_LIST_SECONDS="6")
    instance = started(env, data)
    try:
        answer = instance.ask(url=f"magnet:?xt=urn:btih:{NOBODY}&dn=nobody.bin&x.pe=127.9.0.1:9")
        check("the magnet is answered ok with its row", answer.startswith("ok") and "pending" not in answer, True)
        killed(instance)
        check("the row was saved before the answer",
              [row["torrent"]["hash"] for row in stored_rows(data) if row.get("torrent")], [NOBODY])
        instance = started(env, data)
        check("the restart lists it", row_of(data, NOBODY) is not None, True)
        cli(data, "start", str(row_of(data, NOBODY)["id"]))
        wait_for("its look-up ends in an error", lambda: row_of(data, NOBODY)["status"] == "Error", 60)
        logged = log_text(data)
        check("no other part of the program is named", "remote control" in logged, False)
    finally:
        instance.kill_if_running()


def hinted_magnet(folder):
    seed = os.path.join(folder, "seed")
    key = make_payload(seed, "hinted.bin", [SIZE])
    swarm = Swarm({"seeders": [{"address": "127.31.0.1", "torrent": os.path.join(seed, "hinted.bin.torrent"),
                                "data": seed, "upload_rate": RATE}]}, folder)
    data = os.path.join(folder, "data-hinted")
    env = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_TORRENT_LIST_SECONDS="60")
    instance = None
    try:
        peer = swarm.ready["seeders"][0]
        instance = started(env, data)
        answer = instance.ask(url=f"magnet:?xt=urn:btih:{key}&dn=hinted.bin&x.pe={peer}")
        check("the magnet is answered ok", answer.startswith("ok"), True)
        wait_for("the look-up fills the row in", lambda: (row_of(data, key) or {}).get("size") == SIZE, 60)
        wait_for_kill_point(data, key, lambda: row_of(data, key)["downloaded"], SIZE)
        killed(instance)
        stored = [row for row in stored_rows(data) if row.get("torrent", {}).get("hash") == key]
        check("the stored row keeps the peer hint", len(stored) == 1 and peer in peer_hints(stored[0]["url"]), True)

        instance = started(env, data)
        check("harvel-cli start after the restart ends with 0",
              cli(data, "start", str(row_of(data, key)["id"])).returncode, 0)
        wait_for("the row ends", lambda: row_of(data, key)["status"] in ("Complete", "Error"), 120)
        check("it ends Complete", row_of(data, key)["status"], "Complete")
        check("the file is the seeder's", filecmp.cmp(os.path.join(data, "dl", "Torrents", "hinted.bin"),
                                                      os.path.join(seed, "hinted.bin"), shallow=False), True)
    finally:
        if instance:
            instance.kill_if_running()
        swarm.stop()


def killed_after_answers(folder):
    data = os.path.join(folder, "data-kills")
    env = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_TORRENT_LIST_SECONDS="6")
    answered = []
    for number in range(1, 11):
        instance = started(env, data)
        try:
            key = f"{number:040x}"
            answer = instance.ask(url=f"magnet:?xt=urn:btih:{key}&dn=n{number}.bin&x.pe=127.9.0.1:9")
            check(f"round {number}: answered ok", answer.strip(), "ok")
            answered.append(key)
            time.sleep(random.uniform(0.05, 1.0))
            killed(instance)
        finally:
            instance.kill_if_running()
        kept = [row["torrent"]["hash"] for row in stored_rows(data) if row.get("torrent")]
        check(f"round {number}: every answered magnet is a row", sorted(set(answered) - set(kept)), [])


def file_already_there(folder):
    seed = os.path.join(folder, "seed-there")
    key = make_payload(seed, "there.bin", [256 * 1024])
    swarm = Swarm({"seeders": [{"address": "127.31.0.2", "torrent": os.path.join(seed, "there.bin.torrent"),
                                "data": seed}]}, folder)
    data = os.path.join(folder, "data-there")
    mine = os.path.join(data, "dl", "Torrents", "there.bin")
    os.makedirs(os.path.dirname(mine))
    kept = os.urandom(100_000)
    with open(mine, "wb") as file:
        file.write(kept)
    env = dict(QRV_TEST_TORRENT_LOOPBACK="", QRV_OFFSCREEN="1", QRV_TEST_TORRENT_LIST_SECONDS="60")
    instance = None
    try:
        instance = started(env, data)
        peer = swarm.ready["seeders"][0]
        answer = instance.ask(url=f"magnet:?xt=urn:btih:{key}&dn=there.bin&x.pe={peer}")
        check("the magnet is answered ok", answer.strip(), "ok")
        wait_for("its row ends in Error", lambda: (row_of(data, key) or {}).get("status") == "Error", 60)
        error = row_of(data, key).get("error") or ""
        check("the error names the file", mine in error and "already there" in error, True)
        with open(mine, "rb") as file:
            check("the file is byte for byte as it was", file.read() == kept, True)
    finally:
        if instance:
            instance.kill_if_running()
        swarm.stop()


def main():
    with tempfile.TemporaryDirectory() as folder:
        unanswered_magnet(folder)
        hinted_magnet(folder)
        killed_after_answers(folder)
        file_already_there(folder)
    finish()


main()
