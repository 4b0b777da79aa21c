#!/usr/bin/env python3
"""Runs a command under GNU time and tells how soon its download put its
first bytes on disk: the seconds from the start until a file in FOLDER
holds something other than zeros at its start (a part file made to its
full size at once holds zeros there until the first write). It also
samples the command's private memory (Private_Clean + Private_Dirty of
smaps_rollup, summed over the processes under GNU time) every 50 ms:
peak RSS counts the shared libraries' pages too, and a program's own
buffers are what a slow disk makes grow.

    first_byte.py FOLDER TIME_FILE COMMAND...

Prints the seconds, or "-" when no such file appeared, and the peak
private memory in KiB; the command's exit status is this program's. Part
of bench/run, never of the test suite."""

import os
import subprocess
import sys
import time

POLL_SECONDS = 0.001
PROBE_BYTES = 64
# Reading smaps_rollup walks the process's page tables under its memory
# lock: sampled far less often than the first byte is polled.
MEMORY_SECONDS = 0.05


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


def descendants(root):
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(name))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        for child in children.get(pid, []):
            found.append(child)
            todo.append(child)
    return found


def private_kib(root):
    total = 0
    for pid in descendants(root):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith(("Private_Clean:", "Private_Dirty:")):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


def main():
    folder, time_file, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    started = time.monotonic()
    child = subprocess.Popen(
        ["/usr/bin/time", "-f", "%e %U %S %M", "-o", time_file, *command],
        stdout=subprocess.DEVNULL,
    )
    first = None
    peak = 0
    sampled_at = 0.0
    while child.poll() is None:
        now = time.monotonic()
        if first is None and has_bytes(folder):
            first = now - started
        if now - sampled_at >= MEMORY_SECONDS:
            peak = max(peak, private_kib(child.pid))
            sampled_at = now
        time.sleep(POLL_SECONDS if first is None else MEMORY_SECONDS / 5)
    if first is None and has_bytes(folder):
        first = time.monotonic() - started
    print("-" if first is None else f"{first:.3f}", peak)
    return child.returncode


if __name__ == "__main__":
    sys.exit(main())
