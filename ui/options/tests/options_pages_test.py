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
Cancel the list file holds no snooze. Leaves save-to-en.png,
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
from options_window_test import MAIN, TITLE, Windowed, keys
from dialog_rig_support import geometry, window_id

OPTIONS_BUTTON = (545, 50)  # the toolbar's Options, from the main window's left
AUTOMATIC = 341  # the "Automatic" box, its label ending 2 points before x 402


def list_file(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)


def settings(data):
    return list_file(data)["settings"]


def prepared(display, data, change):
    """A data folder whose list file, written by a first run, `change` edits."""
    first = Windowed(display, data)
    wait_for("the first run's window is shown", lambda: first.window(MAIN) is not None, seconds=60)
    first.end()
    listed = list_file(data)
    change(listed["settings"])
    with open(os.path.join(data, "downloads.json"), "w") as file:
        json.dump(listed, file)


class Options:
    """The running program with its Options window opened from the toolbar."""

    def __init__(self, display, harvel, title=TITLE, mirrored=False):
        self.display, self.harvel, self.title, self.mirrored = display, harvel, title, mirrored

    def open(self):
        main = self.harvel.window(MAIN)
        self.display.tool("xdotool", "windowactivate", "--sync", main)
        width = geometry(self.display, MAIN)[2]
        x = width - OPTIONS_BUTTON[0] if self.mirrored else OPTIONS_BUTTON[0]
        self.display.tool("xdotool", "mousemove", "--window", main, str(x), str(OPTIONS_BUTTON[1]), "click", "1")
        if not wait_for("the Options window is shown", lambda: window_id(self.display, self.title) is not None,
                        seconds=30):
            return False
        time.sleep(1)
        self.window = window_id(self.display, self.title)
        return True

    def page(self, steps):
        keys(self.display, self.window, *(["ctrl+Tab"] * steps))
        time.sleep(0.8)

    def click(self, x, y):
        """A click at the design's place (mirrored right to left)."""
        left, top, width, _ = geometry(self.display, self.title)
        at = left + (width - x if self.mirrored else x)
        self.display.tool("xdotool", "mousemove", str(at), str(top + y), "click", "1")
        time.sleep(0.6)

    def type(self, *pressed, text=None):
        for key in pressed:
            self.display.tool("xdotool", "key", key)
        if text is not None:
            self.display.tool("xdotool", "type", "--delay", "20", text)
        time.sleep(0.5)

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.display.env,
                              capture_output=True, text=True, timeout=30).stdout

    def copied(self, x, y):
        """The box's whole text through Ctrl+A, Ctrl+C and the clipboard
        (emptied first, so an old text is never taken for the new one)."""
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], env=self.display.env, timeout=30)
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
        left, top, width, _ = geometry(self.display, self.title)
        self.display.tool("import", "-window", "root", "probe.png")
        raw = subprocess.run(["convert", "probe.png", "-crop", f"{width}x11+{left}+{top + row}", "+repage", "rgb:-"],
                             capture_output=True, timeout=60).stdout
        xs = [i % width for i in range(len(raw) // 3)
              if raw[3 * i + 2] > 150 and raw[3 * i] < 90 and raw[3 * i + 1] < 150]
        return sum(xs) / len(xs) if xs else None

    def shot(self, name):
        time.sleep(0.5)
        self.display.tool("import", "-window", "root", name)

    def closed(self):
        return wait_for("the Options window closes", lambda: window_id(self.display, self.title) is None,
                        seconds=30)


def category_folders(display, harvel, data):
    options = Options(display, harvel)
    if not options.open():
        return
    options.page(2)
    options.shot("save-to-en.png")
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
    options.click(305, 487)  # OK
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
    if not wait_for("the category editor opens", lambda: window_id(display, "Add category") is not None, seconds=30):
        return
    time.sleep(1)
    options.type(text="Booklets")
    options.type("Return")
    wait_for("the editor closes", lambda: window_id(display, "Add category") is None, seconds=30)
    options.shot("save-to-new-category.png")
    keys(display, options.window, "Escape")
    options.closed()
    options.shot("save-to-cancelled.png")
    check("Cancel keeps the new category out of the list file",
          [c["name"] for c in settings(data).get("custom_categories", [])], ["Photos"])


def user_agent_and_snooze(display, harvel, data):
    options = Options(display, harvel)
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
    keys(display, options.window, "Escape")
    options.closed()
    wait_for("the snooze is gone from the list file even after Cancel",
             lambda: settings(data).get("complete_snoozed_until") is None, seconds=30)

    if not options.open():
        return
    options.page(3)
    display.tool("xdotool", "mousemove", "--window", options.window, str(AUTOMATIC), "384")
    time.sleep(1.5)
    options.shot("downloads-hover.png")
    check("a user's own agent leaves Automatic unticked", options.copied(200, 409), "MyAgent/1.0")
    options.click(AUTOMATIC, 384)
    options.click(AUTOMATIC, 384)
    agent = options.copied(200, 409)
    check("unticked, the box holds Chromium's agent",
          "X11; Linux x86_64" in agent and "Chrome/" in agent and "Windows" not in agent, True)
    options.click(AUTOMATIC, 384)
    options.click(305, 487)  # OK
    options.closed()
    wait_for("OK stores an empty agent", lambda: settings(data).get("user_agent") == "", seconds=30)


def in_persian(display, data, act):
    """A run under LANGUAGE=fa whose mirrored Options window `act` is given."""
    # A messages locale other than C lets LANGUAGE count.
    before = {name: os.environ.get(name) for name in ("LANGUAGE", "LANG")}
    os.environ.update(LANGUAGE="fa", LANG="en_US.UTF-8")
    harvel = Windowed(display, data)
    try:
        if not wait_for("the Persian main window is shown", lambda: harvel.window(MAIN) is not None, seconds=60):
            return
        time.sleep(1)
        options = Options(display, harvel, title="پیکربندی Harvel", mirrored=True)
        if options.open():
            act(options)
    finally:
        harvel.end()
        for name, value in before.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def persian(display, data):
    def shots(options):
        options.page(2)
        options.shot("save-to-fa.png")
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
        harvel = Windowed(display, data)
        try:
            if wait_for("the main window is shown", lambda: harvel.window(MAIN) is not None, seconds=60):
                time.sleep(1)
                category_folders(display, harvel, data)
                user_agent_and_snooze(display, harvel, data)
        finally:
            harvel.end()
        persian(display, data)
    finish()


if __name__ == "__main__":
    main()
