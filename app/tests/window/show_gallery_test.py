"""The gallery of the `show` words: the real harvel in an off-screen run
(QRV_OFFSCREEN=1, its windows placed from (0, 0) by QRV_OFFSCREEN_AT)
through the window session driver under openbox, with a real tray on a
private session bus, over the main window's fixture list with a torrent row
first, a finished "movie.part1.rar" after "photos.zip" and the drop target
open (show_gallery_fixture.py). Each word goes to the running program
through a second start (`harvel --data DATA /show WORD`, the real
hand-over), a few through the automation channel's client; after each, the
window it names must show up (a new top-level window of that name in
`xwininfo -root -tree`: "harvel menu 0" and, for a submenu, "harvel menu
1", the dialog's title, or the "Harvel" notice of a window not in this
build), a screenshot is taken, and the windows it opened are closed again.
Unknown words open nothing and log no error. Leaves show-WORD.png for
every word in $SHOTS (default: the current folder).

Usage: show_gallery_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb,
openbox or another tool)"""
import os
import re
import subprocess
import sys
import time

from checks import FAILURES, check, fail, finish
from main_window_rig import HERE, poll, rig
from window_session import TRAY_TOOLS, Session, Tray

MENU, SUBMENU, NOTICE = "harvel menu 0", "harvel menu 1", "Harvel"
# Windows not in this build: their commands' notice.
NOT_BUILT = ()
VIDEO = "Download video from a page"


def shot_name(word):
    """A screenshot's name: the word, its argument after "_"; a path's file name only."""
    name, colon, argument = word.partition(":")
    if not colon:
        return name
    return name + "_" + re.sub("[: ]", "_", os.path.basename(argument))


class Gallery:
    def __init__(self, r, data, session):
        self.r, self.data, self.session = r, data, session
        self.base = self.windows()

    def windows(self):
        """The top-level windows as (id, name) pairs."""
        tree = self.r.display.tool("xwininfo", "-root", "-tree")[1]
        return set(re.findall(r'^ *(0x[0-9a-f]+) "([^"]*)"', tree, re.MULTILINE))

    def new_names(self, before):
        return sorted(name for _, name in self.windows() - before)

    def send(self, how, word):
        if how == "channel":
            self.r.ask(self.data, show=word)
        else:
            self.session.second_start("/show", word)

    def close_new(self, word):
        """Closes what a word opened: a click on the status bar's right end
        (where no menu of these words reaches) dismisses a menu, and each
        new window but the menus is asked to close."""
        _, _, width, height = self.r.display.geometry(self.session.main)
        self.session.click(width - 30, height - 8, settle=0.3)
        for window, name in self.windows() - self.base:
            if not name.startswith("harvel menu "):
                self.r.display.tool("wmctrl", "-i", "-c", window)
        if not poll(lambda: not [n for n in self.new_names(self.base) if not n.startswith("harvel menu ")]):
            print(f"note: still open after '{word}': {','.join(self.new_names(self.base))}")

    def show(self, how, word, *expected):
        """One word: sent, its windows (each name a regular expression for
        the whole name) awaited, the screen kept, its windows closed."""
        before = self.windows()
        self.send(how, word)
        for pattern in expected:
            def shown():
                return any(re.fullmatch(pattern, name) for name in self.new_names(before))
            if poll(shown):
                print(f'ok: {word} ({how}) shows "{pattern}": {",".join(self.new_names(before))}')
            else:
                fail(f'{word} ({how}) shows a new "{pattern}"', f"new: {','.join(self.new_names(before))}")
        time.sleep(0.6)
        self.session.shot(f"show-{shot_name(word)}.png")
        self.close_new(word)

    def still(self, how, word, logged):
        """A word that opens no window and logs `logged`."""
        before = self.windows()
        self.send(how, word)
        check(f'{word} ({how}): logged "{logged}"', poll(lambda: logged in self.session.log()), True)
        check(f"{word} ({how}) opens no window", self.new_names(before), [])
        time.sleep(0.6)
        self.session.shot(f"show-{shot_name(word)}.png")


def main():
    with rig("xprop", *TRAY_TOOLS) as r:
        data = os.path.join(r.work, "data")
        r.fixture(data)
        if subprocess.run([sys.executable, os.path.join(HERE, "show_gallery_fixture.py"), data]).returncode:
            print("FAIL: no gallery fixture")
            raise SystemExit(1)
        tray = Tray(r.display, r.work)
        try:
            r.session = Session(r.display, r.harvel, data, shots=r.shots, QRV_OFFSCREEN="1",
                                QRV_OFFSCREEN_AT="0,0", QRV_TEST_TRAY="1", DBUS_SESSION_BUS_ADDRESS=tray.address)
            if not r.session.started():
                print("FAIL: no window")
                print(r.session.errors())
                raise SystemExit(1)
            poll(lambda: r.display.window("Harvel drop target"))
            time.sleep(1)
            run(Gallery(r, data, r.session))
            r.stop()
        finally:
            tray.close()
    if not FAILURES:
        print("PASS")


