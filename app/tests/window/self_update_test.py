"""The program updates itself from the update window, on an Xvfb of the
test's own with openbox: a copy of the real `harvel` in a program folder
of the test's (a release tarball copy, QRV_TEST_INSTALL_KIND=7), a release
offered through QRV_TEST_UPDATE_OFFER whose files nginx serves slowly
(limit_rate), its checksum list signed with a throw-away key
(QRV_TEST_KEYS). "Update now" downloads (the bar grows between two
shots), installs (a shot once the unpacking began) and quits with code 0;
the new `harvel` of the tarball, a script, records that it started with
"/updated"; a start of the real program with "/updated" removes the ".old"
copies. "Cancel" while downloading returns to the offer and cuts the
transfer; a release signed by another key fails with its text; a copy from
the package manager offers nothing. Screenshots in English and Persian are
kept in the working folder.

Usage: self_update_test.py HARVEL_PROGRAM SIGNER (exit 77: no Xvfb,
openbox, xdotool, bsdtar, gpg or nginx)"""
import json
import os
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from program_copy import place_program
from proxies import Nginx
from window_session import Session

HARVEL = os.path.realpath(sys.argv[1])
SIGNER = os.path.realpath(sys.argv[2])
VERSION = "9.1.0"
ASSET = f"Harvel-{VERSION}-linux-x86_64.tar.gz"
SHARED_FILES = 3000
TITLES = {"en": "Check for updates", "fa": "بررسی به‌روزرسانی‌ها"}
TITLE = TITLES["en"]
RECORDING = ('#!/bin/sh\nprintf "%s\\n" "$@" > "$(dirname "$0")/started-with.tmp"\n'
             'mv "$(dirname "$0")/started-with.tmp" "$(dirname "$0")/started-with"\n')


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def publish(folder, root, name, signer_home, who):
    """A release `name` in nginx's root: the tarball (the recording
    `harvel`, a new file, 2 MiB that does not compress and a folder of
    small files), its list and the list's signature by `who`."""
    release = os.path.join(root, name)
    top = os.path.join(folder, name, f"Harvel-{VERSION}")
    os.makedirs(top)
    os.makedirs(release)
    with open(os.path.join(top, "harvel"), "w") as file:
        file.write(RECORDING)
    os.chmod(os.path.join(top, "harvel"), 0o755)
    with open(os.path.join(top, "new-file.txt"), "w") as file:
        file.write("new in this release\n")
    with open(os.path.join(top, "payload.bin"), "wb") as file:
        file.write(os.urandom(2 << 20))
    # Many small files, so that installing lasts long enough to be seen.
    os.makedirs(os.path.join(top, "share"))
    for number in range(SHARED_FILES):
        with open(os.path.join(top, "share", f"part-{number}.txt"), "w") as file:
            file.write("shared\n" * 256)
    run("bsdtar", "-czf", os.path.join(release, ASSET), "-C", os.path.join(folder, name), f"Harvel-{VERSION}")
    digest = subprocess.run(["sha256sum", ASSET], cwd=release, capture_output=True, text=True, check=True).stdout
    with open(os.path.join(release, "SHA256SUMS.txt"), "w") as file:
        file.write(digest)
    run("/bin/sh", SIGNER, "sign", signer_home, who, os.path.join(release, "SHA256SUMS.txt"),
        os.path.join(release, "SHA256SUMS.txt.sig"))


def offer(nginx, name):
    files = (ASSET, "SHA256SUMS.txt", "SHA256SUMS.txt.sig")
    return json.dumps({"version": VERSION, "date": "2027-02-01", "notes": "## Faster\n- Updates itself",
                       "page": "https://releases.test/page",
                       "assets": [{"name": f, "url": f"{nginx.url}/{name}/{f}"} for f in files]})


