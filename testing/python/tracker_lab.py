"""A real tracker road inside a test's own network namespace (see
network_namespace.py): opentracker on 198.51.100.7 at one end of a veth
pair, and a python3-libtorrent seeder (testing/torrent_swarm.py) on
198.51.100.11 in a namespace of its own at the other end (a peer must not
share its address with the client), announcing to it. `TrackerSwarm` sets
up the whole road for a test of the program's own: the network, a payload,
the tracker and the seeder, and checks what the program saved against it."""
import filecmp
import glob
import json
import os
import subprocess
import time
import urllib.parse
import urllib.request

import libtorrent as lt

from checks import check
from network_namespace import ip

TRACKER = "198.51.100.7"
SEEDER = "198.51.100.11"
ANNOUNCE = "http://%s:6969/announce" % TRACKER
SWARM = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "torrent_swarm.py")


def network():
    """The client's side: the tracker's address on one end of a veth pair,
    whose other end the seeder's namespace takes."""
    ip("link", "set", "lo", "up")
    ip("link", "add", "trk0", "type", "veth", "peer", "name", "trk1")
    ip("addr", "add", TRACKER + "/24", "dev", "trk0")
    ip("link", "set", "trk0", "up")


def make_payload(folder, files):
    """The files (name, size) of random bytes under folder/payload, with the
    tracker in their torrent; its path and info hash."""
    payload = os.path.join(folder, "payload")
    os.makedirs(payload)
    for name, size in files:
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


def start_tracker(work, info_hash):
    """opentracker on the tracker's address; Debian's serves only the
    torrents of its white list."""
    whitelist = os.path.join(work, "whitelist")
    with open(whitelist, "w") as out:
        out.write(info_hash + "\n")
    log = open(os.path.join(work, "tracker.log"), "w")
    return subprocess.Popen(["opentracker", "-i", TRACKER, "-p", "6969", "-P", "6969", "-w", whitelist],
                            stdout=log, stderr=subprocess.STDOUT, cwd=work)


def start_seeder(work, torrent, data, upload_rate=0):
    """The seeder in a namespace of its own on trk1, once it seeds (none
    when it does not within a minute)."""
    folder = os.path.join(work, "swarm")
    os.makedirs(folder)
    with open(os.path.join(folder, "swarm.json"), "w") as out:
        json.dump({"nodes": [], "seeders": [{"address": SEEDER, "torrent": torrent, "data": data,
                                             "upload_rate": upload_rate}]}, out)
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


def tracker_magnet(info_hash, name="payload"):
    """A magnet link whose only way to the seeder is its `tr=`."""
    return "magnet:?xt=urn:btih:%s&dn=%s&tr=%s" % (info_hash, name, urllib.parse.quote(ANNOUNCE, safe=""))


def stop_processes(*processes):
    """The seeder's and the tracker's end, those that were started."""
    for process in processes:
        if process is not None:
            process.terminate()
            process.wait(30)


class TrackerSwarm:
    """The road in the test's namespace (network() included): a payload of
    `files` ((name, size) pairs) under WORK/seed, opentracker serving its
    torrent and the seeder seeding it at `upload_rate` bytes a second (0:
    no limit), each checked ready; `magnet` is the `tr=`-only link to it,
    `stop` ends the tracker and the seeder."""

    def __init__(self, work, files, upload_rate=0):
        network()
        self.seed = os.path.join(work, "seed")
        self.torrent, self.key = make_payload(self.seed, files)
        self.tracker = start_tracker(work, self.key)
        try:
            self.swarm, seeding = start_seeder(work, self.torrent, self.seed, upload_rate)
        except BaseException:
            stop_processes(self.tracker)
            raise
        check("the seeder seeds", seeding, True)
        check("the tracker lists the seeder", wait_for_seeder(self.key), True)
        self.magnet = tracker_magnet(self.key)

    def check_saved(self, folder, name):
        """The payload's file `name` saved once under `folder`, byte for byte."""
        saved = glob.glob(os.path.join(folder, "**", name), recursive=True)
        check("the file is saved once", len(saved), 1)
        check("the file is the seeder's", bool(saved) and filecmp.cmp(
            saved[0], os.path.join(self.seed, "payload", name), shallow=False), True)

    def stop(self):
        stop_processes(self.swarm, self.tracker)
