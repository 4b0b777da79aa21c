"""The General and File types pages, the download panels and the browser
integration test window of the built `harvel` on an Xvfb of the test's own
with openbox, Options opened from the toolbar on the General page.

General: Space on a browser's row unticks it alone; the recorder takes Ctrl+Alt+J, which then toggles the main window
from another X client's window while Options is still open; Escape while
recording keeps Options open; Backspace leaves "None" (OK stores it
empty); with a stored Ctrl+Alt+K that a python3-xlib client grabbed
first, the label is in the error colour (a pixel probe) except while
recording, and OK keeps the shortcut. File types: "Default" after clearing the box and a minimum size of
20000000 store the built-in list exactly and 20,000,000; Tab out of the
scrolled box and Space reach "Default" too (`file-types-tabbed.png`). Panels, a
stand-in zenity answering from a file: an export writes one site a line,
an import of a CR LF file with bad and repeated pieces adds only the new
valid sites. Test window, in a copy of harvel with harvel-nmhost beside it
and a temporary HOME with a browser folder but no manifests: "Set it up"
registers the host and its row turns to a tick without another click;
the same copy made portable offers only "How to fix it", which opens
"browser-help.md#not-installed" through a recording stand-in xdg-open. Leaves general-en.png, general-conflict.png, file-types-en.png,
panels-en.png, general-browser-space.png, test-before.png, test-after.png, test-portable.png,
general-fa.png and file-types-fa.png.

Usage: general_pages_test.py DIALOG_RIG HARVEL_PROGRAM NMHOST (exit 77: no Xvfb or openbox)"""
import json
import os
import shutil
import subprocess
import sys
import time

import x_display
from checks import check, fail, finish, wait_for
from outside_temp import folder_outside_temporary_folders
from program_copy import place_program

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_window_test import HARVEL, HOLDER, prepared
from options_pages_test import Options, in_persian, list_file, settings
from stand_ins import answering_zenity, recording_opener
from window_session import Session

NMHOST = sys.argv[3]
RECORDER = (250, 240)
OK = (224, 487)
PANELS_EDIT = (350, 448)
TEST_BUTTON = (60, 338)
FIRST_BROWSER = (250, 275)  # the first browser's row, right of its name


def recorder(display, harvel, data):
    options = Options(harvel)
    if not options.open():
        return
    options.shot("general-en.png")
    options.click(*RECORDER)
    options.type("ctrl+alt+j")
    other = subprocess.Popen(["xlogo"], env=display.env)
    try:
        time.sleep(2)
        main = harvel.main
        display.tool("xdotool", "search", "--sync", "--class", "xlogo", "windowactivate", "--sync")
        # Pressed in another client's window, the shortcut brings the main
        # window to the front; pressed again, while it has the focus, it
        # minimizes it (there is no tray here); a third press shows it.
        harvel.press("ctrl+alt+j", settle=0)
        check("the recorded shortcut brings the main window to the front while Options is open",
              wait_for("the main window has the focus", lambda: display.active() == int(main), seconds=30),
              True)
        harvel.press("ctrl+alt+j", settle=0)
        check("pressed again it minimizes the main window",
              wait_for("the main window is minimized", lambda: display.state(main) == "Iconic", seconds=30), True)
        harvel.press("ctrl+alt+j", settle=0)
        wait_for("the shortcut restores it", lambda: display.state(main) == "Normal", seconds=30)
    finally:
        other.terminate()
        other.wait()
    check("Options comes back with the main window",
          harvel.wait_window(options.title) is not None, True)
    harvel.activate(options.title)
    time.sleep(1)
    # The pointer left the window while it was hidden: a click elsewhere
    # first tells it where the pointer is.
    options.click(200, 470)
    options.click(*RECORDER)
    options.type("Escape")
    check("Escape while recording keeps Options open", display.window(options.title) is not None, True)
    options.click(*RECORDER)
    options.type("q")
    options.type("BackSpace")
    options.click(*OK)
    options.closed()
    wait_for("OK stores no shortcut", lambda: settings(data).get("show_hide_hotkey") == "", seconds=30)


def browser_space(harvel, data):
    """Space on the selected browser row unticks it, as a click on its box
    does; OK stores it and leaves the other browsers as they were."""
    before = settings(data).get("browsers")
    if not before:
        fail("the stored browsers", "none are listed")
        return
    options = Options(harvel)
    if not options.open():
        return
    options.click(*FIRST_BROWSER)
    options.type("space")
    options.shot("general-browser-space.png")
    options.click(*OK)
    options.closed()
    wanted = [[before[0][0], not before[0][1]]] + before[1:]
    check("Space on the first browser's row flips it alone",
          wait_for("OK stores the browsers", lambda: settings(data).get("browsers") == wanted, seconds=30), True)


