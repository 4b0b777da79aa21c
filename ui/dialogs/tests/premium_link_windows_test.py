"""The windows that name a premium-link account, in the built `harvel` on an
Xvfb of the test's own with openbox, over a real GNOME keyring
(dbus-run-session) and the services' stand-in program as TorBox, whose
host list takes 127.0.0.1. The list was edited by hand: its TorBox
account "ann" holds its token in the clear.

An address on 127.0.0.1 handed over the channel opens "Download File
Info" 26 points taller than one on localhost, which no account takes, and
its probe goes through TorBox to the unlocked file's server; unticking
"Download through TorBox (ann)" makes the probe reach the address's own
server. "Download Later" keeps the row going through TorBox; its File
Properties shows "Through TorBox" ticked, and unticking it and OK write
`"direct": true` into the list. Under LANGUAGE=fa the same File Info is
only photographed. Leaves file-info-through-en.png,
file-properties-through-en.png and file-info-through-fa.png.

Usage: premium_link_windows_test.py HARVEL_PROGRAM DEBRID_STANDIN
(exit 77: no Xvfb, openbox or keyring)"""
import json
import os
import shutil
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "model", "tests", "secrets_peer"))

import x_display  # noqa: E402
from checks import check, finish, wait_for  # noqa: E402
from debrid_standin import Standin, tb  # noqa: E402
from harvel_instance import Instance  # noqa: E402
from keyring_scenarios_test import Scenario  # noqa: E402
from range_server import RangeServer  # noqa: E402
from window_session import Session  # noqa: E402

HARVEL, STANDIN = sys.argv[1], sys.argv[2]
SIZE = 256 * 1024
TOKEN = "tb-window-token-3"
INFO = "Download File Info"
PROPERTIES = "File Properties"
HOSTERS = "GET /v1/api/webdl/hosters"
CREATE = "POST /v1/api/webdl/createwebdownload"
# Points of the windows, the design's: the check boxes' squares, File
# Info's "Download Later" one line lower while the account's line shows,
# and File Properties' OK.
INFO_THROUGH = (102, 193)
INFO_LATER = (151, 242)
INFO_CANCEL, THROUGH_CANCEL = (406, 216), (406, 242)
PROPERTIES_THROUGH = (328, 336)
PROPERTIES_OK = (430, 400)
INFO_HEIGHT = 234
ACCOUNT_LINE = 26


def torbox_standin(folder, unlocked_url):
    """The stand-in as TorBox, listing 127.0.0.1 and unlocking to `unlocked_url`."""
    item = {"id": 5, "name": "file.bin", "original_url": "", "download_state": "completed", "progress": 1,
            "download_finished": True, "download_present": True,
            "files": [{"id": 9, "name": "file.bin", "short_name": "file.bin", "size": SIZE}]}
    return Standin(STANDIN, folder, {
        HOSTERS: [{"body": tb([{"domains": ["127.0.0.1"]}]), "repeat": True}],
        CREATE: [{"body": tb({"webdownload_id": 5}), "repeat": True}],
        "GET /v1/api/webdl/mylist": [{"body": tb([item]), "repeat": True}],
        "GET /v1/api/webdl/requestdl": [{"body": tb(unlocked_url), "repeat": True}],
    })


def hand_edited_list(scenario):
    data = str(scenario.data)
    path = os.path.join(data, "downloads.json")
    Instance(HARVEL, data, **scenario.env).end(signal.SIGTERM)
    with open(path) as file:
        kept = json.load(file)
    secret = json.dumps({"kind": "token", "token": TOKEN}, separators=(",", ":"))
    kept["settings"]["debrid_accounts"] = [
        {"id": 1, "service": "TorBox", "enabled": True, "user": "ann", "state": "", "secret": secret}]
    kept["settings"]["debrid_on"] = True
    with open(path, "w") as file:
        json.dump(kept, file)


def rows(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file).get("items", [])


def program(display, scenario, standin, **extra):
    env = dict(scenario.env, QRV_TEST_DEBRID=standin.switch)
    env.update(extra)
    session = Session(display, HARVEL, str(scenario.data), **env)
    if not session.started():
        session.kill()
        return None, None
    wait_for("the host list is asked", lambda: HOSTERS in standin.routes(), seconds=60)
    # The list is stored a moment after the stand-in saw the request.
    time.sleep(1)
    client = session.channel()
    if client is None:
        session.kill()
        return None, None
    return session, client


