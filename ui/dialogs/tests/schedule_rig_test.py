"""The scheduler's "Schedule" page in the dialog rig on an Xvfb of the
test's own with openbox, driven with xdotool. The rig prints the queue
the form writes (the list file's form) whenever it changes, and `jq`
reads it: Up on the month of 31 January gives 29 February 2028 and 28
February 2027, a year changes only at its fourth digit, the calendar's
keys move its cursor and Enter picks, Escape closes only the calendar;
retries "0" are stored as 1 and "" as 10, files at once "150" as 99, an
open file of blanks not at all, and force close is false once turn-off
is unticked. Under QRV_TEST_WAKE the wake box is off and `wake` kept.
Leaves `schedule-page.png`, `schedule-calendar.png`, `schedule-no-day.png`,
`schedule-needs-admin.png`, `schedule-no-alarm.png`, `schedule-fa.png` and
`schedule-de.png` and `schedule-ja.png` (LC_TIME de_DE and ja_JP) in the
build folder.

Usage: schedule_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import json
import subprocess
import time

import dialog_rig_support as rigs
import x_display
from checks import check, finish, wait_for

TITLE = "Schedule"
DATE_X = 337  # "Once at" is short: the date field's lowest place
DATE_Y = 153
ENGLISH = dict(LC_TIME="en_US.UTF-8", QRV_OFFSCREEN="1")


class PageRig(rigs.Rig):
    """The rig whose "queue" lines, which may come before "rig drawn",
    are kept aside as the latest queue."""
    queue = None

    def next_line(self, seconds=60):
        while True:
            line = super().next_line(seconds)
            if not (line and line.startswith("queue ")):
                return line
            self.queue = line[len("queue "):]


class Page:
    def __init__(self, display, title=TITLE, **env):
        self.display = display
        self.title = title
        self.rig = PageRig(display, "schedule", **{**ENGLISH, **env})
        if not self.rig.drawn:
            check("the rig shows the schedule page", self.rig.passes + self.rig.errors[-5:], "rig drawn")
            self.rig.end()
            self.rig = None
            return
        wait_for("the page is shown", lambda: rigs.window_id(display, title) is not None, seconds=30)
        self.x, self.y = rigs.geometry(display, title)[:2]
        display.tool("xdotool", "windowactivate", "--sync", rigs.window_id(display, title))
        self.wait("the first queue", "true")

    @property
    def queue(self):
        return self.rig.queue

    def wait(self, what, query, seconds=15):
        """The printed queues until one that `query` holds for."""
        deadline = time.monotonic() + seconds
        while not (self.queue is not None and holds(self.queue, query)):
            if time.monotonic() > deadline:
                check(what, self.queue, query)
                return
            self.rig.next_line(0.2)
        check(what, True, True)

    def click(self, x, y):
        self.display.tool("xdotool", "mousemove", str(self.x + x), str(self.y + y), "click", "1")

    def keys(self, *keys):
        self.display.tool("xdotool", "key", "--delay", "120", *keys)

    def type(self, text):
        self.display.tool("xdotool", "type", "--delay", "120", text)

    def shot(self, name):
        self.display.tool("xdotool", "mousemove", "5", "5")
        time.sleep(0.6)
        self.display.tool("import", "-window", "root", name)

    def end(self):
        self.rig.end()
        wait_for("the rig is gone", lambda: rigs.window_id(self.display, "Harvel") is None, seconds=20)


def holds(queue, query):
    return subprocess.run(["jq", "-e", query], input=queue, capture_output=True, text=True).returncode == 0


def date_checks(page):
    once = '.schedule.once'
    page.click(DATE_X + 8, DATE_Y)  # the weekday, first in month-day-year
    page.keys("Right")
    page.type("1")
    page.wait("1 on the month gives January", f'{once}[1] == 1')
    page.keys("Right")
    page.type("31")
    page.wait("3 1 on the day gives 31", f'{once}[2] == 31')
    year = json.loads(page.queue)["schedule"]["once"][0]
    page.keys("Right")
    page.type("202")
    time.sleep(0.5)
    check("three digits leave the year", json.loads(page.queue)["schedule"]["once"][0], year)
    page.type("8")
    page.wait("the fourth digit sets it", f'{once} == [2028, 1, 31]')
    page.keys("Left", "Left", "Up")
    page.wait("Up on the month of 31 January 2028", f'{once} == [2028, 2, 29]')
    page.type("1")
    page.keys("Right")
    page.type("31")
    page.keys("Right")
    page.type("2027")
    page.wait("31 January 2027 typed", f'{once} == [2027, 1, 31]')
    page.keys("Left", "Left", "Up")
    page.wait("Up on the month of 31 January 2027", f'{once} == [2027, 2, 28]')


def calendar_shot(page):
    """Tomorrow's month, from the Sunday before: today is in its grid,
    outlined, and tomorrow filled."""
    # The drop button is the last 20 points of the 188-point field.
    page.click(DATE_X + 188 - 8, DATE_Y)
    page.shot("schedule-calendar.png")
    page.keys("Escape")
    time.sleep(0.5)
    check("Escape closes only the calendar", rigs.window_id(page.display, TITLE) is not None, True)


def calendar_checks(page):
    page.click(DATE_X + 188 - 8, DATE_Y)
    before = json.loads(page.queue)["schedule"]["once"]
    page.keys("Left", "Right", "Up", "Down", "Prior", "Next", "Next")
    page.keys("Escape")
    time.sleep(0.5)
    check("Escape closes only the calendar", rigs.window_id(page.display, TITLE) is not None, True)
    check("and picks nothing", json.loads(page.queue)["schedule"]["once"], before)
    page.click(DATE_X + 188 - 8, DATE_Y)
    page.keys("Down", "Return")
    page.wait("Down then Enter picks a week later", f'.schedule.once != {json.dumps(before)}')


def form_checks(page):
    page.click(560, 311)  # the retries box
    page.keys("ctrl+a")
    page.type("0")
    page.wait('retries "0" is stored as 1', '.schedule.retries == 1')
    page.keys("ctrl+a", "BackSpace")
    page.wait('retries "" is stored as 10', '.schedule.retries == 10')
    page.keys("Tab")
    time.sleep(0.5)
    check('and stays so once the box loses the focus', holds(page.queue, '.schedule.retries == 10'), True)
    page.click(400, 369)  # the open file's box
    page.keys("ctrl+a")
    page.type("   ")
    page.wait('an open file of blanks is not stored', '.schedule.open_when_done == null')
    page.click(260, 497)  # the rig's stand-in of the files page's box
    page.keys("ctrl+a")
    page.type("150")
    page.wait('files at once "150" is stored as 99', '.files_at_once == 99')
    page.click(228 + 6, 424 + 7)  # "Turn off computer when done"
    page.wait('force close goes with turn-off', '.schedule.force_close == false and .schedule.turn_off == null')


def no_day_checks(page):
    page.click(235 + 6, 173 + 7)  # "Daily"
    for x, y in [(310, 173), (310, 189), (310, 205), (420, 173), (420, 189), (420, 205), (531, 173)]:
        page.click(x + 6, y + 7)
    page.wait("every day unticked", '.schedule.days == [false, false, false, false, false, false, false]')
    page.display.tool("xdotool", "mousemove", str(page.x + 600), str(page.y + 215))
    time.sleep(1.2)
    page.display.tool("import", "-window", "root", "schedule-no-day.png")


with x_display.display_or_skip() as display:
    page = Page(display)
    if page.rig:
        page.shot("schedule-page.png")
        calendar_shot(page)
        date_checks(page)
        calendar_checks(page)
        form_checks(page)
        no_day_checks(page)
        page.end()
    for status, shot in [("needs-admin", "schedule-needs-admin.png"), ("no-alarm", "schedule-no-alarm.png")]:
        page = Page(display, QRV_TEST_WAKE=status)
        if page.rig:
            page.shot(shot)
            page.click(228 + 6, 229 + 7)
            time.sleep(0.5)
            check(f"{status}: wake is kept in the form", holds(page.queue, '.schedule.wake == true'), True)
            page.end()
    page = Page(display, "زمان‌بندی", LANGUAGE="fa")
    if page.rig:
        page.shot("schedule-fa.png")
        page.end()
    # The other two regional orders (day-month-year, year-month-day) and a
    # 24-hour clock.
    for locale, shot in [("de_DE.UTF-8", "schedule-de.png"), ("ja_JP.UTF-8", "schedule-ja.png")]:
        page = Page(display, LC_TIME=locale)
        if page.rig:
            page.shot(shot)
            page.end()
finish()
