#!/usr/bin/env python3
"""Writes stored (uncompressed) RAR 4 archives for the extraction tests,
from RAR 4's published format description: a marker block, the archive
header, one file header per entry followed by its bytes, and the end
block. No RAR writer is packaged; unar and unrar-free read these back.

Usage: rar_writer.py LAYOUT.json OUT_STEM

LAYOUT: {"entries": [...], "split": [index, offset]}. Each entry has
"name" (ASCII; "/" separates folders), and either "data" (text, latin-1)
or "dir": true; "mode" (a Unix mode, default 0o100644 or 0o40755) and
"encrypted" (marks the entry encrypted; its bytes are not encrypted) are
optional. Without "split" one archive OUT_STEM.rar is written; with it,
two volumes OUT_STEM.part1.rar and OUT_STEM.part2.rar, entry `index`
cut after `offset` bytes of its data.
"""
import json
import struct
import sys
import zlib

MARKER = b"Rar!\x1a\x07\x00"
MAIN, FILE, END = 0x73, 0x74, 0x7B
MAIN_VOLUME, MAIN_NEW_NUMBERING, MAIN_FIRST_VOLUME = 0x0001, 0x0010, 0x0100
FILE_SPLIT_BEFORE, FILE_SPLIT_AFTER, FILE_ENCRYPTED = 0x0001, 0x0002, 0x0004
FILE_DIRECTORY, FILE_LONG_BLOCK = 0x00E0, 0x8000
END_NEXT_VOLUME = 0x0001
HOST_UNIX, STORE, VERSION_20 = 3, 0x30, 20
DOS_TIME = (45 << 25) | (1 << 21) | (1 << 16)  # 2025-01-01 00:00


def block(kind, flags, body):
    """A header: its CRC is CRC-32's low 16 bits over all but itself."""
    rest = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def main_header(flags):
    return block(MAIN, flags, struct.pack("<HI", 0, 0))


def file_header(entry, part, flags, crc, size):
    name = entry["name"].replace("/", "\\").encode("ascii")
    directory = entry.get("dir", False)
    mode = entry.get("mode", 0o40755 if directory else 0o100644)
    flags |= FILE_LONG_BLOCK | (FILE_DIRECTORY if directory else 0)
    if entry.get("encrypted"):
        flags |= FILE_ENCRYPTED
    body = struct.pack("<IIBIIBBHI", len(part), size, HOST_UNIX, crc, DOS_TIME, VERSION_20, STORE,
                       len(name), mode) + name
    return block(FILE, flags, body) + part


def main():
    layout = json.load(open(sys.argv[1]))
    stem = sys.argv[2]
    entries = layout["entries"]
    split = layout.get("split")
    volumes = [[]] if not split else [[], []]
    for index, entry in enumerate(entries):
        data = entry.get("data", "").encode("latin-1")
        whole_crc = zlib.crc32(data)
        if split and index == split[0]:
            first, second = data[:split[1]], data[split[1]:]
            # A part that ends in the next volume carries its own bytes'
            # CRC; the last part carries the whole file's.
            volumes[0].append(file_header(entry, first, FILE_SPLIT_AFTER, zlib.crc32(first), len(data)))
            volumes[1].append(file_header(entry, second, FILE_SPLIT_BEFORE, whole_crc, len(data)))
        else:
            target = volumes[1] if split and index > split[0] else volumes[0]
            target.append(file_header(entry, data, 0, whole_crc, len(data)))
    if not split:
        with open(stem + ".rar", "wb") as out:
            out.write(MARKER + main_header(0) + b"".join(volumes[0]) + block(END, 0, b""))
        return
    for number, headers in enumerate(volumes, start=1):
        flags = MAIN_VOLUME | MAIN_NEW_NUMBERING | (MAIN_FIRST_VOLUME if number == 1 else 0)
        end_flags = END_NEXT_VOLUME if number < len(volumes) else 0
        with open("%s.part%d.rar" % (stem, number), "wb") as out:
            out.write(MARKER + main_header(flags) + b"".join(headers) + block(END, end_flags, b""))


if __name__ == "__main__":
    main()
