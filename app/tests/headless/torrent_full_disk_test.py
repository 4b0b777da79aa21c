"""A torrent row of `harvel --headless` whose downloads folder is a 2 MB
tmpfs (in a mount namespace of the test's own) and whose torrent is larger:
once the disk is full, `harvel-cli status` shows the row in Error, naming
the full disk's folder, within 10 s; it does not go on as Downloading with
no error. Started again once the disk has room, the row goes on to the
end, its file the seeder's; every file the torrent session wrote under the
data folder is the user's alone (0600).

Usage: torrent_full_disk_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM
Exits 77 (skipped) where no mount namespace or tmpfs can be had."""
import filecmp
import json
import os
import signal
import subprocess
import sys
import tempfile

from checks import check, environment, finish, holds_within, wait_for
from full_disk import run_on_tmpfs
from harvel_instance import Instance, log_text, prepared_list
from swarm_run import Swarm, keep_torrent, make_payload, torrent_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 3 * 1024 * 1024  # more than the disk holds


def status(data):
    answer = subprocess.run([HARVEL_CLI, "status"], env=environment(data), capture_output=True, text=True,
                            timeout=60)
    return json.loads(answer.stdout)["downloads"][0]


def free_bytes(path):
    info = os.statvfs(path)
    return info.f_bavail * info.f_frsize


def full_downloads_disk(disk):
    with tempfile.TemporaryDirectory() as folder:
        seed = os.path.join(folder, "seed")
        key = make_payload(seed, "payload.bin", [SIZE])
        swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": os.path.join(seed, "payload.bin.torrent"),
                                    "data": seed}]}, folder)
        data = os.path.join(folder, "data")
        instance = None
        try:
            def prepare(listed):
                listed.update(items=[torrent_row(1, key, "payload.bin", disk)], next_id=2)
            check("the first run ends with 0", prepared_list(HARVEL, data, prepare), 0)
            keep_torrent(data, key, os.path.join(seed, "payload.bin.torrent"))
            peers = dict(QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=swarm.ready["seeders"][0])
            instance = Instance(HARVEL, data, **peers)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            started = subprocess.run([HARVEL_CLI, "start", "1"], env=environment(data), capture_output=True,
                                     text=True, timeout=60)
            check("harvel-cli start ends with 0", started.returncode, 0)

            wait_for("the downloads disk fills up", lambda: free_bytes(disk) < 64 * 1024, 120)
            shown = holds_within(lambda: status(data)["status"] == "Error", 10)
            row = status(data)
            check("once the disk is full the row shows Error within 10 s", (shown, row["status"]), (True, "Error"))
            error = row.get("error") or ""
            check(f"its error names the full disk's folder ({error!r})",
                  f"the disk of {disk}" in error and "is full" in error, True)

            # Room again: started once more, the row goes on to the end.
            subprocess.run(["mount", "-o", "remount,size=8m", disk], check=True)
            started = subprocess.run([HARVEL_CLI, "start", "1"], env=environment(data), capture_output=True,
                                     text=True, timeout=60)
            check("harvel-cli start ends with 0 again", started.returncode, 0)
            if not wait_for("the row started again ends Complete", lambda: status(data)["status"] == "Complete", 120):
                print("the row:", status(data))
                print("the torrent lines of the log:")
                print("".join(line for line in log_text(data).splitlines(True) if "torrent" in line)[-6000:])
            check("the file is the seeder's",
                  filecmp.cmp(os.path.join(disk, "payload.bin"), os.path.join(seed, "payload.bin"), shallow=False),
                  True)
            code, _, _ = instance.end(signal.SIGTERM)
            instance = None
            check("the run ends with 0", code, 0)
            # What the session keeps (session.json, the .torrent, resume
            # data, the port) is the user's alone.
            shared = [os.path.relpath(os.path.join(at, name), data)
                      for at, _, names in os.walk(os.path.join(data, "torrents")) for name in names
                      if os.stat(os.path.join(at, name)).st_mode & 0o077]
            check("every file the torrent session wrote is 0600", shared, [])
        finally:
            if instance:
                instance.kill_if_running()
            swarm.stop()


run_on_tmpfs(full_downloads_disk, __file__, HARVEL, HARVEL_CLI, size="2m")
finish()
