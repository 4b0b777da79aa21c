"""Premium-link accounts at work in the real program, against the services'
stand-in program in a real GNOME keyring (dbus-run-session): a hand-edited
list whose TorBox account holds its credential in the clear; `harvel
--headless` downloads a link on a host TorBox lists through TorBox, byte
for byte, goes to the host itself with premium links off, and the first
save moves the secret into the keyring; `harvel --cli get` prints
"through TorBox", or warns and fetches the address itself when the host
list fails, and asks nothing with --direct. With torrents through the
service on, a magnet link from the channel is fetched by TorBox and then
by the program, byte for byte, without the torrent session; a second
torrent whose file meets one of the user's is saved under a numbered name
and, stopped halfway, goes on with that file after a restart. A video row
whose HLS master is on a host TorBox takes is fetched from that host by the
program's own streams, as every tool's row is, and TorBox is asked nothing
for it. No file of the run and no log holds the token.

Usage: premium_links_test.py HARVEL_PROGRAM DEBRID_STANDIN"""
import contextlib
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "model", "tests", "secrets_peer"))

from checks import check, environment, finish, wait_for  # noqa: E402
from debrid_standin import Standin, tb  # noqa: E402
from harvel_instance import Instance  # noqa: E402
from keyring_scenarios_test import Scenario  # noqa: E402
from proxies import Nginx  # noqa: E402
from range_server import RangeServer  # noqa: E402
from video_rows import duration, make_hls, video_row  # noqa: E402

HARVEL, STANDIN = sys.argv[1], sys.argv[2]
SIZE = 3 * 1024 * 1024
TOKEN = "tb-token-5d81c07e"
LINK = "https://files.host.test/f/abc"
# The file host's own login, which is for that host alone.
HOST_USER, HOST_PASSWORD = "hostuser-3e", "hostpass-71c9"
LOGIN_LINK = f"https://{HOST_USER}:{HOST_PASSWORD}@files.host.test/f/abc"
HOSTERS = "GET /v1/api/webdl/hosters"
TORRENT_CREATE = "POST /v1/api/torrents/createtorrent"
MAGNET = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Show"
LIST_STORED_S = 1
VIDEO_SECONDS = 4
CREATE = "POST /v1/api/webdl/createwebdownload"


def torbox_torrent(ready):
    state = {"download_state": "completed", "progress": 1, "download_finished": True, "download_present": True} \
        if ready else {"download_state": "downloading", "progress": 0.42, "download_finished": False,
                       "download_present": False}
    files = [{"id": 1, "name": "Show/ep1.bin", "size": SIZE}] if ready else []
    return tb([dict(id=42, name="Show", files=files, **state)])


def torbox_script(file_url, hosts_fail=False, hosts=("files.host.test",)):
    hosters = [{"status": 502, "body": "<html>", "repeat": True}] if hosts_fail else \
        [{"body": tb([{"domains": list(hosts)}]), "repeat": True}]
    item = {"id": 5, "name": "got.bin", "original_url": LINK, "download_state": "completed", "progress": 1,
            "download_finished": True, "download_present": True,
            "files": [{"id": 9, "name": "got.bin", "short_name": "got.bin", "size": SIZE}]}
    return {
        HOSTERS: hosters,
        CREATE: [{"body": tb({"webdownload_id": 5}), "repeat": True}],
        "GET /v1/api/webdl/mylist": [{"body": tb([item]), "repeat": True}],
        "GET /v1/api/webdl/requestdl": [{"body": tb(file_url), "repeat": True}],
        TORRENT_CREATE: [{"body": tb({"torrent_id": 42, "hash": "h"})}],
        "GET /v1/api/torrents/mylist": [{"body": torbox_torrent(False)},
                                        {"body": torbox_torrent(True), "repeat": True}],
        "GET /v1/api/torrents/requestdl": [{"body": tb(file_url), "repeat": True}],
        "POST /v1/api/torrents/controltorrent": [{"body": tb(None), "repeat": True}],
    }


