"""The video helpers' two windows in the built `harvel` on an Xvfb of the
test's own with openbox.

The first start: a fresh data folder with the language asked and no yt-dlp
on the program's PATH shows "Get ready for video downloads" (520 × 382),
`helpers_asked` is saved at once, and a restart does not show it again.
Its run fetches yt-dlp from a loopback code host (a release answer, the
program, a checksum list signed by gpg with a throw-away key): held at 40%
the window is 418 high with its bar; let go the tool is installed. A
broken checksum list fails the run with its advice; "Try again" with the
list mended installs it. A data folder whose helpers are all found shows
no offer and still records the question.

The Helpers window ("video-helpers" word, 500 × 292): the system's
programs, a gallery-dl choice at 1.19.0 forgotten by "Use Harvel's own
copy", and "Use another program..." answered by a stand-in zenity with a
slow script that prints nothing (every row button disabled while it runs,
refused, the error in yt-dlp's row in the "error" colour with "Try again",
which checks it once more, programs.json unchanged),
a folder (refused) and Debian's /usr/bin/yt-dlp (recorded).

Both windows again under LANGUAGE=fa. Leaves helpers-offer-en.png,
helpers-offer-run-en.png, helpers-offer-failed-en.png,
helpers-window-en.png, helpers-window-failed-en.png, helpers-window-picked-en.png, helpers-offer-fa.png
and helpers-window-fa.png in the working folder.

Usage: helpers_windows_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import hashlib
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
from checks import check, fail, finish, holds_within
from data_folder import quiet_data_folder, set_settings
from stand_ins import answering_zenity
from window_session import Session

HARVEL = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
SIGNER = os.path.join(HERE, "..", "..", "..", "..", "tools", "tests", "data", "release_signer.sh")
OFFER = "Get ready for video downloads"
OFFER_FA = "آماده‌شدن برای دانلود ویدیو"
PAGE = "Helpers"
PAGE_FA = "برنامه‌های کمکی"
VERSION = "2025.11.12"
PROGRAM = f"#!/bin/sh\necho {VERSION}\n".encode()
ANSWER_PATH = "/repos/yt-dlp/yt-dlp/releases/latest"


class CodeHost:
    """yt-dlp's latest release on loopback: the answer, the program (held
    at 40% while `hold` is clear), its checksum list and signature."""

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.home, self.keys = os.path.join(folder, "gnupg"), os.path.join(folder, "keys")
        subprocess.run(["/bin/sh", SIGNER, "keys", self.home, self.keys], check=True, timeout=120,
                       env=dict(os.environ, PATH="/usr/bin:/bin"))
        self.folder = folder
        self.hold = threading.Event()
        self.hold.set()
        self.files = {}
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *_):
                pass

            def do_GET(self):
                body = host.files.get(self.path.split("?")[0])
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    if self.path.endswith("/yt-dlp_linux"):
                        cut = len(body) * 2 // 5
                        self.wfile.write(body[:cut])
                        self.wfile.flush()
                        host.hold.wait(120)
                        self.wfile.write(body[cut:])
                    else:
                        self.wfile.write(body)
                except ConnectionError:
                    pass  # the program let go of a file it had enough of

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.publish(broken=False)

    def publish(self, broken):
        # A long program, so that 40% of it is many bytes.
        program = PROGRAM + b"#" * 200000 + b"\n"
        digest = hashlib.sha256(program if not broken else b"another program").hexdigest()
        listing = f"{digest}  yt-dlp_linux\n".encode()
        path = os.path.join(self.folder, "SHA2-256SUMS")
        with open(path, "wb") as file:
            file.write(listing)
        signature = path + ".sig"
        subprocess.run(["/bin/sh", SIGNER, "sign", self.home, "publisher", path, signature], check=True, timeout=120,
                       env=dict(os.environ, PATH="/usr/bin:/bin"))
        base = self.url
        files = "/files/"
        self.files[files + "yt-dlp_linux"] = program
        self.files[files + "SHA2-256SUMS"] = listing
        self.files[files + "SHA2-256SUMS.sig"] = open(signature, "rb").read()
        assets = [{"name": name, "browser_download_url": base + files + name}
                  for name in ("yt-dlp_linux", "SHA2-256SUMS", "SHA2-256SUMS.sig")]
        self.files[ANSWER_PATH] = json.dumps({"tag_name": VERSION, "assets": assets}).encode()

    def close(self):
        self.hold.set()
        self.server.shutdown()


def path_without(folder, left_out):
    """A folder of links to /usr/bin's programs but `left_out`."""
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir("/usr/bin"):
        if name not in left_out:
            os.symlink(os.path.join("/usr/bin", name), os.path.join(folder, name))
    return folder


