"""`harvel --headless` ended by SIGTERM in the middle of its background
work, ROUNDS times each: a torrent whose files are all on disk being
checked, a feed fetch that a loopback server never answers, and a video
row's yt-dlp look-up of a page that server never answers. Each run must
end with 0, its list saved, and, built with the sanitizers, with no report
on standard error: no thread still at work may touch what the exit has
already destroyed.

Usage: stop_mid_work_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM [ROUNDS]"""
import json
import os
import shutil
import signal
import socket
import sys
import tempfile
import threading
import time

from checks import check, fail, finish, wait_for
from harvel_instance import Instance, prepared_list, run_cli
from swarm_run import keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
# Enough to hash that a stop at any of the delays below lands in the check.
TORRENT_SIZE = 192 * 1024 * 1024
SANITIZER_WORDS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                   "ThreadSanitizer")


class SilentServer:
    """A loopback server that reads what it is sent and never answers,
    counting the connections it took."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.connections = 0
        self.held = []
        self.lock = threading.Lock()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections += 1
                self.held.append(peer)

    def taken(self):
        with self.lock:
            return self.connections

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def stop(self):
        self.listener.close()
        with self.lock:
            for peer in self.held:
                peer.close()


def ended_cleanly(what, instance):
    code, _, err = instance.end(signal.SIGTERM)
    reports = [line for line in err.splitlines() if any(word in line for word in SANITIZER_WORDS)]
    print(f"{what}: ended with {code}, {len(reports)} sanitizer lines")
    check(f"{what}: exit code", code, 0)
    check(f"{what}: no sanitizer report", reports, [])
    if reports:
        print(err[-6000:])
    return code == 0 and not reports


def started_by_cli(instance, data):
    """Row 1 started by `harvel-cli start`, with the channel's API on."""
    check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
    return run_cli(HARVEL_CLI, data, "start", "1")


def listed(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def during_a_torrent_check(folder):
    seed = os.path.join(folder, "seed")
    key = make_payload(seed, "checked.bin", [TORRENT_SIZE], piece=256 * 1024)
    prepared = os.path.join(folder, "torrent-data")
    code = prepared_list(HARVEL, prepared, lambda rows: rows.update(
        items=[torrent_row(1, key, "checked.bin", seed)], next_id=2))
    check("the torrent list is made", code, 0)
    keep_torrent(prepared, key, os.path.join(seed, "checked.bin.torrent"))
    for round_number in range(ROUNDS):
        # A copy without the session's state: every start checks the file again.
        data = os.path.join(folder, f"torrent-{round_number}")
        shutil.copytree(prepared, data)
        instance = Instance(HARVEL, data, QRV_OFFSCREEN="1")
        try:
            started = started_by_cli(instance, data)
            check(f"torrent {round_number}: start", started.returncode, 0)
            time.sleep((round_number % 5) * 0.05)
            if not ended_cleanly(f"torrent {round_number}", instance):
                return
            check(f"torrent {round_number}: the row is kept", [row["id"] for row in listed(data)], [1])
        finally:
            instance.kill_if_running()
            shutil.rmtree(data, ignore_errors=True)


def during_a_feed_fetch(folder):
    server = SilentServer()
    try:
        for round_number in range(ROUNDS):
            data = os.path.join(folder, f"feed-{round_number}")
            os.makedirs(data, mode=0o700)
            with open(os.path.join(data, "rss.json"), "w") as file:
                json.dump({"feeds": [{"id": 1, "url": server.url(f"/feed-{round_number}.xml")}], "rules": [],
                           "minutes": 5, "next_id": 2}, file)
            before = server.taken()
            instance = Instance(HARVEL, data, QRV_OFFSCREEN="1", QRV_FEED_MINUTE_SECONDS="1")
            try:
                if not wait_for(f"feed {round_number}: the fetch is under way", lambda: server.taken() > before, 30):
                    return
                if not ended_cleanly(f"feed {round_number}", instance):
                    return
            finally:
                instance.kill_if_running()
    finally:
        server.stop()


def video_row(page, folder):
    return {"id": 1, "url": page, "file_name": "clip.mp4", "dest": os.path.join(folder, "clip.mp4"),
            "size": None, "downloaded": 0, "status": "Stopped", "category": "Video", "description": "",
            "last_try": None, "error": None, "resumable": None, "checksum": None,
            "added": "Dec 31 09:16:01 2026", "own_limit": None, "video": {"selector": "b"},
            "torrent": None, "log": []}


def during_a_ytdlp_look_up(folder):
    if shutil.which("yt-dlp") is None:
        print("no yt-dlp: the look-up's rounds are skipped")
        return
    server = SilentServer()
    try:
        for round_number in range(ROUNDS):
            data = os.path.join(folder, f"video-{round_number}")
            got = os.path.join(folder, f"video-got-{round_number}")
            page = server.url(f"/watch/{round_number}")
            code = prepared_list(HARVEL, data, lambda rows: rows.update(items=[video_row(page, got)], next_id=2))
            check(f"video {round_number}: the list is made", code, 0)
            before = server.taken()
            instance = Instance(HARVEL, data, QRV_OFFSCREEN="1")
            try:
                started = started_by_cli(instance, data)
                check(f"video {round_number}: start", started.returncode, 0)
                if not wait_for(f"video {round_number}: yt-dlp asks for the page", lambda: server.taken() > before,
                                60):
                    return
                if not ended_cleanly(f"video {round_number}", instance):
                    return
            finally:
                instance.kill_if_running()
    finally:
        server.stop()


def main():
    with tempfile.TemporaryDirectory() as folder:
        for test in (during_a_torrent_check, during_a_feed_fetch, during_a_ytdlp_look_up):
            test(folder)
    finish()


main()
