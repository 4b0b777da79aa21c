"""A download from Python's http.server, which sends every answer whole and
no parts, paused and resumed through `harvel --headless`'s channel: the
pause warns that Resume starts over, and the resume starts over from byte 0
and ends with the server's file byte for byte. Then a row left as a killed
run leaves it (a sidecar of nothing saved, a part file at full size) starts
over in the same way.

Usage: no_ranges_resume_test.py HARVEL_PROGRAM"""
import json
import os
import signal
import sys
import tempfile

from checks import check, end_process, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from harvel_instance import Instance
from plain_http_server import serve_random_file, sha256

HARVEL = sys.argv[1]
SIZE = 6 * 1024 * 1024
# Slow enough that the pause comes part way, fast enough for a short test.
LIMIT_KB = 768


def row_of(instance, name):
    for row in json.loads(instance.ask(query="list"))["downloads"]:
        if row["file"] == name:
            return row
    return None


def ends_whole(instance, what, path, expected):
    """The row's end, Complete without an error, its file the server's."""
    wait_for(f"{what}: it ends", lambda: row_of(instance, "file.bin")["status"] in ("Complete", "Error"), 120)
    ended = row_of(instance, "file.bin")
    check(f"{what}: it completes", (ended["status"], ended.get("error")), ("Complete", None))
    check(f"{what}: the file is the server's, byte for byte", sha256(path), expected)


def killed_at_start(data, target, sidecar):
    """The row as a run killed before its first save leaves it: its sidecar
    with nothing saved, a part file at full size, the row stopped with no
    bytes and no word on whether the server resumes."""
    os.remove(os.path.join(target, "file.bin"))
    for segment in sidecar["segments"]:
        segment["cursor"] = segment["start"]
    with open(os.path.join(target, "file.bin.qrv.json"), "w") as file:
        json.dump(sidecar, file)
    with open(os.path.join(target, "file.bin.qrv.part"), "wb") as file:
        file.truncate(SIZE)
    path = os.path.join(data, "downloads.json")
    with open(path) as file:
        listed = json.load(file)
    for row in listed["items"]:
        row.update(status="Stopped", downloaded=0)
        for kept in ("resumable", "error", "number_at_start", "replace_file"):
            row.pop(kept, None)
    with open(path, "w") as file:
        json.dump(listed, file)


def main():
    with tempfile.TemporaryDirectory() as folder:
        server, url, expected = serve_random_file(folder, SIZE)
        data = quiet_data_folder(os.path.join(folder, "data"))
        target = os.path.join(folder, "got")
        instance = None
        kept = None
        try:
            Instance(HARVEL, data).end(signal.SIGTERM)
            set_settings(data, speed_limit_on=True, speed_limit_kb=LIMIT_KB, max_connections=4)
            instance = Instance(HARVEL, data)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            check("the download is added", instance.ask(url=url, dir=target, name="file.bin"), "ok\n")
            if wait_for("a quarter is in", lambda: row_of(instance, "file.bin")["downloaded"] > SIZE // 4):
                row = row_of(instance, "file.bin")
                paused = json.loads(instance.ask(action="pause", ids=[row["id"]]))
                check("the pause is done", paused, {"done": [row["id"]], "skipped": []})
                wait_for("it stops", lambda: row_of(instance, "file.bin")["status"] == "Stopped")
                sidecar = os.path.join(target, "file.bin.qrv.json")
                check("a sidecar is left", os.path.exists(sidecar), True)
                with open(sidecar) as file:
                    kept = json.load(file)
                started = json.loads(instance.ask(action="start", ids=[row["id"]]))
                check("the resume is done", started, {"done": [row["id"]], "skipped": []})
                ends_whole(instance, "resumed", os.path.join(target, "file.bin"), expected)
            code, out, err = instance.end(signal.SIGTERM)
            instance = None
            check("the run ends with 0", code, 0)
            with open(os.path.join(data, "logs", "qrv.log"), errors="replace") as file:
                logged = file.read()
            check("the pause warned that Resume starts over", "Resume starts it over from the start" in logged, True)
            if kept is not None:
                killed_at_start(data, target, kept)
                instance = Instance(HARVEL, data)
                row = row_of(instance, "file.bin")
                check("the killed row reads as stopped with nothing in", (row["status"], row["downloaded"]),
                      ("Stopped", 0))
                check("its start is done", json.loads(instance.ask(action="start", ids=[row["id"]])),
                      {"done": [row["id"]], "skipped": []})
                ends_whole(instance, "killed run started", os.path.join(target, "file.bin"), expected)
                code, _, _ = instance.end(signal.SIGTERM)
                instance = None
                check("the second run ends with 0", code, 0)
        finally:
            if instance:
                instance.kill_if_running()
            end_process(server)
    finish()


if __name__ == "__main__":
    main()
