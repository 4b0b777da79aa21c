"""The program ended in the middle of its background work: a torrent whose
files are all on disk being checked, a feed fetch and a video row's yt-dlp
look-up that a loopback server never answers, and a list save whose rename
a slow file system's stand-in holds. Each kind is run ROUNDS times through
a `launch(data, **environment)` that starts the program on a data folder
and gives a handle with `ask(**members)` (the automation channel), `end()`
(the program told to stop; its exit code and standard error) and
`kill_if_running()`. Every end must be 0 with no sanitizer report, the
list kept whole and no save left half-written beside it."""
import json
import os
import shutil
import socket
import threading
import time

from checks import check, wait_for
from harvel_instance import prepared_list, run_cli
from swarm_run import keep_torrent, make_payload, torrent_row
from video_rows import video_row

# Enough to hash that a stop at any of the delays below lands in the check.
TORRENT_SIZE = 192 * 1024 * 1024
SANITIZER_WORDS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                   "ThreadSanitizer")


class SilentServer:
    """A loopback server that reads what it is sent and never answers,
    counting the connections it took."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.connections = 0
        self.held = []
        self.lock = threading.Lock()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections += 1
                self.held.append(peer)

    def taken(self):
        with self.lock:
            return self.connections

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def stop(self):
        self.listener.close()
        with self.lock:
            for peer in self.held:
                peer.close()


def sanitizer_report(what, err):
    """Whether the standard error `err` holds a sanitizer's report (failed
    and printed when it does)."""
    reports = [line for line in err.splitlines() if any(word in line for word in SANITIZER_WORDS)]
    check(f"{what}: no sanitizer report", reports, [])
    if reports:
        print(err[-6000:])
    return bool(reports)


def ended_cleanly(what, run):
    code, err = run.end()
    print(f"{what}: ended with {code}")
    check(f"{what}: exit code", code, 0)
    return not sanitizer_report(what, err) and code == 0


def listed(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def no_half_saves(what, data):
    """No temporary file of a save is left anywhere in the data folder."""
    left = [os.path.relpath(os.path.join(root, name), data) for root, _, names in os.walk(data)
            for name in names if name.endswith(".weft_tmp")]
    check(f"{what}: no save left half-written", left, [])


def whole_list(what, data, ids):
    """The list file reads whole with the rows `ids`, no save half-written."""
    check(f"{what}: the rows are kept", [row["id"] for row in listed(data)], ids)
    no_half_saves(what, data)


def ended_whole(what, run, data, ids):
    """`ended_cleanly`, then the list kept whole with the rows `ids`."""
    if not ended_cleanly(what, run):
        return False
    whole_list(what, data, ids)
    return True


def started_by_cli(harvel_cli, run, data):
    """Row 1 started by `harvel-cli start`, with the channel's API on."""
    check("the API is turned on", json.loads(run.ask(api=True)), {"api": True})
    return run_cli(harvel_cli, data, "start", "1")


def checked_torrent(folder):
    """A payload of TORRENT_SIZE in FOLDER/seed and its .torrent; its key."""
    seed = os.path.join(folder, "seed")
    return make_payload(seed, "checked.bin", [TORRENT_SIZE], piece=256 * 1024), seed


def during_a_torrent_check(harvel, harvel_cli, launch, folder, rounds, kind="torrent"):
    key, seed = checked_torrent(folder)
    prepared = os.path.join(folder, f"{kind}-data")
    code = prepared_list(harvel, prepared, lambda rows: rows.update(
        items=[torrent_row(1, key, "checked.bin", seed)], next_id=2))
    check("the torrent list is made", code, 0)
    keep_torrent(prepared, key, os.path.join(seed, "checked.bin.torrent"))
    for round_number in range(rounds):
        # A copy without the session's state: every start checks the file again.
        data = os.path.join(folder, f"{kind}-{round_number}")
        shutil.copytree(prepared, data)
        run = launch(data)
        try:
            started = started_by_cli(harvel_cli, run, data)
            check(f"{kind} {round_number}: start", started.returncode, 0)
            time.sleep((round_number % 5) * 0.05)
            if not ended_whole(f"{kind} {round_number}", run, data, [1]):
                return
        finally:
            run.kill_if_running()
            shutil.rmtree(data, ignore_errors=True)


