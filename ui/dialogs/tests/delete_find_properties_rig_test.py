""""Confirm deletion of downloads", "Find file" and "File Properties" on
an Xvfb of the test's own with openbox, through the dialog rig. The
question about three downloads is 374 x 146 with "Also delete the 3 files
from disk"; Escape answers No and Enter Yes. "Find file" is 345 x 241;
Enter does nothing while its text is blank, and a typed text with Enter
answers Done. "File Properties" is 477 x 420 and Escape closes it.
Leaves `dialog-confirm-delete.png`, `dialog-confirm-delete-fa.png` (one
download with a Latin name inside the Persian question),
`dialog-find.png` (the pointer over the disabled Find),
`dialog-properties.png` (a finished download) and
`dialog-properties-running.png` (the pointer over the disabled Move) in
the build folder.

Usage: delete_find_properties_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import time

import dialog_rig_support as rigs
import x_display
from checks import check, finish, wait_for


def quiet_for(rig, seconds):
    """No answer comes within the time (the dialog's passes aside)."""
    line = rig.next_line(seconds)
    while line and line.startswith("dialog pass"):
        line = rig.next_line(seconds)
    return line


def gone(display):
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


def delete_checks(display):
    title = "Confirm deletion of downloads"
    rig = rigs.started(display, "confirm-delete", title)
    if not rig:
        return
    check("the question's size", rigs.geometry(display, title)[2:], (374, 146))
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-confirm-delete.png")
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape answers No")
    rig.send("open")
    wait_for("shown again", lambda: rigs.window_id(display, title) is not None, seconds=30)
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    display.tool("xdotool", "key", "Return")
    rigs.answer_after(rig, "Enter answers Yes")
    rig.end()
    gone(display)
    rig = rigs.started(display, "confirm-delete", "تأیید حذف دانلودها", "--count", "1", "--text",
                       "Annual Report 2024.pdf", LANGUAGE="fa")
    if rig:
        time.sleep(0.5)
        display.tool("import", "-window", "root", "dialog-confirm-delete-fa.png")
        rig.end()
        gone(display)


def find_checks(display):
    rig = rigs.started(display, "find", "Find file")
    if not rig:
        return
    x, y, w, h = rigs.geometry(display, "Find file")
    check("the find dialog's size", (w, h), (345, 241))
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "Find file"))
    display.tool("xdotool", "key", "Return")
    check("Enter with a blank text does nothing", quiet_for(rig, 3), None)
    display.tool("xdotool", "mousemove", str(x + 110), str(y + 217))
    time.sleep(1.5)
    display.tool("import", "-window", "root", "dialog-find.png")
    display.tool("xdotool", "type", "--delay", "100", "zip")
    display.tool("xdotool", "key", "Return")
    rigs.answer_after(rig, "a typed text with Enter finds")
    rig.end()
    gone(display)


def properties_checks(display):
    rig = rigs.started(display, "properties", "File Properties")
    if not rig:
        return
    check("the properties' size", rigs.geometry(display, "File Properties")[2:], (477, 420))
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-properties.png")
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, "File Properties"))
    display.tool("xdotool", "key", "Escape")
    rigs.answer_after(rig, "Escape closes")
    rig.end()
    gone(display)
    rig = rigs.started(display, "properties-running", "File Properties")
    if rig:
        x, y, _, _ = rigs.geometry(display, "File Properties")
        display.tool("xdotool", "mousemove", str(x + 430), str(y + 151))
        time.sleep(1.5)
        display.tool("import", "-window", "root", "dialog-properties-running.png")
        rig.end()
        gone(display)


with x_display.display_or_skip() as display:
    delete_checks(display)
    find_checks(display)
    properties_checks(display)
finish()
