"""The answers of `harvel --headless` over the channel, on a list with
downloads in every state and a queue of its own: the list answer member by
member, the action table's done and skipped ids in order, queues started
and stopped, the automation switch kept in the list file, and the free
space measured off the window thread.

Usage: headless_answers_test.py HARVEL_PROGRAM"""
import json
import os
import signal
import sys
import tempfile
import time

from checks import check, fail, finish
from harvel_instance import Instance
from range_server import RangeServer

HARVEL = sys.argv[1]
SIZE = 4 * 1024 * 1024
NAMES = ("queued.bin", "stopped.bin", "done.bin", "failed.bin", "slow.bin")
CATEGORIES = ["General", "Compressed", "Documents", "Music", "Programs", "Video", "Torrents"]


def ask(instance, **members):
    return json.loads(instance.ask(**members))


def poll(what, test, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        got = test()
        if got:
            return got
        time.sleep(0.05)
    fail(what, f"not within {seconds} s")
    return None


def list_file(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def make_fixture(data, base):
    """Five rows added over the channel, then given their states by hand."""
    instance = Instance(HARVEL, data)
    for name in NAMES:
        check(f"{name} is added", instance.ask(url=f"{base}/{name}", later=True), "ok\n")
    check("the fixture's run ends", instance.end(signal.SIGTERM)[0], 0)
    stored = list_file(data)
    rows = {row["file_name"]: row for row in stored["items"]}
    rows["stopped.bin"].update(status="Stopped", downloaded=10)
    rows["done.bin"].update(status="Complete", size=SIZE, downloaded=SIZE)
    rows["failed.bin"].update(status="Error", error="earlier failure")
    ids = {name: rows[name]["id"] for name in NAMES}
    main = stored["queues"][0]
    main["items"] = [i for i in main["items"] if i != ids["stopped.bin"]]
    night = dict(main, name="Night", items=[ids["stopped.bin"]], running=False)
    stored["queues"].append(night)
    with open(os.path.join(data, "downloads.json"), "w") as file:
        json.dump(stored, file, indent=2)
    return stored, ids


def expected_downloads(stored):
    downloads = []
    for row in stored["items"]:
        entry = {"id": row["id"], "file": row["file_name"], "url": row["url"], "path": row["dest"],
                 "status": row["status"], "size": row["size"], "downloaded": row["downloaded"], "speed": 0,
                 "added": row["added"], "category": row["category"]}
        if row["status"] == "Error":
            entry["error"] = row["error"]
        downloads.append(entry)
    return downloads


def status_of(instance, row_id):
    for row in ask(instance, query="list")["downloads"]:
        if row["id"] == row_id:
            return row["status"]
    return None


def answers_on_a_list_in_every_state(folder, server):
    data = os.path.join(folder, "data")
    base = server.url.rsplit("/", 1)[0]
    stored, ids = make_fixture(data, base)
    server.bytes_per_second = 64 * 1024
    instance = Instance(HARVEL, data)
    check("the list is refused while the API is off", ask(instance, query="list"),
          {"error": "the automation API is off (harvel-cli api on)", "code": "api-off"})
    check("the API is turned on", ask(instance, api=True), {"api": True})

    first = ask(instance, query="list")
    check("the first answer has no free space yet", first["free"], None)
    check("the downloads, member by member", first["downloads"], expected_downloads(stored))
    check("the queues", [(q["name"], q["running"], q["ids"]) for q in first["queues"]],
          [(q["name"], False, q["items"]) for q in stored["queues"]])
    check("the categories", [c["key"] for c in first["categories"]], CATEGORIES)
    measured = poll("the free space is measured", lambda: ask(instance, query="list")["free"])
    if measured:
        disk = os.statvfs(os.path.dirname(stored["items"][0]["dest"]))
        check("the free space is the General folder's disk",
              abs(measured - disk.f_bavail * disk.f_frsize) < 256 * 1024 * 1024, True)

    slow, stopped, done = ids["slow.bin"], ids["stopped.bin"], ids["done.bin"]
    check("start of a queued download", ask(instance, action="start", ids=[slow]), {"done": [slow], "skipped": []})
    poll("the started download runs", lambda: status_of(instance, slow) == "Downloading")
    check("start of a running one is skipped", ask(instance, action="start", ids=[slow]),
          {"done": [], "skipped": [{"id": slow, "why": "already running"}]})
    check("delete of a running one is skipped", ask(instance, action="delete", ids=[slow]),
          {"done": [], "skipped": [{"id": slow, "why": "running: pause it first"}]})
    check("pause: done and skipped in the asked order", ask(instance, action="pause", ids=[slow, 999, stopped]),
          {"done": [slow], "skipped": [{"id": 999, "why": "no such download"}, {"id": stopped, "why": "not running"}]})
    check("start of a finished download is skipped", ask(instance, action="start", ids=[done]),
          {"done": [], "skipped": [{"id": done, "why": "complete"}]})
    check("an unknown queue", ask(instance, action="start_queue", queue="Nowhere"),
          {"error": "no such queue", "code": "unknown-queue"})
    check("start_queue", ask(instance, action="start_queue", queue="Night"), {"done": [], "skipped": []})
    poll("the queue's download runs", lambda: status_of(instance, stopped) == "Downloading")
    check("stop_queue", ask(instance, action="stop_queue", queue="Night"), {"done": [], "skipped": []})
    poll("the queue's download stops", lambda: status_of(instance, stopped) == "Stopped")
    check("delete of a stopped one", ask(instance, action="delete", ids=[slow]), {"done": [slow], "skipped": []})
    check("the deleted row is gone", status_of(instance, slow), None)

    code, _, _ = instance.end(signal.SIGTERM)
    check("the run ends", code, 0)
    check("the saved list keeps the API on", list_file(data)["settings"]["automation_api"], True)


def main():
    server = RangeServer(SIZE)
    try:
        with tempfile.TemporaryDirectory() as folder:
            answers_on_a_list_in_every_state(folder, server)
    finally:
        server.close()
    finish()


main()
