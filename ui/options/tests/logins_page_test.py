"""The Sites Logins page of the built `harvel` on an Xvfb of the test's own
with openbox, over a real Secret Service: dbus-run-session's bus with an
unlocked GNOME keyring in a temporary HOME. Options opened from the
toolbar, then seven Ctrl+Tab to Sites Logins.

"New" with " 127.0.0.1 ", a user and the password "pässwörd", then OK
and OK: the list file holds the site trimmed and a "keychain:" reference,
`secret-tool search` finds the password in the keyring, and no file of
the data or config folders holds the password's bytes. Delete on the
selected row removes it, and after OK the list file holds no login.

The cookie group, opened by `/show options:logins` over a marker naming
Edge, then Chrome: "Off" shows the neutral note and a profile box that
takes no typing; "From browser:" takes Edge with the note in the warning
colour; Firefox picked by its letter gives the neutral note; "..." through
a stand-in zenity on PATH (no session bus) fills the profile box, and OK
stores "firefox" and the folder. In Persian, Chrome shows the warning.

Leaves logins-en.png, logins-fa.png, cookies-off-en.png, cookies-edge-en.png,
cookies-hover-en.png, cookies-list-en.png, cookies-firefox-en.png,
cookies-fa.png, cookies-chrome-fa.png and cookies-off-fa.png in the working
folder.

Usage: logins_page_test.py DIALOG_RIG HARVEL_PROGRAM (exit 77: no Xvfb, openbox or keyring)"""
import json
import os
import shutil
import subprocess
import sys
import time

import x_display
from bus_processes import end_bus_processes
from checks import check, fail, finish, wait_for
from harvel_instance import Instance

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_pages_test import Options, settings
from options_window_test import HARVEL, prepared
from window_session import Session

PASSWORD = "pässwörd"
KEYSYMS = {"ä": "adiaeresis", "ö": "odiaeresis"}
# The program is started without the QRV_ switches, so its own name: the
# keyring is the test's own.
SERVICE = "Harvel"


