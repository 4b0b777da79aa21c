"""The Accounts page and "Add an account" of the built `harvel` on an Xvfb
of the test's own with openbox, over the keyrings a user meets and the
services' stand-in program (`debrid_standin`, QRV_TEST_DEBRID).

In an unlocked GNOME keyring (dbus-run-session): Mega-Debrid's editor
shows "User name:" and "Password:" in place of the browser button, and
"Sign in" with a user name of blanks sends nothing; a real name signs in
and OK adds the row. A TorBox account by token follows. Cancel while a
TorBox code shows stops the job: the stand-in sees at most the poll already
on its way. "Up" on the second row and OK swap the two in the list file.
Then the keyring is locked through its own Lock call: the page shows the
accounts "in the locked keyring" with the locked note. On a bus with no
Secret Service the same list shows "signed out: sign in again" and the
no-answer note, and so does a keyring that owns its bus name and never
answers, once its calls have given up. No file of the
data or config folders holds the password or the token.

Leaves account-megadebrid-en.png, accounts-up-en.png, accounts-locked-en.png,
accounts-no-keyring-en.png and accounts-hung-en.png in the working folder.

Usage: accounts_states_test.py DIALOG_RIG HARVEL_PROGRAM DEBRID_STANDIN
(exit 77: no Xvfb, openbox or keyring)"""
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "model", "tests", "secrets_peer"))

import x_display  # noqa: E402
from accounts_page_test import (ACCOUNTS_PAGE, ADD, EDITOR_OK, ENGLISH_EDITOR, OPTIONS_OK,  # noqa: E402
                                accounts, add_by_token, click_editor, device_start, holding_any, not_used,
                                standin_of, tb)
from checks import check, finish, wait_for  # noqa: E402
from keyring_scenarios_test import Scenario  # noqa: E402
from options_pages_test import Options  # noqa: E402
from options_window_test import HARVEL  # noqa: E402
from window_session import Session  # noqa: E402

MD_USER, MD_PASSWORD = "md-user", "md-pass-7e31"
MD_CONNECT = "POST /api.php?action=connectUser"
TOKEN_ROUTE = "POST /v1/api/user/auth/device/token"
# Points of the editor and the page, the design's.
SERVICE_BOX = (190, 22)
USER_BOX, PASSWORD_BOX = (250, 54), (250, 82)
SIGN_IN = (120, 111)
BROWSER_SIGN_IN = (124, 55)
EDITOR_CANCEL = (369, 276)
SECOND_ROW = (100, 145)
UP = (258, 235)
# Below the switches and the four lines of prose: where the storage note is
# drawn.
NOTE = (21, 410, 383, 34)


def connected(email):
    return {"response_code": "ok", "token": "md-session-4", "vip_end": 4102444800, "email": email}


def script():
    return {
        "GET /v1/api/user/me": [{"body": tb({"email": "t@b.test", "plan": 2}), "repeat": True}],
        MD_CONNECT: [{"body": connected("m@d.test"), "repeat": True}],
        "GET /v1/api/user/auth/device/start": [device_start("TBX3-CODE")],
        TOKEN_ROUTE: [dict(not_used(), repeat=True)],
    }


def options_on_accounts(display, scenario, standin):
    harvel = Session(display, HARVEL, str(scenario.data), QRV_TEST_DEBRID=standin.switch, **scenario.env)
    options = Options(harvel)
    if not options.open():
        harvel.kill()
        return None, None
    options.page(ACCOUNTS_PAGE)
    time.sleep(1)
    return harvel, options


def mega_debrid(harvel, options, standin):
    options.click(*ADD)
    if harvel.wait_window(ENGLISH_EDITOR) is None:
        return False
    time.sleep(1)
    click_editor(harvel, SERVICE_BOX)
    options.type("Escape")
    options.type("m")
    time.sleep(1)
    click_editor(harvel, USER_BOX)
    options.type(text="   ")
    click_editor(harvel, PASSWORD_BOX)
    options.type(text=MD_PASSWORD)
    harvel.display.tool("xdotool", "mousemove", "1", "1")
    time.sleep(0.5)
    options.shot("account-megadebrid-en.png")
    click_editor(harvel, SIGN_IN)
    time.sleep(2)
    check("a user name of blanks signs nothing in", standin.count(MD_CONNECT), 0)
    click_editor(harvel, USER_BOX)
    options.type("ctrl+a", text=MD_USER)
    click_editor(harvel, SIGN_IN)
    wait_for("a real user name signs in", lambda: standin.count(MD_CONNECT) == 1, seconds=30)
    sent = [request for request in standin.requests() if request["route"] == MD_CONNECT]
    check("with the name and password typed", sorted(sent[0].get("form", [])) if sent else None,
          [["login", MD_USER], ["password", MD_PASSWORD]])
    time.sleep(1.5)
    click_editor(harvel, EDITOR_OK)
    return harvel.wait_gone(ENGLISH_EDITOR)


