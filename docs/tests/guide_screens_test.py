"""The guides' screenshots, made by the built `harvel` on an Xvfb of the
test's own with openbox, in English and in Persian: the main window, then
each window a guide describes, opened through the channel's "show" words
(and a three-file .torrent handed to a second start), each photographed
alone, cropped to its client area and saved with few colours.

Checks that every window came and that every picture a guide shows
(`![…](images/NAME.png)`, `../images/NAME-fa.png` in the Persian ones) is
one this test makes and is kept in docs/images.

The program runs with a made-up user's home, /home/sam, so the pictures
show that user's folders and not the machine's. Run as root, the test
runs itself again in a mount namespace of its own with an empty /home,
so another run beside it or one killed part way leaves nothing it meets;
otherwise it makes /home/sam for the run and removes it after. Leaves guide-NAME.png and guide-NAME-fa.png in $SHOTS; with
HARVEL_GUIDE_IMAGES=FOLDER it writes the pictures the guides show there
instead (docs/images, to refresh them).

Usage: guide_screens_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
IMAGES = os.environ.get("HARVEL_GUIDE_IMAGES")
DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# The pictures show a made-up user's folders, never the machine's: the
# program runs with this home (made for the run, removed after it), and
# the torrent it shows lies in it.
MADE_UP_HOME = "/home/sam"

# (picture, how the window is opened): a "show" word, or None for the main window.
WINDOWS = [
    ("main-window", None),
    ("add-download", "addurl"),
    ("add-torrent", "torrent"),
    ("video", "video-page"),
    ("gallery", "gallery"),
    ("link-grabber", "grabber"),
    ("batch-download", "batch"),
    ("feeds", "rss"),
    ("scheduler", "scheduler"),
    ("options", "options:saveto"),
    ("archives", "options:archives"),
    ("phone-remote", "options:remote"),
    ("premium-accounts", "options:accounts"),
]


# Run by Debian's python3-libtorrent: the python3 running the test may lack it.
MAKE_TORRENT = """
import os, sys
import libtorrent
folder = sys.argv[1]
content = os.path.join(folder, "Holiday pictures")
os.makedirs(content)
for name, size in (("beach.jpg", 180000), ("harbour.jpg", 240000), ("notes.txt", 2000)):
    with open(os.path.join(content, name), "wb") as file:
        file.write(os.urandom(size))
files = libtorrent.file_storage()
libtorrent.add_files(files, content)
made = libtorrent.create_torrent(files)
libtorrent.set_piece_hashes(made, folder)
with open(os.path.join(folder, "holiday.torrent"), "wb") as file:
    file.write(libtorrent.bencode(made.generate()))
"""


def three_file_torrent(folder):
    """A .torrent of a folder of three small files."""
    subprocess.run(["/usr/bin/python3", "-c", MAKE_TORRENT, folder], check=True, timeout=60)
    return os.path.join(folder, "holiday.torrent")


def picture(session, window, path):
    """The window's client area from a screenshot of the screen, kept with
    few colours; its (width, height)."""
    session.display.tool("xdotool", "mousemove", "1", "1")
    time.sleep(1.5)
    whole = session.data.rstrip("/") + ".screen.png"
    session.display.shot(whole)
    left, top, width, height = session.display.geometry(window)
    subprocess.run(["convert", whole, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-strip",
                    "-colors", "96", "PNG8:" + path], check=True, timeout=60)
    return width, height


def opened(session, before):
    """The window that became the active one, other than `before`, or None."""
    def new_active():
        active = session.display.active()
        return active is not None and str(active) not in before
    if not wait_for("the window opens", new_active, seconds=30):
        return None
    time.sleep(1)
    return str(session.display.active())


def close(session, window):
    session.keys("Escape", window=window)
    if not wait_for("Escape closes the window", lambda: not session.display.mapped(window), seconds=5):
        session.keys("alt+F4", window=window)
        wait_for("the window is closed", lambda: not session.display.mapped(window), seconds=10)


def run(display, folder, language, torrent):
    suffix = "-fa" if language == "fa" else ""
    data = quiet_data_folder(os.path.join(folder, "data-" + language))
    extra = {"LANGUAGE": "fa", "LANG": "fa_IR.UTF-8"} if language == "fa" else {}
    if language == "fa":
        set_settings(data, language="fa")
    session = Session(display, HARVEL, data, shots=SHOTS, place=(40, 40, 960, 600),
                      LIBGL_ALWAYS_SOFTWARE="1", HOME=MADE_UP_HOME, **extra)
    made = {}
    try:
        client = session.channel() if session.started() else None
        if client is None:
            fail(f"{language}: the main window and its channel came")
            return made
        main = session.window()
        options = None
        for name, word in WINDOWS:
            if word is None:
                window = main
            elif word.startswith("options:") and options is not None:
                client.ask(show=word)
                window = options
            else:
                if word == "torrent":
                    session.second_start(torrent)
                else:
                    client.ask(show=word)
                window = opened(session, {main})
            if window is None:
                fail(f"{language}: the {name} window opens")
                continue
            path = os.path.join(IMAGES or SHOTS, ("" if IMAGES else "guide-") + name + suffix + ".png")
            made[name] = picture(session, window, path)
            if word is not None and word.startswith("options:"):
                options = window
            elif window != main:
                close(session, window)
        if options is not None:
            close(session, options)
    finally:
        session.exit()
    return made


def shown_pictures():
    """Each picture the guides show: (guide, picture name with its suffix)."""
    shown = []
    for guide in sorted(glob.glob(os.path.join(DOCS, "*.md")) + glob.glob(os.path.join(DOCS, "fa", "*.md"))):
        with open(guide) as file:
            for target in re.findall(r"!\[[^\]]*\]\(([^)]+)\)", file.read()):
                shown.append((os.path.relpath(guide, DOCS), target))
    return shown


def in_home_of_its_own():
    """Runs this test again with an empty /home of its own, when it can;
    returns False when it can't (not root, or no unshare)."""
    if os.environ.get("HARVEL_GUIDE_HOME_OWN") == "1":
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=755", "tmpfs", os.path.dirname(MADE_UP_HOME)], check=True)
        return False
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        return False
    ran = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable, *sys.argv],
                         env={**os.environ, "HARVEL_GUIDE_HOME_OWN": "1"})
    sys.exit(ran.returncode)


def main():
    names = {name for name, _ in WINDOWS}
    in_home_of_its_own()
    if os.path.exists(MADE_UP_HOME):
        fail(f"{MADE_UP_HOME} is free for the pictures' user", "it is there already: another run holds it")
        finish()
        return
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory(prefix="harvel-guide-") as folder:
        os.makedirs(MADE_UP_HOME)
        try:
            torrent = three_file_torrent(MADE_UP_HOME)
            for language in ("en", "fa"):
                made = run(display, folder, language, torrent)
                for name, _ in WINDOWS:
                    size = made.get(name)
                    check(f"{language}: the {name} picture is made", size is not None and min(size) > 100, True)
        finally:
            shutil.rmtree(MADE_UP_HOME, ignore_errors=True)
    for guide, target in shown_pictures():
        persian = guide.startswith("fa/")
        match = re.fullmatch(r"(\.\./)?images/([a-z-]+?)(-fa)?\.png", target)
        check(f"{guide}: {target} is a picture of this test",
              match is not None and match.group(2) in names and bool(match.group(1)) == persian
              and bool(match.group(3)) == persian, True)
        check(f"{guide}: {target} is kept", os.path.isfile(os.path.join(DOCS, os.path.dirname(guide), target)), True)
    finish()


if __name__ == "__main__":
    main()
