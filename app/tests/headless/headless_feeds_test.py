"""The built `harvel` without a window and its feed file: a damaged
rss.json is set aside byte for byte and the program runs on; a followed
feed served by nginx is fetched once an interval, its first fetch adds
nothing, a later article that a rule takes becomes a torrent row in the
Torrents folder that downloads from a loopback seeder (its .torrent served
by nginx too), logged in rss.json, and a feed's file: link is never opened.

Usage: headless_feeds_test.py HARVEL_PROGRAM"""
import filecmp
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile

import harvel_instance
from checks import check, environment, finish, wait_for
from proxies import Nginx
from swarm_run import Swarm, make_payload

HARVEL = sys.argv[1]
# With QRV_OFFSCREEN=1 a minute lasts this many seconds: the 5-minute
# interval is 5 s.
MINUTE = "1"
FIRST_LINE = "The remote control is off (QRV_REMOTE=off).\n"


def feed(items):
    text = '<?xml version="1.0"?><rss version="2.0"><channel><title>Shows</title>'
    for title, link in items:
        text += (f"<item><title>{title}</title><guid>{title}</guid>"
                 f'<enclosure type="application/x-bittorrent" url="{link}"/></item>')
    return text + "</channel></rss>"


def serve(root, text):
    # Replaced whole, so that nginx never serves half of it.
    path = os.path.join(root, "shows.xml")
    with open(path + ".new", "w") as file:
        file.write(text)
    os.replace(path + ".new", path)


def store(data):
    with open(os.path.join(data, "rss.json")) as file:
        return json.load(file)


def fetches(server):
    return server.requested("/shows.xml")


def a_damaged_file_is_set_aside(folder):
    data = os.path.join(folder, "damaged")
    os.makedirs(data, mode=0o700)
    damaged = b'{"feeds": [{"id": 1}], "minutes": 30}'
    with open(os.path.join(data, "rss.json"), "wb") as file:
        file.write(damaged)
    instance = harvel_instance.Instance(HARVEL, data)
    check("a damaged file: the program runs", instance.first_line, FIRST_LINE)
    check("a damaged file: it answers", instance.ask(query="list").startswith("{"), True)
    code, _, _ = instance.end(signal.SIGTERM)
    check("a damaged file: exit code", code, 0)
    aside = [name for name in os.listdir(data) if name.startswith("rss.json.bad-")]
    check("a damaged file: set aside once", len(aside), 1)
    with open(os.path.join(data, aside[0]), "rb") as file:
        check("a damaged file: set aside byte for byte", file.read(), damaged)
    # Nothing of the user's was in it yet: no empty store took its place.
    check("a damaged file: no rss.json is left", os.path.exists(os.path.join(data, "rss.json")), False)


def write_store(data, url):
    os.makedirs(data, mode=0o700)
    with open(os.path.join(data, "rss.json"), "w") as file:
        json.dump({"feeds": [{"id": 1, "url": url}],
                   "rules": [{"id": 2, "name": "shows", "enabled": True, "must": "show"}],
                   "minutes": 5, "next_id": 3}, file)


