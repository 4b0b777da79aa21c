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
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

CLI, SWARM = sys.argv[1:3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(SWARM)), "python"))
from network_namespace import in_namespace, ip  # noqa: E402

in_namespace("HARVEL_TRACKER_TEST_IN_NAMESPACE")

from checks import check, finish  # noqa: E402

import libtorrent as lt  # noqa: E402

TRACKER = "198.51.100.7"
SEEDER = "198.51.100.11"
ANNOUNCE = "http://%s:6969/announce" % TRACKER
RUN_LIMIT = 120


def network():
    """The client's side: the tracker's address on one end of a veth pair,
    whose other end the seeder's namespace takes."""
    ip("link", "set", "lo", "up")
    ip("link", "add", "trk0", "type", "veth", "peer", "name", "trk1")
    ip("addr", "add", TRACKER + "/24", "dev", "trk0")
    ip("link", "set", "trk0", "up")


def start_seeder(folder):
    """torrent_swarm.py in a namespace of its own on trk1, until it seeds."""
    setup = ("while ! ip link show trk1 >/dev/null 2>&1; do sleep 0.05; done; ip link set lo up; "
             "ip link set trk1 up; ip addr add %s/24 dev trk1; exec /usr/bin/python3 %s run %s"
             % (SEEDER, SWARM, folder))
    unshare = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-Urn"]
    swarm = subprocess.Popen(unshare + ["sh", "-c", setup], stdout=subprocess.DEVNULL)
    time.sleep(0.2)
    ip("link", "set", "trk1", "netns", str(swarm.pid))
    deadline = time.monotonic() + 60
    while not os.path.exists(os.path.join(folder, "ready.json")):
        if swarm.poll() is not None or time.monotonic() > deadline:
            return swarm, False
        time.sleep(0.1)
    return swarm, True


def make_payload(folder):
    """Three files of random bytes with the tracker in the torrent; its path
    and info hash."""
    payload = os.path.join(folder, "payload")
    os.makedirs(payload)
    for name, size in (("a.bin", 3_000_000), ("b.bin", 700_000), ("c.bin", 1)):
        with open(os.path.join(payload, name), "wb") as out:
            out.write(os.urandom(size))
    storage = lt.file_storage()
    lt.add_files(storage, payload)
    made = lt.create_torrent(storage, 256 * 1024, flags=lt.create_torrent.v1_only)
    made.add_tracker(ANNOUNCE)
    lt.set_piece_hashes(made, folder)
    torrent = os.path.join(folder, "payload.torrent")
    with open(torrent, "wb") as out:
        out.write(lt.bencode(made.generate()))
    return torrent, str(lt.torrent_info(torrent).info_hashes().v1)


def wait_for_seeder(info_hash):
    """Until the tracker lists the seeder, so that the first announce finds it."""
    quoted = urllib.parse.quote(bytes.fromhex(info_hash), safe="")
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        try:
            with urllib.request.urlopen("http://%s:6969/scrape?info_hash=%s" % (TRACKER, quoted), timeout=5) as answer:
                if b"8:completei1e" in answer.read():
                    return True
        except OSError:
            pass
        time.sleep(0.2)
    return False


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
        torrent, info_hash = make_payload(os.path.join(work, "seed"))
        # Debian's opentracker serves only the torrents of its white list.
        whitelist = os.path.join(work, "whitelist")
        with open(whitelist, "w") as out:
            out.write(info_hash + "\n")
        tracker_log = open(os.path.join(work, "tracker.log"), "w")
        tracker = subprocess.Popen(["opentracker", "-i", TRACKER, "-p", "6969", "-P", "6969", "-w", whitelist],
                                   stdout=tracker_log, stderr=subprocess.STDOUT, cwd=work)
        folder = os.path.join(work, "swarm")
        os.makedirs(folder)
        with open(os.path.join(folder, "swarm.json"), "w") as out:
            json.dump({"nodes": [], "seeders": [{"address": SEEDER, "torrent": torrent,
                                                 "data": os.path.join(work, "seed")}]}, out)
        swarm, seeding = start_seeder(folder)
        check("the seeder seeds", seeding, True)
        check("the tracker lists the seeder", wait_for_seeder(info_hash), True)

        tmp = os.path.join(work, "tmp")
        os.makedirs(tmp)
        out = os.path.join(work, "out")
        magnet = "magnet:?xt=urn:btih:%s&dn=payload&tr=%s" % (info_hash, urllib.parse.quote(ANNOUNCE, safe=""))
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
        for process in (swarm, tracker):
            if process is not None:
                process.terminate()
                process.wait(30)
        shutil.rmtree(work, ignore_errors=True)
    finish()


main()