class Copy:
    """The real program in a program folder of its own, with an old file
    of its release and a user's own "notes.old" beside it."""

    def __init__(self, folder):
        self.folder = os.path.join(folder, "program")
        os.makedirs(self.folder)
        self.program = place_program(HARVEL, os.path.join(self.folder, "harvel"))
        for name, text in (("new-file.txt", "old text\n"), ("notes.old", "the user's notes\n")):
            with open(os.path.join(self.folder, name), "w") as file:
                file.write(text)

    def files(self):
        return sorted(os.listdir(self.folder))


def session(display, copy, data, nginx, keys, name, kind="7"):
    return Session(display, copy.program, data, QRV_TEST_RELEASES=nginx.url + "/", QRV_TEST_KEYS=keys,
                   QRV_TEST_INSTALL_KIND=kind, QRV_TEST_UPDATE_OFFER=offer(nginx, name))


def bar_pixels(run_one, title):
    """How many pixels of the update window's bottom row are the bar's
    blue: 0 once the window is gone."""
    window = run_one.display.window(title)
    if window is None:
        return 0
    _, _, width, height = run_one.display.geometry(window)
    scale = width / 440
    band = run_one.probe((0, int(height - 40 * scale), width, int(36 * scale)), window)
    return sum(1 for row in band for red, _, blue in row if blue > 150 and blue > red + 100)


def pressed_update_now(run_one, title=TITLE):
    """The offer shown, then Enter on it ("Update now" is its default
    button); the blue the bottom row held before, or None when the window
    never came."""
    if not run_one.started() or not run_one.wait_window(title):
        return None
    time.sleep(1)
    before = bar_pixels(run_one, title)
    run_one.keys("Return", window=title)
    return before


def bar_grows(run_one, title, beyond):
    """Waits until the bar holds more than `beyond` blue pixels; how many
    it holds then, or None when it never did."""
    if not wait_for("the bar fills", lambda: bar_pixels(run_one, title) > beyond, seconds=60):
        return None
    return bar_pixels(run_one, title)


def update_now(display, folder, nginx, keys, language):
    copy = Copy(os.path.join(folder, f"update-{language}"))
    data = os.path.join(folder, f"update-{language}-data")
    set_settings(quiet_data_folder(data), language=language)
    run_one = session(display, copy, data, nginx, keys, "good")
    title = TITLES[language]
    try:
        before = pressed_update_now(run_one, title)
        if before is None:
            return
        # The download counts up: the bar grows between the two shots.
        filled = bar_grows(run_one, title, before + 20)
        if filled is None:
            return
        run_one.shot(f"update-downloading-{language}.png")
        if bar_grows(run_one, title, filled + 80) is None:
            return
        run_one.shot(f"update-downloading-later-{language}.png")
        # Installing starts with the unpacking: the shot shows it while the
        # shared files are moved in, unless the move was quicker.
        unpacked = os.path.join(data, "updates", "unpacked")
        if wait_for("the update is unpacked", lambda: os.path.isdir(unpacked), seconds=60):
            run_one.shot(f"update-installing-{language}.png")
        check("the program's exit after the update", run_one.wait_end(seconds=120), 0)
    finally:
        run_one.kill()
    check("the restarted program's arguments", read(os.path.join(copy.folder, "started-with")), "/updated\n")
    check("files after the update", copy.files(),
          ["harvel", "harvel.old", "new-file.txt", "new-file.txt.old", "notes.old", "payload.bin", "share",
           "started-with"])
    with open(os.path.join(copy.folder, "harvel.old"), "rb") as old, open(HARVEL, "rb") as program:
        check("the old program kept", old.read(4096) == program.read(4096), True)
    # The real program started after the update, as the new one would.
    os.remove(copy.program)
    place_program(HARVEL, copy.program)
    second = Session(display, copy.program, data, "/updated")
    try:
        if second.started():
            wait_for("the clean-up", lambda: "harvel.old" not in copy.files(), seconds=30)
            check("files after the next start", copy.files(),
                  ["harvel", "new-file.txt", "notes.old", "payload.bin", "share", "started-with"])
            check("updates folder gone", os.path.exists(os.path.join(data, "updates")), False)
    finally:
        second.exit()


