"""The main window by keyboard, in the real harvel over the main window's
fixture list at 1280 x 800:
  from the rows, Shift+Tab gives the list's header the keyboard; Right
  goes to the second column, Enter sorts by it and Ctrl+Right three times
  widens it by 30 points; Tab goes on to the rows, and the list file keeps
  the sort and the width;
  F1 asks for the main window's guide, which the opener is handed as the
  guide page beside the program;
  in Persian, with the ir keyboard layout, Alt and the key of "ر" opens
  "راهنما" (Help), the last title and so the leftmost, and Left goes on
  to the next title, Tasks, at the right end of the bar: Left and Right
  are mirrored.
Leaves keyboard-*.png (English and Persian) in $SHOTS.

Usage: keyboard_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb, openbox
or a tool)"""
import json
import os
import time

from checks import check, fail, finish, holds_within
from main_window_rig import PLACE, opened, rig, row_y, stand_in_opener


def shown_columns(columns):
    return [c for c in columns["order"] if columns["visible"][c]]


def main():
    with rig("setxkbmap") as r:
        told = stand_in_opener(r.work)
        data = os.path.join(r.work, "data")
        r.fixture(data)
        session = r.start(data)
        before = r.session.list_file()["columns"]
        second = shown_columns(before)[1]
        r.click_at(300, row_y(0))
        # One key a frame or more, as a person types: keys that reach a
        # slow (sanitizer) build within one frame all act on the focus
        # that frame began with.
        for key in ("shift+Tab", "Right", "Return", "ctrl+Right", "ctrl+Right", "ctrl+Right"):
            session.press(key)
        r.shot("keyboard-header.png")
        session.press("Tab", "F1", settle=1)
        check("F1 hands the opener the main window's guide beside the program",
              holds_within(lambda: any(a.endswith("/doc/main-window.html") for a in opened(told)), 10), True)
        code = session.exit()
        check("the program ends", code, 0)
        after = r.session.list_file()["columns"]
        check("Enter on the header's second column sorts by it", (after.get("sort") or [None])[0], second)
        check("Ctrl+Right three times widens it by 30 points", after["widths"][second] - before["widths"][second], 30)

        r.display.tool("setxkbmap", "-display", r.display.name, "ir")
        fa = os.path.join(r.work, "fa")
        r.fixture(fa, "--language", "fa")
        session = r.start(fa)
        session.activate()
        session.press("alt+Arabic_ra", settle=1)
        lefts = []
        holds_within(lambda: bool(lefts.append(r.menu_lefts()) or lefts[-1] is not None), 10)
        help_left = lefts[-1]
        check("Alt with the key of ر opens the Help menu", help_left is not None, True)
        r.shot("keyboard-help-fa.png")
        session.press("Left", settle=1)
        tasks_left = r.menu_lefts()
        check("Left goes on to Tasks, right of Help at the bar's right end",
              tasks_left is not None and help_left is not None and tasks_left > help_left, True)
        r.shot("keyboard-tasks-fa.png")
        session.press("Right", settle=1)
        check("Right comes back to Help", r.menu_lefts() == help_left, True)
        session.press("Escape")
        r.display.tool("setxkbmap", "-display", r.display.name, "us")
        r.stop()


main()
finish()