def run(gallery):
    show, still, session = gallery.show, gallery.still, gallery.session
    display = session.display
    # The menus: the menu bar's by number, the rows' with their submenus.
    show("start", "menu:3:theme", MENU, SUBMENU)
    show("start", "menu:3:draw", MENU, SUBMENU)
    show("start", "menu:1", MENU)
    show("start", "menu:torrent", MENU, SUBMENU)
    for word in ("context:blank", "context:all", "context:x", "drop-target-menu"):
        show("start", word, MENU)

    # The windows of this build.
    show("start", "about", "About Harvel")
    show("start", "find", "Find file")
    show("start", "addurl", "Enter new address to download")
    show("start", "progress:peers", r"[0-9]+% paused-c\.bin")
    show("start", "delete", "Confirm deletion of downloads")
    show("start", "checksum", "Verify checksum.*")
    show("start", "properties", "File Properties.*|.*[Pp]roperties.*")
    show("start", "speedlimit", "Speed Limiter.*|.*[Ss]peed.*")
    show("start", "shortcuts", "Keyboard shortcuts")
    show("start", "tell-friend", "Tell a friend.*")
    show("start", "updates", ".*[Uu]pdate.*")
    show("start", "extension", "Add Harvel to your browser")
    show("start", "safari-steps", "Add Harvel to your browser")
    show("start", "existing-files", "Files already there")
    show("start", "helpers", "Get ready for video downloads")
    show("start", "video-helpers", "Helpers", VIDEO)
    for word in ("video-page", "video-subs:1080p · H.264 · 60 fps", "video-adaptive:runtime", "video-playlist:12"):
        show("start", word, VIDEO)
    show("start", "gallery", "Download a gallery")
    show("start", "torrent-settings", "Torrent settings")
    show("start", "add-trackers", "Add trackers")  # the fixture's first row is a torrent
    show("start", "move-rename", "zenity")  # the file picker asks for the new name
    show("channel", "category:Music", ".*[Cc]ategor.*")
    show("channel", "category-delete:Music", ".*[Dd]elete.*|Harvel")
    show("channel", "category-remove:Video", ".*[Dd]elete.*|Harvel")

    # Options on a page (every word of its table has its own window test).
    show("start", "options:remote", "Harvel Configuration")

    for word in NOT_BUILT:
        show("start", word, NOTICE)
    show("start", "batch", "Batch download")
    show("start", "scheduler", "Scheduler")
    show("start", "rss", "RSS feeds")
    show("channel", "rss:rules", "RSS feeds")
    show("start", "batch-clipboard", "Add batch download from clipboard")
    # The grabber's own notice, also for the addresses of an imported list.
    show("start", "grabber", "Link grabber")
    show("channel", "import:" + os.path.join(gallery.data, "addresses.txt"), "Link grabber")

    # Unknown words and unknown arguments: nothing opens, nothing is refused.
    for word in ("bogus", "Menu:1", "menu:9", "category:nope"):
        before = gallery.windows()
        gallery.send("start", word)
        time.sleep(1.5)
        check(f"'{word}' opens nothing", [name for name in gallery.new_names(before) if name != MENU], [])
    errors = [line for line in session.log().splitlines() if re.search(r"\] (error|critical)", line)]
    check("no error logged", errors, [])

    # The looks: a theme by name, a theme file added, the zoom (off screen
    # only); none opens a window.
    still("start", "theme:metro", "command Theme(metro)")
    # A second start lower-cases a theme's name: these go over the channel.
    still("channel", "theme-add:" + os.path.join(gallery.data, "dusk.toml"), "command Theme(dusk)")
    still("channel", "theme:Nope", "Nope: no such theme")
    still("start", "zoom:2", "interface size 200%")
    still("start", "zoom:1", "interface size 100%")

    # The window itself: minimized, then into the tray; the next word brings
    # it back first.
    window = session.main
    if not poll(lambda: "held by the shell true" in session.log()):
        print("note: the panel does not hold our icon")
    gallery.send("start", "minimized")
    check("minimized: the window is iconic", poll(lambda: display.state(window) == "Iconic"), True)
    session.shot("show-minimized.png")
    gallery.send("start", "tray")
    check("tray: the window is hidden", poll(lambda: not display.mapped(window)), True)
    time.sleep(2.5)
    check("tray: still hidden after the hide's 2 s", display.mapped(window), False)
    session.shot("show-tray.png")
    show("start", "about", "About Harvel")
    check("the next word shows the window again", display.mapped(window), True)


main()
finish()
