"""What the built `harvel --headless` answered "ok" is on the disk: an add
and a removal survive kill -9 50 ms after their answer (20 rounds), a
burst of 500 adds from 8 clients at once is all answered and all kept,
a damaged list's repeated ids become one row each, a resume sidecar
that no row names is told at start and left where it is, and one left
beside a finished row's whole file is removed at the next start.

Usage: headless_kept_test.py HARVEL_PROGRAM"""
import concurrent.futures
import json
import os
import signal
import sys
import tempfile
import time

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list, log_text

HARVEL = sys.argv[1]
ROUNDS = 20
BURST = 500
CLIENTS = 8  # the channel serves this many connections at once


def listed(data):
    """The list file; an empty list when there is none yet."""
    try:
        with open(os.path.join(data, "downloads.json")) as file:
            return json.load(file)
    except FileNotFoundError:
        return {"items": [], "settings": {}}


def address(n):
    return f"http://127.0.0.1:9/kept-{n}.bin"


def killed_after_ok(folder):
    data = os.path.join(folder, "killed")
    target = os.path.join(folder, "killed-files")
    kept = 0
    for n in range(ROUNDS):
        instance = Instance(HARVEL, data)
        answer = instance.ask(url=address(n), dir=target, name=f"kept-{n}.bin", later=True)
        time.sleep(0.05)
        instance.process.kill()
        instance.process.communicate(timeout=60)
        check(f"round {n}: the add is answered", answer, "ok\n")
        if address(n) in [row["url"] for row in listed(data)["items"]]:
            kept += 1
    check("every add answered before kill -9 is kept", kept, ROUNDS)

    instance = Instance(HARVEL, data)
    check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
    time.sleep(0.05)
    instance.process.kill()
    instance.process.communicate(timeout=60)
    check("the switch answered before kill -9 is kept", listed(data)["settings"].get("automation_api"), True)

    first = listed(data)["items"][0]["id"] if listed(data)["items"] else 1
    instance = Instance(HARVEL, data)
    check("a removal is answered", json.loads(instance.ask(action="remove", ids=[first])),
          {"done": [first], "skipped": []})
    time.sleep(0.05)
    instance.process.kill()
    instance.process.communicate(timeout=60)
    check("the removal answered before kill -9 is kept",
          first in [row["id"] for row in listed(data)["items"]], False)


def ask_admitted(instance, **members):
    """`ask`, again when the channel answered "busy" or closed the
    connection before the request was proven (a slot freed a moment after its client saw the
    answer, or an unproven connection closed to make room)."""
    # A loaded machine (a sanitizer build among other tests) can hold a
    # client past the channel's proof deadline more than once.
    # A connection closed after the proof but before the request was read
    # (the oldest unproven one makes room for a newcomer) is answered
    # "busy": the request was never taken, so it is sent again.
    give_up = time.monotonic() + 60
    while time.monotonic() < give_up:
        try:
            answer = instance.ask(**members)
            if answer and answer != "busy\n":
                return answer
        except (ValueError, ConnectionError):
            pass
        time.sleep(0.02)
    return "(never admitted)"


def burst_of_adds(folder):
    data = os.path.join(folder, "burst")
    instance = Instance(HARVEL, data)
    with concurrent.futures.ThreadPoolExecutor(CLIENTS) as pool:
        answers = list(pool.map(lambda n: ask_admitted(instance, url=address(n), later=True), range(BURST)))
    check("every add of the burst is answered ok", sorted(set(answers) - {"ok\n"}), [])
    instance.process.kill()
    instance.process.communicate(timeout=60)
    urls = {row["url"] for row in listed(data)["items"]}
    acknowledged = {address(n) for n, answer in enumerate(answers) if answer == "ok\n"}
    check("every add of the burst is kept through kill -9", sorted(acknowledged - urls), [])


