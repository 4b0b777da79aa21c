"""A small tmpfs of the test's own, in a mount namespace made for it, that
a test fills to the brim: the data folder of a program on a full disk.
`run_on_tmpfs(main, script, *arguments)` runs `main(disk)` there, with the
test script started again inside the namespace; it exits 77 (skipped)
where no mount namespace or tmpfs can be had."""
import errno
import glob
import os
import subprocess
import sys
import tempfile

from checks import check

SKIPPED = 77
INSIDE = "HARVEL_TEST_IN_MOUNT_NAMESPACE"


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIPPED)


def fill(disk, leave):
    """Writes a file until the disk is full, then frees `leave` bytes; the
    file's path."""
    path = os.path.join(disk, "filler")
    with open(path, "ab", buffering=0) as file:
        # The last pages too: a large write that no longer fits leaves them.
        for chunk in (b"\0" * (64 * 1024), b"\0" * 4096):
            try:
                while True:
                    file.write(chunk)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
    os.truncate(path, max(0, os.path.getsize(path) - leave))
    return path


def told_unsaved_rows(data, told):
    """The one file of unsaved rows beside the list, checked to be named in
    what the program `told`; None when there is not exactly one."""
    check("the stop names the list on the disk", "; the list on disk is the one from " in told, True)
    unsaved = glob.glob(os.path.join(data, "downloads.unsaved-*.json"))
    check("one file of unsaved rows", len(unsaved), 1)
    if len(unsaved) != 1:
        return None
    named = (f"The rows that could not be saved are in {unsaved[0]}." in told or
             f"the changes made since it was written are in {unsaved[0]}." in told)
    check("the stop names the unsaved rows' file", named, True)
    return unsaved[0]


def run_on_tmpfs(main, script, *arguments, size="8m"):
    if os.environ.get(INSIDE) != "1":
        for flags in (["-m"], ["-Urm"]):
            if subprocess.run(["unshare", *flags, "true"], capture_output=True).returncode == 0:
                env = dict(os.environ, **{INSIDE: "1"})
                done = subprocess.run(["unshare", *flags, "--propagation", "private", sys.executable, script,
                                       *arguments], env=env)
                sys.exit(done.returncode)
        skip("no mount namespace can be made here (unshare -m and unshare -Urm refused)")
    with tempfile.TemporaryDirectory() as disk:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0700", "tmpfs", disk],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            skip(f"no tmpfs can be mounted: {mounted.stderr.strip()}")
        try:
            main(disk)
        finally:
            subprocess.run(["umount", "-l", disk], capture_output=True)
