"""A test script run again inside a network namespace of its own (as root,
or as a user through a user namespace), and the `ip` command it drives
there. Where no namespace can be made, the test is skipped (exit 77), or
runs on in the machine's own network when that is all it needs one for."""
import os
import subprocess
import sys
import tempfile

SKIPPED = 77


def in_namespace(marker, or_here=False, hosts=None, resolver=None):
    """Runs this script again in a namespace of its own, with the
    environment variable `marker` set to tell that run; returns only in
    that run, or, `or_here` and no namespace to be had, here at once.
    Whether the run is in a namespace of its own. With `hosts` (the text
    of an /etc/hosts) the run also has a mount namespace of its own, in
    which a private copy of that text is /etc/hosts (`set_hosts` changes
    it); that run is skipped where none can be made. `resolver`, the text
    of an /etc/resolv.conf, is that file's so."""
    if os.environ.get(marker) == "1":
        if hosts is not None:
            own_hosts_file(hosts)
        if resolver is not None:
            own_file(RESOLVER, resolver)
        return True
    unshare = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]
    if hosts is not None or resolver is not None:
        unshare.append("-m")
    if subprocess.run(unshare + ["true"], capture_output=True).returncode != 0:
        if or_here and hosts is None:
            print("no private network namespace here: in the machine's own network")
            return False
        print("no private network namespace here: skipped")
        sys.exit(SKIPPED)
    sys.exit(subprocess.run(unshare + [sys.executable, *sys.argv], env=dict(os.environ, **{marker: "1"})).returncode)


HOSTS = "/etc/hosts"
RESOLVER = "/etc/resolv.conf"
_own_hosts = None


def own_file(path, text):
    """A private file with `text` mounted over `path`, in this run's own
    mount namespace; exits (skipped) when it cannot be, so that the
    machine's own file is never written. The private file's path."""
    folder = tempfile.mkdtemp(prefix="qrv-etc-")
    own = os.path.join(folder, os.path.basename(path))
    with open(own, "w") as file:
        file.write(text)
    mounted = subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True).returncode == 0 and \
        subprocess.run(["mount", "--bind", own, path], capture_output=True).returncode == 0
    if not mounted or os.stat(path).st_ino != os.stat(own).st_ino:
        print(f"no {path} of the test's own here: skipped")
        sys.exit(SKIPPED)
    return own


def own_hosts_file(text):
    """own_file for /etc/hosts, which `set_hosts` changes."""
    global _own_hosts
    _own_hosts = own_file(HOSTS, text)


def set_hosts(text):
    """This run's own /etc/hosts now reads `text`."""
    if _own_hosts is None or os.stat(HOSTS).st_ino != os.stat(_own_hosts).st_ino:
        raise RuntimeError("/etc/hosts is not this test's own")
    with open(_own_hosts, "w") as file:
        file.write(text)


def ip(*words):
    subprocess.run(["ip", *words], check=True)
