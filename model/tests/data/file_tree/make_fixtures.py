#!/usr/bin/python3
"""The file-tree tests' torrents, made by python3-libtorrent, with each
torrent's file list as libtorrent reads it back, dumped as JSON beside it.

  make_fixtures.py DIR    writes DIR/NAME.torrent and DIR/NAME.json

cases: two folders whose names differ only in case, created lower case
first, then a padding file and a file at the top. single: one file and a
padding file. v1 torrents keep the order the files were added in; the
padding files are added by hand with libtorrent's pad flag.
"""

import json
import os
import sys
import tempfile

import libtorrent as lt

TORRENTS = {
    "cases": [("cases/docs/a.txt", 200, False), ("cases/Docs/b.txt", 100, False),
              ("cases/.pad/16084", 16084, True), ("cases/root.txt", 300, False)],
    "single": [("single/film.mkv", 5000, False), ("single/.pad/11384", 11384, True)],
}


def make(out, name, entries, payload):
    files = lt.file_storage()
    for path, size, pad in entries:
        if pad:
            files.add_file(path, size, lt.file_storage.flag_pad_file)
            continue
        on_disk = os.path.join(payload, path)
        os.makedirs(os.path.dirname(on_disk), exist_ok=True)
        with open(on_disk, "wb") as f:
            f.write(b"x" * size)
        files.add_file(path, size)
    made = lt.create_torrent(files, 16384, flags=lt.create_torrent.v1_only)
    lt.set_piece_hashes(made, payload)
    data = lt.bencode(made.generate())
    with open(os.path.join(out, name + ".torrent"), "wb") as f:
        f.write(data)
    read = lt.torrent_info(data).files()
    listing = {
        "name": read.name(),
        "files": [{"path": read.file_path(i).split("/", 1)[1], "size": read.file_size(i),
                   "hidden": bool(read.file_flags(i) & lt.file_storage.flag_pad_file)}
                  for i in range(read.num_files())],
    }
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(listing, f, indent=1)
        f.write("\n")


def main():
    out = sys.argv[1]
    with tempfile.TemporaryDirectory() as payload:
        for name, entries in TORRENTS.items():
            make(out, name, entries, payload)


if __name__ == "__main__":
    main()
