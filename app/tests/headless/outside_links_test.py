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
    control tracker;
  - two torrents whose first tracker tier and first web seed are on
    turned.here.test while it resolves to 203.0.113.5 (where a twin of the
    loopback server takes their announces and refuses their pieces), the
    others on control servers that hold every answer back until the name
    has turned to 127.0.0.1: after the restart the session's folder brings
    one back from its resume data and the other, its resume file damaged,
    from its .torrent alone; both download byte-exact from their control
    web seeds, announce to their control trackers and log the name left out.
Each case again after a restart (the premium row started again, the
torrent announcing again as it seeds, "Keep sharing torrents after they
finish" being on) and with a SOCKS5 proxy set that looks names up itself
(microsocks at socks5h://, for the torrents too, whose log never names
files.here.test); the loopback server never sees a request.

Usage: outside_links_test.py HARVEL DEBRID_STANDIN (exit 77: no namespace with an /etc/hosts of its own)"""
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

from outside_names import own_network

own_network("HARVEL_OUTSIDE_LINKS_NAMESPACE")

from checks import check, environment, finish, wait_for  # noqa: E402
from data_folder import set_settings  # noqa: E402
from debrid_standin import Standin, tb  # noqa: E402
from harvel_instance import Instance, log_text  # noqa: E402
from outside_names import (GUARDED_NAME, OUTSIDE, PIECE, PUBLIC, TURNED_NAME, ended_refused,  # noqa: E402
                           guarded_url, listed_rows, logged, name_at, proxy_never_named, proxy_through, torrent_of)
from proxies import MicroSocks  # noqa: E402
from range_server import RangeServer  # noqa: E402

HARVEL, STANDIN = sys.argv[1], sys.argv[2]
LINK = "https://files.host.test/f/abc"
HOSTERS = "GET /v1/api/webdl/hosters"
SEEDED = "seeded.bin"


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


def control_of(server):
    """The tracker and web seed addresses of a control server."""
    port = server.server.server_address[1]
    return f"http://tracker.public.test:{port}", f"http://seed.public.test:{port}"


def announced(server, key):
    """The announces `server` got for the torrent of info hash `key`."""
    digest = bytes.fromhex(key)
    return sum(1 for path in server.paths if path.startswith("/announce") and any(
        urllib.parse.unquote_to_bytes(value) == digest for value in re.findall(r"[?&]info_hash=([^&]*)", path)))


def add_torrent_file(run, path, what):
    """The .torrent handed to the running instance, added without asking
    (a headless instance has no window to ask in)."""
    done = subprocess.run([HARVEL, "-n", "-d", path], env=environment(run.data, **run.extra),
                          capture_output=True, text=True, timeout=120)
    check(f"{what}: harvel -n -d", (done.returncode, done.stderr), (0, ""))


def completes(run, name, server, what):
    """The torrent row of `name` completes, its file byte-exact to `server`'s."""
    check(f"{what}: {name} downloads", wait_for(f"{name} completes", lambda: any(
        row["file"] == name and row["status"] == "Complete" for row in run.rows()), 120), True)
    with open(os.path.join(run.data, "dl", "Torrents", name), "rb") as file:
        check(f"{what}: {name} byte-exact", hashlib.sha256(file.read()).hexdigest(), server.sha256)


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
            file.write(torrent_of(control.body, SEEDED, f"http://{GUARDED_NAME}:{GUARDED.server.server_address[1]}",
                                  *control_of(control))[0])

    def announces(self):
        return sum(1 for path in self.control.paths if path.startswith("/announce"))

    def add(self, run):
        add_torrent_file(run, self.path, self.name)
        completes(run, SEEDED, self.control, f"{self.name}, from the control web seed")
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


class KeptTorrent:
    def __init__(self, folder, name, seed, guarded_port):
        self.name = name
        # Every answer is held back until the name has turned: no piece
        # comes before the restart.
        self.control = RangeServer(3 * PIECE + 100, seed=seed, host=PUBLIC)
        self.control.answer_delay = 600
        metainfo, self.key = torrent_of(self.control.body, name, f"http://{TURNED_NAME}:{guarded_port}",
                                        *control_of(self.control))
        self.path = os.path.join(folder, name + ".torrent")
        with open(self.path, "wb") as file:
            file.write(metainfo)


class TurnedNames:
    """Kept torrents' tracker and web seed on a name that turned to this
    computer between two runs."""
    name = "kept torrents' tracker and web seed"
    left_out = f"trackers and web seeds on {TURNED_NAME} are left out"

    def __init__(self, folder):
        port = GUARDED.server.server_address[1]
        self.twin = RangeServer(1, host=PUBLIC, port=port)
        self.resumed, self.bare = (KeptTorrent(folder, name, seed, port)
                                   for seed, name in ((21, "resumed.bin"), (22, "bare.bin")))
        self.twin.forbidden = {f"/{self.resumed.name}", f"/{self.bare.name}"}
        self.data = None
        self.before = {}
        self.logged_before = 0

    def torrents(self):
        return self.resumed, self.bare

    def resume_file(self, torrent):
        return os.path.join(self.data, "torrents", "session", torrent.key + ".resume")

    def add(self, run):
        self.data = run.data
        for torrent in self.torrents():
            add_torrent_file(run, torrent.path, self.name)
        for torrent in self.torrents():
            check(f"{self.name}: {torrent.name} announces on the public name",
                  wait_for("an announce on the twin", lambda: announced(self.twin, torrent.key) > 0), True)
            check(f"{self.name}: {torrent.name} asks the public name's web seed",
                  wait_for("a piece asked of the twin", lambda: f"/{torrent.name}" in self.twin.paths), True)
        check(f"{self.name}: nothing left out while the name is public", self.left_out in log_text(run.data), False)

    def mark(self):
        """The name turned, the bare torrent's resume data damaged, the
        control servers answering."""
        name_at(TURNED_NAME, "127.0.0.1")
        check(f"{self.name}: the resume data is kept", os.path.isfile(self.resume_file(self.resumed)), True)
        check(f"{self.name}: the other's too", os.path.isfile(self.resume_file(self.bare)), True)
        with open(self.resume_file(self.bare), "wb") as file:
            file.write(b"damaged")
        for torrent in self.torrents():
            torrent.control.answer_delay = None
            self.before[torrent.key] = announced(torrent.control, torrent.key)
        self.logged_before = log_text(self.data).count(self.left_out)

    def again(self, run, what):
        # Stopped with the program, the unfinished rows are started again
        # as a user would.
        ids = [row["id"] for row in run.rows() if row["file"] in {t.name for t in self.torrents()}
               and row["status"] != "Complete"]
        if ids:
            started = json.loads(run.instance.ask(action="start", ids=ids))
            check(f"{self.name}, {what}: the unfinished rows start", sorted(started["done"]), sorted(ids))
        for torrent in self.torrents():
            completes(run, torrent.name, torrent.control, f"{self.name}, {what}")
            check(f"{self.name}, {what}: {torrent.name} announces to its control tracker",
                  wait_for("an announce", lambda: announced(torrent.control, torrent.key) > self.before[torrent.key],
                           120), True)
        check(f"{self.name}, {what}: the name left out is logged",
              log_text(run.data).count(self.left_out) > self.logged_before, True)

    def close(self):
        for server in (self.twin, self.resumed.control, self.bare.control):
            server.close()


def main():
    global GUARDED, STAND_IN
    folder = tempfile.mkdtemp(prefix="qrv-outside-")
    data, config = os.path.join(folder, "data"), os.path.join(folder, "config")
    GUARDED = RangeServer(4096)
    control = RangeServer(5 * PIECE + 1000, host=PUBLIC)
    STAND_IN = Standin(STANDIN, os.path.join(folder, "standin"),
                       torbox_script(guarded_url(GUARDED)))
    turned = TurnedNames(folder)
    cases = [PremiumLink(), TorrentNames(folder, control), turned]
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
        turned.close()
        shutil.rmtree(folder, ignore_errors=True)
    finish()


main()