def hand_edited_list(scenario, debrid_on=True, torrents=False, api=False, added=None):
    """The list a first run writes, its settings then edited by hand, and
    `added(id)`'s row put in under the list's next id."""
    data = str(scenario.data)
    path = os.path.join(data, "downloads.json")
    if not os.path.exists(path):
        Instance(HARVEL, data, **scenario.env).end(signal.SIGTERM)
    with open(path) as file:
        kept = json.load(file)
    account = {"id": 1, "service": "TorBox", "enabled": True, "user": "ann", "state": "",
               "secret": json.dumps({"kind": "token", "token": TOKEN}, separators=(",", ":"))}
    kept["settings"]["debrid_accounts"] = [account]
    kept["settings"]["debrid_on"] = debrid_on
    kept["settings"]["debrid_torrents"] = torrents
    kept["settings"]["automation_api"] = api
    if added:
        kept["items"].append(added(kept["next_id"]))
        kept["next_id"] += 1
    with open(path, "w") as file:
        json.dump(kept, file)


def outside_backups(scenario):
    """The files holding the token, leaving out the list's backups: they
    keep the hand-edited file as the user wrote it."""
    return [found for found in scenario.files_holding([TOKEN]) if ".bak:" not in found]


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def listed(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


@contextlib.contextmanager
def running_with_standin(scenario, server, hosts=("files.host.test",), env=None, **list_options):
    """The stand-in taking `hosts`, the hand-edited list and an instance
    (with `env` added to its environment) pointed at the stand-in once its
    host list is stored."""
    folder = tempfile.mkdtemp(prefix="qrv-standin-")
    standin = Standin(STANDIN, folder, torbox_script(server.url, hosts=hosts))
    try:
        hand_edited_list(scenario, **list_options)
        instance = Instance(HARVEL, str(scenario.data), QRV_TEST_DEBRID=standin.switch, **scenario.env, **(env or {}))
        wait_for("the host list is asked", lambda: HOSTERS in standin.routes())
        # The answer is stored a moment after the stand-in saw the request,
        # and nothing outside the program shows that moment.
        time.sleep(LIST_STORED_S)
        yield instance, standin
    finally:
        standin.close()


def requests_with_login(standin):
    """The requests the stand-in received that hold the file host's login."""
    return [r for r in standin.requests() if HOST_USER in json.dumps(r) or HOST_PASSWORD in json.dumps(r)]


def headless_runs(scenario, server):
    data = str(scenario.data)
    with running_with_standin(scenario, server) as (instance, standin):
        check("the link is taken", instance.ask(url=LINK, name="got.bin"), "ok\n")
        final = os.path.join(data, "dl", "got.bin")
        done = wait_for("the download through TorBox completes", lambda: any(
            row["status"] == "Complete" for row in listed(data).get("items", [])) and os.path.exists(final))
        if done:
            check("the file equals the source", digest(final), server.sha256)
        routes = standin.routes()
        check("TorBox was asked to fetch the link", CREATE in routes, True)
        sent = [r for r in standin.requests() if r["route"] == CREATE]
        check("with the link", sent[0]["form"] if sent else None, [["link", LINK]])
        check("a link with the host's login is taken", instance.ask(url=LOGIN_LINK, name="login.bin"), "ok\n")
        wait_for("the download with the host's login completes", lambda: any(
            row.get("file_name") == "login.bin" and row["status"] == "Complete"
            for row in listed(data).get("items", [])))
        sent = [r for r in standin.requests() if r["route"] == CREATE]
        check("TorBox is asked for that link too", len(sent), 2)
        check("without the host's login", sent[-1]["form"] if len(sent) == 2 else None, [["link", LINK]])
        check("no request to the service holds the host's login", requests_with_login(standin), [])
        wait_for("the keyring holds the account's secret", lambda: len(scenario.items()) >= 1)
        code, _, _ = instance.end(signal.SIGTERM)
        check("SIGTERM ends the run", code, 0)
        secrets = [a["secret"][:len("keychain:")] for a in listed(data)["settings"]["debrid_accounts"]]
        check("the list keeps only a keychain reference", secrets, ["keychain:"])
        check("no file but the backups of the hand-edited list holds the token", outside_backups(scenario), [])


def switched_off(scenario, server):
    """Premium links off: the file host's own address is fetched; the host
    list is asked while the switch is off too."""
    data = str(scenario.data)
    with running_with_standin(scenario, server, debrid_on=False) as (instance, standin):
        check("the direct link is taken", instance.ask(url=server.url, name="own.bin"), "ok\n")
        final = os.path.join(data, "dl", "own.bin")
        wait_for("the direct download completes", lambda: os.path.exists(final) and any(
            row["status"] == "Complete" for row in listed(data).get("items", [])))
        instance.ask(url=LINK, name="off.bin")
        wait_for("the listed link fails at its own host", lambda: any(
            row.get("file_name") == "off.bin" and row["status"] == "Error" for row in listed(data).get("items", [])))
        check("nothing went through TorBox", CREATE in standin.routes(), False)
        instance.end(signal.SIGTERM)


def files_with_digest(folder, wanted):
    found = []
    for root, _, names in os.walk(folder):
        found += [os.path.join(root, name) for name in names if digest(os.path.join(root, name)) == wanted]
    return found


def torrent_through_torbox(scenario, server):
    """A magnet link from the channel, as the browser sends it, with
    torrents through the service on: TorBox fetches it, then the program
    its file, and the torrent session never starts."""
    data = str(scenario.data)
    with running_with_standin(scenario, server, torrents=True) as (instance, standin):
        instance.ask(url=MAGNET)

        def row():
            return next((r for r in listed(data).get("items", []) if "remote" in r), {})
        wait_for("the row through TorBox completes", lambda: row().get("status") == "Complete")
        check("the row names the account", row().get("remote", {}).get("account"), 1)
        check("the row keeps TorBox's transfer", row().get("remote", {}).get("transfer"), "42")
        texts = [entry[1] for entry in row().get("log", [])]
        check("the row says the service downloads first",
              "Through TorBox: the service downloads the torrent, then Harvel its files" in texts, True)
        sent = [r for r in standin.requests() if r["route"] == TORRENT_CREATE]
        check("TorBox got the magnet link once", len(sent), 1)
        written = files_with_digest(os.path.join(data, "dl"), server.sha256)
        check("the file equals the source", len(written) >= 1, True)
        check("the row lists the file it wrote", [os.path.realpath(p) for p in row().get("written_files", [])],
              [p for p in map(os.path.realpath, written) if "Show" in p or "ep1" in p])
        check("the torrent session never started", os.path.exists(os.path.join(data, "torrents", "session")),
              False)
        instance.end(signal.SIGTERM)


def numbered_file_found_again(scenario, server):
    """The service's file meets a file of the user's at its path: it is
    saved under a numbered name, kept in the row's record at once, and a
    run stopped halfway goes on with that file after the restart, leaving
    the user's file and taking no further number."""
    data = str(scenario.data)
    first = next(r for r in listed(data)["items"] if "remote" in r)
    own = first["written_files"][0]
    with open(own, "wb") as file:
        file.write(b"the user's own notes")
    magnet = MAGNET.replace("0123456789abcdef", "fedcba9876543210", 1)

    def row():
        return next((r for r in listed(data).get("items", []) if r["url"].startswith(magnet[:60])), {})
    server.bytes_per_second = SIZE // 64
    with running_with_standin(scenario, server, torrents=True, api=True) as (instance, standin):
        instance.ask(url=magnet)
        kept = wait_for("the numbered name is in the saved row",
                        lambda: row().get("remote", {}).get("placed"))
        placed = row().get("remote", {}).get("placed", [{}])[0]
        check("the listed path is the user's file's", placed.get("listed"), own)
        code, _, _ = instance.end(signal.SIGTERM)
        check("SIGTERM ends the run halfway", (code, row().get("status") != "Complete"), (0, True))
        saved = placed.get("saved", "")
        check("the numbered file is not whole yet",
              not os.path.exists(saved) or os.path.getsize(saved) < SIZE, True)
    server.bytes_per_second = None
    if not kept:
        return
    with running_with_standin(scenario, server, torrents=True, api=True) as (instance, standin):
        instance.ask(action="start", ids=[row()["id"]])
        wait_for("the row completes after the restart", lambda: row().get("status") == "Complete")
        check("the numbered file is the source's", digest(placed["saved"]), server.sha256)
        check("the user's file stays", open(own, "rb").read(), b"the user's own notes")
        names = sorted(os.listdir(os.path.dirname(own)))
        check("no further number", names, sorted([os.path.basename(own), os.path.basename(placed["saved"])]))
        check("the row lists the numbered file", row().get("written_files"), [placed["saved"]])
        instance.end(signal.SIGTERM)


def video_row_goes_direct(scenario, server):
    """A video row whose HLS master is on 127.0.0.1, a host TorBox takes,
    outside the loopback test mode (the row's address is the user's own,
    which reaches this computer as a typed one does): the program's own
    streams read the playlist and fetch its pieces from that host, with no
    yt-dlp fetch in their place, and the file ends as long as the source;
    TorBox hears of no link."""
    if not all(shutil.which(tool) for tool in ("ffmpeg", "ffprobe", "nginx")):
        print("no ffmpeg, ffprobe or nginx: the video row is left out")
        return
    data = str(scenario.data)
    folder = tempfile.mkdtemp(prefix="qrv-video-")
    os.chmod(folder, 0o755)
    www = os.path.join(folder, "www")
    os.makedirs(www)
    make_hls(www, VIDEO_SECONDS)
    nginx = Nginx(os.path.join(folder, "nginx"), www)
    master = f"{nginx.url}/master.m3u8"
    got = os.path.join(folder, "got")

    def row():
        return next((r for r in listed(data).get("items", []) if r["url"] == master), {})
    try:
        with running_with_standin(scenario, server, hosts=("127.0.0.1",), env=dict(QRV_TEST_LOOPBACK_LINKS=None),
                                  api=True, added=lambda row_id: video_row(row_id, master, got)) as (instance, standin):
            instance.ask(action="start", ids=[row()["id"]])
            wait_for("the video row ends", lambda: row().get("status") in ("Complete", "Error"), 120)
            check("it ends Complete", (row().get("status"), row().get("error")), ("Complete", None))
            texts = [entry[1] for entry in row().get("log", [])]
            check("the program read the playlist itself",
                  "The playlist is read and its streams downloaded by the program itself" in texts, True)
            check("no yt-dlp fetch took its place",
                  [text for text in texts if text.startswith("yt-dlp downloads this video itself")], [])
            check("its pieces came from the playlist's host", len(nginx.requests("/seg000.ts")) >= 1, True)
            check("TorBox heard of no link", CREATE in standin.routes(), False)
            length = duration(os.path.join(got, "clip.mp4"))
            check("the file is as long as the source", abs(length - VIDEO_SECONDS) < 0.5, True)
            instance.end(signal.SIGTERM)
    finally:
        nginx.stop()


def command_line(scenario, server):
    data = str(scenario.data)
    for hosts_fail in (False, True):
        folder = tempfile.mkdtemp(prefix="qrv-standin-")
        standin = Standin(STANDIN, folder, torbox_script(server.url, hosts_fail))
        out_dir = tempfile.mkdtemp(prefix="qrv-cli-out-")
        env = environment(data, QRV_TEST_DEBRID=standin.switch, **scenario.env)
        try:
            link = LOGIN_LINK if not hosts_fail else server.url
            ran = subprocess.run([HARVEL, "--cli", "get", link, "-o", out_dir], env=env, capture_output=True,
                                 text=True, timeout=120)
            check(f"get ends well (host list failing: {hosts_fail})", ran.returncode, 0)
            if hosts_fail:
                check("the warning names TorBox and why", ran.stderr.splitlines()[:1],
                      ["warning: TorBox didn't say which file hosts it takes (it isn't responding); "
                       "downloading the address itself"])
            else:
                check("it says which service it goes through", ran.stdout.splitlines()[:1], ["through TorBox"])
            check("no request to the service holds the host's login", requests_with_login(standin), [])
            names = os.listdir(out_dir)
            check("one file is saved", len(names), 1)
            if names:
                check("byte for byte", digest(os.path.join(out_dir, names[0])), server.sha256)
            before = len(standin.requests())
            direct = subprocess.run([HARVEL, "--cli", "get", server.url, "--direct", "-o", out_dir], env=env,
                                    capture_output=True, text=True, timeout=120)
            check("--direct ends well", direct.returncode, 0)
            check("--direct asks nothing", len(standin.requests()), before)
        finally:
            standin.close()


def main():
    scenario = Scenario()
    server = RangeServer(SIZE)
    try:
        scenario.keyring_bus()
        headless_runs(scenario, server)
        torrent_through_torbox(scenario, server)
        numbered_file_found_again(scenario, server)
        video_row_goes_direct(scenario, server)
        command_line(scenario, server)
        switched_off(scenario, server)
        check("no file but the backups of the hand-edited list holds the token", outside_backups(scenario), [])
    finally:
        server.close()
        scenario.close()
    finish()


main()