def during_a_feed_fetch(launch, folder, rounds, kind="feed"):
    server = SilentServer()
    try:
        for round_number in range(rounds):
            data = os.path.join(folder, f"{kind}-{round_number}")
            os.makedirs(data, mode=0o700)
            with open(os.path.join(data, "rss.json"), "w") as file:
                json.dump({"feeds": [{"id": 1, "url": server.url(f"/feed-{round_number}.xml")}], "rules": [],
                           "minutes": 5, "next_id": 2}, file)
            before = server.taken()
            run = launch(data, QRV_FEED_MINUTE_SECONDS="1")
            try:
                if not wait_for(f"{kind} {round_number}: the fetch is under way", lambda: server.taken() > before, 30):
                    return
                if not ended_cleanly(f"{kind} {round_number}", run):
                    return
                with open(os.path.join(data, "rss.json")) as file:
                    check(f"{kind} {round_number}: the feed is kept", [feed["id"] for feed in json.load(file)["feeds"]],
                          [1])
                no_half_saves(f"{kind} {round_number}", data)
            finally:
                run.kill_if_running()
    finally:
        server.stop()


def during_a_ytdlp_look_up(harvel, harvel_cli, launch, folder, rounds, kind="video"):
    if shutil.which("yt-dlp") is None:
        print("no yt-dlp: the look-up's rounds are skipped")
        return
    server = SilentServer()
    try:
        for round_number in range(rounds):
            data = os.path.join(folder, f"{kind}-{round_number}")
            got = os.path.join(folder, f"{kind}-got-{round_number}")
            page = server.url(f"/watch/{round_number}")
            code = prepared_list(harvel, data, lambda rows: rows.update(items=[video_row(1, page, got)], next_id=2))
            check(f"{kind} {round_number}: the list is made", code, 0)
            before = server.taken()
            run = launch(data)
            try:
                started = started_by_cli(harvel_cli, run, data)
                check(f"{kind} {round_number}: start", started.returncode, 0)
                if not wait_for(f"{kind} {round_number}: yt-dlp asks for the page", lambda: server.taken() > before,
                                60):
                    return
                if not ended_whole(f"{kind} {round_number}", run, data, [1]):
                    return
            finally:
                run.kill_if_running()
    finally:
        server.stop()


def quietly(call, **arguments):
    """`call`, a connection the program's end cut short let go."""
    try:
        call(**arguments)
    except OSError:
        pass


def during_a_save(harvel, shim, launch, folder, rounds, kind="save"):
    """A row added, its list save's rename held 1.5 s by the stand-in: the
    stop comes while the save is under way and waits for it."""
    for round_number in range(rounds):
        data = os.path.join(folder, f"{kind}-{round_number}")
        check(f"{kind} {round_number}: the list is made", prepared_list(harvel, data, lambda rows: None), 0)
        mark = os.path.join(folder, f"{kind}-{round_number}-held")
        asan = os.environ.get("ASAN_OPTIONS", "")
        run = launch(data, LD_PRELOAD=shim, QRV_TEST_SLOW_RENAME_MATCH="downloads.json",
                     QRV_TEST_SLOW_RENAME_MARK=mark, QRV_TEST_SLOW_RENAME_MS="1500",
                     ASAN_OPTIONS=(asan + ":" if asan else "") + "verify_asan_link_order=0")
        try:
            # Answered once saved: the answer is not waited for, the saved list tells.
            adding = threading.Thread(target=quietly, daemon=True, args=(run.ask,), kwargs=dict(
                url=f"http://127.0.0.1:9/saved-{round_number}.bin", name=f"saved-{round_number}.bin", later=True))
            adding.start()
            if not wait_for(f"{kind} {round_number}: the save's rename is under way", lambda: os.path.exists(mark)):
                return
            if not ended_whole(f"{kind} {round_number}", run, data, [1]):
                return
            adding.join(30)
        finally:
            run.kill_if_running()
            shutil.rmtree(data, ignore_errors=True)


def every_kind(harvel, harvel_cli, shim, launch, folder, rounds):
    """Each kind of work above, `rounds` times, through `launch`."""
    during_a_torrent_check(harvel, harvel_cli, launch, folder, rounds)
    during_a_feed_fetch(launch, folder, rounds)
    during_a_ytdlp_look_up(harvel, harvel_cli, launch, folder, rounds)
    during_a_save(harvel, shim, launch, folder, rounds)
