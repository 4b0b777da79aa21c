#!/usr/bin/python3
"""Torrents reaching a running `harvel --headless` against a loopback swarm
of python3-libtorrent seeders and a DHT node (testing/torrent_swarm.py),
each on its own 127.N.0.1: a magnet link from the channel, a .torrent file
handed over by `harvel -d`, and a .torrent's web address become rows in
Torrents that download byte-exact; the row of an address whose answer is
too large for a .torrent ends in Error saying so.

  headless_torrents_test.py HARVEL
"""
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

from checks import check, environment, finish, wait_for
from harvel_instance import Instance, log_text
from swarm_run import Swarm, TorrentFiles, make_payload

HARVEL = sys.argv[1]
RUN_LIMIT = 120


def sha256(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def rows(instance):
    return json.loads(instance.ask(query="list"))["downloads"]


def row_named(instance, name):
    found = [row for row in rows(instance) if row["file"] == name]
    return found[0] if found else None


def logged_lines(data, name):
    with open(os.path.join(data, "downloads.json")) as file:
        listed = json.load(file)
    for row in listed.get("downloads", listed if isinstance(listed, list) else []):
        if row.get("file_name", row.get("file")) == name:
            return [entry.get("text", "") for entry in row.get("log", [])]
    return []


def main():
    work = tempfile.mkdtemp(prefix="headless-torrents-")
    seeds = os.path.join(work, "seeds")
    os.makedirs(seeds)
    keys = {name: make_payload(seeds, name, [size], 65536)
            for name, size in (("magnet.bin", 3_000_000), ("file.bin", 1_000_000), ("web.bin", 700_000))}
    swarm = Swarm({
        "nodes": ["127.1.0.1"],
        "seeders": [{"address": "127.%d.0.1" % (20 + number), "torrent": os.path.join(seeds, name + ".torrent"),
                     "data": seeds, "dht": True} for number, name in enumerate(keys)]}, work)
    node = swarm.ready["nodes"][0]
    seeders = ",".join(swarm.ready["seeders"])

    for name in ("web.bin",):
        with open(os.path.join(seeds, name + ".torrent"), "rb") as source:
            TorrentFiles.files["/" + name + ".torrent"] = source.read()
    TorrentFiles.files["/huge.torrent"] = b"d" + b"0" * (11 * 1024 * 1024) + b"e"
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), TorrentFiles)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]

    data = os.path.join(work, "data")
    extra = dict(QRV_TEST_TORRENT_LOOPBACK=node, QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=seeders,
                 QRV_DATA_DIR=data)
    instance = Instance(HARVEL, data, **extra)
    try:
        check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
        magnet = "magnet:?xt=urn:btih:" + keys["magnet.bin"]
        answer = instance.ask(url=magnet)
        check("a magnet from the channel is taken", answer.startswith("ok") or "pending" in answer, True)
        done = subprocess.run([HARVEL, "-d", os.path.join(seeds, "file.bin.torrent")], env=environment(data, **extra),
                              capture_output=True, text=True, timeout=RUN_LIMIT)
        check("harvel -d of a .torrent file", (done.returncode, done.stderr), (0, ""))
        instance.ask(url=f"http://127.0.0.1:{port}/web.bin.torrent")
        instance.ask(url=f"http://127.0.0.1:{port}/huge.torrent")

        downloads = os.path.join(data, "dl", "Torrents")
        for name in keys:
            finished = wait_for(f"{name} downloaded", lambda name=name: (row_named(instance, name) or {}).get(
                "status") == "Complete", RUN_LIMIT)
            row = row_named(instance, name)
            if not finished or row is None:
                continue
            check(f"{name}: its category", row["category"], "Torrents")
            check(f"{name}: its address", row["url"].split("&")[0], "magnet:?xt=urn:btih:" + keys[name])
            check(f"{name}: byte-exact", sha256(os.path.join(downloads, name)), sha256(os.path.join(seeds, name)))
        check("the .torrent's address was fetched once", TorrentFiles.asked.get("/web.bin.torrent"), 1)
        check("the rows: one per torrent, and the huge answer's", sorted(row["file"] for row in rows(instance)),
              sorted([*keys, "huge.torrent"]))
        huge = [row for row in rows(instance) if row["file"] == "huge.torrent"]
        check("the huge answer's row ends in Error saying why",
              [(row["status"], "larger than a .torrent file can be" in (row.get("error") or "")) for row in huge],
              [("Error", True)])
        instance.ask(url=magnet)
        wait_for("the second magnet is noted as listed",
                 lambda: "magnet.bin: this torrent is in the list already" in log_text(data) or
                 keys["magnet.bin"] + ": this torrent is in the list already" in log_text(data))
        check("the same magnet again adds nothing", len(rows(instance)), len(keys) + 1)
    finally:
        instance.ask(exit=True)
        instance.end()
        server.shutdown()
        swarm.stop()
        shutil.rmtree(work, ignore_errors=True)
    finish()


if __name__ == "__main__":
    main()
