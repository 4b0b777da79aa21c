#!/usr/bin/env python3
"""Writes zips byte by byte for the extraction tests, where python's own
zipfile would not: raw name bytes with or without the UTF-8 flag, chosen
extra fields, host systems and external attributes, several directory
records at one local header, and entries whose data overlaps.

Usage: zip_writer.py LAYOUT.json OUT.zip

LAYOUT is a list of entries, each an object with:
  name      the name's bytes, as latin-1 text ("\\u0081" is byte 0x81)
  data      the entry's bytes, as latin-1 text (default empty)
  method    0 stored or 8 deflate (default 0)
  flags     general-purpose flags (default 0)
  made_by   the host system (default 3, Unix)
  external  the external attributes (default 0)
  unicode   an Info-ZIP Unicode path (0x7075) text for this entry
  unicode_crc  the CRC-32 to store in that record (default: the name's)
  same_local_as  the index of an earlier entry whose local header this
            directory record points at (no local header of its own)
Or {"bomb": N, "size": S}: N directory records whose data all overlap one
deflate stream of S zero bytes, the overlapped-bomb shape.
"""
import json
import struct
import sys
import zlib


def raw(text):
    return text.encode("latin-1")


def deflate(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def local_header(name, method, flags, crc, packed, size):
    return struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, 0, 0x21,
                       crc, packed, size, len(name), 0) + name


def central_record(entry, offset):
    return struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, (entry["made_by"] << 8) | 20, 20,
                       entry["flags"], entry["method"], 0, 0x21, entry["crc"], entry["packed"],
                       entry["size"], len(entry["name"]), len(entry["extra"]), 0, 0, 0,
                       entry["external"], offset) + entry["name"] + entry["extra"]


def end_record(count, directory_size, directory_offset):
    return struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, directory_size,
                       directory_offset, 0)


def write_entries(layout):
    body = b""
    offsets = []
    records = []
    for item in layout:
        name = raw(item["name"])
        data = raw(item.get("data", ""))
        method = item.get("method", 0)
        packed_data = deflate(data) if method == 8 else data
        entry = {
            "name": name, "method": method, "flags": item.get("flags", 0),
            "made_by": item.get("made_by", 3), "external": item.get("external", 0),
            "crc": zlib.crc32(data), "packed": len(packed_data), "size": len(data), "extra": b"",
        }
        if "unicode" in item:
            text = item["unicode"].encode("utf-8")
            crc = item.get("unicode_crc", zlib.crc32(name))
            payload = struct.pack("<BI", 1, crc) + text
            entry["extra"] = struct.pack("<HH", 0x7075, len(payload)) + payload
        if "same_local_as" in item:
            offsets.append(offsets[item["same_local_as"]])
        else:
            offsets.append(len(body))
            body += local_header(name, method, entry["flags"], entry["crc"], entry["packed"],
                                 entry["size"]) + packed_data
        records.append(entry)
    return body, offsets, records


def write_bomb(count, size):
    # Every record's local header sits one header further in, and every
    # one's data runs to the end of the one shared stream.
    zeros = b"\0" * size
    stream = deflate(zeros)
    crc = zlib.crc32(zeros)
    headers = []
    for i in range(count):
        name = ("bomb%03d" % i).encode()
        headers.append(name)
    body = b""
    offsets = []
    records = []
    for i, name in enumerate(headers):
        offsets.append(len(body))
        rest = sum(30 + len(n) for n in headers[i + 1:])
        body += local_header(name, 8, 0, crc, rest + len(stream), size)
        records.append({"name": name, "method": 8, "flags": 0, "made_by": 3, "external": 0,
                        "crc": crc, "packed": rest + len(stream), "size": size, "extra": b""})
    body += stream
    return body, offsets, records


def main():
    layout = json.load(open(sys.argv[1]))
    if isinstance(layout, dict):
        body, offsets, records = write_bomb(layout["bomb"], layout["size"])
    else:
        body, offsets, records = write_entries(layout)
    directory = b"".join(central_record(r, o) for r, o in zip(records, offsets))
    with open(sys.argv[2], "wb") as out:
        out.write(body + directory + end_record(len(records), len(directory), len(body)))


if __name__ == "__main__":
    main()
