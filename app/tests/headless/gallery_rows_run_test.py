"""Gallery rows of `harvel --headless`'s list run by Debian's gallery-dl
against loopback servers: `harvel-cli start` runs one to Complete with
gallery-dl's counts in its log (`harvel-cli status`, the list file), the
picture byte-exact in the gallery's folder and named in the row's written
files; started again it asks the server
for nothing and counts the picture as already there; a slow one shows its
bytes growing before gallery-dl names the file, and `harvel-cli pause` of it
ends gallery-dl, leaving no process, and the row Stopped.

Usage: gallery_rows_run_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from checks import check, finish, holds_within, wait_for
from gallery_row import gallery_row
from harvel_instance import Instance, cli_rows, prepared_list, run_cli
from range_server import RangeServer

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 64 * 1024
SLOW_SIZE = 8 * 1024 * 1024


def cli(data, *words):
    answer = run_cli(HARVEL_CLI, data, *words)
    check(f"harvel-cli {words[0]} ends with 0", (answer.returncode, answer.stderr), (0, ""))
    return answer.stdout


def row_status(data, row_id):
    return {row["id"]: row for row in cli_rows(HARVEL_CLI, data)}[row_id]


def gallery_dl_processes(port):
    """The ids of the running gallery-dl processes that name `port`."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/cmdline", "rb") as file:
                line = file.read().decode(errors="replace")
            with open(f"/proc/{name}/stat") as file:
                state = file.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if "gallery-dl" in line and f":{port}/" in line and state != "Z":
            found.append(int(name))
    return found


def row_log(data, row_id):
    """The row's log as the list file keeps it: [time, text] pairs."""
    with open(os.path.join(data, "downloads.json")) as file:
        rows = {row["id"]: row for row in json.load(file)["items"]}
    return rows[row_id]["log"]


def ends(data, row_id):
    return lambda: row_status(data, row_id)["status"] in ("Complete", "Error", "Stopped")


def main():
    if shutil.which("gallery-dl") is None:
        print("gallery-dl is not installed")
        sys.exit(77)
    fast = RangeServer(SIZE)
    slow = RangeServer(SLOW_SIZE, seed=9)
    slow.bytes_per_second = 64 * 1024
    try:
        with tempfile.TemporaryDirectory() as folder:
            data = os.path.join(folder, "data")
            pictures = os.path.join(folder, "got", "127.0.0.1 - pics")
            slow_pictures = os.path.join(folder, "got", "127.0.0.1 - slow")
            fast_url = fast.url.replace("/file.bin", "/pics/a.jpg")
            slow_url = slow.url.replace("/file.bin", "/slow/b.jpg")
            check("the first run ends with 0",
                  prepared_list(HARVEL, data, lambda listed: listed.update(
                      items=[gallery_row(1, fast_url, pictures), gallery_row(2, slow_url, slow_pictures)],
                      next_id=3)), 0)
            instance = Instance(HARVEL, data)
            try:
                check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
                cli(data, "start", "1")
                # The row starts once the search for gallery-dl answered.
                wait_for("the gallery row starts", lambda: row_status(data, 1)["status"] != "Stopped", 30)
                if wait_for("the gallery row ends", ends(data, 1), 120):
                    row = row_status(data, 1)
                    check("it ends Complete", (row["status"], row.get("error")), ("Complete", None))
                    check("it counts the picture's bytes", row["downloaded"], SIZE)
                    saved = os.listdir(pictures)
                    check("one picture is saved in the gallery's folder", len(saved), 1)
                    with open(os.path.join(pictures, saved[0]), "rb") as file:
                        check("the picture is the server's", file.read() == fast.body, True)
                asked = len(fast.paths)

                cli(data, "start", "1")
                # A run that ends at once may never be seen running.
                holds_within(lambda: row_status(data, 1)["status"] != "Complete", 3)
                wait_for("the second run ends", ends(data, 1), 120)
                check("the second run ends Complete", row_status(data, 1)["status"], "Complete")
                check("it asks the server for nothing", len(fast.paths), asked)

                cli(data, "start", "2")
                wait_for("gallery-dl fetches the slow picture",
                         lambda: gallery_dl_processes(slow.server.server_address[1]) and slow.sent > 0)
                # gallery-dl names the picture only once it is whole: the
                # row reads its bytes from the folder as they are written.
                wait_for("the slow row shows bytes before its end",
                         lambda: 0 < row_status(data, 2)["downloaded"] < SLOW_SIZE
                         and row_status(data, 2)["status"] == "Downloading", 60)
                cli(data, "pause", "2")
                wait_for("the slow row stops", lambda: row_status(data, 2)["status"] == "Stopped")
                wait_for("no gallery-dl is left", lambda: not gallery_dl_processes(slow.server.server_address[1]), 20)
            finally:
                code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
            with open(os.path.join(data, "downloads.json")) as file:
                first = {row["id"]: row for row in json.load(file)["items"]}[1]
            check("the list file lists the picture gallery-dl wrote, once over both runs",
                  [os.path.realpath(path) for path in first.get("written_files", [])],
                  [os.path.realpath(os.path.join(pictures, name)) for name in os.listdir(pictures)])
            log = row_log(data, 1)
            texts = [text for _, text in log]
            check("the list file keeps gallery-dl's counts of the first run",
                  "gallery-dl saved 1 file (0 already there)" in texts, True)
            check("and of the second", "gallery-dl saved 0 files (1 already there)" in texts, True)
            check("each line has its time", all(isinstance(when, int) and when > 0 for when, _ in log), True)
            check("the paused row stays Stopped in the list file",
                  [row["status"] for row in json.load(open(os.path.join(data, "downloads.json")))["items"]
                   if row["id"] == 2], ["Stopped"])
    finally:
        fast.close()
        slow.close()
    finish()


main()