def own_copy(data):
    """yt-dlp's own copy is recorded."""
    return os.path.exists(os.path.join(data, "tools", "yt-dlp", "current.json"))


def first_start_data(folder, name):
    data = quiet_data_folder(os.path.join(folder, name))
    set_settings(data, language_asked=True, helpers_asked=False)
    return data


def stored_settings(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file).get("settings", {})


def size_of(session, title):
    place = session.display.geometry(session.display.window(title)) if session.display.window(title) else None
    return place[2:] if place else None


def button_spans(session, title, y, width):
    """The buttons crossing line y of the window, as (start, end) pairs
    left to right: runs that differ from the window's fill, 3 points of
    fill apart at least."""
    row = session.probe((0, y, width, 1), window=session.display.window(title))[0]
    fill = row[2]
    spans, start, quiet = [], None, 0
    for x, pixel in enumerate(row):
        differs = max(abs(a - b) for a, b in zip(pixel, fill)) > 12
        if differs:
            if start is None:
                start = x
            quiet, end = 0, x
        elif start is not None:
            quiet += 1
            if quiet >= 3:
                spans.append((start, end))
                start = None
    if start is not None:
        spans.append((start, end))
    return [span for span in spans if span[1] - span[0] > 3]


def two_faces(spans):
    """The spans as two buttons, split at their widest gap (a flat
    disabled face reads as its words alone)."""
    if len(spans) < 2:
        return spans
    gaps = [spans[i + 1][0] - spans[i][1] for i in range(len(spans) - 1)]
    cut = gaps.index(max(gaps)) + 1
    return [(spans[0][0], spans[cut - 1][1]), (spans[cut][0], spans[-1][1])]


def offer_runs(display, folder, host, bin_without_ytdlp):
    env = dict(PATH=bin_without_ytdlp, QRV_TEST_RELEASES=host.url, QRV_TEST_KEYS=host.keys)
    data = first_start_data(folder, "first")
    session = Session(display, HARVEL, data, **env)
    try:
        if not session.started():
            return
        check("the offer opens at the first start", session.wait_window(OFFER, seconds=60) is not None, True)
        check("the offer's size without a run", size_of(session, OFFER), (520, 382))
        check("helpers_asked is saved at once",
              holds_within(lambda: stored_settings(data).get("helpers_asked") is True, 30), True)
        time.sleep(1)
        session.shot("helpers-offer-en.png")
        host.hold.clear()
        session.activate(OFFER)
        session.keys("Return", window=OFFER)  # "Yes, download them"
        check("a run makes the offer 418 high",
              holds_within(lambda: size_of(session, OFFER) == (520, 418), 30), True)
        time.sleep(2)
        session.shot("helpers-offer-run-en.png")
        host.hold.set()
        check("the run installs yt-dlp's own copy", holds_within(lambda: own_copy(data), 60), True)
        time.sleep(1)
        session.keys("Return", window=OFFER)  # "Close"
        check("Close closes the offer", session.wait_gone(OFFER), True)
        session.exit()
    finally:
        session.kill()
    again = Session(display, HARVEL, data, **env)
    try:
        if again.started():
            time.sleep(5)
            check("the offer does not come back after a restart", display.window(OFFER), None)
    finally:
        again.kill()


