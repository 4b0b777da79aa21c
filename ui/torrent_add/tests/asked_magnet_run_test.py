"""Magnet links handed to the real `harvel` with its window (Xvfb) over
the automation channel, as the command line, a browser or an assistant
hands them:
- one without `-n` is answered "asked" and opens "Add torrent"; one with
  `-n` is answered "ok" and opens nothing. Killed with SIGKILL 50-1000 ms
  after the answer, the restarted program lists every answered link;
- Cancel in "Add torrent" takes the asked link's stopped row away;
- harvel-mcp's add_download says what list_downloads then shows;
- a link (with `-n`) whose file is already in the downloads folder with
  other bytes, against a loopback seeder of that file: the file stays byte
  for byte, and the row ends in Error naming it.
Leaves asked-magnet.png (the window asking, its row stopped) in $SHOTS.

Usage: asked_magnet_run_test.py HARVEL HARVEL_MCP (exit 77: no Xvfb)"""
import json
import os
import random
import signal
import subprocess
import sys
import tempfile

import x_display
from checks import check, environment, fail, finish, wait_for
from swarm_run import Swarm, make_payload
from window_session import Session

HARVEL, MCP = sys.argv[1:3]
SHOTS = os.environ.get("SHOTS", ".")
ROUNDS = 10
TITLE = "Add torrent"
CANCEL = (540, 466)


def nobody_link(number):
    key = f"{number:040x}"
    return key, f"magnet:?xt=urn:btih:{key}&dn=nobody{number}.bin&x.pe=127.9.0.1:9"


def stored_keys(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return [row["torrent"]["hash"] for row in json.load(file)["items"] if row.get("torrent")]


class Program:
    """The window on `data` with the automation API on."""

    def __init__(self, display, data, home):
        self.session = Session(display, HARVEL, data, shots=SHOTS, QRV_OFFSCREEN="1", QRV_TEST_TORRENT_LOOPBACK="",
                               QRV_TEST_TORRENT_LIST_SECONDS="60", LIBGL_ALWAYS_SOFTWARE="1", HOME=home)
        self.client = self.session.channel() if self.session.started() else None
        if self.client:
            check("the API is turned on", json.loads(self.client.ask(api=True)), {"api": True})

    def add(self, link, silent=False):
        request = dict(url=link, silent=True) if silent else dict(url=link)
        return self.client.ask(**request).strip()

    def row_of(self, key):
        found = [row for row in self.session.rows() if key in row["url"]]
        return found[0] if found else None


def kill_rounds(display, folder):
    """Answered adds, each killed 50-1000 ms after its answer."""
    data, home = os.path.join(folder, "data-kill"), os.path.join(folder, "home")
    answered = []
    for number in range(1, ROUNDS + 1):
        program = Program(display, data, home)
        if not program.client:
            fail("the main window shows", program.session.errors())
            return
        key, link = nobody_link(number)
        silent = number % 2 == 0
        answer = program.add(link, silent)
        check(f"round {number}: the answer says what the window does", answer, "ok" if silent else "asked")
        answered.append(key)
        if number == 1:
            check("an asked link opens Add torrent", program.session.wait_window(TITLE) is not None, True)
        subprocess.run(["sleep", str(random.uniform(0.05, 1.0))], check=True)
        program.session.kill(signal.SIGKILL)
        check(f"round {number}: every answered link is a row after the kill",
              sorted(set(answered) - set(stored_keys(data))), [])


def cancel_removes(display, folder):
    data, home = os.path.join(folder, "data-cancel"), os.path.join(folder, "home")
    program = Program(display, data, home)
    try:
        if not program.client:
            fail("the main window shows", program.session.errors())
            return
        key, link = nobody_link(100)
        check("the asked link is answered so", program.add(link), "asked")
        window = program.session.wait_window(TITLE)
        check("its stopped row is listed while asked", (program.row_of(key) or {}).get("status"), "Stopped")
        program.session.shot("asked-magnet.png")
        program.session.click(*CANCEL, window=window, settle=1)
        program.session.wait_gone(TITLE)
        wait_for("Cancel takes its row away", lambda: program.row_of(key) is None)
        wait_for("and the list on disk", lambda: key not in stored_keys(data))
        mcp_says_what_is_listed(data, program)
    finally:
        program.session.kill(signal.SIGTERM)


def mcp_says_what_is_listed(data, program):
    key, link = nobody_link(200)
    server = subprocess.Popen([MCP, "--data", data], env=environment(data), stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def asked(message):
        # One at a time: the list is asked for once the add is answered.
        server.stdin.write(json.dumps(message) + "\n")
        server.stdin.flush()
        if "id" not in message:
            return None
        while True:
            answer = json.loads(server.stdout.readline())
            if answer.get("id") == message["id"]:
                return answer
    try:
        asked({"jsonrpc": "2.0", "id": 1, "method": "initialize",
               "params": {"protocolVersion": "2025-06-18", "capabilities": {},
                          "clientInfo": {"name": "t", "version": "1"}}})
        asked({"jsonrpc": "2.0", "method": "notifications/initialized"})
        answers = {number: asked({"jsonrpc": "2.0", "id": number, "method": "tools/call",
                                  "params": {"name": name, "arguments": arguments}})
                   for number, name, arguments in ((2, "add_download", {"url": link}), (3, "list_downloads", {}))}
    finally:
        server.stdin.close()
        server.wait(timeout=60)
    said = answers[2]["result"]["content"][0]["text"]
    check("add_download says it added and started it", said.startswith("Added magnet:") and "started it" in said, True)
    listed = json.loads(answers[3]["result"]["content"][0]["text"])["downloads"]
    row = [row for row in listed if key in row["url"]]
    check("list_downloads shows it", len(row), 1)
    check("started", row and row[0]["status"] in ("Downloading", "Error"), True)


def file_already_there(display, folder):
    seed = os.path.join(folder, "seed")
    key = make_payload(seed, "there.bin", [256 * 1024])
    swarm = Swarm({"seeders": [{"address": "127.32.0.1", "torrent": os.path.join(seed, "there.bin.torrent"),
                                "data": seed}]}, folder)
    data, home = os.path.join(folder, "data-there"), os.path.join(folder, "home-there")
    program = Program(display, data, home)
    try:
        if not program.client:
            fail("the main window shows", program.session.errors())
            return
        # The downloads folder the program uses, from a row of it.
        nobody, link = nobody_link(300)
        check("a first link is answered", program.add(link, silent=True), "ok")
        torrents = json.load(open(os.path.join(data, "downloads.json")))["items"][0]["torrent"]["folder"]
        os.makedirs(torrents, exist_ok=True)
        mine = os.path.join(torrents, "there.bin")
        kept = os.urandom(100_000)
        with open(mine, "wb") as file:
            file.write(kept)
        peer = swarm.ready["seeders"][0]
        check("the link is answered ok", program.add(f"magnet:?xt=urn:btih:{key}&dn=there.bin&x.pe={peer}", True), "ok")
        wait_for("its row ends in Error", lambda: (program.row_of(key) or {}).get("status") == "Error", 60)
        error = program.row_of(key).get("error") or ""
        check("the error names the file", mine in error and "already there" in error, True)
        with open(mine, "rb") as file:
            check("the file is byte for byte as it was", file.read() == kept, True)
    finally:
        program.session.kill(signal.SIGTERM)
        swarm.stop()


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        kill_rounds(display, folder)
        cancel_removes(display, folder)
        file_already_there(display, folder)
    finish()


main()
