"""A test script run again inside a network namespace of its own (as root,
or as a user through a user namespace), and the `ip` command it drives
there. Where no namespace can be made, the test is skipped (exit 77)."""
import os
import subprocess
import sys

SKIPPED = 77


def in_namespace(marker):
    """Runs this script again in a namespace of its own, with the
    environment variable `marker` set to tell that run; returns only in
    that run."""
    if os.environ.get(marker) == "1":
        return
    unshare = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
    if subprocess.run(unshare + ["true"], capture_output=True).returncode != 0:
        print("no private network namespace here: skipped")
        sys.exit(SKIPPED)
    sys.exit(subprocess.run(unshare + [sys.executable, *sys.argv], env=dict(os.environ, **{marker: "1"})).returncode)


def ip(*words):
    subprocess.run(["ip", *words], check=True)
