""".torrent files handed to the real program over the automation channel,
as `harvel -n -d FILE.torrent`, a browser or an assistant hands them (the
window-less program and the window share these checks, on the program
made on DATA with the API on, an object with `ask(**request)`):
- a fresh one, by its path: answered "ok" only once its row is in the list
  on disk; killed with SIGKILL at once, or 50-1000 ms after the answer,
  the restarted program lists every answered one. Without `-n` the window
  asks about it ("asked", Add torrent opens) and a stopped row holds it the
  same way; Cancel there takes that row away;
- the same again: refused, and the answer says it is in the list already;
- one whose file lies in the downloads folder with other bytes: the file
  stays byte for byte and the row ends in Error naming it, its .torrent
  still kept;
- to the window-less program, a .torrent's web address: a row on disk
  before its "ok", filled in once fetched; an address that fetches
  nothing: the row ends in Error saying why; one killed with SIGKILL while
  its body is on its way fetches again after the restart and becomes the
  torrent's row, which downloads byte-exact from a loopback seeder.

`start(data, **environment)` makes the program, `kill(signal)` ends it; a
window's has its `session` (testing/python/window_session.py)."""
import http.server
import json
import os
import random
import signal
import threading
import time

from checks import check, wait_for
from swarm_run import Swarm, TorrentFiles, make_payload

ROUNDS = 4


def stored(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def stored_keys(data):
    return [row["torrent"]["hash"] for row in stored(data) if row.get("torrent")]


def listed(program, test):
    found = [row for row in json.loads(program.ask(query="list"))["downloads"] if test(row)]
    return found[0] if found else None


def answer_of(text):
    text = text.strip()
    return json.loads(text) if text.startswith("{") else text


def killed_after_answers(start, folder, data):
    answered = []
    for number in range(2 * ROUNDS):
        seed = os.path.join(folder, f"seed-{number}")
        key = make_payload(seed, f"fresh{number}.bin", [64 * 1024])
        # The first rounds with -n, the rest as a window asks first.
        silent = number < ROUNDS
        program = start(data)
        try:
            answer = program.ask(url=os.path.join(seed, f"fresh{number}.bin.torrent"), silent=silent)
            said = "ok" if silent or program.windowless else "asked"
            check(f"round {number}: a fresh .torrent is answered {said}", answer_of(answer), said)
            answered.append(key)
            if number % ROUNDS:
                time.sleep(random.uniform(0.05, 1.0))
        finally:
            program.kill(signal.SIGKILL)
        check(f"round {number}: every answered .torrent is a row after the kill",
              sorted(set(answered) - set(stored_keys(data))), [])
    return os.path.join(folder, "seed-0", "fresh0.bin.torrent")


def cancel_takes_asked_row(program, folder, data):
    """The window: Cancel in Add torrent over an asked .torrent takes its
    held row away, from the list and the list on disk."""
    seed = os.path.join(folder, "seed-cancel")
    key = make_payload(seed, "cancel.bin", [64 * 1024])
    check("an asked .torrent is answered so",
          answer_of(program.ask(url=os.path.join(seed, "cancel.bin.torrent"))), "asked")
    window = program.session.wait_window("Add torrent")
    check("it opens Add torrent", window is not None, True)
    wait_for("its stopped row is on disk while asked", lambda: key in stored_keys(data))
    check("the row is Stopped", (listed(program, lambda row: key in row["url"]) or {}).get("status"), "Stopped")
    program.session.shot("asked-torrent.png")
    program.session.keys("Escape", window=window)
    program.session.wait_gone("Add torrent")
    wait_for("Cancel takes its row away", lambda: listed(program, lambda row: key in row["url"]) is None)
    wait_for("and from the list on disk", lambda: key not in stored_keys(data))


def refused_and_kept(start, folder, data, first):
    program = start(data)
    try:
        answer = answer_of(program.ask(url=first, silent=True))
        check("the same .torrent again is refused", isinstance(answer, dict) and answer.get("code"), "refused-torrent")
        check("and the answer says why", "this torrent is in the list already" in str(answer), True)
        rows_before = len(stored(data))
        check("nothing is added for it", len(json.loads(program.ask(query="list"))["downloads"]), rows_before)

        torrents = next(row["torrent"]["folder"] for row in stored(data) if row.get("torrent"))
        seed = os.path.join(folder, "seed-there")
        key = make_payload(seed, "there.bin", [128 * 1024])
        os.makedirs(torrents, exist_ok=True)
        mine = os.path.join(torrents, "there.bin")
        kept = os.urandom(50_000)
        with open(mine, "wb") as file:
            file.write(kept)
        answer = program.ask(url=os.path.join(seed, "there.bin.torrent"), silent=True)
        check("a .torrent whose file is there is answered with its row", answer_of(answer), "ok")
        wait_for("its row ends in Error",
                 lambda: (listed(program, lambda row: key in row["url"]) or {}).get("status") == "Error")
        error = (listed(program, lambda row: key in row["url"]) or {}).get("error") or ""
        check("the error names the file", mine in error and "already there" in error, True)
        with open(mine, "rb") as file:
            check("the file is byte for byte as it was", file.read() == kept, True)
        check("the refused start keeps its .torrent for a start later",
              os.path.exists(os.path.join(data, "torrents", "files", key + ".torrent")), True)

        if not program.windowless:
            cancel_takes_asked_row(program, folder, data)
            return  # the window asks about an address first; with -n it downloads the file itself
        web = os.path.join(folder, "seed-web")
        web_key = make_payload(web, "web.bin", [64 * 1024])
        with open(os.path.join(web, "web.bin.torrent"), "rb") as file:
            TorrentFiles.files["/web.bin.torrent"] = file.read()
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), TorrentFiles)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            port = server.server_address[1]
            address = f"http://127.0.0.1:{port}/web.bin.torrent"
            check("a .torrent's address is answered ok", answer_of(program.ask(url=address)), "ok")
            check("its row is on disk before the answer", any(row["url"] == address or web_key in row["url"]
                                                               for row in stored(data)), True)
            wait_for("the fetched .torrent fills its row in",
                     lambda: listed(program, lambda row: web_key in row["url"]) is not None)
            missing = f"http://127.0.0.1:{port}/missing.torrent"
            check("an address of nothing is answered with its row", answer_of(program.ask(url=missing)), "ok")
            wait_for("whose row ends in Error",
                     lambda: (listed(program, lambda row: row["url"] == missing) or {}).get("status") == "Error")
            error = (listed(program, lambda row: row["url"] == missing) or {}).get("error") or ""
            check("saying why", "404" in error or "not found" in error.lower(), True)
        finally:
            server.shutdown()
    finally:
        program.kill(signal.SIGTERM)