def english(display, scenario, standin, own, unlocked):
    session, client = program(display, scenario, standin)
    if session is None:
        return
    try:
        check("an address no account takes is taken", client.ask(url=own.url.replace("127.0.0.1", "localhost"))
              .startswith("ok"), True)
        info = session.wait_window(INFO, whole=False)
        if info is None:
            return
        wait_for("its probe reaches the server", lambda: len(own.ranges) >= 1, seconds=30)
        time.sleep(1)
        check("without an account's line", session.display.geometry(info)[3], INFO_HEIGHT)
        # The window is kept for the next address, hidden.
        session.click(*INFO_CANCEL, window=info, settle=1.5)
        asked_directly = len(own.ranges)

        check("a listed address is taken", client.ask(url=own.url).startswith("ok"), True)
        info = session.wait_window(INFO, whole=False)
        if info is None:
            return
        wait_for("the probe goes through TorBox to the unlocked file", lambda: len(unlocked.ranges) >= 1,
                 seconds=60)
        time.sleep(1)
        check("the account's line makes the window 26 points taller", session.display.geometry(info)[3],
              INFO_HEIGHT + ACCOUNT_LINE)
        check("the address's own server is not asked", len(own.ranges), asked_directly)
        session.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(0.5)
        session.shot("file-info-through-en.png")
        session.click(*INFO_THROUGH, window=info)
        wait_for("unticked, the probe reaches the address's own server", lambda: len(own.ranges) > asked_directly,
                 seconds=30)
        session.click(*THROUGH_CANCEL, window=info, settle=1.5)

        check("the listed address is taken again", client.ask(url=own.url).startswith("ok"), True)
        info = session.wait_window(INFO, whole=False)
        if info is None:
            return
        time.sleep(2)
        session.click(*INFO_LATER, window=info)
        wait_for("Download Later lists the row", lambda: len(rows(str(scenario.data))) == 1, seconds=30)
        check("the row goes through the account", rows(str(scenario.data))[0].get("direct", False), False)

        check("properties is taken", session.second_start("/show", "properties").returncode, 0)
        properties = session.wait_window(PROPERTIES)
        if properties is None:
            return
        time.sleep(1)
        session.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(0.5)
        session.shot("file-properties-through-en.png")
        session.click(*PROPERTIES_THROUGH, window=properties)
        session.click(*PROPERTIES_OK, window=properties)
        wait_for('OK writes "direct": true', lambda: rows(str(scenario.data))[0].get("direct") is True, seconds=30)
    finally:
        session.kill()


def persian(display, scenario, standin, own, unlocked):
    session, client = program(display, scenario, standin, LANGUAGE="fa", LANG="en_US.UTF-8")
    if session is None:
        return
    try:
        before = len(unlocked.ranges)
        check("a listed address is taken", client.ask(url=own.url + "?fa").startswith("ok"), True)
        wait_for("the probe goes through TorBox", lambda: len(unlocked.ranges) > before, seconds=60)
        time.sleep(2)
        session.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(0.5)
        session.shot("file-info-through-fa.png")
    finally:
        session.kill()


def main():
    for tool in ("dbus-run-session", "gnome-keyring-daemon"):
        if not shutil.which(tool):
            print(f"no {tool}: skipped")
            sys.exit(77)
    with x_display.display_or_skip() as display:
        scenario = Scenario()
        own, unlocked = RangeServer(SIZE), RangeServer(SIZE, seed=8)
        standin = torbox_standin(tempfile.mkdtemp(prefix="qrv-standin-"), unlocked.url)
        try:
            scenario.keyring_bus()
            hand_edited_list(scenario)
            english(display, scenario, standin, own, unlocked)
            persian(display, scenario, standin, own, unlocked)
            check("no file holds the token", [found for found in scenario.files_holding([TOKEN])
                                              if ".bak:" not in found], [])
        finally:
            standin.close()
            own.close()
            unlocked.close()
            scenario.close()
    finish()


main()
