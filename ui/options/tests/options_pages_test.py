"""The Save to and Downloads pages of the built `harvel` on an Xvfb of the
test's own with openbox, Options opened from the toolbar. A temporary
XDG_CONFIG_HOME makes Debian's chromium.desktop the default browser
(`xdg-settings get default-web-browser` agrees), a stand-in zenity on PATH
answers the folder picker, and the list file holds a user's category and a
download-complete snooze one hour ahead.

Save to: the category list holds a user's category beside the built-in
ones; a folder typed for Video survives picking Music, whose "Browse"
gives a folder ending in "/"; General's own default folder typed without
its "/" writes no pair; OK writes the pairs into `category_dirs`. "New"
opens the category editor, whose OK shows the new category in the main
window's tree while Options is open, and Cancel of Options takes it back.
Downloads: unticking "Automatic" fills the box with Chromium's agent (read
back through the clipboard), ticking it and OK stores an empty
`user_agent`; "Resume now" takes the snooze line away at once, and after
Cancel the list file holds no snooze. In English and in Persian the
"Save To..." group's caption has its ink centred on the frame's top line.
Leaves save-to-en.png,
save-to-combo.png, save-to-new-category.png, downloads-en.png,
downloads-hover.png, save-to-fa.png and downloads-fa.png in the working
folder.

Usage: options_pages_test.py DIALOG_RIG HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import json
import os
import shutil
import stat
import subprocess
import sys
import time

import x_display
from checks import check, fail, finish, wait_for

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_window_test import HARVEL, TITLE, prepared
from window_session import Session

OPTIONS_BUTTON = (545, 50)  # the toolbar's Options, from the main window's left
SAVE_TO_CAPTION = (28, 100, 94)  # the "Save To..." group's caption span and its frame's top line
AUTOMATIC = 341  # the "Automatic" box, its label ending 2 points before x 402


def list_file(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def settings(data):
    return list_file(data)["settings"]


class Options:
    """The Options window of a running `Session`, opened from the toolbar,
    or a window it opens (by its title); points are the design's, mirrored
    right to left when `mirrored`."""

    def __init__(self, harvel, title=TITLE, mirrored=False):
        self.harvel, self.title, self.mirrored = harvel, title, mirrored
        self.window = None

    def open(self):
        """Whether the Options window came (never when the main window did not)."""
        if not self.harvel.started():
            return False
        self.harvel.activate()
        width = self.harvel.display.geometry(self.harvel.main)[2]
        x = width - OPTIONS_BUTTON[0] if self.mirrored else OPTIONS_BUTTON[0]
        self.harvel.click(x, OPTIONS_BUTTON[1], settle=0)
        self.window = self.harvel.wait_window(self.title)
        if self.window is None:
            return False
        time.sleep(1)
        return True

    def page(self, steps):
        self.harvel.keys(*(["ctrl+Tab"] * steps), window=self.window)
        time.sleep(0.8)

    def click(self, x, y):
        width = self.harvel.display.geometry(self.title)[2]
        self.harvel.click(width - x if self.mirrored else x, y, window=self.title, settle=0.6)

    def type(self, *pressed, text=None):
        self.harvel.press(*pressed, text=text)

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.harvel.display.env,
                              capture_output=True, text=True, timeout=30).stdout

    def copied(self, x, y):
        """The box's whole text through Ctrl+A, Ctrl+C and the clipboard
        (emptied first, so an old text is never taken for the new one)."""
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], env=self.harvel.display.env,
                       timeout=30)
        self.click(x, y)
        self.type("ctrl+a", "ctrl+c")
        wait_for("the box's text reaches the clipboard", lambda: self.clipboard() != "", seconds=20)
        return self.clipboard()

    def pick_category(self, letter):
        """Focus on the category box without its list, then a letter."""
        self.click(136, 146)
        self.type("Escape")
        self.type(letter)

    def link_x(self, row):
        """Where the link colour stands on a page row, or None."""
        width = self.harvel.display.geometry(self.title)[2]
        pixels = self.harvel.probe((0, row, width, 11), window=self.title)
        xs = [x for line in pixels for x, (r, g, b) in enumerate(line) if b > 150 and r < 90 and g < 150]
        return sum(xs) / len(xs) if xs else None

    def caption_off_centre(self, left, right, line):
        """How far (points, down) the middle of a group caption's ink, the
        pixels darker than the frame's grey between design x `left` and
        `right` within 10 rows of the frame's top line at row `line`, lies
        from that line's middle; None with no ink."""
        width = self.harvel.display.geometry(self.title)[2]
        x = width - right if self.mirrored else left
        pixels = self.harvel.probe((x, line - 10, right - left, 21), window=self.title)
        inked = [r for r, row in enumerate(pixels) if any(sum(pixel) // 3 < 200 for pixel in row)]
        return (inked[0] + inked[-1] + 1) / 2 - 10.5 if inked else None

    def caption_centred(self, name, left, right, line):
        """The caption's ink centred on its line, as Tahoma's capitals are."""
        off = self.caption_off_centre(left, right, line)
        check(f"{name}: the caption sits centred on its frame line", (off is not None and abs(off) <= 1, off),
              (True, off))

    def red_pixels(self, x0, y0, x1, y1):
        """How many pixels of the design's rectangle are in an error red."""
        pixels = self.harvel.probe((x0, y0, x1 - x0, y1 - y0), window=self.title)
        return sum(1 for row in pixels for r, g, b in row if r > 150 and g < 90 and b < 90)

    def shot(self, name):
        time.sleep(0.5)
        self.harvel.shot(name)

    def closed(self):
        return self.harvel.wait_gone(self.title)


def category_folders(harvel, data):
    options = Options(harvel)
    if not options.open():
        return
    options.page(2)
    options.shot("save-to-en.png")
    options.caption_centred("Save To...", *SAVE_TO_CAPTION)
    options.click(136, 146)
    options.shot("save-to-combo.png")
    options.type("Escape")
    options.type("v")
    options.click(100, 250)
    options.type("ctrl+a", text="/srv/films")
    options.pick_category("m")
    music = options.copied(100, 250)
    check("Music shows its default folder", music.endswith("/Music/"), True)
    options.click(350, 250)  # Browse
    wait_for("the picked folder is in the box", lambda: options.copied(100, 250) == PICKED + "/", seconds=30)
    options.pick_category("g")
    general = options.copied(100, 250)
    check("General's folder ends in /", general.endswith("/"), True)
    options.type("ctrl+a", text=general.rstrip("/"))
    options.click(224, 487)  # OK
    options.closed()
    wait_for("OK writes the pairs", lambda: ["Video", "/srv/films"] in settings(data).get("category_dirs", []),
             seconds=30)
    dirs = settings(data).get("category_dirs", [])
    check("the picked folder is Music's", ["Music", PICKED + "/"] in dirs, True)
    check("General's default folder is no pair", [d for d in dirs if d[0] == "General"], [])

    if not options.open():
        return
    options.page(2)
    options.click(360, 116)  # New
    if harvel.wait_window("Add category") is None:
        return
    time.sleep(1)
    options.type(text="Booklets")
    options.type("Return")
    harvel.wait_gone("Add category")
    options.shot("save-to-new-category.png")
    harvel.keys("Escape", window=options.window)
    options.closed()
    options.shot("save-to-cancelled.png")
    check("Cancel keeps the new category out of the list file",
          [c["name"] for c in settings(data).get("custom_categories", [])], ["Photos"])


def user_agent_and_snooze(harvel, data):
    options = Options(harvel)
    if not options.open():
        return
    options.page(3)
    options.shot("downloads-en.png")
    link = options.link_x(181)
    if link is None:
        fail("the snooze line shows Resume now", "no link colour on its row")
    else:
        options.click(link, 187)
        check("Resume now takes the line away", options.link_x(181), None)
    harvel.keys("Escape", window=options.window)
    options.closed()
    wait_for("the snooze is gone from the list file even after Cancel",
             lambda: settings(data).get("complete_snoozed_until") is None, seconds=30)

    if not options.open():
        return
    options.page(3)
    harvel.point(AUTOMATIC, 384, window=options.window)
    time.sleep(1.5)
    options.shot("downloads-hover.png")
    check("a user's own agent leaves Automatic unticked", options.copied(200, 409), "MyAgent/1.0")
    options.click(AUTOMATIC, 384)
    options.click(AUTOMATIC, 384)
    agent = options.copied(200, 409)
    check("unticked, the box holds Chromium's agent",
          "X11; Linux x86_64" in agent and "Chrome/" in agent and "Windows" not in agent, True)
    options.click(AUTOMATIC, 384)
    options.click(224, 487)  # OK
    options.closed()
    wait_for("OK stores an empty agent", lambda: settings(data).get("user_agent") == "", seconds=30)


def in_persian(display, data, act, harvel=None):
    """A run (of `harvel`, else the built one) under LANGUAGE=fa whose
    mirrored Options window `act` is given."""
    # A messages locale other than C lets LANGUAGE count.
    persian = Session(display, harvel or HARVEL, data, LANGUAGE="fa", LANG="en_US.UTF-8")
    try:
        options = Options(persian, title="پیکربندی Harvel", mirrored=True)
        if options.open():
            act(options)
    finally:
        persian.kill()


def persian(display, data):
    def shots(options):
        options.page(2)
        options.shot("save-to-fa.png")
        options.caption_centred("ذخیره در...", *SAVE_TO_CAPTION)
        options.page(1)
        options.shot("downloads-fa.png")

    in_persian(display, data, shots)


PICKED = ""


def main():
    global PICKED
    with x_display.display_or_skip() as display:
        work = os.path.abspath("options-pages")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        config = os.path.join(work, "config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "mimeapps.list"), "w") as file:
            file.write("[Default Applications]\nx-scheme-handler/https=chromium.desktop\n"
                       "x-scheme-handler/http=chromium.desktop\n")
        bin_folder = os.path.join(work, "bin")
        os.makedirs(bin_folder, exist_ok=True)
        zenity = os.path.join(bin_folder, "zenity")
        with open(zenity, "w") as file:
            file.write("#!/bin/sh\necho \"$ZENITY_ANSWER\"\n")
        os.chmod(zenity, stat.S_IRWXU)
        PICKED = os.path.join(work, "picked")
        os.environ.update(XDG_CONFIG_HOME=config, PATH=bin_folder + os.pathsep + os.environ["PATH"],
                          ZENITY_ANSWER=PICKED, DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(work, "no-bus"))
        applications = "/usr/share/applications/chromium.desktop"
        if not os.path.exists(applications):
            data_home = os.path.join(work, "share")
            os.makedirs(os.path.join(data_home, "applications"), exist_ok=True)
            with open(os.path.join(data_home, "applications", "chromium.desktop"), "w") as file:
                file.write("[Desktop Entry]\nType=Application\nName=Chromium\nExec=/usr/bin/chromium %U\n")
            os.environ["XDG_DATA_HOME"] = data_home
        oracle = subprocess.run(["xdg-settings", "get", "default-web-browser"], capture_output=True, text=True,
                                timeout=60).stdout.strip()
        check("the desktop's own tool names Chromium", oracle, "chromium.desktop")

        data = os.path.join(work, "data")
        snoozed = int(time.time()) + time.localtime().tm_gmtoff + 3600

        def change(stored):
            stored["custom_categories"] = [{"id": 5, "name": "Photos", "types": "jpg png", "folder": None}]
            stored["complete_snoozed_until"] = snoozed
            stored["user_agent"] = "MyAgent/1.0"

        prepared(display, data, change)
        harvel = Session(display, HARVEL, data)
        try:
            if harvel.started():
                category_folders(harvel, data)
                user_agent_and_snooze(harvel, data)
        finally:
            harvel.kill()
        persian(display, data)
    finish()


if __name__ == "__main__":
    main()
