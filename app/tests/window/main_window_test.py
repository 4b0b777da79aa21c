"""The real main window on an X server with openbox, through the window
session driver, over a fixture data folder (12 rows: two downloading from
the loopback server, finished ones, an Error row; two queues, one
synchronising; a user's category) at 1280 x 800:
  an Alt tap opens Tasks, Alt+V opens View, Right on View opens Help;
  Ctrl+N logs "command AddUrl", a selected row and Delete "command Remove"
  and "Confirm deletion of downloads" (No keeps the row);
  the downloading rows' bytes rise between two looks 2 s apart;
  a double-click on a finished row opens "File Properties", Alt+Enter
  brings the same one forward; Ctrl+F and F3 open "Find file"; with
  double_click_open the recording xdg-open on PATH gets its file;
  a click on "Finished" shows that view, Tab and Down move it on;
  the splitter dragged to the far right stops at 60 % (768 points);
  show_download over the channel switches a view hiding the row to All;
  in Persian, made short, no header title spills over the vertical bar's
  strip.
Leaves main-window-*.png (English, then Persian) in $SHOTS (default: the
current folder).

Usage: main_window_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb, openbox or
a tool)"""
import json
import os
import time

from checks import FAILURES, check, finish
from data_folder import set_settings
from main_window_rig import poll, rig, row_y, tree_y

FINISHED = {"Finished": None}
BAR_STRIP_HEADER = (3, 95, 14, 12)  # the vertical bar's strip beside the header, window-relative, in Persian


def downloaded(rig_, data):
    """The bytes of the two downloading rows, summed."""
    rows = json.loads(rig_.ask(data, query="list"))["downloads"]
    return sum(row.get("downloaded", 0) for row in rows if row.get("file", "").startswith("running"))


