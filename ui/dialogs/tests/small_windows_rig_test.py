"""The keyboard shortcuts window and the new queue name dialog on an Xvfb
of the test's own with openbox, through the dialog rig. "Keyboard
shortcuts" is 520 points wide and at least as tall as its 29 rows on one
line each (a wrapped row makes it taller), and its OK, 42 points above
its bottom, closes it, as Escape does. The queue name dialog given the built-in queue's name
with blanks around it shows the clash line and Enter does nothing; Escape
closes it; a free name answers Done on Enter. Leaves
`dialog-shortcuts.png`, `dialog-shortcuts-fa.png` and
`dialog-queue-name.png` and `dialog-feeds.png` (the "Download rules"
tab chosen; Escape closes the window), and `dialog-time-picker.png` and
`dialog-time-picker-fa.png` (12 hours, the minutes selected) in the build folder.
The time picker takes typed digits in both clocks, Up and a step on AM/PM.

Usage: small_windows_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import time

import dialog_rig_support as rigs
import x_display
from checks import check, finish, wait_for


def shortcuts_checks(display):
    rig = rigs.started(display, "shortcuts", "Keyboard shortcuts")
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, "Keyboard shortcuts")
    check("the shortcuts window's width", w, 520)
    check("the shortcuts window holds every row", h >= 24 + 18 * 29 + 6 + 42, True)
    # A wrapped row grows the window a frame after the first: the size it keeps.
    time.sleep(0.5)
    x, y, w, h = rigs.geometry(display, "Keyboard shortcuts")
    display.tool("import", "-window", "root", "dialog-shortcuts.png")
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "Keyboard shortcuts"))
    display.tool("xdotool", "mousemove", str(x + 472), str(y + h - 42 + 10), "click", "1")
    rigs.answer_after(rig, "OK above the bottom closes")
    rig.send("open")
    wait_for("shown again", lambda: rigs.window_id(display, "Keyboard shortcuts") is not None, seconds=30)
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "Keyboard shortcuts"))
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape closes")
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)
    rig = rigs.started(display, "shortcuts", "میان‌برهای صفحه‌کلید", LANGUAGE="fa")
    if rig:
        time.sleep(0.5)
        display.tool("import", "-window", "root", "dialog-shortcuts-fa.png")
        rig.end()
        wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


def queue_name_checks(display):
    rig = rigs.started(display, "queue-name", "Enter queue name", "--text", " Main download queue ")
    if not rig:
        return
    check("the dialog's size", rigs.geometry(display, "Enter queue name")[2:], (279, 120))
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-queue-name.png")
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "Enter queue name"))
    display.tool("xdotool", "key", "Return")
    line = rig.next_line(3)
    while line and line.startswith("dialog pass"):
        line = rig.next_line(3)
    check("Enter with a taken name does nothing", line, None)
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape closes")
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)
    rig = rigs.started(display, "queue-name", "Enter queue name", "--text", "Night")
    if rig:
        display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "Enter queue name"))
        display.tool("xdotool", "key", "Return")
        rigs.answer_after(rig, "Enter with a free name")
        rig.end()


def feeds_checks(display):
    rig = rigs.started(display, "feeds", "RSS feeds")
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, "RSS feeds")
    check("the feeds window's size", (w, h), (760, 500))
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "RSS feeds"))
    # The second tab starts after the first one's caption and margins.
    display.tool("xdotool", "mousemove", str(x + 100), str(y + 8 + 10), "click", "1")
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-feeds.png")
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape closes")
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


def lines_until(rig, wanted, seconds=20):
    """The rig's lines up to the one wanted (None when it never came)."""
    deadline = time.monotonic() + seconds
    seen = []
    while time.monotonic() < deadline:
        line = rig.next_line(max(deadline - time.monotonic(), 0.1))
        if line is None:
            break
        seen.append(line)
        if line == wanted:
            return seen
    return None


def time_picker_checks(display, clock, steps, screenshot=None, **env):
    rig = rigs.started(display, "time-picker", "Time picker", "--clock", clock, **env)
    if not rig:
        return
    x, y = rigs.geometry(display, "Time picker")[:2]
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "Time picker"))
    # The hour field: its text ends 4 + "00" into the box at (20, 20) of
    # the 220-point window, mirrored in Persian.
    hour_x = 220 - 20 - 13 if env.get("LANGUAGE") == "fa" else 20 + 13
    display.tool("xdotool", "mousemove", str(x + hour_x), str(y + 30), "click", "1")
    for keys, wanted, what in steps:
        if keys:
            display.tool("xdotool", "key", "--delay", "150", *keys)
        check(what, lines_until(rig, wanted) is not None, True)
        if screenshot and wanted == "field 1":
            time.sleep(0.5)
            display.tool("import", "-window", "root", screenshot)
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


TWELVE = [(["1", "5"], "time 0:59:30", "12 hours: 1 then 5 is 12 AM"),
          ([], "field 1", "and moves to the minutes"),
          (["Up"], "time 0:0:30", "Up on minute 59 gives 0 and keeps the hour"),
          (["Right", "Right"], "field 3", "Right moves to AM/PM"),
          (["Up"], "time 12:0:30", "a step on AM/PM is twelve hours")]
TWENTY_FOUR = [(["9"], "time 9:59:30", "24 hours: 9 stays on the hour"),
               (["5"], "time 23:59:30", "then 5 gives 23"),
               ([], "field 1", "and moves to the minutes")]


with x_display.display_or_skip() as display:
    shortcuts_checks(display)
    queue_name_checks(display)
    feeds_checks(display)
    time_picker_checks(display, "12", TWELVE, "dialog-time-picker.png")
    time_picker_checks(display, "24", TWENTY_FOUR)
    time_picker_checks(display, "12", TWELVE[:2], "dialog-time-picker-fa.png", LANGUAGE="fa")
finish()
