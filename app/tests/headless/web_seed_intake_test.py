"""A .torrent whose only source is a web seed (web_seed_lab.py: nginx on a
public address inside this test's own network namespace), added `later`
to `harvel --headless` over the channel and through the phone remote's
upload: its bytes are kept in the data folder (private) before the answer,
and after SIGTERM or SIGKILL a restart's `harvel-cli start` finishes it
byte-exact from the web seed, its web seed and private flag intact: the
row starts from the kept file, never from a magnet link. After a restart
its speed counts what was received, never what its check found.

Usage: web_seed_intake_test.py HARVEL HARVEL_CLI   (exits 77 without a namespace)"""
import json
import os
import shutil
import signal
import sys
import tempfile
import time

from network_namespace import in_namespace

in_namespace("HARVEL_WEB_SEED_INTAKE_IN_NAMESPACE")

from checks import check, finish, wait_for  # noqa: E402
from free_port import free_port  # noqa: E402
from harvel_instance import Instance, cli_rows, run_cli  # noqa: E402
from phone_remote import Phone, pairing_code, pem_and_pin  # noqa: E402
from web_seed_lab import REAL_NETWORK, WebSeed, check_kept, network, saved_folder  # noqa: E402

HARVEL, HARVEL_CLI = sys.argv[1:3]
SIZE = 3 * 1024 * 1024


def started(data, *more, **extra):
    instance = Instance(HARVEL, data, *more, **REAL_NETWORK, **extra)
    check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
    return instance


def row_of(data, key):
    found = [row for row in cli_rows(HARVEL_CLI, data) if key in row.get("url", "")]
    return found[0] if found else None


def stored_row(data, key):
    with open(os.path.join(data, "downloads.json")) as file:
        rows = json.load(file)["items"]
    found = [row for row in rows if (row.get("torrent") or {}).get("hash") == key]
    return found[0] if found else None


def ended(instance, how):
    if how == signal.SIGKILL:
        instance.process.kill()
        instance.process.communicate(timeout=30)
    else:
        instance.end(how)


def finished_after_restart(web, data, key, name, torrent, what):
    """The restarted program's `start` of the row finishes it from the web seed."""
    row = stored_row(data, key) or {}
    check(f"{what}: the row is on disk, not started", (row.get("status") in ("Queued", "Stopped"), row.get("downloaded")),
          (True, 0))
    check_kept(data, key, torrent)
    instance = started(data)
    try:
        check(f"{what}: harvel-cli start ends with 0",
              run_cli(HARVEL_CLI, data, "start", str(row_of(data, key)["id"])).returncode, 0)
        wait_for(f"{what}: the row ends", lambda: row_of(data, key)["status"] in ("Complete", "Error"), 120)
        done = row_of(data, key)
        check(f"{what}: it ends Complete", (done["status"], done["downloaded"], done.get("error")),
              ("Complete", SIZE, None))
        web.check_saved(saved_folder(data, key), name)
    finally:
        instance.end(signal.SIGTERM)


def over_the_channel(web, folder, how):
    what = f"the channel, then {signal.Signals(how).name}"
    name = f"channel-{how}.bin"
    torrent, key = web.payload(name, SIZE)
    data = os.path.join(folder, f"data-{how}")
    instance = started(data)
    try:
        answer = instance.ask(url=torrent, silent=True, later=True)
        check(f"{what}: answered ok", answer.strip(), "ok")
        # Nothing of it may wait in memory for its first start.
        check_kept(data, key, torrent)
    finally:
        ended(instance, how)
    finished_after_restart(web, data, key, name, torrent, what)


def through_the_phone(web, folder):
    what = "the phone's upload, then SIGKILL"
    name = "phone.bin"
    torrent, key = web.payload(name, SIZE)
    data = os.path.join(folder, "data-phone")
    port = free_port()
    instance = started(data, "--port", str(port), "--listen", "127.0.0.1", QRV_REMOTE="on")
    try:
        said = [instance.process.stdout.readline() for _ in range(3)]
        pem, pin = pem_and_pin(data, folder)
        phone = Phone(folder, port, pem, pin)
        check(f"{what}: paired", phone.pair(pairing_code(said[2]) or "")[0], 200)
        status, answer = phone.ask("POST", "/api/torrent", body_file=torrent)
        check(f"{what}: the upload is answered with its row", (status, "id" in json.loads(answer or "{}")),
              (200, True))
        check_kept(data, key, torrent)
    finally:
        ended(instance, signal.SIGKILL)
    finished_after_restart(web, data, key, name, torrent, what)


def speed_after_restart(folder):
    """A row stopped part way: after the restart its check finds the bytes
    on disk, and its speed never counts them (the web seed is gone then)."""
    name = "speed.bin"
    slow = WebSeed(folder, "slow", limit_rate=512 * 1024)
    torrent, key = slow.payload(name, 8 * SIZE)
    data = os.path.join(folder, "data-speed")
    instance = started(data)
    try:
        check("speed: answered ok", instance.ask(url=torrent, silent=True).strip(), "ok")
        wait_for("speed: a third is in", lambda: (row_of(data, key) or {}).get("downloaded", 0) >= 8 * SIZE // 3, 120)
    finally:
        instance.end(signal.SIGTERM)
        slow.stop()
    instance = started(data)
    try:
        check("speed: harvel-cli start ends with 0",
              run_cli(HARVEL_CLI, data, "start", str(row_of(data, key)["id"])).returncode, 0)
        seen = []
        deadline = time.monotonic() + 8
        while time.monotonic() < deadline:
            row = row_of(data, key)
            seen.append((row.get("speed", 0), row["downloaded"]))
            time.sleep(0.25)
        check("speed: the bytes on disk are found again", max(downloaded for _, downloaded in seen) >= 8 * SIZE // 3,
              True)
        check("speed: nothing was received, and no speed is shown", max(speed for speed, _ in seen), 0)
    finally:
        instance.end(signal.SIGTERM)


def main():
    network()
    work = tempfile.mkdtemp(prefix="web-seed-intake-")
    os.chmod(work, 0o755)
    web = None
    try:
        web = WebSeed(work)
        over_the_channel(web, work, signal.SIGTERM)
        over_the_channel(web, work, signal.SIGKILL)
        through_the_phone(web, work)
        speed_after_restart(work)
    finally:
        if web:
            web.stop()
        shutil.rmtree(work, ignore_errors=True)
    finish()


main()
