"""The questions of "Download File Info" on an Xvfb of the test's own with
openbox, through the dialog rig. "Create folder" (420 x 128) makes a
missing nested folder with one Yes; under a read-only mount it shows
"The folder could not be created: <the mount> is on a disk that is
read-only" and stays open, and No closes it. "Category properties" of the user's
category Photos: renamed to music it shows the clash line and Enter does
nothing; renamed to photos Enter accepts it with its types made tidy.
Leaves `dialog-create-folder.png` and `dialog-category-clash.png` in the
build folder.

Usage: folder_and_category_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import os
import subprocess
import tempfile
import time

import dialog_rig_support as rigs
import x_display
from checks import check, finish, wait_for


def lines_until(rig, prefix, seconds=30):
    """The rig's next line that starts with `prefix`, passes left out."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        line = rig.next_line(max(deadline - time.monotonic(), 0.1))
        if line is None:
            return None
        if line.startswith(prefix):
            return line
    return None


def create_folder_checks(display, folder):
    title = "Create folder"
    nested = os.path.join(folder, "made", "a", "b")
    rig = rigs.started(display, "create-folder", title, "--text", nested)
    if not rig:
        return
    check("the dialog's size", rigs.geometry(display, title)[2:], (420, 128))
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    display.tool("xdotool", "key", "Return")
    check("one Yes makes the folder and its parents", lines_until(rig, "answer"), "answer Done")
    check("the folder is there", os.path.isdir(nested), True)
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)

    read_only = os.path.join(folder, "ro")
    os.makedirs(read_only)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=1m", "tmpfs", read_only],
                             capture_output=True, timeout=30).returncode == 0
    if not mounted:
        print("no read-only mount could be made: the failure's line is not checked")
        return
    try:
        rig = rigs.started(display, "create-folder", title, "--text", os.path.join(read_only, "x", "y"))
        if not rig:
            return
        display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
        display.tool("xdotool", "key", "Return")
        check("the failure names the place in words", lines_until(rig, "error"),
              "error The folder could not be created: " + read_only + " is on a disk that is read-only")
        time.sleep(0.5)
        display.tool("import", "-window", "root", "dialog-create-folder.png")
        check("the dialog stays open", rigs.window_id(display, title) is not None, True)
        display.tool("xdotool", "key", "Escape")
        check("No closes it", lines_until(rig, "answer"), "answer Closed")
        rig.end()
        wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)
    finally:
        subprocess.run(["umount", read_only], capture_output=True, timeout=30)


def category_checks(display):
    title = "Category properties"
    rig = rigs.started(display, "category-edit", title, "--text", "music")
    if not rig:
        return
    check("the editor's size", rigs.geometry(display, title)[2:], (420, 196))
    time.sleep(0.5)
    display.tool("import", "-window", "root", "dialog-category-clash.png")
    display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
    display.tool("xdotool", "key", "Return")
    check("Enter does nothing while the name clashes", lines_until(rig, "a", seconds=3), None)
    display.tool("xdotool", "key", "Escape")
    check("Escape closes", lines_until(rig, "answer"), "answer Closed")
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)
    rig = rigs.started(display, "category-edit", title, "--text", " photos ")
    if rig:
        display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
        display.tool("xdotool", "key", "Return")
        check("its own name in other letters is accepted, trimmed", lines_until(rig, "accepted"),
              "accepted photos|jpg PNG")
        rig.end()


with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
    create_folder_checks(display, folder)
    category_checks(display)
finish()
