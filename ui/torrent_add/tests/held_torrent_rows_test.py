"""The window's held rows over a restart, with the real `harvel` under
Xvfb inside this test's own network namespace:
- a .torrent whose only source is a web seed (web_seed_lab.py), handed to
  the window without `-n`: "asked", Add torrent opens, and a stopped row
  holds it with its bytes kept in the data folder; killed with SIGKILL
  then, the restarted program's `harvel-cli start` finishes the row
  byte-exact from the web seed;
- `harvel -d http://…/x.torrent` to the window, killed with SIGKILL 50 to
  1000 ms after its "asked", ten rounds: the row is on disk after each
  kill and in the list after each restart, the fetched torrent's once the
  restart fetched it again; Cancel in Add torrent takes an asked address's
  row away.

Usage: held_torrent_rows_test.py HARVEL HARVEL_CLI (exit 77: no Xvfb or no namespace)"""
import http.server
import json
import os
import random
import signal
import sys
import tempfile
import threading
import time

from network_namespace import in_namespace

in_namespace("HARVEL_HELD_TORRENT_ROWS_IN_NAMESPACE")

import x_display  # noqa: E402
from checks import check, fail, finish, wait_for  # noqa: E402
from harvel_instance import cli_rows, run_cli  # noqa: E402
from swarm_run import TorrentFiles  # noqa: E402
from web_seed_lab import REAL_NETWORK, WebSeed, check_kept, network, saved_folder  # noqa: E402
from window_session import Session  # noqa: E402

HARVEL, HARVEL_CLI = sys.argv[1:3]
SHOTS = os.environ.get("SHOTS", ".")
ROUNDS = 10
SIZE = 2 * 1024 * 1024


def stored(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def window(display, data, home):
    session = Session(display, HARVEL, data, shots=SHOTS, LIBGL_ALWAYS_SOFTWARE="1", HOME=home, **REAL_NETWORK)
    client = session.channel() if session.started() else None
    if not client:
        fail("the main window shows", session.errors())
        raise SystemExit(finish())
    check("the API is turned on", json.loads(client.ask(api=True)), {"api": True})
    return session, client


def held_file_row(display, folder, web):
    data = os.path.join(folder, "data-held")
    home = os.path.join(folder, "home")
    torrent, key = web.payload("held.bin", SIZE)
    session, client = window(display, data, home)
    try:
        check("a .torrent without -n is answered asked", client.ask(url=torrent).strip(), "asked")
        check("it opens Add torrent", session.wait_window("Add torrent") is not None, True)
        wait_for("its held row is on disk",
                 lambda: any((row.get("torrent") or {}).get("hash") == key for row in stored(data)))
        check_kept(data, key, torrent)
        session.shot("held-web-seed-row.png")
    finally:
        session.kill(signal.SIGKILL)
    session, client = window(display, data, home)
    try:
        rows = [row for row in cli_rows(HARVEL_CLI, data) if key in row.get("url", "")]
        check("after the restart the held row is there, stopped", [row["status"] for row in rows], ["Stopped"])
        if rows:
            check("harvel-cli start ends with 0", run_cli(HARVEL_CLI, data, "start", str(rows[0]["id"])).returncode, 0)
            wait_for("the row ends", lambda: [row["status"] for row in cli_rows(HARVEL_CLI, data)
                                              if key in row.get("url", "")] in (["Complete"], ["Error"]), 120)
            row = [row for row in cli_rows(HARVEL_CLI, data) if key in row.get("url", "")][0]
            check("it ends Complete from its web seed", (row["status"], row["downloaded"]), ("Complete", SIZE))
            web.check_saved(saved_folder(data, key), "held.bin")
    finally:
        session.kill(signal.SIGTERM)


def served_torrents(web):
    """A loopback HTTP server of ROUNDS small .torrent files; their addresses and keys."""
    served = []
    for number in range(ROUNDS):
        torrent, key = web.payload(f"asked{number}.bin", 64 * 1024)
        with open(torrent, "rb") as file:
            TorrentFiles.files[f"/asked{number}.torrent"] = file.read()
        served.append(key)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), TorrentFiles)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    return server, [(f"{base}/asked{number}.torrent", key) for number, key in enumerate(served)]


def holds(rows, address, key):
    return any(row.get("url") == address or key in row.get("url", "") for row in rows)


def asked_addresses(display, folder, web):
    data = os.path.join(folder, "data-asked")
    home = os.path.join(folder, "home")
    server, addresses = served_torrents(web)
    try:
        for number, (address, key) in enumerate(addresses):
            session, client = window(display, data, home)
            try:
                rows = json.loads(client.ask(query="list"))["downloads"]
                missing = [earlier for earlier, (at, was) in enumerate(addresses[:number]) if not holds(rows, at, was)]
                check(f"round {number}: after the restart every asked address is a row", missing, [])
                said = session.second_start("-d", address)
                check(f"round {number}: harvel -d ADDRESS ends with 0", said.returncode, 0)
                time.sleep(random.uniform(0.05, 1.0))
            finally:
                session.kill(signal.SIGKILL)
            check(f"round {number}: killed after asked, its row is on disk", holds(stored(data), address, key), True)
        session, client = window(display, data, home)
        try:
            wait_for("the restart fetches each again into its torrent's row", lambda: all(
                any(key in row.get("url", "") and row.get("size") for row in cli_rows(HARVEL_CLI, data))
                for _, key in addresses), 60)
            check("each held torrent's row stays stopped", {row["status"] for row in cli_rows(HARVEL_CLI, data)},
                  {"Stopped"})
            check("and nothing is fetching any more", [row.get("url") for row in stored(data) if "torrent_fetch" in row],
                  [])
            cancelled = addresses[0][0].replace("asked0", "cancel")
            TorrentFiles.files["/cancel.torrent"] = TorrentFiles.files["/asked0.torrent"]
            check("an asked address is answered so", client.ask(url=cancelled).strip(), "asked")
            dialog = session.wait_window("Add torrent")
            wait_for("its row is on disk while asked", lambda: any(row.get("url") == cancelled for row in stored(data)))
            session.keys("Escape", window=dialog)
            session.wait_gone("Add torrent")
            wait_for("Cancel takes its row away, from the disk too",
                     lambda: not any(row.get("url") == cancelled for row in stored(data)))
        finally:
            session.kill(signal.SIGTERM)
    finally:
        server.shutdown()


def main():
    network()
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        web = WebSeed(folder)
        try:
            held_file_row(display, folder, web)
            asked_addresses(display, folder, web)
        finally:
            web.stop()
    finish()


main()
