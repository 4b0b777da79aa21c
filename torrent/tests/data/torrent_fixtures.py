#!/usr/bin/env python3
"""Torrent fixtures for the torrent library's tests, and python3-libtorrent
as the oracle that reads them back.

  torrent_fixtures.py make DIR        real torrents from mktorrent and
                                      hostile ones from the writer below,
                                      one FILE.torrent each, into DIR
  torrent_fixtures.py infohash FILE…  each file's v1 info hash, one a line
                                      ("-" where libtorrent refuses it)
  torrent_fixtures.py magnet LINK     the link as libtorrent reads it: the
                                      v1 info hash, the name, then the
                                      trackers, one a line
"""

import hashlib
import os
import subprocess
import sys


def bencode(value):
    """A minimal writer: dictionaries keep the order they are given in, so
    a fixture can hold unsorted or repeated keys (pass a list of pairs)."""
    if isinstance(value, int):
        return b"i%de" % value
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    if isinstance(value, bytes):
        return b"%d:%s" % (len(value), value)
    if isinstance(value, list):
        return b"l" + b"".join(bencode(v) for v in value) + b"e"
    if isinstance(value, Pairs):
        return b"d" + b"".join(bencode(k) + bencode(v) for k, v in value.pairs) + b"e"
    if isinstance(value, dict):
        return bencode(Pairs(sorted(value.items(), key=lambda kv: kv[0].encode() if isinstance(kv[0], str) else kv[0])))
    raise TypeError(value)


class Pairs:
    def __init__(self, pairs):
        self.pairs = pairs


def info_single(name, length=5):
    return {"name": name, "piece length": 16384, "length": length, "pieces": hashlib.sha1(b"x" * length).digest()}


def info_multi(name, files):
    """files: (path list, length, attr or None)"""
    entries = []
    for path, length, attr in files:
        entry = {"length": length, "path": path}
        if attr:
            entry["attr"] = attr
        entries.append(entry)
    pieces = max(1, -(-sum(length for _, length, _ in files) // 16384))
    return {"name": name, "piece length": 16384, "files": entries, "pieces": b"\0" * (20 * pieces)}


def hostile():
    good = info_single("fine.txt")
    nested = []
    for _ in range(64):
        nested = [nested]
    too_deep = [1]
    for _ in range(65):
        too_deep = [too_deep]
    return {
        "name-con": {"info": info_single("CON"), "announce": "http://tracker.example.org/announce"},
        "name-con-space": {"info": info_single("con .txt")},
        "name-com-super": {"info": info_single("COM\u00b2")},
        "name-slash": {"info": info_single("a/b")},
        "name-dotdot": {"info": info_single("..")},
        "name-trailing-dot": {"info": info_single("notes.")},
        "name-nul": {"info": info_single("a\0b")},
        "name-backslash": {"info": info_single("a\\b")},
        "path-dotdot": {"info": info_multi("pack", [(["a", "..", "b"], 5, None)])},
        "case-clash": {"info": info_multi("pack", [(["Readme.txt"], 5, None), (["README.TXT"], 5, None)])},
        "file-and-folder": {"info": info_multi("pack", [(["docs"], 5, None), (["docs", "a.txt"], 5, None)])},
        "padding-one": {"info": info_multi("one", [(["a.bin"], 5, None), ([".pad", "16379"], 16379, "p")])},
        "unnamed": {"info": {"piece length": 16384, "length": 5, "pieces": b"\0" * 20}},
        "padding-con": {"info": info_multi("pack", [(["a.bin"], 5, None), (["CON"], 16379, "p"),
                                                    (["b.bin"], 5, None)])},
        "announce-integer": {"info": good, "announce": 7},
        "announce-list-integer": {"info": good, "announce-list": [["http://a.example.org/announce", 3]]},
        "trailing-byte": (bencode({"info": good, "announce": "http://a.example.org/announce"}) + b"x"),
        "nested-65": {"info": good, "deep": nested},
        "nested-66": {"info": good, "deep": too_deep},
        "unsorted-keys": Pairs([("info", good), ("comment", "z first"), ("announce", "http://127.0.0.1:6969/announce"),
                                ("announce-list", [["http://127.0.0.1:6969/announce"],
                                                   ["udp://tracker.example.org:6969/announce", "http://192.168.1.1/a"],
                                                   ["https://tracker.example.net/announce"]])]),
    }


def mktorrent(folder, name, args, content):
    subprocess.run(["mktorrent", "-d", "-l", "15", *args, "-o", os.path.join(folder, name + ".torrent"), content],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make(folder):
    content = os.path.join(folder, "content")
    os.makedirs(os.path.join(content, "pack", "sub"), exist_ok=True)
    single = os.path.join(content, "single.bin")
    with open(single, "wb") as f:
        f.write(os.urandom(40000))
    for path, size in (("pack/a.txt", 1000), ("pack/sub/b.bin", 70000)):
        with open(os.path.join(content, path), "wb") as f:
            f.write(os.urandom(size))
    mktorrent(folder, "mk-single", ["-a", "http://tracker.example.org/announce"], single)
    mktorrent(folder, "mk-multi", ["-a", "udp://tracker.example.org:6969/announce"], os.path.join(content, "pack"))
    mktorrent(folder, "mk-tiers", ["-a", "http://a.example.org/announce", "-a",
                                   "http://b.example.org/announce,udp://c.example.org:80/announce"], single)
    mktorrent(folder, "mk-local-name", ["-a", "http://printer.local/announce"], single)
    mktorrent(folder, "mk-loopback", ["-a", "http://127.0.0.1:6969/announce"], single)
    mktorrent(folder, "mk-mixed", ["-a", "http://127.0.0.1:6969/announce", "-a",
                                   "http://10.0.0.1/announce,https://tracker.example.net/announce"], single)
    hybrid(folder, os.path.join(content, "pack"))
    for name, value in hostile().items():
        with open(os.path.join(folder, name + ".torrent"), "wb") as f:
            f.write(value if isinstance(value, bytes) else bencode(value))


def hybrid(folder, content):
    """python3-libtorrent's own creation: v1 and v2 together, each file
    padded to a piece boundary with BEP 47 padding files; and a v2-only
    one."""
    import libtorrent as lt
    for name, flags in (("lt-hybrid", 0), ("lt-v2-only", lt.create_torrent.v2_only)):
        files = lt.file_storage()
        lt.add_files(files, content)
        made = lt.create_torrent(files, 16384, flags=flags)
        made.add_tracker("http://tracker.example.org/announce")
        lt.set_piece_hashes(made, os.path.dirname(content))
        with open(os.path.join(folder, name + ".torrent"), "wb") as f:
            f.write(lt.bencode(made.generate()))


def infohash(paths):
    import libtorrent as lt
    for path in paths:
        try:
            with open(path, "rb") as f:
                info = lt.torrent_info(lt.bdecode(f.read()))
            print(str(info.info_hashes().v1))
        except Exception:  # the oracle's refusal is an answer too
            print("-")


def magnet(link):
    import libtorrent as lt
    params = lt.parse_magnet_uri(link)
    print(str(params.info_hashes.v1))
    print(params.name)
    for tracker in params.trackers:
        print(tracker)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "infohash":
        infohash(sys.argv[2:])
    elif sys.argv[1] == "magnet":
        magnet(sys.argv[2])
