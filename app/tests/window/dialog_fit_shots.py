"""Screenshots of the real harvel's dialogs beside uGet's at a desktop's
text size, to be looked at: on an Xvfb with openbox of each screen and
resolution of SETTINGS (xsettingsd's Xft/DPI and xrdb's Xft.dpi), in
English and in Persian, the main window over a list of long sizes, speeds
and dates (rows added over the automation channel, two of them running
from a slowed loopback http_serve), Download File Info and the progress
window of a download started from Add URL, the row's context menu and a
menu bar menu opened by clicks, Options on two pages, RSS feeds and Add
torrent (a magnet over the channel); then uGet (uget-gtk) at the same
setting: its main window, New Download, Settings on two pages, its row
menu and its Properties. Each shot is the whole screen, kept as
OUT/PROGRAM-LANGUAGE-DPI-SCREEN-WHAT.png; a window of harvel's that does not
lie wholly on the screen fails a check, so the run ends 1.

Usage: dialog_fit_shots.py HARVEL HTTP_SERVE OUT [SCREEN:DPI ...]
(default 1600x1000:96 1600x1000:144 1366x768:96; exit 77 without Xvfb,
openbox, xdotool, import, wmctrl, xsettingsd, xrdb or uget-gtk)"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, end_process, fail, finish, wait_for
from desktop_dpi import DesktopDpi
from harvel_instance import Instance
from proxies import HttpServe
from window_session import Session

HARVEL, SERVE, OUT = (os.path.realpath(argument) for argument in sys.argv[1:4])
SETTINGS = [tuple(word.split(":")) for word in sys.argv[4:]] or [("1600x1000", "96"), ("1600x1000", "144"),
                                                                 ("1366x768", "96")]
MAGNET = "magnet:?xt=urn:btih:" + "5" * 40 + "&dn=nobody.bin&x.pe=127.9.0.1:9"
# The list's rows: name, size, bytes already there, state. Long sizes and
# the running rows' speeds fill every column.
ROWS = [("the-long-named-archive-of-the-year.tar.zst", 123456789012, 98765432109, "Stopped"),
        ("running-film.mkv", 3221225472, 0, "Queued"),
        ("running-disk.iso", 9876543210, 0, "Queued"),
        ("finished-report.pdf", 987654321, 987654321, "Complete"),
        ("broken.bin", 45678901234, 1234567890, "Error")]
STARTED = ("started-from-add-url.bin", 2147483648)
RATE = 65536


def screen_size(screen):
    width, height = screen.split("x")
    return int(width), int(height)


class Shots:
    """Where one setting's shots go, and the new windows found on its display."""

    def __init__(self, display, screen, dpi):
        self.display, self.screen, self.dpi = display, screen, int(dpi)
        self.size = screen_size(screen)

    def keep(self, program, language, what):
        self.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)
        path = os.path.join(OUT, f"{program}-{language}-{self.dpi}-{self.screen}-{what}.png")
        self.display.shot(path)
        print("kept", path)
        return path

    def names(self):
        """Every top-level window of a name now, as (id, name) pairs."""
        return set(self.display.named_windows())

    def new_window(self, before, what, seconds=30):
        """The first window shown since `before` that is not a menu, once it
        has laid out; None (a failure) when none comes."""
        found = []

        def came():
            found[:] = [wid for wid, name in sorted(self.names() - before)
                        if not name.startswith("harvel menu") and self.display.mapped(wid)
                        and self.display.geometry(wid) is not None]
            return bool(found)
        if not wait_for(f"{what} opens", came, seconds):
            return None
        time.sleep(1.5)
        return found[0] if came() else None

    def opened(self, open_it, program, language, what, checked=None):
        """The window `open_it` brings, kept as a shot (and checked to lie
        on the screen when `checked` names the run); None when none comes."""
        before = self.names()
        open_it()
        window = self.new_window(before, f"{checked or program + ' ' + language}: {what}")
        if window is not None:
            if checked:
                self.on_screen(f"{checked}: {what}", window)
            self.keep(program, language, what)
        return window

    def on_screen(self, name, window):
        """A check that the window (its frame's client area) lies on the screen."""
        place = self.display.geometry(window)
        if place is None:
            fail(f"{name} is there", "it is gone")
            return
        x, y, width, height = place
        check(f"{name} lies on the {self.screen} screen ({place})",
              x >= 0 and y >= 0 and x + width <= self.size[0] and y + height <= self.size[1], True)

    def close(self, window):
        self.display.tool("wmctrl", "-i", "-c", window)
        time.sleep(1)


