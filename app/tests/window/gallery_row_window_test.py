"""A gallery row of the real harvel on an Xvfb of the test's own with
openbox, run by Debian's gallery-dl against a slowed loopback server:
"Resume Download" in the row's menu starts it with its progress window,
which stays while gallery-dl runs; the row ends Complete with gallery-dl's
counts in its log and the picture in the gallery's folder. The same row in
Persian is photographed. Leaves gallery-row-<shot>-<language>.png in $SHOTS
(default: the current folder).

Usage: gallery_row_window_test.py HARVEL (exit 77: no Xvfb, openbox or gallery-dl)"""
import os
import re
import shutil
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from gallery_row import gallery_row
from harvel_instance import prepared_list
from range_server import RangeServer
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
SIZE = 2 * 1024 * 1024
RATE = 256 * 1024
PLACE = (40, 40, 1280, 800)
ROW_Y = 125  # the list's first row, window-relative
FOLDER = "127.0.0.1 - pics"


def run_row(display, folder, language, server):
    data = os.path.join(folder, "data-" + language)
    pictures = os.path.join(folder, "got-" + language, FOLDER)
    url = server.url.replace("/file.bin", f"/pics/{language}.jpg")

    def listed(rows):
        rows.update(items=[gallery_row(1, url, pictures)], next_id=2)
        rows["settings"]["language"] = language
    prepared_list(HARVEL, data, listed)
    session = Session(display, HARVEL, data, shots=SHOTS, place=PLACE, LIBGL_ALWAYS_SOFTWARE="1")
    if not session.started():
        fail(f"the main window shows ({language})", session.errors())
        session.kill()
        return
    mirrored = language == "fa"
    try:
        session.click(600, ROW_Y)
        session.click(600, ROW_Y, button=3)
        session.shot(f"gallery-row-menu-{language}.png")
        session.menu_pick(0, 5, 3, mirrored=mirrored)  # Resume Download
        window = session.wait_window(FOLDER, seconds=60)
        check(f"the progress window opens ({language})", window is not None, True)
        if window:
            time.sleep(2)
            session.shot(f"gallery-row-progress-{language}.png")

        def row():
            return session.list_file()["items"][0]
        if wait_for(f"the row ends ({language})", lambda: row()["status"] in ("Complete", "Error"), seconds=120):
            check(f"it ends Complete ({language})", (row()["status"], row()["error"]), ("Complete", None))
            counts = {"en": "gallery-dl saved 1 file (0 already there)",
                      "fa": "gallery-dl تعداد ۱ فایل ذخیره کرد (۰ از پیش بود)"}[language]
            # The numbers stand in bidi isolates in a Persian sentence.
            plain = [re.sub("[\u2066-\u2069]", "", text) for _, text in row()["log"]]
            check(f"its log has gallery-dl's counts, in the window's language ({language})", counts in plain, True)
            saved = os.listdir(pictures)
            check(f"one picture is saved ({language})", len(saved), 1)
            time.sleep(1)
            session.shot(f"gallery-row-complete-{language}.png")
        check(f"the program ends with 0 ({language})", session.exit(), 0)
    finally:
        session.kill()


def main():
    if shutil.which("gallery-dl") is None:
        print("gallery-dl is not installed")
        sys.exit(77)
    server = RangeServer(SIZE)
    server.bytes_per_second = RATE
    try:
        with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
            for language in ("en", "fa"):
                run_row(display, folder, language, server)
    finally:
        server.close()
    finish()


main()
