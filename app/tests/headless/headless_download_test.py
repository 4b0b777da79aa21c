"""A download driven over the automation channel of `harvel --headless`, as
the console and the browser's host drive it: added into the folder and name
the request gives, stopped halfway by SIGTERM, kept in the list file as
stopped, started again over the channel by a fresh instance, and resumed
from where it stopped to a file equal to the source; a queue that exits when
done ends the program by itself once its download finished.

Usage: headless_download_test.py HARVEL_PROGRAM"""
import hashlib
import json
import os
import signal
import sys
import tempfile

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list, log_text
from range_server import RangeServer

HARVEL = sys.argv[1]
SIZE = 8 * 1024 * 1024
def listed_rows(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def stopped_halfway_and_resumed(folder, server):
    data = os.path.join(folder, "data")
    target = os.path.join(folder, "chosen")
    server.bytes_per_second = 256 * 1024
    instance = Instance(HARVEL, data)
    check("the add is taken", instance.ask(url=server.url, dir=target, name="kept.bin"), "ok\n")
    if not wait_for("bytes arrive before the stop", lambda: server.sent > SIZE // 8):
        instance.end(signal.SIGTERM)
        return
    code, out, err = instance.end(signal.SIGTERM)
    check("SIGTERM ends the first run", code, 0)
    check("the first run tells the stop", out.endswith("Stopping: the list is saved.\n"), True)
    rows = listed_rows(data)
    check("one row in the saved list", len(rows), 1)
    if not rows:
        return
    row = rows[0]
    check("the saved row is stopped", row["status"], "Stopped")
    check("the row keeps the request's folder and name", row["dest"], os.path.join(target, "kept.bin"))
    check("the stop came before the end", row["downloaded"] < SIZE, True)

    server.bytes_per_second = None
    ranges_before = len(server.ranges)
    instance = Instance(HARVEL, data)
    check("an action is refused while the API is off", json.loads(instance.ask(action="start", ids=[row["id"]])),
          {"error": "the automation API is off (harvel-cli api on)", "code": "api-off"})
    check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
    # Nothing downloads by itself at a start: the row waits to be started.
    check("the stopped row stays stopped at the next start",
          [r["status"] for r in json.loads(instance.ask(query="list"))["downloads"]], ["Stopped"])
    check("the row starts again", json.loads(instance.ask(action="start", ids=[row["id"]])),
          {"done": [row["id"]], "skipped": []})
    final = os.path.join(target, "kept.bin")
    finished = wait_for("the file is finished", lambda: any(
        r["status"] == "Complete" for r in listed_rows(data)) and os.path.exists(final))
    code, _, err = instance.end(signal.SIGTERM)
    check("SIGTERM ends the second run", code, 0)
    if finished:
        check("the file equals the source", digest(final), server.sha256)
    # Taking over a slow connection's rest may fetch a few pieces twice, so
    # the second run's bytes are no measure; where it starts is.
    second = server.ranges[ranges_before:]
    check("the second run asks for ranges", bool(second), True)
    check("no request of the second run starts from the first byte",
          [r for r in second if r is None or r.startswith("bytes=0-")], [])
    check("no part file is left", [n for n in os.listdir(target) if n != "kept.bin"], [])


def queue_exits_when_done(folder, server):
    data = os.path.join(folder, "queued")
    code = prepared_list(HARVEL, data, lambda listed: listed["queues"][0]["schedule"].update(exit_when_done=True))
    check("the first run makes the list", code, 0)
    path = os.path.join(data, "downloads.json")

    server.bytes_per_second = 2 * 1024 * 1024
    instance = Instance(HARVEL, data)
    target = os.path.join(folder, "from-queue")
    check("the add waits in the queue", instance.ask(url=server.url, dir=target, name="q.bin", later=True), "ok\n")
    check("the queue starts", instance.ask(start_queue=True), "ok\n")
    code, out, err = instance.end()
    check("the program ends by itself with 0", code, 0)
    check("it ends as a stop does", out.endswith("Stopping: the list is saved.\n"), True)
    check("the end is logged", "when done: exit" in err or "when done: exit" in log_text(data), True)
    rows = listed_rows(data)
    check("the row is complete in the list", [r["status"] for r in rows], ["Complete"])
    check("the queue let the finished row go", json.load(open(path))["queues"][0]["items"], [])
    check("the queued file equals the source", digest(os.path.join(target, "q.bin")), server.sha256)


def main():
    server = RangeServer(SIZE)
    try:
        with tempfile.TemporaryDirectory() as folder:
            stopped_halfway_and_resumed(folder, server)
            queue_exits_when_done(folder, server)
    finally:
        server.close()
    finish()


main()
