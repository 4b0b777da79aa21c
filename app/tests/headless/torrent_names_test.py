"""A torrent's tracker and web seed names reach nothing on this computer,
whatever the DNS answers and whenever, in the real `harvel --headless`
outside both loopback test modes, in a network namespace of its own whose
/etc/resolv.conf names unbound on 127.0.0.1:53 (so that the program's
look-up and the torrent engine's own ask the same server). A loopback
server keeps every request it gets; each torrent's other tracker and web
seed are a control server on 203.0.113.5 (tracker.public.test and
seed.public.test in /etc/hosts), so that each case has an event to wait for.
  - Two torrents: the first tier and web seed of one on fails.dns.test,
    which unbound refuses to answer, of the other on turns.dns.test, which
    it answers with 203.0.113.5 (a twin of the loopback server there takes
    its announces and refuses its pieces). fails.dns.test is left out and
    said in the row's log, turns.dns.test kept (the engine looks it up
    again itself: unbound's log), both download byte-exact from their
    control web seeds. Then both names answer 127.0.0.1: after a restart
    (keep sharing on, so that they announce again) both are left out and
    logged, and the torrents announce to their control trackers.
  - Twenty kept torrents whose names time out (a DNS server that takes
    every question and answers none): a new torrent's add is answered
    while their look-ups are still pending, and those end logged as left
    out, "timed out".
The loopback server never sees a request.

Usage: torrent_names_test.py HARVEL (exit 77: no namespace with files of its own)"""
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

from outside_names import own_network
from port53_dns import RESOLVER

own_network("HARVEL_TORRENT_NAMES_NAMESPACE", resolver=RESOLVER)

from checks import check, environment, finish, wait_for  # noqa: E402
from data_folder import set_settings  # noqa: E402
from harvel_instance import Instance, log_text  # noqa: E402
from outside_names import OUTSIDE, PIECE, PUBLIC, bencoded, listed_rows, torrent_of  # noqa: E402
from port53_dns import Silent, Unbound  # noqa: E402
from range_server import RangeServer  # noqa: E402

HARVEL = sys.argv[1]
FAILS, TURNS = "fails.dns.test", "turns.dns.test"
KEPT = 20


def control_of(server):
    port = server.server.server_address[1]
    return f"http://tracker.public.test:{port}", f"http://seed.public.test:{port}"


def announces(server):
    return sum(1 for path in server.paths if path.startswith("/announce"))


def left_out(data, name):
    return log_text(data).count(f"trackers and web seeds on {name} are left out")


class Run:
    def __init__(self, data):
        self.data = data
        self.instance = Instance(HARVEL, data, **OUTSIDE)

    def add(self, path, what, later=True):
        done = subprocess.run([HARVEL, "-n", *(["-a"] if later else []), "-d", path],
                              env=environment(self.data, **OUTSIDE), capture_output=True, text=True, timeout=120)
        check(f"{what}: harvel -n -d", (done.returncode, done.stderr), (0, ""))

    def rows(self):
        return json.loads(self.instance.ask(query="list"))["downloads"]

    def end(self):
        return self.instance.end(signal.SIGTERM)[0]


class Named:
    """A torrent whose first tracker tier and first web seed are on `name`."""

    def __init__(self, folder, name, seed, guarded_port):
        self.name = f"{name.split('.')[0]}.bin"
        self.control = RangeServer(3 * PIECE + 100, seed=seed, host=PUBLIC)
        self.path = os.path.join(folder, self.name + ".torrent")
        with open(self.path, "wb") as file:
            file.write(torrent_of(self.control.body, self.name, f"http://{name}:{guarded_port}",
                                  *control_of(self.control))[0])

    def completes(self, run, what):
        check(f"{what}: {self.name} downloads", wait_for(f"{self.name} completes", lambda: any(
            row["file"] == self.name and row["status"] == "Complete" for row in run.rows()), 120), True)
        with open(os.path.join(run.data, "dl", "Torrents", self.name), "rb") as file:
            check(f"{what}: {self.name} byte-exact", hashlib.sha256(file.read()).hexdigest(), self.control.sha256)


def small_torrent(folder, number, tracker=None):
    """A small torrent whose only tracker is on slowN.dns.test, or `tracker`."""
    tracker = tracker or f"http://slow{number}.dns.test:6969/announce"
    body = bytes([number]) * 1000
    info = {"length": len(body), "name": f"kept{number}.bin", "piece length": PIECE,
            "pieces": hashlib.sha1(body).digest()}
    path = os.path.join(folder, f"kept{number}.torrent")
    with open(path, "wb") as file:
        file.write(bencoded({"announce": tracker, "info": info}))
    return path


