"""The Sounds and "Dates and times" pages in the built `harvel` on an Xvfb
of the test's own with openbox, opened from the toolbar's Options button
and paged to with Ctrl+Tab. Sounds play into a PulseAudio server with a
null sink (a private XDG_RUNTIME_DIR, its socket named by PULSE_SERVER),
and the file dialog is the recording zenity first on PATH, answering a
.wav made by sox:
  - "Browse..." on "Download failed" asks for a file titled with that
    event, and the answer ticks the row (kept by OK in downloads.json);
  - "Play" gives the server one stream (`pactl list short sink-inputs`);
    a truncated .wav plays nothing and the window stays as it was;
  - a double-click on the selected row asks for that row's file;
  - under QRV_OFFSCREEN=1 "Play" plays nothing.
Dates under faketime at 2026-03-21 21:41:05: the page with LC_TIME
en_US.UTF-8 (the system's way, greyed rows), then "My own way:" with
"Year, month, day" and the 24-hour clock, OK, the main window's date
column at once, and the record in downloads.json in the key order custom,
order, clock24, week_start; then in Persian with LC_TIME de_DE.UTF-8.
Leaves sounds-en.png, dates-en.png, dates-own.png, dates-main.png,
dates-fa.png and sounds-fa.png in the working folder.

Usage: sound_date_pages_test.py DIALOG_RIG HARVEL ZENITY_FOLDER (exit 77:
no Xvfb, openbox, pulseaudio, sox or faketime)"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, holds_within, wait_for
from harvel_instance import Instance
from options_window_test import HARVEL
from window_session import Session

ZENITY_FOLDER = sys.argv[3]
TITLE = "Harvel Configuration"
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
# The toolbar's Options button, from the main window's left edge (its
# right one right to left), and the Options window's places: the sounds
# list's rows, Browse, Play, the radio buttons, the combo boxes and OK.
OPTIONS_BUTTON = (545, 50)
ROW_X = 120
BROWSE = (142, 381)
PLAY = (277, 381)
OWN_WAY = (38, 146)
ORDER_COMBO = (290, 178)
CLOCK_COMBO = (290, 208)
OK = (224, 487)


def row_y(row):
    return 138 + 17 * row + 8


def ticked(program, window, row):
    """Whether the Sounds page's row shows its box ticked: the accent's
    blue fills the box at the row's start."""
    pixels = program.probe((38, row_y(row) - 5, 14, 11), window=window)
    return sum(1 for line in pixels for r, g, b in line if b > 150 and r < 100) > 10


class Audio:
    """pulseaudio with a null sink in a private runtime folder."""

    def __init__(self, folder):
        self.runtime = os.path.join(folder, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.socket = os.path.join(self.runtime, "native")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime,
                        PULSE_SERVER="unix:" + self.socket)
        self.log = open(os.path.join(folder, "pulseaudio.log"), "w")
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--load=module-native-protocol-unix socket=" + self.socket, "--load=module-null-sink"],
            env=self.env, stdout=self.log, stderr=self.log)
        wait_for("the sound server's socket", lambda: os.path.exists(self.socket), seconds=30)

    def streams(self):
        done = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=self.env, capture_output=True,
                              text=True, timeout=60)
        return [line for line in done.stdout.splitlines() if line.strip()]

    def end(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        self.log.close()


def options_window(program, title=TITLE, mirrored=False):
    """The main window widened so that its date columns show, the
    toolbar's Options button clicked; the Options window's id."""
    if not program.started():
        return None
    program.place(10, 10, 1580, 640)
    program.activate()
    time.sleep(1.5)
    x, y = OPTIONS_BUTTON
    if mirrored:
        x = program.display.geometry(program.main)[2] - x
    # A click that comes while the window still takes its new size may be
    # lost: click again until the window shows.
    for _ in range(5):
        program.click(x, y, settle=0)
        if holds_within(lambda: program.display.window(title) is not None, 10):
            break
    if program.display.window(title) is None:
        program.shot("no-options.png")
        fail("the Options window is shown", "not after five clicks (no-options.png)")
        return None
    time.sleep(1)
    return program.display.window(title)


def click(program, window, at, times=1):
    program.click(*at, window=window, settle=0.7, times=times)


def page(program, window, steps, shift=False):
    program.keys(*(["ctrl+shift+Tab" if shift else "ctrl+Tab"] * steps), window=window)
    time.sleep(1)


def stored(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return file.read()


def settings_of(data):
    return json.loads(stored(data))["settings"]


def edited(data, change):
    path = os.path.join(data, "downloads.json")
    listed = json.loads(stored(data))
    change(listed["settings"])
    with open(path, "w") as file:
        json.dump(listed, file, indent=2)


def zenity_titles(record):
    if not os.path.exists(record):
        return []
    titles = []
    with open(record) as file:
        for line in file:
            arguments = json.loads(line)
            titles += [a.split("=", 1)[1] for a in arguments if a.startswith("--title=")]
            if "--title" in arguments:
                titles.append(arguments[arguments.index("--title") + 1])
    return titles


def prepared(folder):
    """A data folder with one stopped download, made by a window-less run."""
    data = os.path.join(folder, "data")
    os.makedirs(data)
    instance = Instance(HARVEL, data)
    answer = instance.ask(url="http://127.0.0.1:9/report.pdf", name="report.pdf", later=True)
    if answer != "ok\n":
        fail("the download is added", answer)
    instance.end(signal.SIGTERM)
    return data


def sounds(display, folder, audio, data):
    tone = os.path.join(folder, "tone.wav")
    broken = os.path.join(folder, "broken.wav")
    # Long enough that a loaded machine's pactl, asked again and again, sees it play.
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", "-e", "signed-integer", tone,
                    "synth", "6", "sine", "440"], check=True, timeout=60)
    with open(tone, "rb") as whole, open(broken, "wb") as cut:
        cut.write(whole.read(30))
    edited(data, lambda s: s.update(sounds=[[True, broken], [False, ""], [False, ""], [False, ""]]))
    record = os.path.join(folder, "zenity.log")
    program = Session(display, HARVEL, data, PATH=ZENITY_FOLDER + ":" + os.environ["PATH"], ZENITY_RECORD=record,
                       ZENITY_ANSWER=tone, **{k: audio.env[k] for k in ("XDG_RUNTIME_DIR", "PULSE_SERVER")})
    try:
        window = options_window(program)
        if window is None:
            return
        page(program, window, 9)
        # The page is drawn once its first row shows the tick of the stored sound.
        wait_for("the Sounds page shows its ticked first row", lambda: ticked(program, window, 0), seconds=30)
        program.shot("sounds-en.png")
        click(program, window, (ROW_X, row_y(1)))
        click(program, window, BROWSE)
        wait_for("the file dialog was asked for", lambda: zenity_titles(record), seconds=30)
        check("the dialog is titled with the event", zenity_titles(record), ["Download failed"])
        # The dialog's answer reaches the window from the thread that ran it:
        # Play plays the row's old file until the row is ticked.
        wait_for("the answer ticks the row", lambda: ticked(program, window, 1), seconds=30)
        click(program, window, PLAY)
        if wait_for("Play gives the server a stream", lambda: audio.streams(), seconds=30):
            check("one stream", len(audio.streams()), 1)
        wait_for("the tone has ended", lambda: not audio.streams(), seconds=30)
        click(program, window, (ROW_X, row_y(0)))
        click(program, window, PLAY)
        time.sleep(3)
        check("a truncated file plays nothing", audio.streams(), [])
        check("the window stays", program.display.window(TITLE) is not None, True)
        click(program, window, (ROW_X, row_y(2)))
        click(program, window, (ROW_X, row_y(2)), times=2)
        wait_for("a second dialog", lambda: len(zenity_titles(record)) == 2, seconds=30)
        check("a double-click asks for the row's file", zenity_titles(record)[1:], ["Queue processing started"])
        wait_for("the second answer ticks its row", lambda: ticked(program, window, 2), seconds=30)
        click(program, window, OK)
        program.wait_gone(TITLE)
    finally:
        program.kill()
    check("the picked files are kept and switched on", settings_of(data)["sounds"],
          [[True, broken], [True, tone], [True, tone], [False, ""]])

    program = Session(display, HARVEL, data, QRV_OFFSCREEN="1", QRV_OFFSCREEN_AT="0,0",
                     **{k: audio.env[k] for k in ("XDG_RUNTIME_DIR", "PULSE_SERVER")})
    try:
        window = options_window(program)
        if window is None:
            return
        page(program, window, 9)
        click(program, window, (ROW_X, row_y(1)))
        click(program, window, PLAY)
        time.sleep(3)
        check("off-screen, Play plays nothing", audio.streams(), [])
    finally:
        program.kill()


def faked(lc_time, **more):
    # A sanitizer build wants its runtime first among the loaded libraries;
    # the preloaded clock comes before it, which it is told to allow.
    sanitizer = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))
    return dict(LD_PRELOAD=FAKETIME, FAKETIME="@2026-03-21 21:41:05", FAKETIME_DONT_FAKE_MONOTONIC="1",
                LC_TIME=lc_time, LC_ALL="", ASAN_OPTIONS=sanitizer, **more)


def dates(display, data):
    edited(data, lambda s: s.update(regional={"custom": False, "order": "mdy", "clock24": False, "week_start": 0}))
    program = Session(display, HARVEL, data, **faked("en_US.UTF-8"))
    try:
        window = options_window(program)
        if window is None:
            return
        page(program, window, 10)
        program.shot("dates-en.png")
        click(program, window, OWN_WAY)
        click(program, window, ORDER_COMBO)
        program.press("End", "Return", settle=0.7)
        click(program, window, CLOCK_COMBO)
        program.press("End", "Return", settle=0.7)
        program.shot("dates-own.png")
        click(program, window, OK)
        program.wait_gone(TITLE)
        time.sleep(1)
        program.shot("dates-main.png")
    finally:
        program.kill()
    check("the record in its key order",
          re.search(r'"regional":\s*\{\s*"custom":\s*true,\s*"order":\s*"ymd",\s*"clock24":\s*true,'
                    r'\s*"week_start":\s*0\s*\}', stored(data)) is not None, True)

    edited(data, lambda s: s.update(regional={"custom": False, "order": "ymd", "clock24": True, "week_start": 0},
                                    language="fa"))
    program = Session(display, HARVEL, data, **faked("de_DE.UTF-8"))
    try:
        window = options_window(program, title="پیکربندی Harvel", mirrored=True)
        if window is None:
            return
        page(program, window, 10)
        program.shot("dates-fa.png")
        page(program, window, 1, shift=True)
        program.shot("sounds-fa.png")
    finally:
        program.kill()


def main():
    for tool in ("pulseaudio", "pactl", "sox"):
        if not shutil.which(tool):
            print(f"no {tool}: skipped")
            sys.exit(77)
    if not os.path.exists(FAKETIME):
        print("no faketime: skipped")
        sys.exit(77)
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        audio = Audio(folder)
        try:
            data = prepared(folder)
            sounds(display, folder, audio, data)
            dates(display, data)
        finally:
            audio.end()
    finish()


if __name__ == "__main__":
    main()
