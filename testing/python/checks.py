"""What the python tests share: checks that note a failure and go on, so
that one run shows every wrong answer, waiting for a condition, and the
environment of a program under test without the developer's own switches.

Every wait here is given in the seconds an idle machine needs and lasts
PATIENCE times that: a loaded machine (the suite beside a build, under
stress-ng, on few cores) takes longer for everything a program does. It is
the load average over the cores, 1 to 3, or HARVEL_TEST_PATIENCE when that
is more."""
import os
import subprocess
import sys
import time

FAILURES = []


def machine_patience():
    # The cores this run may use (taskset, a CI machine's share), not the
    # machine's: the load is spread over those alone.
    try:
        load = os.getloadavg()[0] / max(1, len(os.sched_getaffinity(0)))
    except OSError:
        load = 1.0
    try:
        named = float(os.environ.get("HARVEL_TEST_PATIENCE", "1"))
    except ValueError:
        named = 1.0
    return max(named, min(3.0, max(1.0, load)))


PATIENCE = machine_patience()


def within(seconds):
    """The bound of a wait that takes `seconds` on an idle machine."""
    return seconds * PATIENCE


def settle(seconds):
    """A pause for what cannot be waited on (that something does not
    happen, or a program taking input it shows no sign of), scaled."""
    time.sleep(within(seconds))


def check(name, got, expected):
    if got != expected:
        FAILURES.append(name)
        print(f"FAIL {name}:\n  got      {got!r}\n  expected {expected!r}")


def fail(name, why):
    FAILURES.append(name)
    print(f"FAIL {name}: {why}")


def text_of(path):
    """The file's text as it stands, "" while there is none."""
    try:
        with open(path, errors="replace") as file:
            return file.read()
    except OSError:
        return ""


def finish():
    """Ends the run: exit status 1 when any check failed."""
    if FAILURES:
        print(f"{len(FAILURES)} checks failed")
        sys.exit(1)


def holds_within(test, seconds):
    """Asks `test` until it holds (a file it reads may be half written:
    its errors count as not yet); whether it did within the time, scaled
    by PATIENCE."""
    deadline = time.monotonic() + within(seconds)
    while time.monotonic() < deadline:
        try:
            if test():
                return True
        except (OSError, ValueError, KeyError, TypeError):
            pass
        time.sleep(0.05)
    return False


def wait_for(what, test, seconds=60):
    """`holds_within`, a failure when it never holds."""
    if holds_within(test, seconds):
        return True
    fail(what, f"not within {within(seconds):.0f} s")
    return False


def end_process(process):
    """Ends a helper program (terminated, killed after 10 s), if any."""
    if process is None:
        return
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def environment(data=None, **extra):
    """The environment without the developer's QRV_ switches, the remote
    control off so that nothing listens beyond the channel, torrents on
    loopback, the test's servers on 127.0.0.1 standing in for the sites
    that pages, services and feeds name, and the data folder when given.
    An `extra` value of None leaves that variable out (QRV_TEST_TORRENT_LOOPBACK=None: a real
    network's torrents)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("QRV_")}
    env["QRV_REMOTE"] = "off"
    # A torrent session a test starts stays on this computer.
    env["QRV_TEST_TORRENT_LOOPBACK"] = ""
    env["QRV_TEST_LOOPBACK_LINKS"] = ""
    # Where no desktop names a text size, the theme's 11 pixels the tests'
    # places were measured at, not GTK's 11 points (QRV_TEST_TEXT_DEFAULT=None
    # for the program's own default).
    env["QRV_TEST_TEXT_DEFAULT"] = "11px"
    if data:
        env["QRV_DATA_DIR"] = data
    for name, value in extra.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env