def listed_rows(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def a_feed_is_followed(folder):
    root = os.path.join(folder, "site")
    os.makedirs(root)
    seed = os.path.join(folder, "seed")
    key = make_payload(seed, "Show.S01E02.bin", [1_500_000])
    shutil.copyfile(os.path.join(seed, "Show.S01E02.bin.torrent"), os.path.join(root, "show.torrent"))
    swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": os.path.join(seed, "Show.S01E02.bin.torrent"),
                                "data": seed}]}, folder)
    serve(root, feed([("Show S01E01", "http://127.0.0.1:9/1.torrent")]))
    server = Nginx(os.path.join(folder, "nginx"), root)
    data = os.path.join(folder, "followed")
    write_store(data, server.url + "/shows.xml")
    instance = harvel_instance.Instance(HARVEL, data, QRV_OFFSCREEN="1", QRV_FEED_MINUTE_SECONDS=MINUTE,
                                        QRV_TEST_TORRENT_LOOPBACK="", QRV_TEST_LAB_PEERS=swarm.ready["seeders"][0])
    try:
        wait_for("the first fetch", lambda: store(data)["feeds"][0]["good"])
        check("the first fetch adds nothing", store(data)["log"], [])
        check("the file is the user's own", stat.S_IMODE(os.stat(os.path.join(data, "rss.json")).st_mode), 0o600)
        first = store(data)["feeds"][0]["fetched"]
        serve(root, feed([("Show S01E02", server.url + "/show.torrent"),
                          ("Show S01E01", "http://127.0.0.1:9/1.torrent")]))
        wait_for("the next interval's fetch", lambda: store(data)["log"] != [], seconds=30)
        entries = store(data)["log"]
        check("one line for the new article", len(entries), 1)
        check("its text", entries[-1][1], "\u2068Show S01E02\u2069: added by shows")
        check("the second fetch came an interval after the first",
              store(data)["feeds"][0]["fetched"] - first >= 5, True)
        check("its .torrent was fetched once", server.requested("/show.torrent"), 1)
        # The row: in Torrents, downloading from the seeder to its end.
        torrents = os.path.join(data, "dl", "Torrents")
        wait_for("the row downloads", lambda: [row["status"] for row in listed_rows(data)] == ["Complete"], 120)
        row = listed_rows(data)[0]
        check("the row's torrent", (row["torrent"]["hash"], row["category"], row["dest"]),
              (key, "Torrents", os.path.join(torrents, "Show.S01E02.bin")))
        check("the row says which rule added it", any(entry[1].startswith("Added by the RSS rule") for entry in
                                                      row["log"]), True)
        check("byte-exact", filecmp.cmp(os.path.join(torrents, "Show.S01E02.bin"),
                                        os.path.join(seed, "Show.S01E02.bin"), shallow=False), True)
        # A later fetch of the same document adds nothing more.
        second = store(data)["feeds"][0]["fetched"]
        wait_for("a later fetch", lambda: store(data)["feeds"][0]["fetched"] > second, seconds=30)
        check("the same document again adds nothing", (len(store(data)["log"]), len(listed_rows(data))), (1, 1))
        check("one fetch an interval, not one a frame",
              fetches(server) <= 3 + (store(data)["feeds"][0]["fetched"] - first) // 5, True)
    finally:
        instance.end(signal.SIGTERM)
        server.stop()
        swarm.stop()


def a_file_link_is_never_opened(folder):
    root = os.path.join(folder, "site-file")
    os.makedirs(root)
    serve(root, feed([("Show S01E01", "http://127.0.0.1:9/1.torrent")]))
    server = Nginx(os.path.join(folder, "nginx-file"), root)
    data = os.path.join(folder, "file-link")
    write_store(data, server.url + "/shows.xml")
    trace = os.path.join(folder, "openat.log")
    wrapper = os.path.join(folder, "traced-harvel")
    with open(wrapper, "w") as file:
        file.write(f'#!/bin/sh\nexec strace -f -qq -e trace=openat -o {trace} {HARVEL} "$@"\n')
    os.chmod(wrapper, 0o700)
    instance = harvel_instance.Instance(wrapper, data, QRV_OFFSCREEN="1", QRV_FEED_MINUTE_SECONDS=MINUTE)
    try:
        wait_for("the first fetch", lambda: store(data)["feeds"][0]["good"])
        serve(root, feed([("Show S01E02", "file:///etc/hostname")]))
        wait_for("the link's line", lambda: store(data)["log"] != [], seconds=30)
        check("the line says why", store(data)["log"][-1][1], "\u2068Show S01E02\u2069: not added: not a torrent link")
    finally:
        # strace keeps a signal for itself: the instance is asked to exit.
        subprocess.run([HARVEL, "/exit"], env=environment(data), capture_output=True, timeout=60)
        instance.end()
        server.stop()
    with open(trace) as file:
        lines = file.readlines()
    check("the trace sees the program's own opens", any("rss.json" in line for line in lines), True)
    check("no open of the linked file", [line for line in lines if "/etc/hostname" in line], [])


def main():
    with tempfile.TemporaryDirectory() as folder:
        for test in (a_damaged_file_is_set_aside, a_feed_is_followed, a_file_link_is_never_opened):
            test(folder)
    finish()


main()