def cancel_while_a_code_shows(harvel, options, standin):
    options.click(*ADD)
    if harvel.wait_window(ENGLISH_EDITOR) is None:
        return
    time.sleep(1)
    click_editor(harvel, BROWSER_SIGN_IN)
    wait_for("the code is polled", lambda: standin.count(TOKEN_ROUTE) >= 1, seconds=30)
    click_editor(harvel, EDITOR_CANCEL)
    check("Cancel closes the editor", harvel.wait_gone(ENGLISH_EDITOR), True)
    at_cancel = standin.count(TOKEN_ROUTE)
    # Two of the service's intervals: a job still polling would have asked
    # twice more by then.
    time.sleep(7)
    check("no poll after the stop flag is seen", standin.count(TOKEN_ROUTE) <= at_cancel + 1, True)


def unlocked(display, scenario, work):
    standin = standin_of(os.path.join(work, "standin-unlocked"), script())
    harvel, options = options_on_accounts(display, scenario, standin)
    try:
        if harvel is None:
            return
        check("the Mega-Debrid account is added", mega_debrid(harvel, options, standin), True)
        check("the token's account is added", add_by_token(harvel, options, standin), True)
        cancel_while_a_code_shows(harvel, options, standin)
        options.click(*SECOND_ROW)
        options.click(*UP)
        harvel.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(0.5)
        options.shot("accounts-up-en.png")
        options.click(*OPTIONS_OK)
        options.closed()
        data = str(scenario.data)
        wait_for("Up swaps the accounts, stored as keychain references",
                 lambda: [(entry["id"], entry["secret"][:9]) for entry in accounts(data)]
                 == [(2, "keychain:"), (1, "keychain:")], seconds=60)
        check("services and users", [(entry["service"], entry["user"]) for entry in accounts(data)],
              [("TorBox", "t@b.test"), ("MegaDebrid", "m@d.test")])
    finally:
        if harvel is not None:
            harvel.kill()
        standin.close()


def note_pixels(harvel, options):
    return harvel.probe(NOTE, window=options.window)


def has_text(pixels):
    return min(sum(pixel) // 3 for row in pixels for pixel in row) < 128


def page_shot(display, scenario, work, name, log_line=None):
    """The page over this scenario's bus, photographed once the note shows
    (and the keychain's finding is in the log); whether it showed."""
    standin = standin_of(os.path.join(work, "standin-" + name), script())
    harvel, options = options_on_accounts(display, scenario, standin)
    try:
        if harvel is None:
            return False
        if log_line:
            wait_for(f"the log says: {log_line}", lambda: log_line in harvel.log(), seconds=30)
        harvel.display.tool("xdotool", "mousemove", "1", "1")
        shown = wait_for("the note shows", lambda: has_text(note_pixels(harvel, options)), seconds=30)
        options.shot(f"accounts-{name}-en.png")
        return shown
    finally:
        if harvel is not None:
            harvel.kill()
        standin.close()


def moved_to(scenario, data):
    """The list file of `data` in this scenario's data folder."""
    shutil.copy(os.path.join(data, "downloads.json"), os.path.join(str(scenario.data), "downloads.json"))
    return scenario


def main():
    for tool in ("dbus-run-session", "gnome-keyring-daemon", "gdbus"):
        if not shutil.which(tool):
            print(f"no {tool}: skipped")
            sys.exit(77)
    with x_display.display_or_skip() as display:
        work = os.path.abspath("accounts-states")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        first = Scenario()
        scenarios = [first]
        try:
            first.keyring_bus()
            unlocked(display, first, work)
            data = str(first.data)
            first.lock_keyring()
            check("locked: the note shows",
                  page_shot(display, first, work, "locked", "sign-ins: the keychain is locked"), True)

            no_service = moved_to(Scenario(), data)
            scenarios.append(no_service)
            no_service.plain_bus()
            check("no Secret Service: the note shows", page_shot(display, no_service, work, "no-keyring"), True)

            hanging = moved_to(Scenario(), data)
            scenarios.append(hanging)
            hanging.hung_keyring()
            check("a keyring that never answers: the note shows",
                  page_shot(display, hanging, work, "hung", "can't be read from the keychain"), True)

            folders = [str(each.home) for each in scenarios]
            secrets = [path for path in holding_any(folders) if ".bak" not in path]
            check("no file holds the token", secrets, [])
            check("no file holds the password", [found for each in scenarios
                                                 for found in each.files_holding([MD_PASSWORD])], [])
        finally:
            for each in scenarios:
                each.close()
    finish()


if __name__ == "__main__":
    main()
