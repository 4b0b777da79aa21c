#!/usr/bin/python3
"""torrent-get onto a disk that fills up in the torrent's middle: a
python3-libtorrent seeder on 127.10.0.1 (loopback test mode) sends a
4,000,000-byte file to a tmpfs of 3 MiB; the command fails with exit 1
and names the disk, where the engine itself would go on sharing what it
has, downloading nothing, forever.

  torrent_full_disk_test.py HARVEL_CLI TORRENT_SWARM_PY  (exits 77 without a mount namespace)
"""
import json
import os
import subprocess
import sys
import tempfile
import time

CLI, SWARM = sys.argv[1:3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(SWARM)), "python"))
from checks import check, finish  # noqa: E402
from full_disk import run_on_tmpfs  # noqa: E402

RUN_LIMIT = 120


def start_swarm(work):
    subprocess.run(["/usr/bin/python3", SWARM, "make", work, "big.bin", "4000000", "262144"], check=True,
                   capture_output=True)
    folder = os.path.join(work, "swarm")
    os.makedirs(folder)
    with open(os.path.join(folder, "swarm.json"), "w") as out:
        json.dump({"nodes": [], "seeders": [{"address": "127.10.0.1", "torrent": os.path.join(work, "big.bin.torrent"),
                                             "data": work}]}, out)
    swarm = subprocess.Popen(["/usr/bin/python3", SWARM, "run", folder], stdout=subprocess.DEVNULL)
    ready = os.path.join(folder, "ready.json")
    deadline = time.monotonic() + 60
    while not os.path.exists(ready) and swarm.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    with open(ready) as source:
        return swarm, json.load(source)["seeders"][0]


def main(disk):
    work = tempfile.mkdtemp(prefix="torrent-full-disk-")
    swarm, seeder = start_swarm(work)
    try:
        torrent = os.path.join(work, "big.bin.torrent")
        tmp = os.path.join(work, "tmp")
        os.makedirs(tmp)
        env = dict(os.environ, TMPDIR=tmp, QRV_TEST_TORRENT_LOOPBACK="", QRV_TEST_LAB_PEERS=seeder)
        info = subprocess.run([CLI, "--json", "torrent-info", torrent], capture_output=True, text=True, env=env)
        info_hash = json.loads(info.stdout)["info_hash"]
        magnet = "magnet:?xt=urn:btih:%s&x.pe=%s" % (info_hash, seeder)
        out = os.path.join(disk, "out")
        started = time.monotonic()
        got = subprocess.run([CLI, "torrent-get", magnet, "-o", out], capture_output=True, text=True,
                             timeout=RUN_LIMIT, env=env)
        check("a full disk fails the command", got.returncode, 1)
        check("the failure names the disk",
              "Error: the disk of %s is full: %s could not be written" % (out, os.path.join(out, "big.bin"))
              in got.stderr, True)
        check("the progress line was ended first", "      \nError: " in got.stderr, True)
        check("it ends soon after the disk filled", time.monotonic() - started < 60, True)
        check("no session folder left", os.listdir(tmp), [])
        print(got.stderr)
    finally:
        swarm.terminate()
        swarm.wait(30)


run_on_tmpfs(main, os.path.abspath(__file__), CLI, SWARM, size="3m")
finish()