def keyring(work):
    """The bus of dbus-run-session with an unlocked keyring on it, and the
    processes to end, for `end_bus_processes`."""
    holder = subprocess.Popen(["dbus-run-session", "--", "sh", "-c", 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = holder.stdout.readline().decode().strip()
    daemon = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                              stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    daemon.stdin.write(b"keyring password of the test")
    daemon.stdin.close()
    wait_for("the keyring is on the bus", lambda: "org.freedesktop.secrets" in subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.ListNames"], capture_output=True, text=True, timeout=30).stdout, seconds=30)
    return [daemon, holder]


# A pyftpdlib server (Debian's, beside the system's python3) with one user.
FTP_SERVER = """
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
"""


def ftp_server(work):
    root = os.path.join(work, "ftp")
    os.makedirs(root)
    for name in ("signed.txt", "refused.txt"):
        with open(os.path.join(root, name), "w") as file:
            file.write(f"the content of {name}\n" * 100)
    server = subprocess.Popen(["/usr/bin/python3", "-c", FTP_SERVER, root, "anna", PASSWORD], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    return server, int(server.stdout.readline())


def silent_add(data, url):
    """The channel's add without a dialog, saved beside the data folder:
    never in the Downloads folder of whoever runs the tests."""
    peer = Instance.__new__(Instance)
    with open(os.path.join(data, "ipc.json")) as file:
        peer.endpoint = json.load(file)
    return peer.ask(url=url, silent=True, dir=os.path.join(os.path.dirname(os.path.abspath(data)), "got"))


def status_of(data, url):
    with open(os.path.join(data, "downloads.json")) as file:
        rows = json.load(file)["items"]
    return [row.get("status") for row in rows if row.get("url") == url]


def holding_password(folders):
    found = []
    needle = PASSWORD.encode()
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(root, name)
                try:
                    with open(path, "rb") as file:
                        if needle in file.read():
                            found.append(path)
                except OSError:
                    pass
    return found


def logins_page(display, data, language=None):
    # A messages locale other than C lets LANGUAGE count.
    harvel = Session(display, HARVEL, data, **(dict(LANGUAGE=language, LANG="en_US.UTF-8") if language else {}))
    try:
        if not harvel.started():
            harvel.kill()
            return None
        title = "پیکربندی Harvel" if language else "Harvel Configuration"
        options = Options(harvel, title=title, mirrored=bool(language))
        if not options.open():
            return None
        options.page(7)
        time.sleep(1)
        return harvel, options
    except Exception:
        harvel.kill()
        raise


def persian(display, data):
    opened = logins_page(display, data, "fa")
    if opened:
        harvel, options = opened
        options.shot("logins-fa.png")
        harvel.kill()


# The cookie group, in the design's points.
OFF = (40, 294)
FROM_BROWSER = (40, 320)
BROWSER_LIST = (296, 321)
PROFILE_BOX = (280, 349)
PROFILE_BUTTON = (378, 349)
NOTE = (30, 368, 400, 396)  # the note's two lines


def note_pixels(options):
    """Pixels of the note in the warning colour (red well above blue) and
    in a grey."""
    x0, y0, x1, y1 = NOTE
    width = options.harvel.display.geometry(options.title)[2]
    left = width - x1 if options.mirrored else x0
    warm = grey = 0
    for row in options.harvel.probe((left, y0, x1 - x0, y1 - y0), window=options.title):
        for r, g, b in row:
            if r - b > 60 and r > 90:
                warm += 1
            elif max(r, g, b) - min(r, g, b) < 25 and max(r, g, b) < 200:
                grey += 1
    return warm, grey


def ink(options, x0, y0, x1, y1):
    """The darkest grey in the design's rectangle."""
    width = options.harvel.display.geometry(options.title)[2]
    left = width - x1 if options.mirrored else x0
    return options.harvel.darkest((left, y0, x1 - x0, y1 - y0), window=options.title)


def box_ink(options):
    """Inside the profile box: high while it is empty."""
    return ink(options, 205, 343, 355, 357)


def list_ink(options):
    """The browser list's shown name: light while greyed."""
    return ink(options, 205, 315, 370, 329)


def rest(options):
    """The pointer parked below the group, where no control shows a tip."""
    width = options.harvel.display.geometry(options.title)[2]
    options.harvel.point(width // 2, 450, window=options.title)
    time.sleep(0.6)


def cookie_page(display, data, language=None, **extra):
    """The Sites Logins page through `/show options:logins`, with the
    Session and its Options window, or None."""
    environment = dict(extra)
    if language:
        environment.update(LANGUAGE=language, LANG="en_US.UTF-8")
    harvel = Session(display, HARVEL, data, **environment)
    if not harvel.started():
        harvel.kill()
        return None
    title = "پیکربندی Harvel" if language else "Harvel Configuration"
    check("the show request hands over", harvel.second_start("/show", "options:logins").returncode, 0)
    options = Options(harvel, title=title, mirrored=bool(language))
    options.window = harvel.wait_window(title)
    if options.window is None:
        harvel.kill()
        return None
    time.sleep(1.5)
    return harvel, options


def cookies(display, work):
    """The cookie group over a data folder whose marker names Edge, then
    Chrome: Off greys the list, the profile row and "..."; "From browser:"
    takes Edge with the warning; Firefox the neutral note; "..." through a
    stand-in zenity fills the profile, and OK stores both."""
    data = os.path.join(work, "cookies-data")
    picked = os.path.join(work, "firefox-profile")
    os.makedirs(picked)
    bin_folder = os.path.join(work, "bin")
    os.makedirs(bin_folder)
    zenity = os.path.join(bin_folder, "zenity")
    with open(zenity, "w") as file:
        file.write("#!/bin/sh\necho \"$ZENITY_ANSWER\"\n")
    os.chmod(zenity, 0o700)
    # No session bus: the folder dialog is zenity's.
    plain = dict(PATH=bin_folder + os.pathsep + os.environ["PATH"], ZENITY_ANSWER=picked,
                 DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(work, "no-bus"))
    prepared(display, data, lambda stored: stored.update(show_complete=False))
    with open(os.path.join(data, "extension-seen"), "w") as file:
        file.write("Microsoft Edge\t1.4\nGoogle Chrome\t1.4\n")
    opened = cookie_page(display, data, **plain)
    if not opened:
        return
    harvel, options = opened
    try:
        options.shot("cookies-off-en.png")
        warm, _ = note_pixels(options)
        check("Off: the note is not in the warning colour", warm, 0)
        greyed = list_ink(options)
        options.click(*PROFILE_BOX)
        options.type(text="typed")
        check("the greyed profile box took no typing", box_ink(options) > 150, True)
        options.click(*FROM_BROWSER)
        rest(options)
        options.shot("cookies-edge-en.png")
        check("Off greyed the browser list", greyed > list_ink(options) + 30, True)
        warm, _ = note_pixels(options)
        check("Edge, guessed from the marker, shows the warning", warm > 30, True)
        harvel.point(*FROM_BROWSER, window=options.title)
        time.sleep(1.5)
        options.shot("cookies-hover-en.png")
        options.click(*BROWSER_LIST)
        options.shot("cookies-list-en.png")
        options.type("Escape")
        options.type("f")
        rest(options)
        warm, grey = note_pixels(options)
        check("Firefox shows the neutral note", (warm, grey > 30), (0, True))
        options.click(*PROFILE_BUTTON)
        wait_for("the chosen folder is in the profile box", lambda: box_ink(options) < 120, seconds=30)
        check("the profile box holds the chosen folder", options.copied(*PROFILE_BOX), picked)
        rest(options)
        options.shot("cookies-firefox-en.png")
        options.click(224, 487)  # OK
        options.closed()
        wait_for("OK stores Firefox and the folder",
                 lambda: (settings(data).get("video_cookies"), settings(data).get("video_cookies_profile"))
                 == ("firefox", picked), seconds=30)
    finally:
        harvel.kill()

    opened = cookie_page(display, data, "fa", **plain)
    if opened:
        harvel, options = opened
        try:
            options.shot("cookies-fa.png")
            options.click(*BROWSER_LIST)
            options.type("Escape")
            options.type("c")
            rest(options)
            options.shot("cookies-chrome-fa.png")
            warm, _ = note_pixels(options)
            check("right to left, Chrome shows the warning", warm > 30, True)
            options.click(*OFF)
            rest(options)
            options.shot("cookies-off-fa.png")
            warm, _ = note_pixels(options)
            check("right to left, Off shows the neutral note", warm, 0)
        finally:
            harvel.kill()


def main():
    for tool in ("dbus-run-session", "gnome-keyring-daemon", "secret-tool"):
        if not shutil.which(tool):
            print(f"no {tool}: skipped")
            sys.exit(77)
    with x_display.display_or_skip() as display:
        work = os.path.abspath("logins-page")
        shutil.rmtree(work, ignore_errors=True)
        home = os.path.join(work, "home")
        os.makedirs(home)
        config = os.path.join(home, ".config")
        os.environ.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CONFIG_HOME=config)
        processes = keyring(work)
        server, port = ftp_server(work)
        processes.append(server)
        data = os.path.join(work, "data")
        try:
            opened = logins_page(display, data)
            if opened:
                harvel, options = opened
                try:
                    options.click(67, 251)  # New
                    if harvel.wait_window("New login") is not None:
                        time.sleep(1)
                        harvel.click(150, 23, window="New login")
                        options.type(text=" 127.0.0.1 ")
                        options.type("Tab", text="anna")
                        options.type("Tab")
                        # One key at a time, by keysym: a letter outside
                        # the keymap is typed through a keycode lent for it.
                        for letter in PASSWORD:
                            options.type(KEYSYMS.get(letter, letter))
                            time.sleep(0.2)
                        options.type("Return")
                        harvel.wait_gone("New login")
                    options.shot("logins-en.png")
                    options.click(224, 487)  # OK
                    options.closed()
                    # Sealed in the list file at once, then a reference once
                    # the keyring has it.
                    wait_for("OK saves the login with a keychain reference",
                             lambda: [login[2][:9] for login in settings(data).get("site_logins", [])] == ["keychain:"],
                             seconds=60)
                    logins = settings(data).get("site_logins", [])
                    # Each login is stored as [site, user, password].
                    check("the site is stored trimmed", [login[:2] for login in logins], [["127.0.0.1", "anna"]])
                    check("the password is a keychain reference", [login[2][:9] for login in logins], ["keychain:"])
                    found = subprocess.run(["secret-tool", "search", "--all", "service", SERVICE],
                                           capture_output=True, text=True, timeout=60)
                    check("the keyring holds the password", f"secret = {PASSWORD}" in found.stdout, True)
                    check("no file holds the password", holding_password([data, config]), [])
                finally:
                    harvel.kill()
            # No download-complete window over Options in the next run.
            listed = json.load(open(os.path.join(data, "downloads.json")))
            listed["settings"]["show_complete"] = False
            with open(os.path.join(data, "downloads.json"), "w") as file:
                json.dump(listed, file)
            persian(display, data)
            opened = logins_page(display, data)
            if opened:
                harvel, options = opened
                try:
                    signed = f"ftp://127.0.0.1:{port}/signed.txt"
                    # The answer may come after the channel's wait on a
                    # loaded machine: the row is the oracle.
                    silent_add(data, signed)
                    wait_for("the download signs in and completes", lambda: status_of(data, signed) == ["Complete"],
                             seconds=60)
                    check("the login is kept for the next run", [login[1] for login in settings(data).get("site_logins", [])], ["anna"])
                    options.click(100, 128)  # the row
                    options.type("Delete")
                    options.click(224, 487)  # OK
                    options.closed()
                    wait_for("OK saves no login", lambda: settings(data).get("site_logins") == [], seconds=30)
                    refused = f"ftp://127.0.0.1:{port}/refused.txt"
                    silent_add(data, refused)
                    wait_for("without the login the server refuses it", lambda: status_of(data, refused) == ["Error"],
                             seconds=60)
                finally:
                    harvel.kill()
            check("after the removal no file holds the password", holding_password([data, config]), [])
            cookies(display, work)
        finally:
            end_bus_processes(processes)
    finish()


if __name__ == "__main__":
    main()
