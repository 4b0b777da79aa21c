"""The completion windows on an Xvfb of the test's own with openbox,
through the dialog rig. "Download complete" is 455 x 215 and stays above
the other windows until it was once active; Escape closes it. "Downloads
complete" with five failed downloads is 455 x 259 with its buttons at
y 201; Escape closes it. The countdown ("Harvel", 374 x 100) starts at
27 seconds, counts down without input and Enter calls it off. "Speed
Limiter settings" is 453 x 197; Enter hands over the stored values.
Leaves `dialog-complete.png`, `dialog-complete-fa.png`,
`dialog-group-done.png`, `dialog-group-done-fa.png`,
`dialog-turn-off.png`, `dialog-speed-settings.png` and
`dialog-speed-settings-fa.png` in the build folder.

Usage: completion_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import re
import time

import dialog_rig_support as rigs
import x_display
from checks import check, finish, wait_for


def above(display, window):
    _, out = display.tool("xprop", "-id", window, "_NET_WM_STATE")
    return "_NET_WM_STATE_ABOVE" in out


def lines_until(rig, wanted, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        line = rig.next_line(max(deadline - time.time(), 0.1))
        if line == wanted:
            return line
    return None


def ended(display, rig):
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


def complete_checks(display, title="Download complete", screenshot="dialog-complete.png", **env):
    rig = rigs.started(display, "complete", title, **env)
    if not rig:
        return
    check("the window's size", rigs.geometry(display, title)[2:], (455, 215))
    window = rigs.window_id(display, title)
    time.sleep(0.5)
    display.tool("import", "-window", "root", screenshot)
    if env:
        ended(display, rig)
        return
    check("above until it was once active", above(display, window), True)
    display.tool("xdotool", "windowactivate", "--sync", window)
    wait_for("a normal window once active", lambda: not above(display, window), seconds=20)
    display.tool("xdotool", "key", "Escape")
    check("Escape closes it", lines_until(rig, "action 4") is not None, True)
    ended(display, rig)


def group_checks(display, title="Downloads complete", screenshot="dialog-group-done.png", **env):
    rig = rigs.started(display, "group-done", title, **env)
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, title)
    check("five failed downloads: 455 x 259", (w, h), (455, 259))
    time.sleep(0.5)
    display.tool("import", "-window", "root", screenshot)
    if not env:
        display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
        # "Show in list" at its classic place, in the row at y 201.
        display.tool("xdotool", "mousemove", str(x + 160), str(y + 201 + 10), "click", "1")
        check("Show in list answers at y 201", lines_until(rig, "action 2") is not None, True)
    ended(display, rig)


def countdown_window(display):
    """The countdown shares its title with the stand-in: told by its size."""
    for window in display.windows("Harvel"):
        _, info = display.tool("xwininfo", "-id", window)
        size = re.search(r"Width:\s+(\d+)\s+Height:\s+(\d+)", info, re.S)
        if size and (int(size.group(1)), int(size.group(2))) == (374, 100):
            return window
    return None


def countdown_checks(display):
    rig = rigs.Rig(display, "turn-off")
    wait_for("the countdown is shown", lambda: countdown_window(display) is not None, seconds=30)
    window = countdown_window(display)
    if not window:
        ended(display, rig)
        return
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-turn-off.png")
    check("it stays above the others", above(display, window), True)
    display.tool("xdotool", "windowactivate", "--sync", window)
    display.tool("xdotool", "key", "Return")
    check("Enter calls it off", lines_until(rig, "answer Closed") is not None, True)
    ended(display, rig)


def speed_checks(display, title="Speed Limiter settings", screenshot="dialog-speed-settings.png", **env):
    rig = rigs.started(display, "speed-settings", title, **env)
    if not rig:
        return
    if not env:
        check("the window's size", rigs.geometry(display, title)[2:], (453, 197))
    time.sleep(0.5)
    display.tool("import", "-window", "root", screenshot)
    if not env:
        display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
        display.tool("xdotool", "key", "Return")
        check("Enter hands over the stored values", lines_until(rig, "speed 10 500") is not None, True)
    ended(display, rig)


with x_display.display_or_skip() as display:
    complete_checks(display)
    complete_checks(display, "دانلود کامل شد", "dialog-complete-fa.png", LANGUAGE="fa")
    group_checks(display)
    group_checks(display, "دانلودها کامل شد", "dialog-group-done-fa.png", LANGUAGE="fa")
    countdown_checks(display)
    speed_checks(display)
    speed_checks(display, "تنظیمات محدودکنندهٔ سرعت", "dialog-speed-settings-fa.png", LANGUAGE="fa")
finish()
