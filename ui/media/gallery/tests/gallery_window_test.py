"""The gallery dialog ("Download a gallery", 500 × 214) in the built
`harvel` on an Xvfb of the test's own with openbox.

With Debian's gallery-dl on PATH: the "gallery" show word opens the
dialog on its sample address, which gallery-dl reads without a server;
"1,2a3" pasted into "Files at most" keeps its digits; Enter with the
download buttons disabled (an address that is no web page) does nothing;
an HTML page of a loopback server gets the "can't read" line in the error
colour; its image address is read, Enter adds the gallery row, which runs
to Complete with its limit of 123 files. A stand-in gallery-dl chosen in
programs.json that fails: the error line shows and stays, and its runs'
log shows one check while the pointer moves over the window; choosing
another stand-in in the Helpers window and closing it checks the same
address again. Add URL with a gallery site's address opens this dialog,
with a plain file's address "Download File Info"; Escape closes.

Without gallery-dl (a PATH without it) the dialog offers to install it;
under LANGUAGE=fa the dialog stands mirrored. Leaves gallery-en.png,
gallery-offer-en.png and gallery-fa.png in the working folder.

Usage: gallery_window_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xclip or Debian's gallery-dl)"""
import functools
import http.server
import json
import os
import shutil
import stat
import subprocess
import sys
import threading
import time

import x_display
from checks import check, fail, finish, holds_within, settle, within
from data_folder import quiet_data_folder, set_settings
from stand_ins import answering_zenity
from window_session import Session

HARVEL = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "helpers", "tests"))
from helpers_windows_test import button_spans, path_without, two_faces  # noqa: E402

TITLE = "Download a gallery"
TITLE_FA = "دانلود یک گالری"
ADD_URL = "Enter new address to download"
FILE_INFO = "Download File Info"
FLICKR = "https://www.flickr.com/photos/someone/albums/123"


