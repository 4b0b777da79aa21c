#!/usr/bin/python3
"""torrent-get through a real tracker, outside the loopback test mode, in a
private network namespace: opentracker on 198.51.100.7 and a
python3-libtorrent seeder on 198.51.100.11, in a namespace of its own
across a veth pair (a peer must not share its address with the client),
that announces to it; a magnet
link whose only way to the seeder is its `tr=` downloads byte-exact. A
tracker on 127.0.0.1 (TCP and UDP listeners that count what reaches them)
is never contacted.

  tracker_test.py HARVEL_CLI TORRENT_SWARM_PY   (exits 77 without a namespace)
"""
import hashlib
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

CLI, SWARM = sys.argv[1:3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(SWARM)), "python"))
from network_namespace import in_namespace  # noqa: E402

in_namespace("HARVEL_TRACKER_TEST_IN_NAMESPACE")

from checks import check, finish  # noqa: E402
from tracker_lab import (make_payload, network, start_seeder, start_tracker, stop_processes,  # noqa: E402
                         tracker_magnet, wait_for_seeder)

RUN_LIMIT = 120


class Counted:
    """A TCP and a UDP listener on 127.0.0.1, counting what reaches them."""

    def __init__(self):
        self.tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.tcp.bind(("127.0.0.1", 0))
        self.port = self.tcp.getsockname()[1]
        self.tcp.listen(8)
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.bind(("127.0.0.1", self.port))
        self.reached = 0
        for target in (self.accept, self.receive):
            threading.Thread(target=target, daemon=True).start()

    def accept(self):
        while True:
            connection, _ = self.tcp.accept()
            self.reached += 1
            connection.close()

    def receive(self):
        while True:
            self.udp.recvfrom(2048)
            self.reached += 1


def sha256(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def get(magnet, out, tmp, **extra):
    env = dict(os.environ, TMPDIR=tmp, **extra)
    env.pop("QRV_TEST_TORRENT_LOOPBACK", None)
    return subprocess.run([CLI, "torrent-get", magnet, "-o", out], capture_output=True, text=True,
                          timeout=RUN_LIMIT, env=env)


def main():
    network()
    work = tempfile.mkdtemp(prefix="tracker-test-")
    os.chmod(work, 0o755)
    tracker = swarm = None
    try:
        torrent, info_hash = make_payload(os.path.join(work, "seed"),
                                          (("a.bin", 3_000_000), ("b.bin", 700_000), ("c.bin", 1)))
        tracker = start_tracker(work, info_hash)
        swarm, seeding = start_seeder(work, torrent, os.path.join(work, "seed"))
        check("the seeder seeds", seeding, True)
        check("the tracker lists the seeder", wait_for_seeder(info_hash), True)

        tmp = os.path.join(work, "tmp")
        os.makedirs(tmp)
        out = os.path.join(work, "out")
        magnet = tracker_magnet(info_hash)
        got = get(magnet, out, tmp)
        check("the magnet's tracker led to the seeder", (got.returncode, got.stdout),
              (0, "saved in %s\n" % os.path.join(out, "payload")))
        for name in ("a.bin", "b.bin", "c.bin"):
            check("byte-exact " + name, sha256(os.path.join(out, "payload", name)),
                  sha256(os.path.join(work, "seed", "payload", name)))

        local = Counted()
        for scheme in ("http", "udp"):
            address = "%s://127.0.0.1:%d/announce" % (scheme, local.port)
            refused = "magnet:?xt=urn:btih:%s&tr=%s" % ("7" * 40, urllib.parse.quote(address, safe=""))
            got = get(refused, os.path.join(work, "out-" + scheme), tmp, QRV_TEST_TORRENT_LIST_SECONDS="3")
            check("no file list without a tracker (%s)" % scheme,
                  (got.returncode, "no peer sent the torrent's file list in time" in got.stderr), (1, True))
        time.sleep(0.5)
        check("the tracker on 127.0.0.1 was never contacted", local.reached, 0)
    finally:
        stop_processes(swarm, tracker)
        shutil.rmtree(work, ignore_errors=True)
    finish()


main()
