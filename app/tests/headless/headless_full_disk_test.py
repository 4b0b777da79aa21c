"""The built `harvel --headless` with its data folder on a full disk (a
small tmpfs in a mount namespace of the test's own): an add that cannot be
saved is answered with the failure, not "ok"; SIGTERM says the list could
not be saved and which list is on the disk, exits 1, and writes the rows
beside the list in a file of their own, with no temporary file left.

Usage: headless_full_disk_test.py HARVEL_PROGRAM
Exits 77 (skipped) where no mount namespace or tmpfs can be had."""
import errno
import glob
import json
import os
import signal
import subprocess
import sys
import tempfile

from checks import check, finish
from harvel_instance import Instance, prepared_list

HARVEL = sys.argv[1]
SKIPPED = 77
INSIDE = "HARVEL_TEST_IN_MOUNT_NAMESPACE"
# Settings a later version would carry: the list grows far beyond its rows.
CARRIED = "x" * (300 * 1024)
SLACK = 96 * 1024  # room left on the disk: the rows fit in it, the list does not


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIPPED)


def reexec_in_mount_namespace():
    for flags in (["-m"], ["-Urm"]):
        if subprocess.run(["unshare", *flags, "true"], capture_output=True).returncode == 0:
            env = dict(os.environ, **{INSIDE: "1"})
            done = subprocess.run(["unshare", *flags, "--propagation", "private", sys.executable, __file__, HARVEL],
                                  env=env)
            sys.exit(done.returncode)
    skip("no mount namespace can be made here (unshare -m and unshare -Urm refused)")


def listed(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def fill(disk, leave):
    """Writes a file until the disk is full, then frees `leave` bytes."""
    path = os.path.join(disk, "filler")
    chunk = b"\0" * (64 * 1024)
    with open(path, "wb", buffering=0) as file:
        try:
            while True:
                file.write(chunk)
        except OSError as error:
            if error.errno != errno.ENOSPC:
                raise
    os.truncate(path, max(0, os.path.getsize(path) - leave))


def full_disk(disk):
    data = os.path.join(disk, "data")

    def carry(list_file):
        list_file["settings"]["carried_by_a_later_version"] = CARRIED
        list_file["settings"]["automation_api"] = True

    check("the first run makes the list", prepared_list(HARVEL, data, carry), 0)
    instance = Instance(HARVEL, data)
    for n in range(3):
        check(f"add {n} is answered", instance.ask(url=f"http://127.0.0.1:9/done-{n}.bin", later=True), "ok\n")

    # The backups hold former lists that a save would free; without them
    # the disk stays full.
    for backup in glob.glob(os.path.join(data, "downloads.json.*bak")):
        os.remove(backup)
    fill(disk, SLACK)
    answer = instance.ask(url="http://127.0.0.1:9/late.bin", later=True)
    answer = json.loads(answer) if answer.startswith("{") else {"answer": answer}
    check("an add that could not be saved is answered with the failure", answer.get("code"), "not-saved")
    check("the failure says why", "the download list could not be saved: " in answer.get("error", ""), True)

    code, out, err = instance.end(signal.SIGTERM)
    check("SIGTERM on a full disk exits 1", code, 1)
    check("the stop does not say the list is saved", "Stopping: the list is saved." in out, False)
    check("the stop says the list could not be saved", "Stopping: the list could not be saved: " in err, True)
    check("the stop names the list on the disk", "; the list on disk is the one from " in err, True)
    unsaved = glob.glob(os.path.join(data, "downloads.unsaved-*.json"))
    check("one file of unsaved rows", len(unsaved), 1)
    if unsaved:
        check("the stop names the unsaved rows' file", f"The rows that could not be saved are in {unsaved[0]}." in err,
              True)
        with open(unsaved[0]) as file:
            rows = json.load(file)["items"]
        check("the unsaved rows' file holds every row", sorted(row["url"] for row in rows),
              sorted([f"http://127.0.0.1:9/done-{n}.bin" for n in range(3)] + ["http://127.0.0.1:9/late.bin"]))
    check("no temporary file is left", [n for n in os.listdir(data) if n.endswith(".weft_tmp")], [])
    check("the list on disk still reads", len(listed(data)["items"]), 3)


def main():
    if os.environ.get(INSIDE) != "1":
        reexec_in_mount_namespace()
    with tempfile.TemporaryDirectory() as disk:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m,mode=0700", "tmpfs", disk],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            skip(f"no tmpfs can be mounted: {mounted.stderr.strip()}")
        try:
            full_disk(disk)
        finally:
            subprocess.run(["umount", "-l", disk], capture_output=True)
    finish()


main()
