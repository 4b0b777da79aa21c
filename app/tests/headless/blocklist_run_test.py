"""The peer blocklist that Torrent settings name, kept by `harvel
--headless` from nginx: a gzip P2P list kept in text form with its counts
logged, an eMule DAT list at a changed address fetched although the kept
list is new, an HTML page that never replaces the kept list and is not
asked for again within the hour, a list fetched again once it is a week
old, and a download killed in its middle that resumes with a Range and
completes. Nothing of `blocklist.download` stays after any end.

Usage: blocklist_run_test.py HARVEL_PROGRAM"""
import glob
import gzip
import json
import os
import signal
import sys
import tempfile
import time

from checks import check, finish, wait_for
from data_folder import set_settings
from harvel_instance import Instance, prepared_list, log_text
from proxies import Nginx

HARVEL = sys.argv[1]

P2P = "".join(f"Net {i}: with a colon:10.{i // 256}.{i % 256}.0-10.{i // 256}.{i % 256}.255\n" for i in range(300))
DAT = ("# eMule\n001.002.003.000 - 001.002.003.255 , 000 , Blocked\n"
       "004.000.000.000 - 004.000.000.255 , 200 , Allowed\n"
       "2001:db8:: - 2001:db8::ffff , 100 , Six\n")
BIG = 96000
PAGE = "<!DOCTYPE html>\n<html><head><title>Lists</title></head><body>moved</body></html>\n"


def download_files(torrents):
    return glob.glob(os.path.join(torrents, "blocklist.download*"))


def recorded(torrents):
    """The bytes the download's resume record (the JSON file beside it)
    holds as done; the engine first records progress after 1 MiB."""
    for path in download_files(torrents):
        if path.endswith(".json"):
            try:
                with open(path) as file:
                    return sum(segment["cursor"] - segment["start"] for segment in json.load(file)["segments"])
            except (OSError, ValueError, KeyError):
                return 0
    return 0


def read(path):
    with open(path, "rb") as file:
        return file.read()


def ticks_pass(instance, seconds=5):
    """The tick asks every 2 s: an instance alive after `seconds` has asked
    at least twice. What must not happen has no event to wait on."""
    time.sleep(seconds)
    check("the instance still runs", instance.process.poll(), None)


def main():
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, "www")
        os.makedirs(root)
        with open(os.path.join(root, "level1.p2p.gz"), "wb") as file:
            file.write(gzip.compress(("# comment\r\nnot a range\r\n" + P2P).encode()))
        with open(os.path.join(root, "emule.dat"), "w") as file:
            file.write(DAT)
        with open(os.path.join(root, "lists.html"), "w") as file:
            file.write(PAGE)
        # Big enough to stop in its middle at 64 KiB/s a connection, past the
        # engine's first record of progress (1 MiB).
        with open(os.path.join(root, "big.p2p"), "w") as file:
            file.write("".join(f"big {i}:11.{i // 65536}.{(i // 256) % 256}.{i % 256}-11.{i // 65536}.{(i // 256) % 256}."
                               f"{i % 256}\n" for i in range(BIG)))
        server = Nginx(os.path.join(folder, "nginx"), root)
        slow = Nginx(os.path.join(folder, "slow"), root, limit_rate=64 * 1024)
        data = os.path.join(folder, "data")
        torrents = os.path.join(data, "torrents")
        p2p = os.path.join(torrents, "blocklist.p2p")
        source = os.path.join(torrents, "blocklist.source")
        try:
            gz = f"{server.url}/level1.p2p.gz"
            check("the first run makes the list", prepared_list(
                HARVEL, data, lambda listed: listed["settings"].update(torrent_blocklist=gz)), 0)
            instance = Instance(HARVEL, data)
            wait_for("the gzip list's counts are logged", lambda: "blocklist: 300 ranges (1 lines skipped)" in log_text(data))
            text = read(p2p).decode()
            check("the gzip list is kept as text", text.splitlines()[:2], ["qrv:10.0.0.0-10.0.0.255", "qrv:10.0.1.0-10.0.1.255"])
            check("every range is kept", len(text.splitlines()), 300)
            check("its source is kept", read(source).decode(), gz)
            check("nothing of the gzip download stays", download_files(torrents), [])
            instance.end(signal.SIGTERM)

            dat = f"{server.url}/emule.dat"
            set_settings(data, torrent_blocklist=dat)
            instance = Instance(HARVEL, data)
            wait_for("the changed address is fetched although the list is new", lambda: server.requested("/emule.dat") == 1)
            wait_for("the DAT list's counts are logged", lambda: "blocklist: 2 ranges (1 lines skipped)" in log_text(data))
            check("the DAT list is kept", read(p2p).decode(), "qrv:1.2.3.0-1.2.3.255\nqrv:2001:db8::-2001:db8::ffff\n")
            asked = server.requested("/emule.dat")
            ticks_pass(instance)
            check("a fresh list is not fetched again", server.requested("/emule.dat"), asked)
            os.utime(p2p, (time.time() - 8 * 86400, time.time() - 8 * 86400))
            wait_for("a week-old list is fetched again", lambda: server.requested("/emule.dat") > asked)
            instance.end(signal.SIGTERM)

            kept_list, kept_source = read(p2p), read(source)
            page = f"{server.url}/lists.html"
            set_settings(data, torrent_blocklist=page)
            instance = Instance(HARVEL, data)
            wait_for("the page is refused", lambda: f"blocklist: {page} is not a list Harvel can read" in log_text(data))
            asked = server.requested("/lists.html")
            ticks_pass(instance)
            check("a refused list is not fetched again within the hour", server.requested("/lists.html"), asked)
            check("the kept list keeps its bytes", read(p2p), kept_list)
            check("its source keeps its bytes", read(source), kept_source)
            check("nothing of the refused download stays", download_files(torrents), [])
            instance.end(signal.SIGTERM)

            big = f"{slow.url}/big.p2p"
            set_settings(data, torrent_blocklist=big)
            instance = Instance(HARVEL, data)
            wait_for("the sidecar records part of the slow list", lambda: recorded(torrents) >= 1024 * 1024)
            instance.process.send_signal(signal.SIGKILL)
            instance.process.wait(timeout=30)
            check("the killed download left its files", bool(download_files(torrents)), True)
            restarted = time.time()
            instance = Instance(HARVEL, data)
            wait_for("the resumed list's counts are logged", lambda: f"blocklist: {BIG} ranges (0 lines skipped)" in log_text(data),
                     seconds=120)
            # The engine asks in several segments: after the restart each
            # asks for a range, and together they send less than the list.
            resumed = [asked for asked in slow.requests("/big.p2p") if asked["started"] >= restarted]
            check("the restart asked again", bool(resumed), True)
            check("every request after the restart names a range",
                  [asked["range"] for asked in resumed if not asked["range"].startswith("bytes=")], [])
            check("the restart did not fetch the list again from its start",
                  sum(asked["sent"] for asked in resumed) < os.path.getsize(os.path.join(root, "big.p2p")), True)
            check("the resumed list is whole", len(read(p2p).decode().splitlines()), BIG)
            check("nothing of the resumed download stays", download_files(torrents), [])
            instance.end(signal.SIGTERM)
        finally:
            server.stop()
            slow.stop()
    finish()


main()