def prepared(data, port, language):
    """A data folder whose list holds ROWS, added through the channel and
    then given their sizes, states and the running queue."""
    os.makedirs(data, exist_ok=True)
    instance = Instance(HARVEL, data)
    for name, _, _, _ in ROWS:
        answer = instance.ask(url=f"http://127.0.0.1:{port}/{name}?rate={RATE}", name=name, later=True)
        check(f"{name} is added", answer, "ok\n")
    instance.end(signal.SIGTERM)
    path = os.path.join(data, "downloads.json")
    with open(path) as file:
        stored = json.load(file)
    rows = {row["file_name"]: row for row in stored["items"]}
    first = stored["queues"][0]
    first["items"] = []
    first["files_at_once"] = 2
    first.setdefault("schedule", {})["start_on_startup"] = True
    for name, size, there, state in ROWS:
        row = rows[name]
        row.update(size=size, downloaded=there, status=state)
        if state == "Queued":
            first["items"].append(row["id"])
        if state == "Error":
            row["error"] = "the server refused the request"
        if state == "Complete":
            os.makedirs(os.path.dirname(row["dest"]), exist_ok=True)
            open(row["dest"], "wb").close()
    stored["settings"].update(automation_api=True, language=language)
    with open(path, "w") as file:
        json.dump(stored, file, indent=2)


def harvel_run(shots, folder, port, language):
    data = os.path.join(folder, f"data-{language}-{shots.dpi}-{shots.screen}")
    prepared(data, port, language)
    extra = dict(LANGUAGE="fa", LANG="fa_IR.UTF-8") if language == "fa" else {}
    session = Session(shots.display, HARVEL, data, shots=folder, LIBGL_ALWAYS_SOFTWARE="1",
                      QRV_TEST_TEXT_DEFAULT=None, HOME=folder, **extra)
    name = f"harvel {language} {shots.dpi} {shots.screen}"
    if not session.started():
        fail(f"{name}: the main window shows", session.errors())
        session.kill()
        return
    try:
        harvel_windows(shots, session, port, language, name)
    finally:
        session.kill(signal.SIGTERM)


def harvel_windows(shots, session, port, language, name):
    scale = shots.dpi / 72  # GTK's 11 points over the layout's 11 pixels
    mirrored = language == "fa"
    time.sleep(3)
    shots.on_screen(f"{name}: the main window", session.main)
    shots.keep("harvel", language, "main")

    def opened(what, open_it):
        return shots.opened(open_it, "harvel", language, what, checked=name)

    # Add URL, then Download File Info and the progress window of its start.
    address = opened("add-url", lambda: session.keys("ctrl+n"))
    if address is not None:
        session.type(f"http://127.0.0.1:{port}/{STARTED[0]}?rate={RATE}", window=address)
        info = opened("file-info", lambda: session.keys("Return", window=address))
        if info is not None:
            progress = opened("progress", lambda: session.keys("Return", window=info))
            if progress is not None:
                time.sleep(3)
                shots.keep("harvel", language, "progress-running")
                shots.close(progress)
    # The first row's menu and the menu bar's second menu, by clicks.
    width = shots.display.geometry(session.main)[2]
    row = (width - round(300 * scale) if mirrored else round(300 * scale), round(125 * scale))
    session.click(*row)
    session.click(*row, button=3)
    if wait_for(f"{name}: the row's menu opens", lambda: session.menu_levels(mirrored), seconds=15):
        time.sleep(1)
        shots.keep("harvel", language, "row-menu")
    session.press("Escape")
    bar = (width - round(60 * scale) if mirrored else round(60 * scale), round(10 * scale))
    session.click(*bar)
    if wait_for(f"{name}: a bar menu opens", lambda: session.menu_levels(mirrored), seconds=15):
        time.sleep(1)
        shots.keep("harvel", language, "bar-menu")
    session.press("Escape")
    # Options on its first page and on Connection, RSS feeds, Add torrent.
    options = opened("options", lambda: session.second_start("/show", "options"))
    if options is not None:
        session.second_start("/show", "options:connection")
        time.sleep(2)
        shots.on_screen(f"{name}: options on Connection", options)
        shots.keep("harvel", language, "options-connection")
        shots.close(options)
    feeds = opened("rss", lambda: session.second_start("/show", "rss"))
    if feeds is not None:
        shots.close(feeds)
    client = session.channel()
    if client is not None:
        torrent = opened("add-torrent", lambda: client.ask(url=MAGNET))
        if torrent is not None:
            shots.close(torrent)


