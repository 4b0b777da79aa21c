"""A password written in a download's address outlives a restart of
`harvel --headless`: stopped halfway against a loopback server that asks
for a basic login, the address is kept in the list without its password,
the password in the GNOME keyring under dbus-run-session, and the next
start resumes the download to the end. Where neither the keyring nor the
sealed form can keep it, the add is refused with that reason and leaves
no row, rather than a row that would fail with "401 Unauthorized" after a
restart. No file under the test's folders ever holds the password.

Usage: address_password_test.py HARVEL_PROGRAM"""
import hashlib
import json
import os
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "model", "tests", "secrets_peer"))

from checks import check, finish, wait_for  # noqa: E402
from harvel_instance import Instance  # noqa: E402
from keyring_scenarios_test import Scenario  # noqa: E402
from range_server import RangeServer  # noqa: E402

HARVEL = sys.argv[1]
SIZE = 4 * 1024 * 1024
USER = "anna"
PASSWORD = "address-password-7f3c"
KEYRING_NOTE_S = 2


def listed_rows(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def with_sanitizer_suppressions(scenario):
    """A program that writes to the keyring keeps libsecret's own few bytes
    at exit: the sanitizer build is told they are not ours."""
    suppressions = os.path.join(HERE, "..", "..", "..", "testing", "sanitizer", "system_libraries.supp")
    # The whole stack is needed to see libsecret in it: GLib keeps no frame
    # pointers.
    for name, more in (("ASAN_OPTIONS", "fast_unwind_on_malloc=0"), ("LSAN_OPTIONS", f"suppressions={suppressions}")):
        given = scenario.env.get(name, os.environ.get(name, ""))
        scenario.env[name] = ":".join(part for part in (given, more) if part)
    return scenario


def stopped_halfway(scenario, server, name):
    """Adds the address with its password and stops the program once bytes
    came; the saved row, or None."""
    data = str(scenario.data)
    server.bytes_per_second = 256 * 1024
    address = server.url.replace("http://", f"http://{USER}:{PASSWORD}@")
    instance = Instance(HARVEL, data, **scenario.env)
    check(f"{name}: the add is taken", instance.ask(url=address, name="kept.bin"), "ok\n")
    arrived = wait_for(f"{name}: bytes arrive before the stop", lambda: server.sent > SIZE // 8)
    code, _, err = instance.end(signal.SIGTERM)
    check(f"{name}: SIGTERM ends the first run", code, 0)
    rows = listed_rows(data)
    check(f"{name}: one row in the list", len(rows), 1)
    if not arrived or not rows:
        return None
    row = rows[0]
    check(f"{name}: the address is kept without its password", row["url"], server.url.replace("http://", f"http://{USER}@"))
    return row


def restarted(scenario, row):
    instance = Instance(HARVEL, str(scenario.data), **scenario.env)
    check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
    return instance


def kept_in_the_keyring():
    scenario = with_sanitizer_suppressions(Scenario())
    server = RangeServer(SIZE)
    server.login = (USER, PASSWORD)
    try:
        scenario.keyring_bus()
        row = stopped_halfway(scenario, server, "keyring")
        if row is None:
            return
        # A stop soon after the add may come before the keyring's writer
        # ran: the sealed form stands in until it has.
        stored = row.get("address_password", "")
        check("the list keeps the password in a stored form",
              stored.startswith("keychain:") or stored.startswith("dpapi:"), True)
        server.bytes_per_second = None
        instance = restarted(scenario, row)
        check("the row starts again", json.loads(instance.ask(action="start", ids=[row["id"]])),
              {"done": [row["id"]], "skipped": []})
        final = os.path.join(str(scenario.data), "dl", "kept.bin")
        finished = wait_for("the resumed download finishes", lambda: any(
            r["status"] == "Complete" for r in listed_rows(str(scenario.data))) and os.path.exists(final))
        wait_for("the keyring holds the row's password",
                 lambda: any(account.endswith(f"download/{row['id']}") for _, account in scenario.items()))
        # The writer notes the entry as held once the keyring's answer has
        # come back, a moment after the entry shows; the stop's save then
        # writes the reference.
        time.sleep(KEYRING_NOTE_S)
        code, _, _ = instance.end(signal.SIGTERM)
        check("SIGTERM ends the second run", code, 0)
        if finished:
            check("the file equals the source", digest(final), server.sha256)
        check("the list refers to the keyring",
              [r.get("address_password", "")[:len("keychain:")] for r in listed_rows(str(scenario.data))],
              ["keychain:"])
        check("the server never had to refuse a request", server.refused, 0)
        check("no file holds the password", scenario.files_holding([PASSWORD]), [])
    finally:
        server.close()
        scenario.close()


def kept_nowhere():
    scenario = with_sanitizer_suppressions(Scenario())
    server = RangeServer(SIZE)
    server.login = (USER, PASSWORD)
    try:
        scenario.plain_bus()
        # A file where the configuration folder goes: no key file can be made.
        scenario.config.write_text("not a folder")
        data = str(scenario.data)
        address = server.url.replace("http://", f"http://{USER}:{PASSWORD}@")
        instance = Instance(HARVEL, data, **scenario.env)
        answer = json.loads(instance.ask(url=address, name="kept.bin"))
        check("nowhere: the add is refused as not saved", answer.get("code"), "not-saved")
        check("nowhere: the refusal says the password can't be kept",
              "can't be kept safely" in answer.get("error", ""), True)
        code, _, _ = instance.end(signal.SIGTERM)
        check("nowhere: SIGTERM ends the run", code, 0)
        rows = listed_rows(data) if os.path.exists(os.path.join(data, "downloads.json")) else []
        check("nowhere: the refused add left no row", rows, [])
        check("no file holds the password", scenario.files_holding([PASSWORD]), [])
    finally:
        server.close()
        scenario.close()


def main():
    kept_in_the_keyring()
    kept_nowhere()
    finish()


main()
