"""The window thread opens no file while the user browses: the real harvel
over the main window's fixture list at 1280 x 800, with a preloaded
counter (testing/open_watch) of its main thread's opens. Once the first
frame is drawn and the start's loading is over, rows are clicked and
walked with the keys, the menu bar's menus and a row's menu are opened
and closed, Options is opened and closed; the window
thread opens nothing meanwhile.

Usage: window_thread_opens_test.py HARVEL HTTP_SERVE OPEN_WATCH (exit 77:
no Xvfb, openbox or a tool)"""
import os
import sys
import time

from checks import check, finish
from main_window_rig import rig, row_y

OPEN_WATCH = os.path.realpath(sys.argv[3])
OPTIONS = (545, 50)  # the toolbar's Options, from the window's left
MENU_TITLES = ((12, 10), (90, 10), (165, 10))  # the menu bar's first titles
SETTLE_SECONDS = 3  # the start's jobs (the type database, the icons) done


def monotonic_ns():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)


def window_thread_opens(log, pid, since, until):
    """The paths the program's main thread opened between the two times."""
    if not os.path.exists(log):
        return []
    opened = []
    with open(log, errors="replace") as file:
        for line in file:
            at, who, path = line.rstrip("\n").split(" ", 2)
            if int(who) == pid and since <= int(at) <= until:
                opened.append(path)
    return opened


def browse(r, session):
    for index in (0, 2, 3, 5):
        session.click(600, row_y(index))
    for key in ("Down", "Down", "End", "Home", "Next", "Prior"):
        session.press(key)
    for title in MENU_TITLES:
        session.click(*title)
        session.press("Escape")
    session.click(600, row_y(2))
    session.click(600, row_y(2), button=3, settle=1)
    session.press("Escape")
    session.click(*OPTIONS, settle=1)
    r.close_dialog("Harvel Configuration")


def main():
    with rig() as r:
        log = os.path.join(r.work, "opens.log")
        data = os.path.join(r.work, "data")
        r.fixture(data)
        # The sanitizers' runtime asks to come first; the counter needs none of it.
        session = r.start(data, LD_PRELOAD=OPEN_WATCH, OPEN_WATCH_LOG=log,
                          ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
        time.sleep(SETTLE_SECONDS)
        check("the counter sees the window thread's opens at the start",
              bool(window_thread_opens(log, session.process.pid, 0, monotonic_ns())), True)
        since = monotonic_ns()
        browse(r, session)
        until = monotonic_ns()
        r.shot("window-thread-opens.png")
        check("the window thread opens no file while the list, menus and Options are browsed",
              window_thread_opens(log, session.process.pid, since, until), [])
        check("the program ends", session.exit(), 0)
    finish()


if __name__ == "__main__":
    main()