def open_connections(port):
    """The loopback TCP connections with `port` at one end that its server
    has not closed yet (its listening socket aside)."""
    with open("/proc/net/tcp") as file:
        lines = file.read().splitlines()[1:]
    # 01: established, 08: closed by the other end only.
    return sum(1 for line in lines
               if line.split()[3] in ("01", "08")
               and port in (int(line.split()[1].split(":")[1], 16), int(line.split()[2].split(":")[1], 16)))


def cancelled(display, folder, nginx, keys):
    copy = Copy(os.path.join(folder, "cancel"))
    data = os.path.join(folder, "cancel-data")
    run_one = session(display, copy, data, nginx, keys, "slow")
    try:
        before = pressed_update_now(run_one)
        if before is None or bar_grows(run_one, TITLE, before + 20) is None:
            return
        # "Cancel" is the closing button, the last of the row: it ends at
        # x 429 of the 440-wide body, 22 above the body's bottom.
        _, _, width, height = run_one.display.geometry(run_one.window(TITLE))
        scale = width / 440
        run_one.click(int(393 * scale), int(height - 22 * scale), window=TITLE)
        wait_for("the bar is gone", lambda: bar_pixels(run_one, TITLE) <= before, seconds=30)
        run_one.shot("update-cancelled-en.png")
        check("the window stays open", run_one.display.window(TITLE) is not None, True)
        # nginx logs each request once its connection is closed.
        wait_for("the transfer's connections close", lambda: open_connections(nginx.port) == 0, seconds=30)
        sent = [request["sent"] for request in nginx.requests(f"/slow/{ASSET}")]
        whole = os.path.getsize(os.path.join(nginx.root, "slow", ASSET))
        check("the transfer was cut short", len(sent) >= 1 and sum(sent) < whole, True)
        check("nothing installed", copy.files(), ["harvel", "new-file.txt", "notes.old"])
    finally:
        run_one.exit()


def refused(display, folder, nginx, keys):
    copy = Copy(os.path.join(folder, "refused"))
    data = os.path.join(folder, "refused-data")
    run_one = session(display, copy, data, nginx, keys, "stranger")
    try:
        if not pressed_update_now(run_one):
            return
        wait_for("the failure is logged", lambda: "the update failed" in run_one.log(), seconds=30)
        check("the failure's text", "the release's checksum list is not signed by Harvel's release key"
              in run_one.log(), True)
        time.sleep(1)
        run_one.shot("update-failed-en.png")
        check("nothing installed", copy.files(), ["harvel", "new-file.txt", "notes.old"])
    finally:
        run_one.exit()


def package_manager(display, folder, nginx, keys):
    copy = Copy(os.path.join(folder, "packaged"))
    data = os.path.join(folder, "packaged-data")
    run_one = session(display, copy, data, nginx, keys, "good", kind="8")
    try:
        if run_one.started() and run_one.wait_window(TITLE):
            time.sleep(1)
            run_one.shot("update-package-manager-en.png")
    finally:
        run_one.exit()


def read(path):
    try:
        with open(path) as file:
            return file.read()
    except OSError:
        return None


def main():
    x_display.skip_without("xdotool", "xwininfo", "bsdtar", "gpg", "nginx")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, "www")
        os.makedirs(root)
        signer_home = os.path.join(folder, "gnupg")
        keys = os.path.join(folder, "keys")
        run("/bin/sh", SIGNER, "keys", signer_home, keys)
        for name, who in (("good", "publisher"), ("slow", "publisher"), ("stranger", "stranger")):
            publish(folder, root, name, signer_home, who)
        # The program fetches with up to 8 connections, each held to
        # 16 kB/s here: a release's 2 MiB take some 16 s.
        nginx = Nginx(os.path.join(folder, "nginx"), root, limit_rate=16_000)
        nginx.root = root
        try:
            update_now(display, folder, nginx, keys, "en")
            update_now(display, folder, nginx, keys, "fa")
            cancelled(display, folder, nginx, keys)
            refused(display, folder, nginx, keys)
            package_manager(display, folder, nginx, keys)
        finally:
            nginx.stop()


main()
finish()
print("all passed")
