"""The Accounts page and the "Add an account" window of the built `harvel`
on an Xvfb of the test's own with openbox, over a real Secret Service
(dbus-run-session's bus with an unlocked GNOME keyring in a temporary
HOME) and the services' stand-in program (`debrid_standin`, named to the
program by QRV_TEST_DEBRID). A recording stand-in xdg-open on PATH takes
every page the program opens.

A TorBox account added with a pasted token, then one signed in in the
browser: the code and its page are shown, "Open the page" reaches
xdg-open with that page, the stand-in approves on its third poll and OK
adds the row; Options' OK stores both accounts with keychain references
and no file of the data or config folder holds either token. "Down" on
the first row swaps them in the list file; "Remove" on the first and OK
leave one account, and the keyring's entry of the removed one goes. Under
LANGUAGE=fa a code that is never approved is shown, then Cancel: the
stand-in sees at most the poll already on its way after that; then an
account added by token, its state in Persian. Leaves accounts-en.png,
account-code-en.png, accounts-fa.png, account-code-fa.png and
accounts-fa-signed.png in the working folder.

Usage: accounts_page_test.py DIALOG_RIG HARVEL_PROGRAM DEBRID_STANDIN
(exit 77: no Xvfb, openbox or keyring)"""
import json
import os
import shutil
import subprocess
import sys
import time

import x_display
from checks import check, finish, wait_for
from debrid_standin import Standin, tb

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_processes import end_bus_processes
from logins_page_test import holding_password, keyring
from options_pages_test import Options, settings
from options_window_test import HARVEL
from stand_ins import recording_opener
from window_session import Session

STANDIN = sys.argv[3] if len(sys.argv) > 3 else None
SERVICE = "Harvel"
TYPED_TOKEN = "tb-typed-token-5"
DEVICE_TOKEN = "tb-device-token-9"
DEVICE_PAGE = "https://tb.test/device"
ACCOUNTS_PAGE = 8  # Ctrl+Tab steps from General to Accounts
ENGLISH_EDITOR = "Add an account"
PERSIAN_EDITOR = "افزودن حساب"

# Points of the Options window and of the editor, the design's.
ADD, REMOVE, DOWN = (66, 235), (162, 235), (356, 235)
FIRST_ROW = (100, 128)
OPTIONS_OK = (224, 487)
BROWSER_SIGN_IN = (124, 55)
TOKEN_BOX = (60, 196)
USE_TOKEN = (380, 196)
# "Open the page" right of "Copy code", which starts 26 points past the code.
OPEN_PAGE = (216, 90)
EDITOR_OK = (288, 276)


def not_used():
    return {"status": 400, "body": {"success": False, "error": "DEVICE_CODE_NOT_USED", "detail": "no", "data": None}}


def device_start(code):
    return {"body": tb({"device_code": "tb-dev-1", "code": code, "verification_url": DEVICE_PAGE, "interval": 3})}


def standin_of(folder, script):
    return Standin(STANDIN, folder, script)


def options_on_accounts(display, data, standin, language=None):
    extra = dict(QRV_TEST_DEBRID=standin.switch)
    if language:
        # A messages locale other than C lets LANGUAGE count.
        extra.update(LANGUAGE=language, LANG="en_US.UTF-8")
    harvel = Session(display, HARVEL, data, **extra)
    if not harvel.started():
        harvel.kill()
        return None, None
    title = "پیکربندی Harvel" if language else "Harvel Configuration"
    options = Options(harvel, title=title, mirrored=bool(language))
    if not options.open():
        harvel.kill()
        return None, None
    options.page(ACCOUNTS_PAGE)
    time.sleep(1)
    return harvel, options


def click_editor(harvel, point, title=ENGLISH_EDITOR, mirrored=False):
    x, y = point
    if mirrored:
        x = harvel.display.geometry(title)[2] - x
    harvel.click(x, y, window=title, settle=0.6)


def accounts(data):
    return settings(data).get("debrid_accounts", [])


def keyring_listing():
    return subprocess.run(["secret-tool", "search", "--all", "service", SERVICE], capture_output=True, text=True,
                          timeout=60).stdout


def add_by_token(harvel, options, standin, title=ENGLISH_EDITOR, mirrored=False):
    checked = standin.count("GET /v1/api/user/me")
    options.click(*ADD)
    if harvel.wait_window(title) is None:
        return False
    time.sleep(1)
    click_editor(harvel, TOKEN_BOX, title, mirrored)
    options.type(text=TYPED_TOKEN)
    click_editor(harvel, USE_TOKEN, title, mirrored)
    wait_for("the token is checked with the service", lambda: standin.count("GET /v1/api/user/me") > checked,
             seconds=30)
    time.sleep(1)
    click_editor(harvel, EDITOR_OK, title, mirrored)
    return harvel.wait_gone(title)


def add_by_code(harvel, options, standin, record):
    options.click(*ADD)
    if harvel.wait_window(ENGLISH_EDITOR) is None:
        return False
    time.sleep(1)
    click_editor(harvel, BROWSER_SIGN_IN)
    wait_for("the service is asked for a code",
             lambda: standin.count("GET /v1/api/user/auth/device/start") == 1, seconds=30)
    time.sleep(1.5)
    options.shot("account-code-en.png")
    # The job opens the page once by itself, then the button again.
    opened = lambda: open(record).read().split().count(DEVICE_PAGE) if os.path.exists(record) else 0
    wait_for("the job opens the page", lambda: opened() == 1, seconds=30)
    click_editor(harvel, OPEN_PAGE)
    wait_for("Open the page reaches the browser", lambda: opened() == 2, seconds=30)
    wait_for("the stand-in approves and the account is read",
             lambda: standin.count("GET /v1/api/user/me") >= 2, seconds=60)
    time.sleep(1)
    click_editor(harvel, EDITOR_OK)
    return harvel.wait_gone(ENGLISH_EDITOR)


