"""A download of a running queue paused with `harvel-cli pause` while
`harvel --headless` runs: the pause is done, and the download stays paused
(the queue runner does not start it again) while the queue goes on.

Usage: queue_pause_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, environment, finish, wait_for
from harvel_instance import Instance
from range_server import RangeServer

HARVEL = sys.argv[1]
HARVEL_CLI = sys.argv[2]
SIZE = 8 * 1024 * 1024
HELD_S = 10


def listed(instance):
    return {row["file"]: row for row in json.loads(instance.ask(query="list"))["downloads"]}


def main():
    server = RangeServer(SIZE)
    server.bytes_per_second = 128 * 1024
    try:
        with tempfile.TemporaryDirectory() as folder:
            data = os.path.join(folder, "data")
            instance = Instance(HARVEL, data)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            target = os.path.join(folder, "got")
            for name in ("first.bin", "second.bin"):
                check(f"{name} waits in the queue", instance.ask(url=server.url, dir=target, name=name, later=True),
                      "ok\n")
            check("the queue starts", instance.ask(start_queue=True), "ok\n")
            if wait_for("the first download runs", lambda: listed(instance)["first.bin"]["status"] == "Downloading"):
                first = listed(instance)["first.bin"]["id"]
                paused = subprocess.run([HARVEL_CLI, "pause", str(first)], env=environment(data),
                                        capture_output=True, text=True, timeout=60)
                check("harvel-cli pause ends with 0", paused.returncode, 0)
                wait_for("the first download stops", lambda: listed(instance)["first.bin"]["status"] == "Stopped")
                statuses = set()
                until = time.monotonic() + HELD_S
                while time.monotonic() < until:
                    statuses.add(listed(instance)["first.bin"]["status"])
                    time.sleep(0.2)
                check("it stays paused", statuses, {"Stopped"})
                check("the queue goes on with the other", listed(instance)["second.bin"]["status"] in
                      ("Downloading", "Complete"), True)
                check("the queue still runs", json.loads(instance.ask(query="list"))["queues"][0]["running"], True)
            code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
    finally:
        server.close()
    finish()


main()