def named_twice(dns, names):
    """Names looked up twice or more in unbound's log."""
    text = open(dns.log).read()
    return {name for name in names if len(re.findall(re.escape(name) + r"\. A IN", text)) >= 2}


def main():
    folder = tempfile.mkdtemp(prefix="qrv-torrent-names-")
    guarded = RangeServer(4096)
    port = guarded.server.server_address[1]
    dns = Unbound(os.path.join(folder, "dns"))
    torrents = [Named(folder, FAILS, 31, port), Named(folder, TURNS, 32, port)]
    twin = RangeServer(1, host=PUBLIC, port=port)
    twin.forbidden = {f"/{torrent.name}" for torrent in torrents}
    silent = None
    try:
        dns.answer([f"{TURNS}. 0 IN A {PUBLIC}"], refused=[f"{FAILS}."])
        data = os.path.join(folder, "data")
        check("the first run ends", Run(data).end(), 0)
        set_settings(data, automation_api=True, torrent_keep_sharing=True)

        run = Run(data)
        for torrent in torrents:
            run.add(torrent.path, torrent.name, later=False)
        check("the name that fails is left out at once", wait_for("logged", lambda: left_out(data, FAILS) > 0), True)
        check("the public name is kept", left_out(data, TURNS), 0)
        for torrent in torrents:
            torrent.completes(run, "named elsewhere")
            check(f"{torrent.name}: its control tracker was asked",
                  wait_for("an announce", lambda: announces(torrent.control) > 0, 120), True)
        check("the row of the name that failed says so in its log", wait_for("the row's log", lambda: any(
            f"on {FAILS} are left out" in json.dumps(row.get("log", [])) for row in listed_rows(data)), 30), True)
        check("the public name's tracker was asked", wait_for("an announce on the twin", lambda: announces(twin) > 0, 60),
              True)
        check("the engine looked the public name up itself, after the check",
              wait_for("a second look-up", lambda: TURNS in named_twice(dns, [TURNS]), 60), True)
        check("the loopback server saw no request", guarded.paths, [])
        dns.answer([f"{TURNS}. 0 IN A 127.0.0.1", f"{FAILS}. 0 IN A 127.0.0.1"])
        check("the run ends", run.end(), 0)

        before = {torrent.name: announces(torrent.control) for torrent in torrents}
        again = Run(data)
        for torrent in torrents:
            check(f"after a restart: {torrent.name} announces again", wait_for(
                "another announce", lambda: announces(torrent.control) > before[torrent.name], 120), True)
        for name in (FAILS, TURNS):
            check(f"after a restart: {name} is left out", wait_for("logged", lambda: left_out(data, name) > 0), True)
        check("after a restart: the loopback server saw no request", guarded.paths, [])
        check("the run after the restart ends", again.end(), 0)

        # Twenty kept torrents, their names public when added.
        kept_data = os.path.join(folder, "kept-data")
        check("the kept torrents' first run ends", Run(kept_data).end(), 0)
        set_settings(kept_data, automation_api=True)
        dns.answer([f"slow{n}.dns.test. 0 IN A {PUBLIC}" for n in range(KEPT)])
        kept = Run(kept_data)
        for n in range(KEPT):
            kept.add(small_torrent(folder, n), f"kept torrent {n}", later=False)
        check("twenty kept torrents", len(kept.rows()), KEPT)
        check("the kept run ends", kept.end(), 0)
        dns.stop()
        silent = Silent()
        slow = Run(kept_data)
        # The kept rows started (on a thread: their start waits for the
        # look-ups) start the session, whose look-ups then run.
        ids = [row["id"] for row in slow.rows()]
        threading.Thread(target=lambda: slow.instance.ask(action="start", ids=ids), daemon=True).start()
        check("the kept names are asked", wait_for("questions", lambda: silent.asked > 0, 30), True)
        # The new torrent names no host: its own add looks nothing up.
        slow.add(small_torrent(folder, KEPT, f"http://{PUBLIC}:6969/announce"), "an add while the kept names time out")
        timed_out = log_text(kept_data).count("failed: timed out")
        print(f"the add answered with {silent.asked} questions asked, {timed_out} look-ups ended")
        check("the add is answered before the kept look-ups end", timed_out < KEPT, True)
        check("the kept names end left out, timed out", wait_for(
            "all timed out", lambda: log_text(kept_data).count("failed: timed out") >= KEPT, 60), True)
        check("the added torrent is listed", any(row["file"] == f"kept{KEPT}.bin" for row in slow.rows()), True)
        check("the slow run ends", slow.end(), 0)
        check("the loopback server never saw a request", guarded.paths, [])
    finally:
        dns.stop()
        if silent:
            silent.close()
        guarded.close()
        twin.close()
        for torrent in torrents:
            torrent.control.close()
        shutil.rmtree(folder, ignore_errors=True)
    finish()


main()