class SlowFirstBody(TorrentFiles):
    """`TorrentFiles` whose first answer to each path sends half its body,
    then holds the connection until `release` is set."""
    release = threading.Event()
    begun = {}

    def do_GET(self):
        if self.path in SlowFirstBody.begun or self.path not in TorrentFiles.files:
            return super().do_GET()
        body = TorrentFiles.files[self.path]
        TorrentFiles.asked[self.path] = TorrentFiles.asked.get(self.path, 0) + 1
        SlowFirstBody.begun[self.path] = True
        self.send_response(200)
        self.send_header("Content-Type", "application/x-bittorrent")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[:len(body) // 2])
        self.wfile.flush()
        SlowFirstBody.release.wait(120)


def fetched_again_after_kill(start, folder):
    """A .torrent's address whose fetch a SIGKILL cut: after the restart
    the row fetches it again and becomes the torrent's row, downloaded
    byte-exact from a loopback seeder."""
    data = os.path.join(folder, "data-fetch")
    seeds = os.path.join(folder, "seed-fetch")
    key = make_payload(seeds, "again.bin", [300_000], 65536)
    with open(os.path.join(seeds, "again.bin.torrent"), "rb") as file:
        TorrentFiles.files["/again.bin.torrent"] = file.read()
    swarm = Swarm({"nodes": ["127.1.0.1"],
                   "seeders": [{"address": "127.24.0.1", "torrent": os.path.join(seeds, "again.bin.torrent"),
                                "data": seeds, "dht": True}]}, folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SlowFirstBody)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    peers = dict(QRV_TEST_TORRENT_LOOPBACK=swarm.ready["nodes"][0], QRV_TEST_LAB_PEERS=swarm.ready["seeders"][0])
    address = f"http://127.0.0.1:{server.server_address[1]}/again.bin.torrent"
    try:
        program = start(data, **peers)
        try:
            check("the address is answered ok", answer_of(program.ask(url=address)), "ok")
            wait_for("its body is on its way", lambda: "/again.bin.torrent" in SlowFirstBody.begun)
        finally:
            program.kill(signal.SIGKILL)
        fetching = [row for row in stored(data) if row["url"] == address]
        check("killed while fetching, its row is on disk saying so",
              [(row["status"], row.get("torrent_fetch")) for row in fetching], [("Stopped", {})])
        SlowFirstBody.release.set()
        program = start(data, **peers)
        try:
            done = wait_for("after the restart it is the torrent's row, complete",
                            lambda: (listed(program, lambda row: key in row["url"]) or {}).get("status") == "Complete",
                            120)
            check("the address was fetched again", TorrentFiles.asked.get("/again.bin.torrent"), 2)
            check("one row, the torrent's", [key in row["url"] for row in json.loads(program.ask(query="list"))[
                "downloads"]], [True])
            row = next((row for row in stored(data) if row.get("torrent")), None)
            if done and row:
                with open(os.path.join(row["torrent"]["folder"], "again.bin"), "rb") as got, \
                        open(os.path.join(seeds, "again.bin"), "rb") as sent:
                    check("byte-exact", got.read() == sent.read(), True)
        finally:
            program.kill(signal.SIGTERM)
    finally:
        SlowFirstBody.release.set()
        server.shutdown()
        swarm.stop()


def run(start, folder):
    data = os.path.join(folder, "data")
    first = killed_after_answers(start, folder, data)
    refused_and_kept(start, folder, data, first)
    if start.windowless:
        fetched_again_after_kill(start, folder)
