"""`harvel-cli` told to stop by SIGTERM in the middle of its long
commands' background work, ROUNDS times each: `torrent-get` while the
files it is told to use are checked, and `video-get` while yt-dlp looks
up a page that a loopback server never answers. Each run ends as stopped
(torrent-get by that signal, 128 + SIGTERM; video-get as cancelled), with the torrent's file as it was, no
session folder, no part file and no yt-dlp left behind, and, built with
the sanitizers, no report on standard error.

Usage: console_stop_mid_work_test.py HARVEL_CLI_PROGRAM [ROUNDS]"""
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import mid_work
from checks import check, environment, finish, wait_for

HARVEL_CLI = sys.argv[1]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
# torrent-get ends by the signal that stopped it; video-get as a command
# that was cancelled.
TORRENT_STOPPED = 128 + signal.SIGTERM
VIDEO_STOPPED = 1


def digest(path):
    hashed = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            hashed.update(block)
    return hashed.hexdigest()


def started(data, temp, *words):
    os.makedirs(temp, exist_ok=True)
    return subprocess.Popen([HARVEL_CLI, *words], env=environment(data, TMPDIR=temp), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def stopped_cleanly(what, child, expected):
    child.send_signal(signal.SIGTERM)
    try:
        _, err = child.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        child.kill()
        child.communicate()
        check(f"{what}: the command ends", "still running after 120 s", "ended")
        return False
    print(f"{what}: ended with {child.returncode}")
    check(f"{what}: exit code", child.returncode, expected)
    return not mid_work.sanitizer_report(what, err) and child.returncode == expected


def session_folders(temp):
    return [name for name in os.listdir(temp) if name.startswith(".tmp")]


def torrent_get_during_its_check(folder):
    key, seed = mid_work.checked_torrent(folder)
    del key
    payload = os.path.join(seed, "checked.bin")
    before = digest(payload)
    for round_number in range(ROUNDS):
        what = f"torrent-get {round_number}"
        data = os.path.join(folder, f"torrent-data-{round_number}")
        temp = os.path.join(folder, f"torrent-temp-{round_number}")
        child = started(data, temp, "--json", "torrent-get", payload + ".torrent", "-o", seed, "--use-existing")
        try:
            if not wait_for(f"{what}: the session is under way", lambda: session_folders(temp)):
                return
            time.sleep((round_number % 5) * 0.05)
            if not stopped_cleanly(what, child, TORRENT_STOPPED):
                return
            check(f"{what}: no session folder is left", session_folders(temp), [])
            check(f"{what}: the file keeps its size", os.path.getsize(payload), mid_work.TORRENT_SIZE)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
    check("the checked file is as it was", digest(payload), before)


def ytdlp_children(marker):
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                if marker.encode() in file.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


def video_get_during_its_look_up(folder):
    if shutil.which("yt-dlp") is None:
        print("no yt-dlp: the look-up's rounds are skipped")
        return
    server = mid_work.SilentServer()
    try:
        for round_number in range(ROUNDS):
            what = f"video-get {round_number}"
            data = os.path.join(folder, f"video-data-{round_number}")
            out = os.path.join(folder, f"video-out-{round_number}")
            os.makedirs(out)
            page = server.url(f"/console-watch/{round_number}")
            before = server.taken()
            child = started(data, os.path.join(folder, f"video-temp-{round_number}"), "video-get", page, "-o", out)
            try:
                if not wait_for(f"{what}: yt-dlp asks for the page", lambda: server.taken() > before, 60):
                    return
                if not stopped_cleanly(what, child, VIDEO_STOPPED):
                    return
                check(f"{what}: no yt-dlp is left", ytdlp_children(page), [])
                check(f"{what}: nothing is written", os.listdir(out), [])
            finally:
                if child.poll() is None:
                    child.kill()
                    child.wait()
    finally:
        server.stop()


def main():
    with tempfile.TemporaryDirectory() as folder:
        torrent_get_during_its_check(folder)
        video_get_during_its_look_up(folder)
    finish()


main()