def offer_fails(display, folder, host, bin_without_ytdlp):
    env = dict(PATH=bin_without_ytdlp, QRV_TEST_RELEASES=host.url, QRV_TEST_KEYS=host.keys)
    data = first_start_data(folder, "failing")
    host.publish(broken=True)
    session = Session(display, HARVEL, data, **env)
    try:
        if not session.started() or session.wait_window(OFFER, seconds=60) is None:
            fail("the offer opens for the failing run", "not shown")
            return
        session.activate(OFFER)
        session.keys("Return", window=OFFER)
        # The failure line may wrap: the window grows by 16 a line.
        check("the failed run keeps the offer at least 418 high",
              holds_within(lambda: (size_of(session, OFFER) or (0, 0))[1] >= 418, 30), True)
        time.sleep(3)
        height = size_of(session, OFFER)[1]
        print(f"the failed offer is {height} high")
        session.shot("helpers-offer-failed-en.png")
        check("nothing is installed from a broken list", own_copy(data), False)
        host.publish(broken=False)
        spans = two_faces(button_spans(session, OFFER, height - 20, 520))
        if not spans:
            fail("the failed run shows Try again and Close", repr(spans))
            return
        # Try again stands first; two faces 6 points apart may read as one.
        x = (spans[0][0] + spans[0][1]) // 2 if len(spans) == 2 else spans[0][0] + 20
        session.click(x, height - 20, window=session.display.window(OFFER))
        check("Try again installs what is still missing", holds_within(lambda: own_copy(data), 60), True)
    finally:
        session.kill()


def no_offer_when_found(display, folder):
    data = first_start_data(folder, "found")
    session = Session(display, HARVEL, data, PATH="/usr/bin:/bin")
    try:
        if session.started():
            check("with both helpers found helpers_asked is still set",
                  holds_within(lambda: stored_settings(data).get("helpers_asked") is True, 30), True)
            time.sleep(3)
            check("with both helpers found there is no offer", display.window(OFFER), None)
    finally:
        session.kill()