def conflict(display, data):
    """A stored Ctrl+Alt+K that another client grabbed first. (A grab takes
    the key before any window sees it, so the recorder cannot be typed into
    while the other client holds it.)"""
    holder = subprocess.Popen(["/usr/bin/python3", "-c", HOLDER.replace('"h"', '"k"')], env=display.env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    harvel = None
    try:
        if holder.stdout.readline().strip() != "held":
            fail("the other client holds Ctrl+Alt+K", "it did not say so")
            return
        listed = list_file(data)
        listed["settings"]["show_hide_hotkey"] = "Ctrl+Alt+K"
        with open(os.path.join(data, "downloads.json"), "w") as file:
            json.dump(listed, file)
        harvel = Session(display, HARVEL, data)
        options = Options(harvel)
        if not options.open():
            return
        label = lambda: options.red_pixels(30, 232, 180, 247)
        if not wait_for("the label says the shortcut is in use, in the error colour", lambda: label() > 20,
                        seconds=30):
            told = [line for line in harvel.log().splitlines() if "shortcut" in line]
            print("the log on the shortcut:", *told or ["(nothing)"], sep="\n  ")
        options.shot("general-conflict.png")
        options.click(*RECORDER)
        wait_for("recording, the label is the plain one", lambda: label() == 0, seconds=30)
        options.type("Escape")
        wait_for("the conflict shows again once recording stops", lambda: label() > 20, seconds=30)
        options.click(*OK)
        options.closed()
        check("OK keeps the shortcut in use", settings(data).get("show_hide_hotkey"), "Ctrl+Alt+K")
    finally:
        if harvel:
            harvel.kill()
        holder.stdin.close()
        holder.wait(timeout=30)


def file_types(display, harvel, data, built_in):
    options = Options(harvel)
    if not options.open():
        return
    options.page(1)
    options.shot("file-types-en.png")
    options.click(200, 140)
    options.type("ctrl+a", "Delete")
    options.click(350, 185)  # Default
    options.click(350, 380)
    options.type("ctrl+a", text="20000000")
    options.click(*OK)
    options.closed()
    wait_for("OK stores the minimum size as typed", lambda: settings(data).get("capture_min_kb") == 20000000,
             seconds=30)
    stored = settings(data).get("auto_types")
    check("Default gives back the built-in list", stored, built_in)
    check("of 1,323 characters", len(stored or ""), 1323)


def tab_leaves_the_box(harvel, data, built_in):
    """Tab out of the file types' scrolled box reaches "Default": Space
    there gives back the built-in list instead of typing into the box."""
    options = Options(harvel)
    if not options.open():
        return
    options.page(1)
    options.click(200, 140)
    options.type("ctrl+a", text="EXE")
    options.type("Tab", "space")
    options.shot("file-types-tabbed.png")
    options.click(*OK)
    options.closed()
    check("Tab leaves the box for Default", wait_for("the built-in list stored",
          lambda: settings(data).get("auto_types") == built_in, seconds=30), True)


def panels(display, harvel, data, answer):
    options = Options(harvel)
    if not options.open():
        return
    options.click(*PANELS_EDIT)
    if harvel.wait_window("Download panels") is None:
        return
    time.sleep(1)
    panel = Options(harvel, title="Download panels")
    panel.click(100, 90)
    panel.type("ctrl+a", text="a.example b.example")
    exported = os.path.join(os.path.dirname(answer), "exported.txt")
    with open(answer, "w") as file:
        file.write(exported)
    panel.click(205, 138)  # Export...
    wait_for("the export is written", lambda: os.path.exists(exported), seconds=30)
    time.sleep(0.5)
    panel.shot("panels-en.png")
    check("one site a line with line feeds", open(exported, "rb").read(), b"a.example\nb.example\n")
    imported = os.path.join(os.path.dirname(answer), "import.txt")
    with open(imported, "wb") as file:
        file.write(b"B.EXAMPLE\r\n\r\n  c.example\r\nask?x=1\r\n" + b"d" * 254 + b"\r\nhost:8080\r\nC.example\r\n")
    with open(answer, "w") as file:
        file.write(imported)
    panel.click(280, 138)  # Import...
    time.sleep(2)
    panel.click(248, 167)  # OK
    harvel.wait_gone("Download panels")
    options.click(*OK)
    options.closed()
    wait_for("OK stores the merged sites",
             lambda: settings(data).get("video_panel_sites") == "a.example b.example c.example host:8080", seconds=30)


def test_window_height(display):
    return display.geometry("Test browser integration")[3]


def opened_test_window(display, harvel):
    """The test window opened from General's "Test browser integration...", or None."""
    options = Options(harvel)
    if not options.open():
        return None
    options.click(*TEST_BUTTON)
    if harvel.wait_window("Test browser integration") is None:
        return None
    time.sleep(1)
    return Options(harvel, title="Test browser integration")


def crosses(test, height):
    """The red of the ✖ marks down the test window's mark column."""
    return test.red_pixels(10, 4, 26, height - 50)


def integration(display, folder):
    # The browsers' host refuses to be registered from a temporary folder,
    # where a build tree may lie.
    copy = folder_outside_temporary_folders("harvel-general-")
    for program in (sys.argv[2], NMHOST):
        place_program(program, os.path.join(copy, os.path.basename(program)))
    home = os.path.join(folder, "home")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, ".config", "chromium"))
    harvel = Session(display, os.path.join(copy, "harvel"), os.path.join(folder, "test-data"), HOME=home,
                     XDG_CONFIG_HOME=os.path.join(home, ".config"))
    try:
        if not harvel.started():
            return
        test = opened_test_window(display, harvel)
        if test is None:
            return
        test.shot("test-before.png")
        height = test_window_height(display)
        check("four rows high", height, 120 + 4 * 22)
        before = crosses(test, height)
        test.click(310, height - 34)  # Set it up, the row's last button ending at x 345
        wait_for("the host is registered",
                 lambda: os.path.isdir(os.path.join(home, ".config", "chromium", "NativeMessagingHosts")), seconds=60)
        check("the row turns to a tick by itself",
              wait_for("one cross fewer", lambda: 0 < crosses(test, height) < before * 0.7, seconds=30), True)
        check("the height follows the rows", test_window_height(display), 120 + 4 * 22)
        test.shot("test-after.png")
    finally:
        harvel.kill()
    portable(display, folder, copy)


