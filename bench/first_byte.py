#!/usr/bin/env python3
"""Runs a command under GNU time and tells how soon its download put its
first bytes on disk: the seconds from the start until a file in FOLDER
holds something other than zeros at its start (a part file made to its
full size at once holds zeros there until the first write).

    first_byte.py FOLDER TIME_FILE COMMAND...

Prints the seconds, or "-" when no such file appeared; the command's exit
status is this program's. Part of bench/run, never of the test suite."""

import os
import subprocess
import sys
import time

POLL_SECONDS = 0.001
PROBE_BYTES = 64


def has_bytes(folder):
    try:
        entries = list(os.scandir(folder))
    except OSError:
        return False
    for entry in entries:
        try:
            if not entry.is_file():
                continue
            with open(entry.path, "rb") as opened:
                start = opened.read(PROBE_BYTES)
        except OSError:
            continue
        if start.strip(b"\0"):
            return True
    return False


def main():
    folder, time_file, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    started = time.monotonic()
    child = subprocess.Popen(
        ["/usr/bin/time", "-f", "%e %U %S %M", "-o", time_file, *command],
        stdout=subprocess.DEVNULL,
    )
    first = None
    while child.poll() is None:
        if first is None and has_bytes(folder):
            first = time.monotonic() - started
        time.sleep(POLL_SECONDS)
    if first is None and has_bytes(folder):
        first = time.monotonic() - started
    print("-" if first is None else f"{first:.3f}")
    return child.returncode


if __name__ == "__main__":
    sys.exit(main())
