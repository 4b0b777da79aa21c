"""The extraction queue's windows in the built `harvel` on an Xvfb of the
test's own with openbox, against protected and plain 7z archives made with
the real 7zz and served by nginx, each extracted once its download ends.

"Archive password" comes for a protected archive with the box focused: a
wrong password typed comes back as "Wrong password for ..." in the error
colour with the box holding it, the right one extracts; Escape, Cancel and
the caption's close (Alt+F4) each drop the job, leaving its one failure
line. Neither password is found in any file of the run, in its logs, or in
any /proc/*/cmdline sampled meanwhile. With QRV_TEST_7ZIP=none two
automatic 7z extractions show "7-Zip needed" once; "Get 7-Zip" reaches a
recording stand-in xdg-open and leaves it open; OK closes it; the row
menu's Extract shows it again. The Archives page names 7zz's path in the
text colour, and the missing 7-Zip in the warning colour. Leaves
archive-password-en.png, archive-wrong-en.png, needs-7zip-en.png,
archives-page-en.png, archives-page-no7z-en.png, archive-password-fa.png
and needs-7zip-fa.png in the working folder.

Usage: archive_windows_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
nginx or 7zz)"""
import glob
import json
import os
import shutil
import subprocess
import sys
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from proxies import Nginx
from stand_ins import recording_opener
from window_session import Session

HARVEL = sys.argv[1]
RIGHT = "Sesame-Right-41"
WRONG = "Sesame-Wrong-17"
PROMPT, NOTICE = "Archive password", "7-Zip needed"
PROMPT_FA, NOTICE_FA = "گذرواژهٔ بایگانی", "7-Zip لازم است"
CANCEL = (332, 90)  # the prompt's Cancel, the row's last button ending at x 369
GET_7ZIP = (270, 96)  # the notice's first button, left of OK
NOTICE_OK = (352, 96)
LINE_BOX = (11, 9, 358, 16)  # the prompt's line
TOOL_LINE = (30, 262, 370, 14)  # the Archives page's tool line, below its heading
FSI, LRI, PDI = "\u2068", "\u2066", "\u2069"


def plain(text):
    return text.replace(FSI, "").replace(LRI, "").replace(PDI, "")


def make_archives(root):
    contents = os.path.join(root, "contents")
    os.makedirs(contents)
    for number in range(1, 5):
        name = f"entry{number}.txt"
        with open(os.path.join(contents, name), "w") as file:
            file.write(f"entry {number}\n")
        subprocess.run(["7zz", "a", "-t7z", f"-p{RIGHT}", "-mhe=on", f"../locked{number}.7z", name], cwd=contents,
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["7zz", "a", "-t7z", f"../plain{number}.7z", name], cwd=contents, check=True,
                       stdout=subprocess.DEVNULL)
    shutil.rmtree(contents)


def last_line(program, dest):
    try:
        rows = program.list_file()["items"]
    except (OSError, ValueError):
        return None
    for row in rows:
        if row["dest"] == dest and row.get("log"):
            return plain(row["log"][-1][-1])
    return None


def coloured(pixels, red_over_blue):
    return any(r - b > red_over_blue and r > g + 20 for row in pixels for (r, g, b) in row)


class CommandLines:
    """Every process's command line read now and then: a secret must never be in one."""

    def __init__(self):
        self.seen = set()

    def sample(self):
        for path in glob.glob("/proc/[0-9]*/cmdline"):
            try:
                with open(path, "rb") as file:
                    self.seen.add(file.read())
            except OSError:
                pass

    def holding(self, secret):
        return [line for line in self.seen if secret.encode() in line]


def files_holding(folder, secret):
    found = []
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            try:
                with open(path, "rb") as file:
                    if secret.encode() in file.read():
                        found.append(path)
            except OSError:
                pass
    return found


def add(program, server, dl, name):
    check(f"{name} is added", program.channel().ask(url=f"{server.url}/{name}", dir=dl, name=name), "ok\n")


def prepared(data, **values):
    quiet_data_folder(data)
    set_settings(data, extract_auto=True, show_complete=False, show_start_dialog=False, **values)


def dropped(program, server, dl, name, how):
    """The archive's prompt ended by `how`: its job dropped, one failure line left."""
    add(program, server, dl, name)
    window = program.wait_window(PROMPT)
    if window is None:
        return
    how(window)
    program.wait_gone(PROMPT)
    time.sleep(2)
    check(f"{name}: only its failure line", last_line(program, os.path.join(dl, name)),
          f"Couldn't extract {name}: it needs a password")
    number = name[len("locked"):-len(".7z")]
    check(f"{name}: nothing extracted", os.path.exists(os.path.join(dl, f"entry{number}.txt")), False)