def uget_run(shots, folder, port, language):
    """uGet's nearest windows at the same setting (nothing checked)."""
    home = os.path.join(folder, f"uget-{language}-{shots.dpi}-{shots.screen}")
    os.makedirs(home, exist_ok=True)
    env = dict(shots.display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    if language == "fa":
        env.update(LANGUAGE="fa", LANG="fa_IR.UTF-8", LC_ALL="fa_IR.UTF-8")
    log = open(home + ".log", "w")
    uget = subprocess.Popen(["uget-gtk"], env=env, stdout=log, stderr=log)
    display = shots.display
    try:
        main = None
        if wait_for(f"uGet {language}: its window shows",
                    lambda: display.window(r"^uGet", whole=False) is not None, seconds=30):
            main = display.window(r"^uGet", whole=False)
        if main is None:
            return
        time.sleep(2)
        shots.keep("uget", language, "main")

        def opened(what, open_it):
            return shots.opened(open_it, "uget", language, what)
        new = opened("new-download", lambda: display.keys(main, "ctrl+n"))
        if new is not None:
            display.type(new, f"http://127.0.0.1:{port}/{STARTED[0]}?rate={RATE}")
            display.keys(new, "Return")
            time.sleep(3)
        # Settings, the last entry of the second menu, on two pages.
        settings = opened("settings", lambda: display.keys(main, "F10", "Left" if language == "fa" else "Right",
                                                           "Up", "Return", delay=400))
        if settings is not None:
            display.keys(settings, "Down", "Down", delay=300)
            time.sleep(1)
            shots.keep("uget", language, "settings-bandwidth")
            display.keys(settings, "Escape")
            time.sleep(1)
        place = display.geometry(main)
        if place is None:
            fail(f"uGet {language}: its window stays", "it is gone")
            return
        width, scale = place[2], shots.dpi / 96
        row = (width - round(400 * scale) if language == "fa" else round(400 * scale), round(70 * scale))
        display.click(main, *row)
        time.sleep(0.5)
        display.click(main, *row, button=3)
        time.sleep(1)
        shots.keep("uget", language, "row-menu")
        # Properties, the menu's last entry.
        properties = opened("properties", lambda: (display.tool("xdotool", "key", "Up"), time.sleep(0.3),
                                                   display.tool("xdotool", "key", "Return")))
        if properties is not None:
            display.keys(properties, "Escape")
            time.sleep(1)
    finally:
        end_process(uget)
        log.close()


def main():
    x_display.skip_without("xdotool", "import", "wmctrl", "xsettingsd", "xrdb", "uget-gtk")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        routes = [f"/{name}={size}" for name, size, _, _ in ROWS] + [f"/{STARTED[0]}={STARTED[1]}"]
        serve = HttpServe(SERVE, folder, *routes)
        try:
            for screen, dpi in SETTINGS:
                display = x_display.start(folder, screen + "x24")
                if display is None:
                    print("no Xvfb or openbox: skipped")
                    sys.exit(77)
                desktop = DesktopDpi(display, folder, int(dpi))
                try:
                    shots = Shots(display, screen, dpi)
                    for language in ("en", "fa"):
                        harvel_run(shots, folder, serve.port, language)
                        uget_run(shots, folder, serve.port, language)
                finally:
                    desktop.close()
                    display.close()
        finally:
            serve.stop()


main()
finish()
