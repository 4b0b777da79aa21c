"""The questions on the way of an address added by hand, on an Xvfb of the
test's own with openbox, through the dialog rig. "Duplicate download
link" is 460 x 156 and opens with its first choice, which Enter gives at
once; a click on the third choice and Down wrap the choice to the first;
the long existing name is cut and shows whole on hover; Escape closes.
"Download later" gives the first queue on Enter, "Start the queue now"
once ticked; Escape closes. The cancel-waiting question answers No on
Escape and Yes on Enter. Add URL's history list opens in a window of its
own that reaches past the dialog's bottom edge. Leaves
`dialog-duplicate.png`, `dialog-queue-pick.png`,
`dialog-cancel-waiting.png`, `dialog-cancel-waiting-fa.png` and
`dialog-history-list.png` in the build folder.

Usage: add_questions_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import re
import time

import dialog_rig_support as rigs
import x_display
from checks import check, finish, wait_for

LONG_NAME = "the-quarterly-report-of-the-northern-office-with-every-appendix-and-all-the-tables-2026-final.pdf"


def answer_lines(rig, seconds=30):
    """The rig's next lines up to its answer, passes left out."""
    lines = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = rig.next_line(max(deadline - time.monotonic(), 0.1))
        if line is None:
            break
        if line.startswith("dialog pass"):
            continue
        lines.append(line)
        if line.startswith("answer "):
            break
    return lines


def reopen(display, rig, title):
    rig.send("open")
    wait_for(f"{title} shown again", lambda: rigs.window_id(display, title) is not None, seconds=30)
    time.sleep(0.5)
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))


def duplicate_checks(display):
    title = "Duplicate download link"
    rig = rigs.started(display, "duplicate", title, "--text", LONG_NAME)
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, title)
    check("the duplicate dialog's size", (w, h), (460, 156))
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    display.tool("xdotool", "key", "Return")
    check("Enter at once gives the numbered copy", answer_lines(rig), ["choice 1", "answer Done"])
    reopen(display, rig, title)
    display.tool("xdotool", "mousemove", str(x + 20), str(y + 92 + 6), "click", "1")
    time.sleep(0.3)
    display.tool("xdotool", "key", "Down")
    time.sleep(0.3)
    display.tool("xdotool", "key", "Return")
    check("Down on the third choice wraps to the first", answer_lines(rig), ["choice 1", "answer Done"])
    reopen(display, rig, title)
    display.tool("xdotool", "mousemove", str(x + 20), str(y + 72 + 6), "click", "1")
    display.tool("xdotool", "mousemove", str(x + 200), str(y + 39 - 4))
    time.sleep(1.5)
    display.tool("import", "-window", "root", "dialog-duplicate.png")
    display.tool("xdotool", "key", "Return")
    check("a clicked choice is the answer", answer_lines(rig), ["choice 2", "answer Done"])
    reopen(display, rig, title)
    display.tool("xdotool", "key", "Escape")
    check("Escape drops the offer", answer_lines(rig), ["answer Closed"])
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


def queue_pick_checks(display):
    title = "Download later"
    rig = rigs.started(display, "queue-pick", title)
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, title)
    check("the download-later dialog's size", (w, h), (340, 110))
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    display.tool("xdotool", "key", "Return")
    check("Enter gives the first queue", answer_lines(rig), ["queue 0 start 0", "answer Done"])
    reopen(display, rig, title)
    display.tool("xdotool", "mousemove", str(x + 100 + 6), str(y + 44 + 6), "click", "1")
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-queue-pick.png")
    display.tool("xdotool", "key", "Return")
    check("the ticked start goes with it", answer_lines(rig), ["queue 0 start 1", "answer Done"])
    reopen(display, rig, title)
    display.tool("xdotool", "key", "Escape")
    check("Escape closes", answer_lines(rig), ["answer Closed"])
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


def cancel_waiting_checks(display, count, key, wanted, screenshot, **env):
    title = "Harvel"
    rig = rigs.Rig(display, "cancel-waiting", "--text", str(count), **env)
    if not rig.drawn:
        check(f"the rig shows the cancel-waiting question for {count}", rig.errors[-5:], [])
        rig.end()
        return
    # The question and the stand-in of the main window share the title.
    wait_for("the question is shown", lambda: len(visible(display, title)) == 2, seconds=30)
    time.sleep(0.5)
    display.tool("import", "-window", "root", screenshot)
    question = [window for window in visible(display, title) if rigs_size(display, window) == (374, 100)]
    check("the question's size", len(question), 1)
    if question:
        display.tool("xdotool", "windowactivate", "--sync", question[0])
        display.tool("xdotool", "key", key)
        check(f"{key} answers", answer_lines(rig), [wanted, "answer Done"])
    rig.end()
    wait_for("the rig is gone", lambda: not visible(display, title), seconds=20)


def visible(display, title):
    return display.windows(title)


def rigs_size(display, window):
    _, info = display.tool("xwininfo", "-id", window)
    return tuple(int(re.search(rf"{key}:\s+(\d+)", info).group(1)) for key in ("Width", "Height"))


def history_list_checks(display):
    title = "Enter new address to download"
    rig = rigs.started(display, "add-url", title)
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, title)
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    # The arrow zone at the box's trailing end (68..464, 11..32).
    display.tool("xdotool", "mousemove", str(x + 464 - 8), str(y + 21), "click", "1")
    wait_for("the history list is a window of its own",
             lambda: rigs.window_id(display, "harvel menu 0") is not None, seconds=20)
    menu = rigs.window_id(display, "harvel menu 0")
    if menu:
        mx, my, mw, mh = rigs.geometry(display, "harvel menu 0")
        check("the list reaches past the dialog's bottom edge", my + mh > y + h, True)
        check("the list starts under the box", abs(my - (y + 32)) <= 3, True)
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-history-list.png")
    display.tool("xdotool", "key", "Escape")
    time.sleep(0.5)
    check("Escape closes the list first", rigs.window_id(display, title) is not None, True)
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


with x_display.display_or_skip() as display:
    duplicate_checks(display)
    queue_pick_checks(display)
    cancel_waiting_checks(display, 1, "Escape", "cancel no", "dialog-cancel-waiting.png")
    cancel_waiting_checks(display, 3, "Return", "cancel yes", "dialog-cancel-waiting-fa.png", LANGUAGE="fa")
    history_list_checks(display)
finish()