def main():
    with rig() as r:
        # A recording xdg-open: the opened paths go to WORK/opened.
        opened = os.path.join(r.work, "opened")
        opener = os.path.join(r.work, "bin", "xdg-open")
        with open(opener, "w") as file:
            file.write(f'#!/bin/sh\necho "$@" >>"{opened}"\n')
        os.chmod(opener, 0o755)

        def shot(name):
            r.shot(f"main-window-{name}.png")

        def log_at_least(text, count):
            return lambda: r.log_count(data, text) >= count

        data = os.path.join(r.work, "data")
        r.fixture(data)
        r.start(data)

        # Two looks 2 s apart: the running rows move on.
        poll(lambda: downloaded(r, data) > 0)
        first = downloaded(r, data)
        shot("en-1")
        time.sleep(2)
        shot("en-2")
        second = downloaded(r, data)
        check("the running rows go on", second > first, True)

        # Alt, Alt+V, Right.
        r.session.activate()
        r.x("key", "alt")
        poll(lambda: r.menu_lefts() is not None)
        left = r.menu_lefts()
        check("an Alt tap opens Tasks", left is not None and left < 60, True)
        r.x("key", "Escape")
        poll(r.no_menu)
        # Held as a hand holds it: Alt down for a frame or more before V, so a
        # slow frame does not read the whole chord, Alt's release included, at once.
        r.x("keydown", "alt")
        time.sleep(0.3)
        r.x("key", "v")
        time.sleep(0.3)
        r.x("keyup", "alt")
        poll(lambda: r.menu_lefts() is not None)
        left = r.menu_lefts()
        check("Alt+V opens View", left is not None and left > 100, True)
        view_left = left
        r.x("key", "Right")
        time.sleep(1)
        poll(lambda: r.menu_lefts() not in (None, view_left))
        left = r.menu_lefts()
        check("Right on View opens Help, the title after it",
              left is not None and view_left is not None and left > view_left, True)
        r.x("key", "Escape")
        time.sleep(0.5)

        # Ctrl+N, then Delete on a selected row (the two running ones selected
        # first, with Ctrl, for the look of the status bar and the toolbar).
        r.x("key", "ctrl+n")
        poll(log_at_least("command AddUrl", 1))
        check("Ctrl+N", r.logged(data, "AddUrl"), 1)
        r.close_dialog("Enter new address to download")
        r.click_at(600, row_y(0))
        r.x("keydown", "ctrl")
        r.click_at(600, row_y(1))
        r.x("keyup", "ctrl")
        shot("en-selected")
        r.click_at(600, row_y(9))
        r.x("key", "Delete")
        poll(log_at_least("command Remove", 1))
        check("Delete on a selected row", r.logged(data, "Remove"), 1)
        r.close_dialog("Confirm deletion of downloads")
        check("No keeps the row",
              sum(1 for line in r.ask(data, query="list").splitlines() if "paused-a.bin" in line), 1)

        # A double-click on a finished row: its properties.
        r.session.click(600, row_y(2), times=2, settle=0)
        poll(log_at_least("command Properties", 1))
        check("a double-click asks for the properties", r.logged(data, "Properties"), 1)
        poll(lambda: r.shown("File Properties"))
        r.session.activate()
        time.sleep(0.5)
        r.x("key", "alt+Return")
        poll(log_at_least("command Properties", 2))
        time.sleep(1)
        check("asked again, the one window comes forward", len(r.shown("File Properties")), 1)
        r.close_dialog("File Properties")

        # Ctrl+F asks for a file, F3 searches again.
        r.x("key", "ctrl+f")
        r.close_dialog("Find file")
        r.x("key", "F3")
        r.close_dialog("Find file")

        # The tree: Finished (row 10 while All Downloads shows its 8 leaves),
        # then a row of the list, Tab (the tree has the keys) and Down
        # (Finished's first leaf).
        r.click_at(60, tree_y(10))
        poll(lambda: r.setting(data, "view") == FINISHED)
        check("Finished is the view", r.setting(data, "view"), FINISHED)
        shot("en-finished")
        r.click_at(600, row_y(0))
        r.x("key", "Tab")
        time.sleep(0.5)
        r.x("key", "Down")
        poll(lambda: r.setting(data, "view") != FINISHED)
        check("Tab and Down move the view", r.setting(data, "view") != FINISHED, True)

        # The splitter to the far right.
        r.session.point(151, 400)
        time.sleep(0.3)
        r.x("mousedown", "1")
        for x in (300, 600, 900, 1250):
            time.sleep(0.3)
            r.session.point(x, 400)
        time.sleep(0.5)
        r.x("mouseup", "1")
        poll(lambda: r.setting(data, "categories_width") == 768)
        check("the splitter stops at 60 %", r.setting(data, "categories_width"), 768)

        # show_download of a row the view hides: the view becomes All.
        r.click_at(60, tree_y(10))
        poll(lambda: r.setting(data, "view") == FINISHED)
        check("show_download answered",
              r.ask(data, show_download=f"http://127.0.0.1:{r.port}/paused-b.bin?rate=65536"), "ok")
        poll(lambda: r.setting(data, "view") == "All")
        check("show_download switches to All", r.setting(data, "view"), "All")
        shot("en-revealed")
        r.stop()

        # With double_click_open the finished row's file goes to the opener.
        set_settings(data, double_click_open=True, categories_width=143)
        r.start(data)
        r.session.click(600, row_y(2), times=2, settle=0)

        def opened_lines():
            with open(opened) as file:
                return sum(1 for line in file if "report.pdf" in line)
        poll(lambda: opened_lines() > 0)
        check("double_click_open opens the file", opened_lines() if os.path.exists(opened) else 0, 1)
        r.stop()

        # Persian: the whole window mirrored.
        fa = os.path.join(r.work, "fa")
        r.fixture(fa, "--language", "fa")
        r.start(fa)
        time.sleep(2)
        shot("fa")
        # Short enough for the list's vertical scroll bar, on the left in
        # Persian: the header's titles end where the bar's strip begins.
        r.session.place(40, 40, 1280, 360)
        time.sleep(2)
        shot("fa-short")
        check("no header title over the scroll bar's strip", r.session.darkest(BAR_STRIP_HEADER) >= 200, True)
        # As wide as a first start opens it: a column stands half under the
        # strip, and its title and cells end where the strip begins.
        r.session.place(40, 40, 930, 360)
        time.sleep(2)
        shot("fa-default-width")
        check("at the first start's width, no title over the strip", r.session.darkest(BAR_STRIP_HEADER) >= 200, True)
        r.stop()
    if not FAILURES:
        print("PASS")


main()
finish()
