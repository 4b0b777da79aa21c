"""A test script run again inside a network namespace of its own (as root,
or as a user through a user namespace), and the `ip` command it drives
there. Where no namespace can be made, the test is skipped (exit 77), or
runs on in the machine's own network when that is all it needs one for."""
import os
import subprocess
import sys

SKIPPED = 77


def in_namespace(marker, or_here=False):
    """Runs this script again in a namespace of its own, with the
    environment variable `marker` set to tell that run; returns only in
    that run, or, `or_here` and no namespace to be had, here at once.
    Whether the run is in a namespace of its own."""
    if os.environ.get(marker) == "1":
        return True
    unshare = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
    if subprocess.run(unshare + ["true"], capture_output=True).returncode != 0:
        if or_here:
            print("no private network namespace here: in the machine's own network")
            return False
        print("no private network namespace here: skipped")
        sys.exit(SKIPPED)
    sys.exit(subprocess.run(unshare + [sys.executable, *sys.argv], env=dict(os.environ, **{marker: "1"})).returncode)


def ip(*words):
    subprocess.run(["ip", *words], check=True)