class Pictures:
    """A loopback server of one image and one HTML page."""

    def __init__(self, folder):
        os.makedirs(os.path.join(folder, "pics"), exist_ok=True)
        with open(os.path.join(folder, "pics", "a.jpg"), "wb") as file:
            file.write(b"a" * 4000)
        with open(os.path.join(folder, "page.html"), "w") as file:
            file.write("<html><body><p>No gallery here</p></body></html>")
        handler = functools.partial(Quiet, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"

    def close(self):
        self.server.shutdown()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


def stand_in(folder, name, runs, body):
    """A gallery-dl stand-in: "--version" prints 1.30.0, any other run
    appends its last argument to `runs`, then runs `body`."""
    path = os.path.join(folder, name)
    with open(path, "w") as file:
        file.write("#!/bin/sh\n"
                   "[ \"$1\" = --version ] && { echo 1.30.0; exit 0; }\n"
                   "for last; do :; done\n"
                   f"echo \"$last\" >> '{runs}'\n" + body)
    os.chmod(path, stat.S_IRWXU)
    return path


def lines_of(path):
    return open(path).read().splitlines() if os.path.exists(path) else []


class Dialog:
    """The open dialog of a session: its window, and the height the theme's
    own caption adds above the page."""

    def __init__(self, session, title=TITLE):
        self.session, self.title = session, title
        self.window = session.wait_window(title)
        self.top = 0
        if self.window is not None:
            settle(1)
            self.top = session.display.geometry(self.window)[3] - 214

    def click(self, x, y, **options):
        self.session.click(x, y + self.top, window=self.window, **options)

    def keys(self, *pressed):
        self.session.keys(*pressed, window=self.window)

    def set_address(self, text):
        self.click(250, 38)
        self.keys("ctrl+a", "BackSpace")
        self.session.type(text, window=self.window)

    def reddish(self, y, height=14):
        probed = self.session.probe((11, y + self.top, 478, height), window=self.window)
        return any(r > g + 60 and r > b + 60 for line in probed for r, g, b in line)

    def buttons(self):
        return button_spans(self.session, self.title, 192 + self.top, 500)

    def open(self):
        return self.window is not None and self.session.display.window(self.title) is not None

    def enter_until_closed(self, seconds):
        """Enter, again while the dialog stays open: the download buttons,
        and with them Enter, wait for gallery-dl's reading of the address,
        which a loaded machine makes slow. Whether it closed in time."""
        deadline = time.monotonic() + within(seconds)
        while time.monotonic() < deadline:
            self.keys("Return")
            if holds_within(lambda: not self.open(), 3):
                return True
        return False


def saving_session(display, data, saved):
    """A session on a quiet data folder `data` whose galleries land in
    `saved`, with no progress or "Download complete" window over the next
    dialogs. The folder is there already: a missing ~/Downloads (a fresh
    machine's, until some other test makes it) would first ask to create
    it."""
    data = quiet_data_folder(data)
    os.makedirs(saved, exist_ok=True)
    set_settings(data, show_progress=False, show_complete=False, category_dirs=[["General", saved]])
    return Session(display, HARVEL, data)


def show_gallery(session, title=TITLE):
    session.second_start("/show", "gallery")
    return Dialog(session, title)


def paste(display, text):
    """`text` offered as the clipboard by xclip, which serves it until taken."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), timeout=30,
                   env=dict(os.environ, DISPLAY=display.name))


def english(display, folder, pictures):
    data = os.path.join(folder, "en")
    session = saving_session(display, data, os.path.join(folder, "saved"))
    try:
        if not session.started():
            return
        dialog = show_gallery(session)
        if dialog.window is None:
            return
        check("the dialog's size", session.display.geometry(dialog.window)[2:], (500, 214 + dialog.top))
        settle(3)  # gallery-dl reads the sample address
        session.shot("gallery-en.png")
        check("the sample address is read: no error line", dialog.reddish(62, 34), False)

        paste(session.display, "1,2a3")
        dialog.click(130, 144)
        dialog.keys("ctrl+v")
        settle(0.5)

        dialog.set_address("not a page")
        settle(1)
        dialog.keys("Return")
        settle(1.5)
        check("Enter with the buttons disabled leaves the dialog open", dialog.open(), True)

        dialog.set_address(pictures.url + "/page.html")
        check("an HTML page gets the can't-read line in the error colour",
              holds_within(lambda: dialog.reddish(62), 30), True)

        image = pictures.url + "/pics/a.jpg"
        dialog.set_address(image)
        settle(4)
        check("an image address leaves no error colour", dialog.reddish(62, 34), False)
        check("Enter adds the gallery", dialog.enter_until_closed(60), True)

        def row():
            items = [item for item in session.list_file().get("items", []) if item.get("url") == image]
            return items[0] if items else None
        check("the row runs to Complete", holds_within(lambda: (row() or {}).get("status") == "Complete", 90), True)
        added = row() or {}
        check("its limit is the pasted digits", added.get("gallery"), {"limit": 123})
        check("its name is the host and the first segment", added.get("file_name"), "127.0.0.1 - pics")

        # A failing stand-in: one check, its error kept.
        tools = os.path.join(data, "tools")
        os.makedirs(tools, exist_ok=True)
        runs = os.path.join(folder, "failing.log")
        failing = stand_in(folder, "failing-gallery-dl", runs, "echo 'ERROR: down for maintenance' >&2\nexit 1\n")
        with open(os.path.join(tools, "programs.json"), "w") as file:
            json.dump({"gallery-dl": {"version": "1.30.0", "exe": failing}}, file)
        dialog = show_gallery(session)
        if dialog.window is None:
            return
        holds_within(lambda: lines_of(runs), 30)
        settle(1)
        for step in range(40):
            session.point(20 + step * 11, 100 + dialog.top + step % 7, window=dialog.window)
            time.sleep(0.05)
        settle(1)
        check("the error line shows and stays", dialog.reddish(80), True)
        check("one check for the address", len(lines_of(runs)), 1)

        # Another stand-in chosen in the Helpers window: closing it checks again.
        answer = os.path.join(folder, "answer")
        again = os.path.join(folder, "again.log")
        with open(answer, "w") as file:
            file.write(stand_in(folder, "reading-gallery-dl", again, "exit 0\n") + "\n")
        dialog.click(50, 192)
        page = session.wait_window("Helpers")
        if page is None:
            return
        settle(1)
        faces = two_faces(button_spans(session, "Helpers", 8 + 78 * 2 + 56, 500))
        if len(faces) == 2:
            session.click((faces[0][0] + faces[0][1]) // 2, 8 + 78 * 2 + 56, window=page)
            holds_within(lambda: "reading-gallery-dl" in open(os.path.join(tools, "programs.json")).read(), 30)
        else:
            fail("the Helpers window's gallery-dl row has two buttons", repr(faces))
        session.keys("Escape", window=page)
        session.wait_gone("Helpers")
        check("closing the Helpers window checks the address again",
              holds_within(lambda: len(lines_of(again)) == 1, 30), True)
        check("with the chosen program: the error line is gone", holds_within(lambda: not dialog.reddish(80), 10), True)
        dialog.keys("Escape")
        check("Escape closes", holds_within(lambda: not dialog.open(), 10), True)

        # Add URL: a gallery site's address opens this dialog, a file's the other.
        page = pictures.url + "/page.html"  # not in the list: no duplicate question
        for address, opens, not_opened in ((FLICKR, TITLE, FILE_INFO), (page, FILE_INFO, TITLE)):
            session.second_start("/show", "addurl")
            add = session.wait_window(ADD_URL)
            if add is None:
                return
            settle(1)
            session.click(260, 21, window=add)
            session.keys("ctrl+a", "BackSpace", window=add)
            session.type(address, window=add)
            session.keys("Return", window=add)
            shown = session.wait_window(opens)
            check(f"Add URL with {address} opens \"{opens}\"", shown is not None, True)
            check(f"... not \"{not_opened}\"", session.display.window(not_opened), None)
            if shown is not None:
                session.keys("Escape", window=shown)
                session.wait_gone(opens)
    finally:
        session.kill()


def without_gallery_dl(display, folder):
    data = quiet_data_folder(os.path.join(folder, "none"))
    bin_without = path_without(os.path.join(folder, "no-gallery-dl"), {"gallery-dl"})
    session = Session(display, HARVEL, data, PATH=bin_without)
    try:
        if not session.started():
            return
        dialog = show_gallery(session)
        if dialog.window is None:
            return
        settle(2)
        session.shot("gallery-offer-en.png")
        offer = button_spans(session, dialog.title, 67 + dialog.top, 500)
        check("the install button stands at the right of the status line",
              bool(offer) and offer[-1][1] > 480 and offer[-1][0] > 250, True)
        check("the download buttons stay disabled: Enter does nothing",
              (dialog.keys("Return"), settle(1.5), dialog.open())[2], True)
    finally:
        session.kill()


def persian(display, folder):
    data = quiet_data_folder(os.path.join(folder, "fa"))
    session = Session(display, HARVEL, data, LANGUAGE="fa", LANG="en_US.UTF-8")
    try:
        if not session.started():
            return
        dialog = show_gallery(session, TITLE_FA)
        if dialog.window is None:
            return
        settle(3)
        session.shot("gallery-fa.png")
        spans = dialog.buttons()
        # Left to right "Helpers..." starts at 11 and the other three end at 489.
        check("the buttons stand mirrored: three from the left, one on the right",
              (len([s for s in spans if s[0] < 250]), len([s for s in spans if s[0] > 250])), (3, 1))
    finally:
        session.kill()


def main():
    if not os.path.exists("/usr/bin/gallery-dl") or not shutil.which("xclip"):
        print("SKIP: Debian's gallery-dl or xclip is not installed")
        sys.exit(77)
    with x_display.display_or_skip() as display:
        folder = os.path.abspath("gallery-window")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        stand_ins = os.path.join(folder, "bin")
        answering_zenity(stand_ins)
        os.environ.update(PATH=stand_ins + os.pathsep + os.environ["PATH"],
                          ZENITY_ANSWER_FILE=os.path.join(folder, "answer"),
                          DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
        pictures = Pictures(os.path.join(folder, "pictures"))
        try:
            english(display, folder, pictures)
            without_gallery_dl(display, folder)
            persian(display, folder)
        finally:
            pictures.close()
    finish()


if __name__ == "__main__":
    main()