def helpers_window(display, folder, answer):
    data = quiet_data_folder(os.path.join(folder, "page"))
    tools = os.path.join(data, "tools")
    os.makedirs(tools, exist_ok=True)
    programs = os.path.join(tools, "programs.json")
    with open(programs, "w") as file:
        json.dump({"gallery-dl": {"version": "1.19.0", "exe": "/usr/bin/gallery-dl"}}, file)
    session = Session(display, HARVEL, data)
    try:
        if not session.started():
            return
        session.second_start("/show", "video-helpers")
        if session.wait_window(PAGE) is None:
            return
        check("the Helpers window's size", size_of(session, PAGE), (500, 292))
        time.sleep(1)
        session.shot("helpers-window-en.png")
        window = session.display.window(PAGE)
        first = two_faces(button_spans(session, PAGE, 8 + 56, 500))
        if len(first) != 2:
            fail("the first row has two buttons", repr(first))
            return
        rows = [first] * 3  # every row's buttons stand where the first's do

        def centre(i, b):
            return (rows[i][b][0] + rows[i][b][1]) // 2, 8 + 78 * i + 56

        def darkest_texts():
            return [session.darkest((rows[i][b][0] + 4, 8 + 78 * i + 50, rows[i][b][1] - rows[i][b][0] - 8, 12),
                                    window=window) for i in range(3) for b in range(2)]

        # The gallery-dl choice is too old; its own copy forgets it.
        session.click(*centre(2, 1), window=window)
        check("Use Harvel's own copy forgets the too-old gallery-dl",
              holds_within(lambda: "gallery-dl" not in json.load(open(programs)), 30), True)
        before = open(programs, "rb").read()
        enabled = darkest_texts()

        # A program that answers nothing, slowly: every row button is off
        # while it is checked, and it is refused.
        silent = os.path.join(folder, "silent")
        with open(silent, "w") as file:
            file.write("#!/bin/sh\nsleep 8\n")
        os.chmod(silent, stat.S_IRWXU)
        with open(answer, "w") as file:
            file.write(silent + "\n")
        session.click(*centre(0, 0), window=window)
        time.sleep(3)
        during = darkest_texts()
        # ffmpeg's own copy cannot be had here: its button is the disabled
        # text's measure.
        disabled = enabled[3]
        check("the other row buttons were enabled", [e < disabled - 30 for i, e in enumerate(enabled) if i != 3],
              [True] * 5)
        check("while a check runs all six row buttons are disabled",
              [abs(d - disabled) <= 20 for d in during], [True] * 6)
        time.sleep(8)

        def reddish(box):
            return any(r > g + 60 and r > b + 60 for line in session.probe(box, window=window) for r, g, b in line)
        check("the refusal stands in yt-dlp's row in the error colour", reddish((14, 8 + 24, 472, 16)), True)
        check("and in no other row", [reddish((14, 8 + 78 * i + 24, 472, 16)) for i in (1, 2)], [False, False])
        check("nothing under the rows", reddish((14, 240, 386, 18)), False)
        session.shot("helpers-window-failed-en.png")
        again = button_spans(session, PAGE, 8 + 56, 500)
        check("Try again stands before the row's two buttons", len(again) >= 3 and again[0][1] < first[0][0], True)
        check("a program that prints no version is not recorded", open(programs, "rb").read(), before)
        # Try again checks the same program once more: the row buttons are
        # off while it runs, then it is refused again.
        session.click((again[0][0] + again[0][1]) // 2, 8 + 56, window=window)
        time.sleep(3)
        check("Try again runs the check again", [abs(d - disabled) <= 20 for d in darkest_texts()], [True] * 6)
        time.sleep(8)
        check("and it is refused again in its row", reddish((14, 8 + 24, 472, 16)), True)

        # A folder is no program.
        with open(answer, "w") as file:
            file.write(folder + "\n")
        session.click(*centre(0, 0), window=window)
        time.sleep(3)
        check("a folder is not recorded", open(programs, "rb").read(), before)

        # Debian's yt-dlp is checked and recorded.
        with open(answer, "w") as file:
            file.write("/usr/bin/yt-dlp\n")
        session.click(*centre(0, 0), window=window)
        check("Debian's yt-dlp is recorded",
              holds_within(lambda: json.load(open(programs)).get("yt-dlp", {}).get("exe") == "/usr/bin/yt-dlp", 60),
              True)
        check("with the version it printed", json.load(open(programs))["yt-dlp"].get("version"), "2023.03.04")
        time.sleep(1)
        session.shot("helpers-window-picked-en.png")
    finally:
        session.kill()


def in_persian(display, folder, bin_without_ytdlp):
    data = first_start_data(folder, "persian")
    session = Session(display, HARVEL, data, PATH=bin_without_ytdlp, LANGUAGE="fa", LANG="en_US.UTF-8")
    try:
        if not session.started():
            return
        check("the Persian offer opens", session.wait_window(OFFER_FA, seconds=60) is not None, True)
        time.sleep(1)
        session.shot("helpers-offer-fa.png")
        height = size_of(session, OFFER_FA)[1]
        spans = button_spans(session, OFFER_FA, height - 20, 520)
        check("the offer's buttons stand mirrored: the row starts at the left edge",
              bool(spans) and spans[0][0] < 40, True)
        session.keys("Escape", window=OFFER_FA)
        session.wait_gone(OFFER_FA)
        session.second_start("/show", "video-helpers")
        if session.wait_window(PAGE_FA) is not None:
            time.sleep(1)
            session.shot("helpers-window-fa.png")
            spans = button_spans(session, PAGE_FA, 8 + 56, 500)
            # Left to right the own copy's button ends at 486.
            check("the Helpers rows' buttons stand mirrored", bool(spans) and spans[-1][1] < 440, True)
    finally:
        session.kill()


def main():
    if not (os.path.exists("/usr/bin/yt-dlp") and os.path.exists("/usr/bin/gallery-dl") and shutil.which("gpg")):
        print("SKIP: Debian's yt-dlp, gallery-dl or gpg is not installed")
        sys.exit(77)
    with x_display.display_or_skip() as display:
        folder = os.path.abspath("helpers-windows")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        stand_ins = os.path.join(folder, "bin")
        answering_zenity(stand_ins)
        answer = os.path.join(folder, "answer")
        os.environ.update(PATH=stand_ins + os.pathsep + os.environ["PATH"], ZENITY_ANSWER_FILE=answer,
                          DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
        without = path_without(os.path.join(folder, "no-ytdlp"), {"yt-dlp", "gallery-dl"})
        host = CodeHost(os.path.join(folder, "host"))
        try:
            offer_runs(display, folder, host, without)
            offer_fails(display, folder, host, without)
            no_offer_when_found(display, folder)
            helpers_window(display, folder, answer)
            in_persian(display, folder, without)
        finally:
            host.close()
    finish()


if __name__ == "__main__":
    main()
