"""Theme files that would hold or swell the window, named by a caller with
`harvel /show theme-add:PATH` while the real main window runs (openbox):
a link named .toml to /dev/zero, a FIFO, and a sparse 3 GB file. Each is
refused within a second with the reason in the log, the window grows by
under 50 MB with the three (150 MB in a sanitizer build, whose freed memory
waits in quarantine) and still takes the next word at once. Leaves
hostile-theme.png in $SHOTS (default: the current folder).

Usage: hostile_theme_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb,
openbox or another tool)"""
import os
import time

from checks import check, finish
from main_window_rig import poll, rig


# A sanitizer build holds freed memory back for a while (its quarantine),
# so its window grows by more whatever it does: a file read whole still
# takes gigabytes.
BOUND_MB = 150 if os.environ.get("ASAN_OPTIONS") else 50


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    with rig() as r:
        data = os.path.join(r.work, "data")
        r.fixture(data)
        session = r.start(data)
        picked = os.path.join(r.work, "picked")
        os.makedirs(picked)
        zero = os.path.join(picked, "zero.toml")
        os.symlink("/dev/zero", zero)
        fifo = os.path.join(picked, "pipe.toml")
        os.mkfifo(fifo)
        large = os.path.join(picked, "large.toml")
        with open(large, "wb") as file:
            file.truncate(3 << 30)
        time.sleep(2)
        before = resident_kib(session.process.pid)

        for path, reason in ((zero, "not a regular file"), (fifo, "not a regular file"),
                             (large, "larger than 1048576 bytes")):
            said = f"{path}: {reason}"
            asked = time.monotonic()
            r.ask(data, show="theme-add:" + path)
            check(f"{os.path.basename(path)}: refused with its reason",
                  poll(lambda: r.log_count(data, said) > 0, seconds=10), True)
            took = time.monotonic() - asked
            check(f"{os.path.basename(path)}: within a second", took < 1.0, True)
            print(f"ok: {os.path.basename(path)} refused in {took:.2f} s")

        # Measured before the next word, whose new look takes memory of
        # its own (more so in a sanitizer build): a file read whole would
        # have been by now.
        grown = resident_kib(session.process.pid) - before
        check(f"the window grew by under {BOUND_MB} MB ({grown} KiB)", grown < BOUND_MB * 1024, True)
        print(f"ok: the window grew by {grown} KiB")

        # The window thread was never held: the next word is taken at once.
        asked = time.monotonic()
        r.ask(data, show="theme:metro")
        check("the next word is taken", poll(lambda: r.logged(data, "Theme(metro)") > 0, seconds=10), True)
        check("and at once", time.monotonic() - asked < 1.0, True)
        session.shot("hostile-theme.png")
        r.stop()
    finish()


main()