def passwords(display, work, server):
    data = os.path.join(work, "data")
    prepared(data)
    dl = os.path.join(work, "dl")
    program = Session(display, HARVEL, data, shots=work)
    lines = CommandLines()
    try:
        if not program.started():
            return
        add(program, server, dl, "locked1.7z")
        window = program.wait_window(PROMPT)
        if window is None:
            return
        time.sleep(1)
        program.shot("archive-password-en.png")
        # The box has the focus: typing goes straight into it.
        program.press(text=WRONG)
        program.press("Return")
        lines.sample()
        wait_for("the wrong password is refused",
                 lambda: last_line(program, os.path.join(dl, "locked1.7z")) ==
                 "Couldn't extract locked1.7z: the password is wrong", seconds=60)
        lines.sample()
        window = program.wait_window(PROMPT)
        if window is None:
            return
        time.sleep(1)
        program.shot("archive-wrong-en.png")
        check("the wrong line is in the error colour", coloured(program.probe(LINE_BOX, window), 80), True)
        program.press("ctrl+a", text=RIGHT)
        program.press("Return", settle=0)
        for _ in range(20):
            lines.sample()
            time.sleep(0.1)
        wait_for("the right password extracts", lambda: os.path.exists(os.path.join(dl, "entry1.txt")), seconds=60)
        dropped(program, server, dl, "locked2.7z", lambda window: program.keys("Escape", window=window))
        dropped(program, server, dl, "locked3.7z", lambda window: program.click(*CANCEL, window=window))
        dropped(program, server, dl, "locked4.7z", lambda window: program.keys("alt+F4", window=window))
        program.second_start("/show", "options:archives")
        options = program.wait_window("Harvel Configuration")
        if options:
            time.sleep(1.5)
            program.shot("archives-page-en.png")
            check("the tool line names 7-Zip in the text colour", coloured(program.probe(TOOL_LINE, options), 60),
                  False)
            program.keys("Escape", window=options)
        check("the program ends", program.exit(), 0)
    finally:
        program.kill()
    lines.sample()
    for secret in (RIGHT, WRONG):
        check(f"no file of the run holds {secret}", files_holding(work, secret), [])
        check(f"no command line held {secret}", lines.holding(secret), [])


def notices(display, work, server, record):
    data = os.path.join(work, "data-no7z")
    prepared(data, extract_subfolder=5)
    dl = os.path.join(work, "dl-no7z")
    program = Session(display, HARVEL, data, shots=work, QRV_TEST_7ZIP="none")
    try:
        if not program.started():
            return
        add(program, server, dl, "plain1.7z")
        add(program, server, dl, "plain2.7z")
        window = program.wait_window(NOTICE)
        if window is None:
            return
        missing = "7z and RAR archives need 7-Zip, which isn't installed"
        for name in ("plain1.7z", "plain2.7z"):
            wait_for(f"{name} says 7-Zip is missing",
                     lambda: last_line(program, os.path.join(dl, name)) == f"Couldn't extract {name}: {missing}")
        check("one notice for both", len(display.windows(NOTICE)), 1)
        time.sleep(1)
        program.shot("needs-7zip-en.png")
        program.click(*GET_7ZIP, window=window)
        wait_for("Get 7-Zip reaches the opener", lambda: "7-zip.org" in open(record).read() if os.path.exists(record)
                 else False, seconds=30)
        check("the notice stays", display.window(NOTICE) is not None, True)
        # "Get 7-Zip" holds the focus now, so Enter would open the page again.
        program.click(*NOTICE_OK, window=window)
        program.wait_gone(NOTICE)
        time.sleep(2)
        check("it does not come back by itself", display.window(NOTICE), None)
        program.second_start("/show", "context:x")
        if program.menu_pick(0, 9, 4):
            if program.wait_window(NOTICE):
                program.keys("Escape", window=NOTICE)
                program.wait_gone(NOTICE)
        program.second_start("/show", "options:archives")
        options = program.wait_window("Harvel Configuration")
        if options:
            time.sleep(1.5)
            program.shot("archives-page-no7z-en.png")
            check("the tool line warns in the warning colour", coloured(program.probe(TOOL_LINE, options), 60), True)
            program.keys("Escape", window=options)
        check("the program ends", program.exit(), 0)
    finally:
        program.kill()


def persian(display, work, server):
    """The prompt (7zz found) and the notice (7-Zip missing), mirrored."""
    for name, title, shot, seven_zip in (("locked1.7z", PROMPT_FA, "archive-password-fa.png", None),
                                         ("plain1.7z", NOTICE_FA, "needs-7zip-fa.png", "none")):
        data = os.path.join(work, f"data-fa-{name}")
        prepared(data)
        extra = {"QRV_TEST_7ZIP": seven_zip} if seven_zip else {}
        # A messages locale other than C lets LANGUAGE count.
        program = Session(display, HARVEL, data, shots=work, LANGUAGE="fa", LANG="en_US.UTF-8", **extra)
        try:
            if not program.started():
                return
            add(program, server, os.path.join(work, "dl-fa"), name)
            if program.wait_window(title):
                time.sleep(1.5)
                program.shot(shot)
                program.keys("Escape", window=title)
                program.wait_gone(title)
            check("the program ends", program.exit(), 0)
        finally:
            program.kill()


def main():
    x_display.skip_without("xdotool", "nginx", "7zz")
    with x_display.display_or_skip() as display:
        work = os.path.abspath("archive-windows")
        shutil.rmtree(work, ignore_errors=True)
        root = os.path.join(work, "served")
        os.makedirs(root)
        make_archives(root)
        bin_folder = os.path.join(work, "bin")
        record = os.path.join(work, "xdg-open.log")
        recording_opener(bin_folder)
        os.environ.update(HOME=work, XDG_DATA_HOME=os.path.join(work, "share"),
                          XDG_CONFIG_HOME=os.path.join(work, "config"),
                          PATH=bin_folder + os.pathsep + os.environ["PATH"], XDG_OPEN_RECORD=record)
        server = Nginx(os.path.join(work, "nginx"), root)
        try:
            passwords(display, work, server)
            notices(display, work, server, record)
            persian(display, work, server)
        finally:
            server.stop()
        for shot in glob.glob(os.path.join(work, "*.png")):
            shutil.copy(shot, os.getcwd())
    finish()


if __name__ == "__main__":
    main()