def repeated_ids_are_made_apart(folder):
    data = os.path.join(folder, "repeated")
    instance = Instance(HARVEL, data)
    for name in ("a.bin", "b.bin"):
        check(f"{name} is added", instance.ask(url=f"http://127.0.0.1:9/{name}", later=True), "ok\n")
    check("the first run ends", instance.end(signal.SIGTERM)[0], 0)
    damaged = listed(data)
    damaged["items"][1]["id"] = damaged["items"][0]["id"] = 1
    damaged["next_id"] = 1
    damaged["settings"]["automation_api"] = True
    with open(os.path.join(data, "downloads.json"), "w") as file:
        json.dump(damaged, file)

    instance = Instance(HARVEL, data)
    rows = json.loads(instance.ask(query="list"))["downloads"]
    check("each row has its own id", sorted(row["id"] for row in rows), [1, 2])
    check("the later row's new id is logged with the old one",
          wait_for("the log line", lambda: "the list names id 1 twice: the later row (b.bin) gets the id 2"
                   in log_text(data)), True)
    check("an add takes an id above both", instance.ask(url="http://127.0.0.1:9/c.bin", later=True), "ok\n")
    rows = json.loads(instance.ask(query="list"))["downloads"]
    check("the added row's id", [row["id"] for row in rows if row["file"] == "c.bin"], [3])
    check("a removal by id takes one row", json.loads(instance.ask(action="remove", ids=[1])),
          {"done": [1], "skipped": []})
    check("the other rows stay", sorted(row["id"] for row in json.loads(instance.ask(query="list"))["downloads"]),
          [2, 3])
    code, _, _ = instance.end(signal.SIGTERM)
    check("the run ends", code, 0)


def stray_sidecar_is_told(folder):
    data = os.path.join(folder, "stray")
    downloads = os.path.join(data, "dl")
    os.makedirs(downloads)
    stray = os.path.join(downloads, "lost.bin.qrv.json")
    with open(stray, "w") as file:
        file.write('{"url": "http://127.0.0.1:9/lost.bin"}')
    size = os.path.getsize(stray)
    instance = Instance(HARVEL, data)
    line = f"a resume sidecar that no download names is left as it is: {stray} ({size} bytes)"
    check("the stray sidecar is logged with its size", wait_for("the stray sidecar's line",
                                                               lambda: line in log_text(data)), True)
    code, _, _ = instance.end(signal.SIGTERM)
    check("the run ends", code, 0)
    check("the stray sidecar is left", os.path.exists(stray), True)


def finished_row(row_id, name, folder, size):
    url = f"http://127.0.0.1:9/{name}"
    return {"id": row_id, "url": url, "file_name": name, "dest": os.path.join(folder, name), "size": size,
            "downloaded": size, "status": "Complete", "category": "General", "description": "", "last_try": None,
            "error": None, "resumable": True, "checksum": None, "added": "Dec 31 09:16:01 2026", "own_limit": None,
            "video": None, "torrent": None, "log": []}


def plant_sidecar(folder, name, url, size):
    """The sidecar a run killed between the list's save and the sidecar's
    removal leaves: every byte saved."""
    path = os.path.join(folder, name + ".qrv.json")
    with open(path, "w") as file:
        json.dump({"version": 1, "url": url, "final_url": url, "dest": os.path.join(folder, name), "size": size,
                   "segments": [{"start": 0, "cursor": size, "end": size}]}, file)
    return path


def finished_rows_leftover_sidecars(folder):
    """Beside three finished rows' files, a sidecar each: the one of a
    whole file naming its row goes at the start; beside a file shorter
    than its row, or naming another address, it stays."""
    data = os.path.join(folder, "finished")
    got = os.path.join(folder, "finished-got")
    os.makedirs(got)
    size = 4096
    rows = [finished_row(1, "whole.bin", got, size), finished_row(2, "short.bin", got, size),
            finished_row(3, "other.bin", got, size)]
    check("the first run ends with 0", prepared_list(HARVEL, data, lambda listed: listed.update(items=rows, next_id=4)),
          0)
    for row, length in zip(rows, (size, size - 1, size)):
        with open(row["dest"], "wb") as file:
            file.write(b"x" * length)
    whole = plant_sidecar(got, "whole.bin", rows[0]["url"], size)
    short = plant_sidecar(got, "short.bin", rows[1]["url"], size)
    other = plant_sidecar(got, "other.bin", "http://127.0.0.1:9/elsewhere.bin", size)
    instance = Instance(HARVEL, data)
    check("the whole file's sidecar is removed", wait_for("its removal", lambda: not os.path.exists(whole)), True)
    check("and the removal is logged", wait_for("the removal's line", lambda: (
        f"the resume sidecar a stopped run left beside a finished file was removed: {whole}" in log_text(data))),
          True)
    check("the other two stay", (os.path.exists(short), os.path.exists(other)), (True, True))
    check("every file stays", [os.path.getsize(row["dest"]) for row in rows], [size, size - 1, size])
    code, _, _ = instance.end(signal.SIGTERM)
    check("the run ends", code, 0)


def main():
    with tempfile.TemporaryDirectory() as folder:
        killed_after_ok(folder)
        burst_of_adds(folder)
        repeated_ids_are_made_apart(folder)
        stray_sidecar_is_told(folder)
        finished_rows_leftover_sidecars(folder)
    finish()


main()