def portable(display, folder, copy):
    """The same copy made portable ("data" beside it), in a HOME without
    manifests: only "How to fix it", which opens the guide's section."""
    os.makedirs(os.path.join(copy, "data"))
    home = os.path.join(folder, "home-portable")
    os.makedirs(os.path.join(home, ".config", "chromium"))
    record = os.path.join(folder, "xdg-open.log")
    harvel = Session(display, os.path.join(copy, "harvel"), os.path.join(folder, "portable-data"), HOME=home,
                     XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_OPEN_RECORD=record)
    try:
        if not harvel.started():
            return
        test = opened_test_window(display, harvel)
        if test is None:
            return
        height = test_window_height(display)
        test.shot("test-portable.png")
        test.click(240, height - 34)  # where "Set it up" would stand before "How to fix it"
        time.sleep(1)
        check("no set-up is offered", os.path.isdir(os.path.join(home, ".config", "chromium", "NativeMessagingHosts")),
              False)
        test.click(320, height - 34)  # How to fix it, alone at the row's end
        wait_for("the guide is opened", lambda: os.path.exists(record), seconds=30)
        opened = open(record).read() if os.path.exists(record) else ""
        check("the guide's section for a copy that is not installed", "browser-help.md#not-installed" in opened, True)
    finally:
        harvel.kill()


def main():
    with x_display.display_or_skip() as display:
        folder = os.path.abspath("general-pages")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        bin_folder = os.path.join(folder, "bin")
        os.makedirs(bin_folder)
        answer = os.path.join(folder, "answer")
        answering_zenity(bin_folder)
        recording_opener(bin_folder)
        os.environ.update(PATH=bin_folder + os.pathsep + os.environ["PATH"], ZENITY_ANSWER_FILE=answer,
                          DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
        data = os.path.join(folder, "data")
        built_in = {}

        def change(stored):
            built_in["auto_types"] = stored["auto_types"]
            stored["auto_types"] = "EXE"

        prepared(display, data, change)
        harvel = Session(display, HARVEL, data)
        try:
            if harvel.started():
                recorder(display, harvel, data)
                file_types(display, harvel, data, built_in["auto_types"])
                tab_leaves_the_box(harvel, data, built_in["auto_types"])
                panels(display, harvel, data, answer)
                browser_space(harvel, data)
        finally:
            harvel.kill()
        conflict(display, data)
        integration(display, folder)
        def shots(options):
            options.shot("general-fa.png")
            options.page(1)
            options.shot("file-types-fa.png")

        in_persian(display, data, shots)
    finish()


if __name__ == "__main__":
    main()
