"""Addresses that others named reach nothing on this computer, in the real
`harvel --headless` outside both loopback test modes, in a network
namespace of its own whose /etc/hosts names files.here.test as 127.0.0.1,
where a loopback server behind that name keeps every request it gets.
tracker.public.test and seed.public.test are 203.0.113.5 (a documentation
address the namespace puts on its loopback device), where a control server
answers, so that each case has an event to wait for. The cases:
  - TorBox (the services' stand-in) unlocks a file host's link to
    http://files.here.test:PORT/...: the row ends in Error saying
    127.0.0.1 is on this computer or its network;
  - a .torrent whose first tracker tier and first web seed are on
    files.here.test, the others on the control server: the torrent
    downloads byte-exact from the control web seed and announces to the
    control tracker.
Each case again after a restart (the premium row started again, the
torrent announcing again as it seeds, "Keep sharing torrents after they
finish" being on) and with a SOCKS5 proxy set that looks names up itself
(microsocks at socks5h://, for the torrents too, whose log never names
files.here.test); the loopback server never sees a request.

Usage: outside_links_test.py HARVEL DEBRID_STANDIN (exit 77: no namespace with an /etc/hosts of its own)"""
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from outside_names import own_network

own_network("HARVEL_OUTSIDE_LINKS_NAMESPACE")

from checks import check, environment, finish, wait_for  # noqa: E402
from data_folder import set_settings  # noqa: E402
from debrid_standin import Standin, tb  # noqa: E402
from harvel_instance import Instance, log_text  # noqa: E402
from outside_names import (OUTSIDE, PUBLIC, ended_refused, guarded_url, listed_rows, logged,  # noqa: E402
                           proxy_never_named, proxy_through)
from proxies import MicroSocks  # noqa: E402
from range_server import RangeServer  # noqa: E402

HARVEL, STANDIN = sys.argv[1], sys.argv[2]
LINK = "https://files.host.test/f/abc"
HOSTERS = "GET /v1/api/webdl/hosters"
SEEDED = "seeded.bin"
PIECE = 16384


def torbox_script(file_url):
    """TorBox takes files.host.test and hands back `file_url` for its link."""
    item = {"id": 5, "name": "got.bin", "original_url": LINK, "download_state": "completed", "progress": 1,
            "download_finished": True, "download_present": True,
            "files": [{"id": 9, "name": "got.bin", "short_name": "got.bin", "size": 4096}]}
    return {
        HOSTERS: [{"body": tb([{"domains": ["files.host.test"]}]), "repeat": True}],
        "POST /v1/api/webdl/createwebdownload": [{"body": tb({"webdownload_id": 5}), "repeat": True}],
        "GET /v1/api/webdl/mylist": [{"body": tb([item]), "repeat": True}],
        "GET /v1/api/webdl/requestdl": [{"body": tb(file_url), "repeat": True}],
    }


def bencoded(value):
    if isinstance(value, int):
        return b"i%de" % value
    if isinstance(value, (bytes, str)):
        raw = value.encode() if isinstance(value, str) else value
        return b"%d:%s" % (len(raw), raw)
    if isinstance(value, list):
        return b"l" + b"".join(bencoded(item) for item in value) + b"e"
    return b"d" + b"".join(bencoded(key) + bencoded(value[key]) for key in sorted(value)) + b"e"


def torrent_of(body, guarded_port, control_port):
    """A single-file torrent of `body`: tiers and web seeds on
    files.here.test first, then on the control server."""
    pieces = b"".join(hashlib.sha1(body[at:at + PIECE]).digest() for at in range(0, len(body), PIECE))
    guarded, control = f"http://files.here.test:{guarded_port}", f"http://seed.public.test:{control_port}"
    tracker = f"http://tracker.public.test:{control_port}/announce"
    return bencoded({"announce": guarded + "/announce", "announce-list": [[guarded + "/announce"], [tracker]],
                     "info": {"length": len(body), "name": SEEDED, "piece length": PIECE, "pieces": pieces},
                     "url-list": [f"{guarded}/{SEEDED}", f"{control}/{SEEDED}"]})


class Run:
    """harvel --headless on `data`, outside the loopback test modes, with
    the stand-in's switch and a keyring-less secret store of the test's own."""

    def __init__(self, data, switch, config):
        self.data = data
        self.extra = dict(OUTSIDE, QRV_TEST_DEBRID=switch, XDG_CONFIG_HOME=config)
        self.instance = Instance(HARVEL, data, **self.extra)

    def rows(self):
        return json.loads(self.instance.ask(query="list"))["downloads"]

    def end(self):
        return self.instance.end(signal.SIGTERM)[0]


