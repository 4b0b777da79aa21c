"""A loopback swarm for the program's tests: testing/torrent_swarm.py's
payloads and its seeders and leechers, run by Debian's python3-libtorrent
(/usr/bin/python3; the python3 running a test may lack it), and a torrent
row of the program's list file with the .torrent the program keeps for it,
and `TorrentFiles`, a loopback web server's handler of .torrent files."""
import glob
import http.server
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

from checks import check, wait_for

SWARM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "torrent_swarm.py")
SYSTEM_PYTHON = "/usr/bin/python3"


def make_payload(folder, name, sizes, piece=16384, hybrid=False):
    """Seeded random files in FOLDER/NAME and FOLDER/NAME.torrent (v1 and
    v2 when `hybrid`); the v1 info hash."""
    made = subprocess.run([SYSTEM_PYTHON, SWARM, "make", folder, name, ",".join(str(s) for s in sizes), str(piece),
                           *(["hybrid"] if hybrid else [])],
                          capture_output=True, text=True, check=True)
    return made.stdout.strip()


def one_seeder(folder, name, sizes, rate):
    """The payload NAME of `sizes` in FOLDER/seed and a swarm of one
    seeder at 127.10.0.1 sending it at `rate` bytes a second: the seed
    folder, the info hash, the .torrent's path and the swarm."""
    seed = os.path.join(folder, "seed")
    key = make_payload(seed, name, sizes)
    torrent = os.path.join(seed, name + ".torrent")
    swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": torrent, "data": seed, "upload_rate": rate}]},
                  folder)
    return seed, key, torrent, swarm


class Swarm:
    """torrent_swarm.py run on `plan` until every seeder seeds; `ready`
    holds the peers' "address:port"."""

    def __init__(self, plan, folder=None):
        self.folder = tempfile.mkdtemp(prefix="swarm-", dir=folder)
        with open(os.path.join(self.folder, "swarm.json"), "w") as out:
            json.dump(plan, out)
        self.log = open(os.path.join(self.folder, "log"), "w")
        self.process = subprocess.Popen([SYSTEM_PYTHON, SWARM, "run", self.folder],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        ready = os.path.join(self.folder, "ready.json")
        deadline = time.monotonic() + 60
        while not os.path.exists(ready):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the swarm did not start: " + open(self.log.name).read())
            time.sleep(0.05)
        with open(ready) as source:
            self.ready = json.load(source)

    def status(self):
        """The swarm's last status.json (uploaded, downloaded, paused)."""
        with open(os.path.join(self.folder, "status.json")) as source:
            return json.load(source)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def torrent_row(row_id, key, name, folder):
    """A stopped list-file row of the torrent `key` whose file or folder
    `name` lies in `folder`."""
    return {"id": row_id, "url": f"magnet:?xt=urn:btih:{key}&dn={name}", "file_name": name,
            "dest": os.path.join(folder, name), "size": None, "downloaded": 0, "status": "Stopped",
            "category": "Torrents", "description": "", "last_try": None, "error": None, "resumable": None,
            "checksum": None, "added": "Dec 15 09:16:01 2026", "own_limit": None, "video": None,
            "torrent": {"hash": key, "files": None, "folder": folder}, "log": []}


def keep_torrent(data, key, torrent):
    """The .torrent file placed where the program keeps a row's, under its
    data folder."""
    kept = os.path.join(data, "torrents", "files", key + ".torrent")
    os.makedirs(os.path.dirname(kept), exist_ok=True)
    shutil.copyfile(torrent, kept)


def resume_written(data, key):
    """When the program's session last wrote the torrent's resume data; 0 before."""
    saved = glob.glob(os.path.join(data, "torrents", "**", key + ".resume"), recursive=True)
    return max((os.path.getmtime(path) for path in saved), default=0)


def wait_for_kill_point(data, key, downloaded, size, patience=90):
    """Until the torrent `key` of the program on `data` is 40 % in
    (`downloaded()` of `size`) and its resume data was saved since the add's,
    so that a kill there leaves something to resume from."""
    wait_for("the add's resume data", lambda: resume_written(data, key) > 0)
    added = resume_written(data, key)
    wait_for("40 % in and the resume data saved since the add",
             lambda: downloaded() >= 0.4 * size and resume_written(data, key) > added, patience)
    check("not finished at the kill", downloaded() < size, True)


class TorrentFiles(http.server.BaseHTTPRequestHandler):
    """Serves `files` (path: bytes) as .torrent files, 404 for any other
    path, counting each path asked in `asked`."""
    files = {}
    asked = {}

    def do_GET(self):
        TorrentFiles.asked[self.path] = TorrentFiles.asked.get(self.path, 0) + 1
        body = TorrentFiles.files.get(self.path)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/x-bittorrent")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass
