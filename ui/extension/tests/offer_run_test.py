"""The real `harvel` with `harvel-nmhost` beside it, on Xvfb with openbox,
in a throw-away home whose only browsers are Debian's Chromium and Firefox:
"Add Harvel to your browser" lists both, "Set it up" registers the host for
both and the status turns to waiting without another click, the test
extension saying hello from headless Chromium marks the Chromium row
"Connected" and takes "Don't ask again" away; "Don't ask again" is saved
and the next start offers nothing; "Show me how" hands the local guide
to the row's browser program (a stand-in that records it); a portable copy and a copy in a
temporary folder are offered nothing, the second with its warning logged.
What the window shows is read from its pixels: the status line's colour
(error red, muted grey, success green), the row's green mark and the
bottom row's buttons. Leaves offer-not-set-up.png and offer-connected.png in the
working folder.

Usage: offer_run_test.py HARVEL HARVEL_NMHOST EXTENSION_FOLDER"""
import atexit
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, environment, fail, finish, holds_within, wait_for
from harvel_instance import log_text
from outside_temp import folder_outside_temporary_folders
from program_copy import place_program
from x_display import display_or_skip

HARVEL, NMHOST, EXTENSION = sys.argv[1], sys.argv[2], sys.argv[3]
TITLE = "Add Harvel to your browser"
MANIFEST = "com.harvel.host.json"
# Two browsers: 204 + 34 × 2 points high.
WIDTH, HEIGHT = 520, 272
# Places in the window, from its client's top-left (English, no headline
# growth): the first row's mark left of its button, the status line, the
# "Set it up" button and "Don't ask again".
MARK = (200, 100, 350, 125)
STATUS = (18, HEIGHT - 84, 380, HEIGHT - 58)
SET_UP = (447, HEIGHT - 76)
NEVER_ASK = (280, HEIGHT - 34, 398, HEIGHT - 13)
NEVER_ASK_CLICK = (339, HEIGHT - 23)
SHOW_ME_HOW = (427, 112)


def copy_of_program(folder):
    """harvel and harvel-nmhost side by side (linked where they can be)."""
    os.makedirs(folder, exist_ok=True)
    for program in (HARVEL, NMHOST, os.path.join(os.path.dirname(HARVEL), "harvel-pac")):
        if not os.path.exists(program):
            continue
        target = os.path.join(folder, os.path.basename(program))
        place_program(program, target)
    return os.path.join(folder, "harvel")


class Home:
    """A home with its own XDG folders, whose applications are Debian's
    chromium.desktop and firefox-esr.desktop."""

    def __init__(self, root, chromium=None):
        self.root = root
        self.home = os.path.join(root, "home")
        self.config = os.path.join(self.home, ".config")
        self.share = os.path.join(self.home, ".local", "share")
        applications = os.path.join(self.share, "applications")
        os.makedirs(applications)
        os.makedirs(self.config)
        os.makedirs(os.path.join(root, "system"))
        for name in ("chromium.desktop", "firefox-esr.desktop"):
            shutil.copy(os.path.join("/usr/share/applications", name), applications)
        if chromium:
            # Chromium's entry, its program a stand-in.
            path = os.path.join(applications, "chromium.desktop")
            with open(path) as file:
                entry = file.read()
            with open(path, "w") as file:
                file.write(re.sub(r"^Exec=\S+", "Exec=" + chromium, entry, flags=re.M))
        self.data = os.path.join(root, "data")

    def env(self, display, **extra):
        return environment(self.data, DISPLAY=display.name, HOME=self.home, XDG_CONFIG_HOME=self.config,
                           XDG_DATA_HOME=self.share, XDG_DATA_DIRS=os.path.join(self.root, "system"), **extra)

    def manifests(self):
        return [os.path.join(self.config, "chromium", "NativeMessagingHosts", MANIFEST),
                os.path.join(self.home, ".mozilla", "native-messaging-hosts", MANIFEST)]


class Run:
    """The program started as it is, not through the window session
    driver: the driver's quiet data folder would turn the offer off, and
    a portable copy runs without --data. Its windows are read through the
    display."""

    def __init__(self, display, program, env, *options):
        self.display = display
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([program, *options], env=env, stdout=self.log, stderr=self.log)

    def window(self, title):
        """The shown window of that title; "Harvel" is the main window, whose
        title carries the version."""
        if title == "Harvel":
            return self.display.window(r"^Harvel [0-9.]+$", whole=False)
        return self.display.window(title)

    def pixels(self, window, box):
        """The colours in `box` (x0, y0, x1, y1) of the window's client area."""
        x0, y0, x1, y1 = box
        shot = os.path.join(tempfile.gettempdir(), f"offer-run-{os.getpid()}.png")
        rows = self.display.probe(window, (x0, y0, x1 - x0, y1 - y0), shot)
        os.remove(shot)
        return [pixel for row in rows for pixel in row]

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.seek(0)
        return self.log.read()


def red(p):
    return p[0] > 150 and p[1] < 110 and p[2] < 110


def green(p):
    return p[1] > 90 and p[0] < 110 and p[1] > p[2] + 20


def grey(p):
    return 90 < p[0] < 200 and abs(p[0] - p[1]) < 12 and abs(p[1] - p[2]) < 12


def count(pixels, kind):
    return sum(1 for p in pixels if kind(p))


def offered_nothing(run, what):
    """The main window comes up and, a while after it, no offer."""
    if not wait_for(f"{what}: the main window", lambda: run.window("Harvel") is not None, seconds=90):
        return
    check(f"{what}: no offer", holds_within(lambda: run.window(TITLE) is not None, 5), False)


def chromium_hello(home, folder, env):
    """The test extension in headless Chromium says hello once."""
    extension = os.path.join(folder, "extension")
    os.makedirs(extension)
    shutil.copy(os.path.join(EXTENSION, "chromium_manifest.json"), os.path.join(extension, "manifest.json"))
    shutil.copy(os.path.join(EXTENSION, "worker.js"), extension)
    with open(os.path.join(extension, "report.js"), "w") as file:
        file.write('globalThis.reportAddress = "http://127.0.0.1:9/";\n'
                   # As the real extension says hello: with its browser's
                   # user agent and brands, which name the browser.
                   'globalThis.testMessages = [{hello: true, v: "1.0", userAgent: navigator.userAgent,\n'
                   '  brands: (navigator.userAgentData?.brands ?? []).map((b) => b.brand)}];\n')
    command = ["chromium", "--headless=new", "--no-first-run", "--disable-gpu", "--no-default-browser-check",
               "--disable-features=DisableLoadExtensionCommandLineSwitch", f"--load-extension={extension}",
               f"--user-data-dir={os.path.join(home.config, 'chromium')}", "about:blank"]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    browser_env = dict(env)
    browser_env.pop("DISPLAY", None)
    return subprocess.Popen(command, env=browser_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def offered(display, root, name, chromium=None, guide=False):
    """A fresh home and copy of the program (with HARVEL.html beside it when
    `guide`), started: its home, program, run and the offer's window (none
    when it never came)."""
    home = Home(os.path.join(root, name), chromium)
    program = copy_of_program(folder_outside_temporary_folders("harvel-offer-"))
    if guide:
        with open(os.path.join(os.path.dirname(program), "HARVEL.html"), "w") as file:
            file.write("<html><body>Harvel</body></html>\n")
    run = Run(display, program, home.env(display), "--data", home.data)
    if not wait_for("the offer", lambda: run.window(TITLE) is not None, seconds=90):
        return home, program, run, None
    return home, program, run, run.window(TITLE)


def set_up_and_connected(display, root):
    home, program, run, window = offered(display, root, "one")
    try:
        if window is None:
            return
        _, _, width, height = display.geometry(window)
        check("the offer's size: 520 × (204 + 34 × 2)", (width, height), (WIDTH, HEIGHT))
        wait_for("the red status: not set up", lambda: count(run.pixels(window, STATUS), red) > 20)
        display.shot(os.path.join(os.getcwd(), "offer-not-set-up.png"))

        display.click(window, *SET_UP)
        wait_for("both manifests written", lambda: all(os.path.exists(p) for p in home.manifests()))
        for path in home.manifests():
            with open(path) as file:
                check(f"{path} names this copy's host", json.load(file)["path"],
                      os.path.join(os.path.dirname(program), "harvel-nmhost"))
        wait_for("the muted status: waiting for the extension",
                 lambda: count(run.pixels(window, STATUS), red) == 0 and count(run.pixels(window, STATUS), grey) > 20)
        check("no green mark yet", count(run.pixels(window, MARK), green), 0)

        browser = chromium_hello(home, root, home.env(display))
        try:
            marker = os.path.join(home.data, "extension-seen")
            if wait_for("the extension's hello noted", lambda: os.path.exists(marker), seconds=120):
                noted = time.monotonic()
                with open(marker) as file:
                    print("extension-seen:", repr(file.read()))
                wait_for("the Chromium row's green mark", lambda: count(run.pixels(window, MARK), green) > 20,
                         seconds=30)
                print(f"the mark showed {time.monotonic() - noted:.2f} s after the hello")
                check("the green status: connected", count(run.pixels(window, STATUS), green) > 20, True)
                check("\"Don't ask again\" is gone", len(set(run.pixels(window, NEVER_ASK))), 1)
                display.shot(os.path.join(os.getcwd(), "offer-connected.png"))
        finally:
            os.killpg(browser.pid, signal.SIGKILL)
            browser.wait(timeout=30)
    finally:
        run.end()


def never_ask(display, root):
    home, program, run, window = offered(display, root, "two")
    try:
        if window is None:
            return
        display.click(window, *NEVER_ASK_CLICK)
        wait_for("the offer closed", lambda: run.window(TITLE) is None)

        def saved():
            with open(os.path.join(home.data, "downloads.json")) as file:
                return json.load(file)["settings"]["extension_never_ask"] is True
        wait_for("extension_never_ask saved", saved)
    finally:
        run.end()
    again = Run(display, program, home.env(display), "--data", home.data)
    try:
        offered_nothing(again, "the next start after \"Don't ask again\"")
    finally:
        again.end()


def show_me_how(display, root):
    """"Show me how" opens the local guide with the row's browser program."""
    stand_in = os.path.join(root, "stand-in", "chromium")
    os.makedirs(os.path.dirname(stand_in))
    record = stand_in + ".record"
    with open(stand_in, "w") as file:
        file.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{record}"\n')
    os.chmod(stand_in, 0o755)
    _, program, run, window = offered(display, root, "four", chromium=stand_in, guide=True)
    try:
        if window is None:
            return
        display.click(window, *SHOW_ME_HOW)
        guide = "file://" + os.path.join(os.path.dirname(program), "HARVEL.html")
        wait_for("the stand-in browser was given the guide", lambda: open(record).read().split() == [guide])
    finally:
        run.end()


def portable_and_temporary(display, root):
    home = Home(os.path.join(root, "three"))
    portable = copy_of_program(folder_outside_temporary_folders("harvel-portable-"))
    os.makedirs(os.path.join(os.path.dirname(portable), "data"))
    env = home.env(display)
    env.pop("QRV_DATA_DIR")
    run = Run(display, portable, env)
    try:
        offered_nothing(run, "a portable copy")
    finally:
        run.end()

    temporary_root = os.path.join(root, "tmp")
    os.makedirs(temporary_root)
    temporary = copy_of_program(os.path.join(temporary_root, "copy"))
    run = Run(display, temporary, home.env(display, TMPDIR=temporary_root), "--data", home.data)
    try:
        offered_nothing(run, "a copy in a temporary folder")
    finally:
        log = run.end()
    check("the temporary-folder warning is logged",
          "runs from a temporary folder" in log or "runs from a temporary folder" in log_text(home.data), True)


def main():
    if not shutil.which("chromium") or not os.path.exists("/usr/share/applications/firefox-esr.desktop"):
        print("SKIP: Debian's chromium and firefox-esr are needed (scripts/setup installs them)")
        sys.exit(77)
    with display_or_skip() as display:
        root = tempfile.mkdtemp(prefix="offer-run-")
        atexit.register(shutil.rmtree, root, True)
        set_up_and_connected(display, root)
        never_ask(display, root)
        show_me_how(display, root)
        portable_and_temporary(display, root)
    finish()


main()
