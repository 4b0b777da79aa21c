#!/usr/bin/env python3
"""Rewrites every AES entry of a 7-Zip zip (AE-2: CRC 0) as AE-1, which
keeps the data's CRC-32 beside its HMAC.

usage: zip_ae1.py IN.zip OUT.zip SOURCE_FOLDER [wrong]

The CRC of each entry is that of SOURCE_FOLDER/NAME; with "wrong" it is
off by one, so only the CRC (never the HMAC) finds the entry damaged.
"""
import struct
import sys
import zipfile
import zlib

AES_EXTRA = 0x9901
AES_METHOD = 99


def aes_field_at(extra, base):
    at = 0
    while at + 4 <= len(extra):
        field_id, size = struct.unpack_from("<HH", extra, at)
        if field_id == AES_EXTRA:
            return base + at + 4
        at += 4 + size
    raise SystemExit("no AES field")


def main():
    source, target, folder = sys.argv[1:4]
    wrong = len(sys.argv) > 4 and sys.argv[4] == "wrong"
    data = bytearray(open(source, "rb").read())
    archive = zipfile.ZipFile(source)
    central = archive.start_dir
    for info in archive.infolist():
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, central + 28)
        if info.compress_type != AES_METHOD:  # a folder: nothing to check
            central += 46 + name_len + extra_len + comment_len
            continue
        crc = zlib.crc32(open(f"{folder}/{info.filename}", "rb").read())
        if wrong:
            crc ^= 1
        local = info.header_offset
        name_len, extra_len = struct.unpack_from("<HH", data, local + 26)
        struct.pack_into("<I", data, local + 14, crc)
        data[aes_field_at(bytes(data[local + 30 + name_len:local + 30 + name_len + extra_len]),
                          local + 30 + name_len)] = 1
        assert struct.unpack_from("<I", data, central)[0] == 0x02014B50
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, central + 28)
        struct.pack_into("<I", data, central + 16, crc)
        data[aes_field_at(bytes(data[central + 46 + name_len:central + 46 + name_len + extra_len]),
                          central + 46 + name_len)] = 1
        central += 46 + name_len + extra_len + comment_len
    open(target, "wb").write(data)


main()
