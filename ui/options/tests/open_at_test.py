"""The Options window opened at a named place in the built `harvel` on an
Xvfb of the test's own with openbox. Every word of the table goes through
a second start (`harvel --data D /show options:<word>`, handed over to the
running one) and through the automation channel's client: each opens one
"Harvel Configuration" with the sub-window the word names ("progress",
"test", "panels", "account", "pair") or none, and leaves a screenshot. The window opens
filled in from the list file: a stored connection count of 0, 50 (many
connections off) and 200 (on) shows 1, 32 and 128 in the Connection
page's box; a User-Agent of blanks, or the legacy one with blanks around
it, ticks "Automatic" on the Downloads page and another agent does not.
A request while the window is open keeps the count typed in the box, and
leaves one window; "panels" asked for over a changed progress editor
drops the change (OK keeps the stored `show_progress`). Leaves open-<way>-<word>.png in the working folder
("open-start-progress.png", "open-start-connection.png"...).

Usage: open_at_test.py DIALOG_RIG HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import os
import shutil
import sys
import time

import x_display
from checks import check, fail, finish, wait_for

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_window_test import HARVEL, TITLE, prepared
from options_pages_test import Options, list_file
from window_session import Session

PROGRESS, TEST, PANELS = "Download progress dialog", "Test browser integration", "Download panels"
ACCOUNT = "Add an account"
PAIR = "Pair a device"
SUB_WINDOWS = (PROGRESS, TEST, PANELS, ACCOUNT, PAIR)
# Each word and the sub-window it opens above its page.
WORDS = [("general", None), ("types", None), ("saveto", None), ("progress", PROGRESS), ("downloads", None),
         ("connection", None), ("proxy", None), ("logins", None), ("accounts", None), ("sounds", None),
         ("regional", None), ("archives", None), ("remote", None), ("pair", PAIR), ("panels", PANELS),
         ("test", TEST), ("account", ACCOUNT), ("nothing-such", None)]
CONNECTIONS_BOX = (300, 122)
PROGRESS_TICK = (20, 24)  # the progress editor's one tick box
OPTIONS_OK = (224, 487)
AUTOMATIC_BOX = (333, 376, 349, 392)  # the "Automatic" tick box on the Downloads page
LEGACY = "Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko"


class Running:
    """The program over a data folder whose list file holds `stored`."""

    def __init__(self, display, data, stored):
        self.display, self.data = display, data
        prepared(display, data, lambda settings: settings.update(stored))
        self.harvel = Session(display, HARVEL, data)
        self.ready = self.harvel.started()
        self.channel = self.harvel.channel() if self.ready else None

    def second_start(self, word):
        done = self.harvel.second_start("/show", f"options:{word}")
        check(f"the second start with {word} hands over", done.returncode, 0)

    def ask(self, word):
        self.channel.ask(show=f"options:{word}")

    def options(self):
        """The Options window once it is shown, one of it."""
        if self.harvel.wait_window(TITLE) is None:
            return None
        time.sleep(0.8)
        found = self.display.windows(TITLE)
        check("one Harvel Configuration", len(found), 1)
        options = Options(self.harvel)
        options.window = found[0]
        return options

    def close(self, sub, options_too=True):
        """The sub-window, then the Options window, closed by Escape."""
        for title in ([sub] if sub else []) + ([TITLE] if options_too else []):
            found = self.display.window(title)
            if not found:
                continue
            self.harvel.keys("Escape", window=found)
            self.harvel.wait_gone(title)

    def end(self):
        self.harvel.kill()


def every_word(display, data):
    running = Running(display, data, {})
    try:
        if not running.ready:
            return
        for way, send in (("start", running.second_start), ("channel", running.ask)):
            for word, sub in WORDS:
                send(word)
                if running.options() is None:
                    continue
                if sub:
                    running.harvel.wait_window(sub)
                    time.sleep(0.6)
                shown = [title for title in SUB_WINDOWS if display.window(title)]
                check(f"the sub-windows of {word} through the {way}", shown, [sub] if sub else [])
                running.harvel.shot(f"open-{way}-{word}.png")
                running.close(sub)
        replaced_unapplied(display, running)
    finally:
        running.end()


def replaced_unapplied(display, running):
    """The progress editor unticked, then "panels" asked for: the editor
    goes without its change, and OK keeps the stored tick."""
    stored = list_file(running.data)["settings"].get("show_progress")
    running.ask("progress")
    options = running.options()
    if options is None or running.harvel.wait_window(PROGRESS) is None:
        return
    time.sleep(0.6)
    before = tick_box(running.harvel)
    running.harvel.click(*PROGRESS_TICK, window=PROGRESS, settle=0.6)
    check("the click changes the editor's tick", tick_box(running.harvel) != before, True)
    running.ask("panels")
    wait_for("the panels replace the progress editor",
             lambda: display.window(PANELS) and not display.window(PROGRESS), seconds=30)
    running.close(PANELS, options_too=False)
    path = os.path.join(running.data, "downloads.json")
    saved = os.stat(path).st_mtime_ns
    options.click(*OPTIONS_OK)
    options.closed()
    wait_for("OK saves the list file", lambda: os.stat(path).st_mtime_ns != saved, seconds=30)
    check("OK keeps the stored show_progress", list_file(running.data)["settings"].get("show_progress"), stored)


def tick_box(harvel):
    x, y = PROGRESS_TICK
    return harvel.probe((x - 8, y - 8, 16, 16), window=PROGRESS)


def automatic_box(options):
    x0, y0, x1, y1 = AUTOMATIC_BOX
    return options.harvel.probe((x0, y0, x1 - x0, y1 - y0), window=TITLE)


def filled_in(display, work):
    """The count each stored value shows, and the tick box for each agent."""
    cases = [("zero", {"max_connections": 0, "many_connections": False, "user_agent": "   "}, "1"),
             ("fifty", {"max_connections": 50, "many_connections": False, "user_agent": f"  {LEGACY} "}, "32"),
             ("many", {"max_connections": 200, "many_connections": True, "user_agent": "MyAgent/1.0"}, "128")]
    boxes = {}
    for name, stored, shown in cases:
        running = Running(display, os.path.join(work, name), stored)
        try:
            if not running.ready:
                continue
            running.second_start("connection")
            options = running.options()
            if options is None:
                continue
            options.shot(f"open-{name}-connection.png")
            check(f"{stored['max_connections']} connections show", options.copied(*CONNECTIONS_BOX), shown)
            options.type("ctrl+a", text="21")
            running.ask("downloads")
            time.sleep(1)
            options.shot(f"open-{name}-downloads.png")
            boxes[name] = automatic_box(options)
            running.ask("connection")
            if running.options() is not None:
                check("the typed count outlives the requests", options.copied(*CONNECTIONS_BOX), "21")
        finally:
            running.end()
    if len(boxes) == 3:
        check("blanks and the legacy agent tick alike", boxes["zero"] == boxes["fifty"], True)
        check("another agent leaves Automatic unticked", boxes["zero"] != boxes["many"], True)
    else:
        fail("the Downloads page's tick box is read in every run", f"read in {sorted(boxes)}")


def main():
    with x_display.display_or_skip() as display:
        work = os.path.abspath("options-open-at")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        filled_in(display, work)
        every_word(display, os.path.join(work, "words"))
    finish()


if __name__ == "__main__":
    main()
