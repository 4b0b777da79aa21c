"""The Help windows on an Xvfb of the test's own with openbox, through the
dialog rig, with a recording xdg-open first on PATH. "Check for updates"
shows this build's answer at 440 x 96 with Retry, which Enter presses
without closing (a second check); a release shows at 440 x 250 and Enter
on "Download" opens its page and closes. "About Harvel" is 420 x 236 and
its three links reach the opener; "Tell a friend" is 420 x 168, Copy puts
the message on the clipboard, Email hands the encoded mail link to the
opener, and an opener that exits 4 makes Email copy the message and say
so. Leaves dialog-updates.png, dialog-updates-available.png,
dialog-about.png, dialog-about-fa.png, dialog-tell-a-friend.png and
dialog-tell-a-friend-mail.png in the build folder.

Usage: help_windows_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import os
import tempfile
import time
import urllib.parse

import dialog_rig_support as rigs
import x_display
from checks import check, finish, wait_for

OPENER = tempfile.mkdtemp(prefix="help-opener-")
OPENED = os.path.join(OPENER, "opened")


def opener(exit_code=0):
    with open(os.path.join(OPENER, "xdg-open"), "w") as script:
        script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >>"{OPENED}"\nexit {exit_code}\n')
    os.chmod(os.path.join(OPENER, "xdg-open"), 0o755)
    if os.path.exists(OPENED):
        os.remove(OPENED)


def opened(count):
    def enough():
        with open(OPENED) as lines:
            return len(lines.read().splitlines()) >= count
    wait_for(f"{count} calls of the opener", enough, seconds=30)
    try:
        with open(OPENED) as lines:
            return lines.read().splitlines()
    except OSError:
        return []


def path_env():
    return {"PATH": OPENER + ":" + os.environ.get("PATH", "/usr/bin:/bin")}


def quiet_for(rig, seconds):
    """The first line other than a pass report within the time, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = rig.next_line(max(deadline - time.monotonic(), 0.1))
        if line and not line.startswith("dialog pass"):
            return line
    return None


def activate(display, title):
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    time.sleep(0.3)


def ended(display, rig):
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


def update_checks(display):
    rig = rigs.started(display, "updates", "Check for updates", **path_env())
    if not rig:
        return
    wait_for("the first check starts", lambda: "check 1" in rig.errors, seconds=30)
    check("the answer's size", rigs.geometry(display, "Check for updates")[2:], (440, 96))
    time.sleep(1)
    display.tool("import", "-window", "root", "dialog-updates.png")
    activate(display, "Check for updates")
    display.tool("xdotool", "key", "Return")
    wait_for("Enter on Retry checks again", lambda: "check 2" in rig.errors, seconds=30)
    check("and does not close", quiet_for(rig, 2), None)
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape closes")
    ended(display, rig)

    opener()
    rig = rigs.started(display, "updates-available", "Check for updates", **path_env())
    if not rig:
        return
    wait_for("the release's size", lambda: rigs.geometry(display, "Check for updates")[2:] == (440, 250), seconds=30)
    time.sleep(1)
    display.tool("import", "-window", "root", "dialog-updates-available.png")
    activate(display, "Check for updates")
    display.tool("xdotool", "key", "Return")
    rigs.answer_after(rig, "Download closes")
    check("Download opens the release's page", opened(1), ["https://example.com/releases/0.6.0"])
    ended(display, rig)


def about_checks(display):
    opener()
    rig = rigs.started(display, "about", "About Harvel", **path_env())
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, "About Harvel")
    check("About's size", (w, h), (420, 236))
    time.sleep(1)
    display.tool("import", "-window", "root", "dialog-about.png")
    activate(display, "About Harvel")
    # The links' row: Home page at x 80, the others after it (widths of
    # the body font, about 50 and 60 points).
    for dx in (90, 160, 240):
        display.tool("xdotool", "mousemove", str(x + dx), str(y + 99 + 6), "click", "1")
        time.sleep(0.5)
    project = opened(3)
    # The rig has no guide pages beside it: the online pages stand in.
    home = [line for line in project if not line.endswith("credits.md")]
    check("the links open the project's pages",
          sorted(line.rsplit("/blob/", 1)[-1] if "/blob/" in line else "project" for line in project),
          ["main/docs/credits.md", "project", "project"])
    check("Home page and Source code open one address", len(set(home)), 1)
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape closes")
    ended(display, rig)

    rig = rigs.started(display, "about", "دربارهٔ Harvel", LANGUAGE="fa")
    if rig:
        time.sleep(1)
        display.tool("import", "-window", "root", "dialog-about-fa.png")
        ended(display, rig)


def clipboard(display):
    return display.tool("xclip", "-o", "-selection", "clipboard")[1]


def tell_friend_checks(display):
    opener()
    rig = rigs.started(display, "tell-a-friend", "Tell a friend", **path_env())
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, "Tell a friend")
    check("Tell a friend's size", (w, h), (420, 168))
    activate(display, "Tell a friend")
    # Copy, Email and Close end at x 409 on the row at y 136, 73 wide.
    display.tool("xdotool", "mousemove", str(x + 172 + 36), str(y + 146), "click", "1")
    wait_for("Copy puts the message on the clipboard", lambda: "I download with Harvel" in clipboard(display))
    message = clipboard(display)
    check("with the project's address", "https://" in message, True)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-tell-a-friend.png")
    display.tool("xdotool", "mousemove", str(x + 254 + 36), str(y + 146), "click", "1")
    link = opened(1)
    expected = ("mailto:?subject=Harvel&body=" + urllib.parse.quote_plus(message, safe="*-._")).replace("+", "%20")
    check("Email hands the mail link to the opener", link, [expected])

    # A mail program that is not there: the message is copied instead.
    opener(4)
    display.tool("sh", "-c", "printf other | xclip -selection clipboard >/dev/null 2>&1")
    wait_for("the clipboard holds another text", lambda: clipboard(display) == "other")
    activate(display, "Tell a friend")
    display.tool("xdotool", "mousemove", str(x + 254 + 36), str(y + 146), "click", "1")
    wait_for("Email copies the message when no mail program opens", lambda: clipboard(display) == message)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-tell-a-friend-mail.png")
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape closes")
    ended(display, rig)


with x_display.display_or_skip() as display:
    update_checks(display)
    about_checks(display)
    tell_friend_checks(display)
finish()