def english(display, data, work, record):
    script = {
        "GET /v1/api/user/me": [{"body": tb({"email": "t@b.test", "plan": 0}), "repeat": True}],
        "GET /v1/api/user/auth/device/start": [device_start("TBX1-CODE")],
        "POST /v1/api/user/auth/device/token": [not_used(), not_used(),
                                                {"body": tb({"access_token": DEVICE_TOKEN}), "repeat": True}],
    }
    standin = standin_of(os.path.join(work, "standin-en"), script)
    harvel, options = options_on_accounts(display, data, standin)
    try:
        if harvel is None:
            return
        check("the token's account is added", add_by_token(harvel, options, standin), True)
        check("the browser's account is added", add_by_code(harvel, options, standin, record), True)
        options.shot("accounts-en.png")
        options.click(*OPTIONS_OK)
        options.closed()
        wait_for("OK stores both accounts with keychain references",
                 lambda: [entry["secret"][:9] for entry in accounts(data)] == ["keychain:", "keychain:"], seconds=60)
        stored = accounts(data)
        check("ids, services and users", [(entry["id"], entry["service"], entry["user"]) for entry in stored],
              [(1, "TorBox", "t@b.test"), (2, "TorBox", "t@b.test")])
        check("the keyring holds both tokens",
              all(token in keyring_listing() for token in (TYPED_TOKEN, DEVICE_TOKEN)), True)
        check("no file holds a token", holding_any([data, os.environ["XDG_CONFIG_HOME"]]), [])

        if not options.open():
            return
        options.page(ACCOUNTS_PAGE)
        time.sleep(1)
        options.click(*FIRST_ROW)
        options.click(*DOWN)
        options.click(*OPTIONS_OK)
        options.closed()
        wait_for("Down swaps the accounts", lambda: [entry["id"] for entry in accounts(data)] == [2, 1], seconds=30)

        if not options.open():
            return
        options.page(ACCOUNTS_PAGE)
        time.sleep(1)
        options.click(*FIRST_ROW)
        options.click(*REMOVE)
        options.click(*OPTIONS_OK)
        options.closed()
        wait_for("Remove leaves one account", lambda: [entry["id"] for entry in accounts(data)] == [1], seconds=30)
        wait_for("the removed account's entry leaves the keyring", lambda: DEVICE_TOKEN not in keyring_listing(),
                 seconds=60)
        check("the kept account's entry stays", TYPED_TOKEN in keyring_listing(), True)
    finally:
        if harvel is not None:
            harvel.kill()
        standin.close()


def holding_any(folders):
    found = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(root, name)
                try:
                    with open(path, "rb") as file:
                        content = file.read()
                except OSError:
                    continue
                if any(token.encode() in content for token in (TYPED_TOKEN, DEVICE_TOKEN)):
                    found.append(path)
    return found


def persian(display, data, work):
    script = {
        "GET /v1/api/user/me": [{"body": tb({"email": "f@b.test", "plan": 0}), "repeat": True}],
        "GET /v1/api/user/auth/device/start": [device_start("TBX2-CODE")],
        "POST /v1/api/user/auth/device/token": [dict(not_used(), repeat=True)],
    }
    standin = standin_of(os.path.join(work, "standin-fa"), script)
    harvel, options = options_on_accounts(display, data, standin, "fa")
    try:
        if harvel is None:
            return
        options.shot("accounts-fa.png")
        options.click(*ADD)
        if harvel.wait_window(PERSIAN_EDITOR) is None:
            return
        time.sleep(1)
        click_editor(harvel, BROWSER_SIGN_IN, PERSIAN_EDITOR, mirrored=True)
        token_route = "POST /v1/api/user/auth/device/token"
        wait_for("the code is polled", lambda: standin.count(token_route) >= 1, seconds=30)
        options.shot("account-code-fa.png")
        harvel.press("Escape")
        harvel.wait_gone(PERSIAN_EDITOR)
        at_cancel = standin.count(token_route)
        # Two of the service's intervals: a job still polling would have
        # asked twice more by then.
        time.sleep(7)
        check("no poll after the stop flag is seen", standin.count(token_route) <= at_cancel + 1, True)
        # Signed in under Persian, the account's state is in Persian too.
        check("an account is added by token in Persian",
              add_by_token(harvel, options, standin, PERSIAN_EDITOR, mirrored=True), True)
        options.shot("accounts-fa-signed.png")
    finally:
        if harvel is not None:
            harvel.kill()
        standin.close()


def main():
    for tool in ("dbus-run-session", "gnome-keyring-daemon", "secret-tool"):
        if not shutil.which(tool):
            print(f"no {tool}: skipped")
            sys.exit(77)
    with x_display.display_or_skip() as display:
        work = os.path.abspath("accounts-page")
        shutil.rmtree(work, ignore_errors=True)
        home = os.path.join(work, "home")
        os.makedirs(home)
        config = os.path.join(home, ".config")
        bin_folder = os.path.join(work, "bin")
        record = os.path.join(work, "xdg-open.log")
        recording_opener(bin_folder)
        os.environ.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CONFIG_HOME=config,
                          PATH=bin_folder + os.pathsep + os.environ["PATH"], XDG_OPEN_RECORD=record)
        processes = keyring(work)
        data = os.path.join(work, "data")
        try:
            english(display, data, work, record)
            listed = json.load(open(os.path.join(data, "downloads.json")))
            listed["settings"]["show_complete"] = False
            with open(os.path.join(data, "downloads.json"), "w") as file:
                json.dump(listed, file)
            persian(display, data, work)
        finally:
            end_bus_processes(processes)
    finish()


if __name__ == "__main__":
    main()