class PremiumLink:
    """A premium-link service's answer naming this computer."""
    name = "a premium service's link"

    def __init__(self):
        self.row = None

    def mark(self):
        """Nothing to count before a run: the row runs only when started."""

    def add(self, run):
        # The host list is stored a moment after the stand-in answered, and
        # nothing outside the program shows that moment.
        wait_for("the host list is asked", lambda: HOSTERS in STAND_IN.routes())
        time.sleep(1)
        check("the link is taken", run.instance.ask(url=LINK, name="got.bin"), "ok\n")
        check(f"{self.name}: refused", self.refused(run.data, 0), True)
        check("TorBox was asked for the link", "GET /v1/api/webdl/requestdl" in STAND_IN.routes(), True)
        self.row = listed_rows(run.data)[0]["id"]

    def again(self, run, what):
        before = logged(run.data)
        check(f"{self.name}, {what}: the row starts again",
              json.loads(run.instance.ask(action="start", ids=[self.row])), {"done": [self.row], "skipped": []})
        check(f"{self.name}, {what}: refused again", self.refused(run.data, before), True)

    def refused(self, data, logged_before):
        return wait_for(f"{self.name}: the row ends refused", lambda: ended_refused(data, logged_before))


class TorrentNames:
    """A .torrent's tracker and web seed on a name that resolves to this
    computer."""
    name = "a torrent's tracker and web seed"

    def __init__(self, folder, control):
        self.control = control
        self.before = 0
        self.path = os.path.join(folder, SEEDED + ".torrent")
        with open(self.path, "wb") as file:
            file.write(torrent_of(control.body, GUARDED.server.server_address[1],
                                    control.server.server_address[1]))

    def announces(self):
        return sum(1 for path in self.control.paths if path.startswith("/announce"))

    def add(self, run):
        done = subprocess.run([HARVEL, "-d", self.path], env=environment(run.data, **run.extra),
                              capture_output=True, text=True, timeout=120)
        check(f"{self.name}: harvel -d", (done.returncode, done.stderr), (0, ""))
        check(f"{self.name}: downloaded from the control web seed", wait_for("the torrent completes", lambda: any(
            row["file"] == SEEDED and row["status"] == "Complete" for row in run.rows()), 120), True)
        with open(os.path.join(run.data, "dl", "Torrents", SEEDED), "rb") as file:
            check(f"{self.name}: byte-exact", hashlib.sha256(file.read()).hexdigest(), self.control.sha256)
        check(f"{self.name}: the control web seed was asked", f"/{SEEDED}" in self.control.paths, True)
        check(f"{self.name}: the control tracker was asked", wait_for("an announce", lambda: self.announces() > 0),
              True)
        check(f"{self.name}: the name left out is logged",
              "trackers and web seeds on files.here.test are left out" in log_text(run.data), True)

    def mark(self):
        """The announces so far, counted between two runs: the next run
        announces as soon as its session starts."""
        self.before = self.announces()

    def again(self, run, what):
        check(f"{self.name}, {what}: the seeding torrent announces again",
              wait_for("another announce", lambda: self.announces() > self.before, 120), True)


def main():
    global GUARDED, STAND_IN
    folder = tempfile.mkdtemp(prefix="qrv-outside-")
    data, config = os.path.join(folder, "data"), os.path.join(folder, "config")
    GUARDED = RangeServer(4096)
    control = RangeServer(5 * PIECE + 1000, host=PUBLIC)
    STAND_IN = Standin(STANDIN, os.path.join(folder, "standin"),
                       torbox_script(guarded_url(GUARDED)))
    cases = [PremiumLink(), TorrentNames(folder, control)]
    proxy = None
    try:
        first = Run(data, STAND_IN.switch, config)
        check("the first run ends", first.end(), 0)
        account = {"id": 1, "service": "TorBox", "enabled": True, "user": "ann", "state": "",
                   "secret": json.dumps({"kind": "token", "token": "tb-token-0a1b"}, separators=(",", ":"))}
        # A finished torrent seeds, and so announces after the restart,
        # only while the user keeps sharing; off, it stops like any download.
        set_settings(data, debrid_accounts=[account], debrid_on=True, automation_api=True, torrent_keep_sharing=True)

        run = Run(data, STAND_IN.switch, config)
        for case in cases:
            case.add(run)
            check(f"{case.name}: the loopback server saw no request", GUARDED.paths, [])
        check("the run ends", run.end(), 0)

        for what in ("after a restart", "through a proxy"):
            if what == "through a proxy":
                proxy = MicroSocks(folder)
                proxy_through(data, proxy)
            for case in cases:
                case.mark()
            again = Run(data, STAND_IN.switch, config)
            for case in cases:
                case.again(again, what)
                check(f"{case.name}, {what}: the loopback server saw no request", GUARDED.paths, [])
            check(f"the run {what} ends", again.end(), 0)
        check("the torrent announced through the proxy",
              any("tracker.public.test" in line or PUBLIC in line for line in proxy.logged_lines()), True)
        check("the proxy was never asked for the name", proxy_never_named(proxy), [])
    finally:
        if proxy:
            proxy.stop()
        STAND_IN.close()
        GUARDED.close()
        control.close()
        shutil.rmtree(folder, ignore_errors=True)
    finish()


main()
