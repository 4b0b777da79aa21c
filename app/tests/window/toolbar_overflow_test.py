"""The real harvel's toolbar at an interface size of 150 % (QRV_ZOOM=1.5)
in a window 900 pixels wide (600 points, its least), too narrow for every button, in
English and in Persian: the buttons that fit keep their whole captions and
the rest wait behind the overflow button at the row's end (its left end
in Persian). A click on it opens a menu of the buttons left out, ending in
Scheduler, Start Queue and Stop Queue: Start Queue opens its submenu of
queues, and Scheduler sends its command. Leaves toolbar-overflow-{en,fa}.png and
toolbar-overflow-menu-{en,fa}.png in $SHOTS.

Usage: toolbar_overflow_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb,
openbox or a tool)"""
import os
import time

from checks import check, finish, holds_within
from main_window_rig import rig

ZOOM = 1.5
PLACE = (40, 40, 900, 600)  # the narrowest the window goes at 150 %
POINTS_WIDTH = PLACE[2] / ZOOM
OVERFLOW_WIDTH = 22  # points
ROW_HEIGHT, MENU_PAD = 22, 6  # a menu's entry and its top and bottom edges together


def overflow_point(lang):
    """The overflow button's middle, window-relative pixels."""
    centre = POINTS_WIDTH - OVERFLOW_WIDTH / 2
    if lang == "fa":
        centre = POINTS_WIDTH - centre
    return round(centre * ZOOM), round(55 * ZOOM)


def overflow(r, lang, data):
    session = r.session
    session.place(*PLACE)
    session.activate()
    time.sleep(1)
    r.shot(f"toolbar-overflow-{lang}.png")
    session.click(*overflow_point(lang), settle=1)
    opened = holds_within(lambda: not r.no_menu(), 15)
    check(f"{lang}: the overflow button opens its menu", opened, True)
    if not opened:
        return
    levels = session.menu_levels(mirrored=lang == "fa")
    entries = round((levels[0][3] / ZOOM - MENU_PAD) / ROW_HEIGHT) if levels else 0
    r.shot(f"toolbar-overflow-menu-{lang}.png")
    check(f"{lang}: the menu holds some of the buttons, the last three among them", 3 <= entries < 11, True)
    x, y, width, _ = levels[0]

    def entry(from_end):
        middle = MENU_PAD / 2 + ROW_HEIGHT * (entries - from_end) + ROW_HEIGHT / 2
        session.display.tool("xdotool", "mousemove", str(x + width // 3), str(round(y + middle * ZOOM)))
        time.sleep(0.4)
        session.display.tool("xdotool", "mousemove_relative", "2", "0")

    entry(2)
    check(f"{lang}: Start Queue's entry opens the queues' submenu",
          holds_within(lambda: len(session.menu_levels()) == 2, 15), True)
    r.shot(f"toolbar-overflow-menu-{lang}.png")
    entry(3)
    session.display.tool("xdotool", "click", "1")
    check(f"{lang}: Scheduler from the overflow menu sends its command",
          holds_within(lambda: r.logged(data, "Scheduler") == 1, 15), True)
    check(f"{lang}: and the menu closes", holds_within(r.no_menu, 15), True)


def main():
    with rig() as r:
        data = os.path.join(r.work, "data")
        r.fixture(data)
        r.start(data, QRV_ZOOM=str(ZOOM))
        overflow(r, "en", data)
        r.stop()
        fa = os.path.join(r.work, "fa")
        r.fixture(fa, "--language", "fa")
        r.start(fa, QRV_ZOOM=str(ZOOM))
        overflow(r, "fa", fa)
        r.stop()


main()
finish()
