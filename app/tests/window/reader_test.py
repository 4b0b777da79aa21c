"""The real harvel read by a screen reader: inside a private
`dbus-run-session` (at-spi2-core's bus launcher and at-spi2-registryd
start on demand) with org.a11y.Status's ScreenReaderEnabled on, harvel
over the main window's fixture list exports its windows, and pyatspi
reads them as Orca would:
  the main window's frame with its menu bar, the five menus' titles, the
  download list with its rows, each named by its cells (file name, size,
  status) and counted from 1, and the focused row: the row clicked, then
  the next one as Down moves the keyboard's focus, which the reader hears
  (a focused state change on that row) and reads as the one focused;
  the Help menu's window, opened with Alt+H, with its six entries;
  the About window's frame with its OK button, whose action closes it.
The window keeps answering all along: the bridge's D-Bus work runs on a
thread of its own. Leaves reader-*.png in $SHOTS.

Usage: dbus-run-session -- reader_test.py [HARVEL [HTTP_SERVE]]
(exit 77: no Xvfb, openbox, pyatspi or session bus)"""
import os
import re
import subprocess
import sys
import time

from checks import check, fail, finish, holds_within
from main_window_rig import rig

try:
    import pyatspi
except ImportError:
    print("no pyatspi: skipped")
    sys.exit(77)

MAIN = re.compile(r"^Harvel [0-9]")
HELP_ENTRIES = ["Harvel guide", "Keyboard shortcuts", "Check for updates", "Report a problem", "Tell a friend",
                "About Harvel"]


def set_screen_reader(on):
    done = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                           "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status",
                           "ScreenReaderEnabled", "<true>" if on else "<false>"],
                          capture_output=True, text=True, timeout=60)
    return done.returncode == 0


def frames():
    """The frames of the application Harvel, by name."""
    found = {}
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "Harvel":
            continue
        for frame in app:
            if frame is not None and frame.childCount > 0:
                found[frame.name] = frame
    return found


def frame_where(test, seconds=30):
    """The first frame whose name passes `test`, once there."""
    box = []

    def seen():
        box[:] = [frame for name, frame in frames().items() if test(name)]
        return bool(box)

    return box[0] if holds_within(seen, seconds) else None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def of_role(frame, role):
    return [node for node in walk(frame) if node.getRole() == role]


def read_main(frame):
    bars = of_role(frame, pyatspi.ROLE_MENU_BAR)
    check("the main window has one menu bar", len(bars), 1)
    titles = [node.name for node in of_role(frame, pyatspi.ROLE_MENU_ITEM)]
    check("the menu bar's titles", titles[:5], ["Tasks", "File", "Downloads", "View", "Help"])
    lists = [node for node in of_role(frame, pyatspi.ROLE_LIST_BOX) if node.name == "Downloads"]
    check("one download list", len(lists), 1)
    if not lists:
        return
    rows = [child for child in lists[0]]
    print("rows:", [row.name for row in rows])
    check("the list's rows", len(rows), 12)
    cells = [row.name.split(", ") for row in rows]
    check("each row is read with its file's cell", all(any("." in cell for cell in row) for row in cells), True)
    report = [row for row in cells if "report.pdf" in row]
    check("a row's cells: its file, size and status",
          bool(report) and "9 bytes" in report[0] and "Complete" in report[0], True)
    check("the rows count from 1",
          ["posinset:%d" % (i + 1) in row.getAttributes() for i, row in enumerate(rows)], [True] * len(rows))


def focused_rows(frame):
    """The download list's rows a reader reads as focused: their positions."""
    lists = [node for node in of_role(frame, pyatspi.ROLE_LIST_BOX) if node.name == "Downloads"]
    found = []
    for row in (lists[0] if lists else []):
        if row is not None and row.getState().contains(pyatspi.STATE_FOCUSED):
            found.append(int(dict(a.split(":", 1) for a in row.getAttributes()).get("posinset", "0")))
    return found


def heard_focus_moves(session, frame):
    """A row clicked, then Down pressed in the list: the focus a reader
    follows moves to the next row, with the row's focused state told as an
    event."""
    from gi.repository import GLib
    heard = []

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_LIST_ITEM:
            heard.append(event.source.name)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    try:
        # A click on the first row gives the list the keyboard's focus.
        lists = [node for node in of_role(frame, pyatspi.ROLE_LIST_BOX) if node.name == "Downloads"]
        first = lists[0][0] if lists and lists[0].childCount else None
        if first is None:
            fail("the list has a row to click")
            return
        x, y, width, height = first.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        session.click(x + width // 3, y + height // 2)
        before = []
        holds_within(lambda: bool(before.extend(focused_rows(frame)) or before), 10)
        check("the clicked row is read as focused", before, [1])
        heard.clear()
        session.press("Down")

        def pump():
            while GLib.MainContext.default().iteration(False):
                pass

        def moved():
            pump()
            return focused_rows(frame) == [before[0] + 1] if before else False
        check("Down moves the reader's focus to the next row", holds_within(moved, 10), True)
        holds_within(lambda: pump() or bool(heard), 5)
        check("the reader hears the newly focused row", len(heard) >= 1, True)
    finally:
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")


def main():
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("no session bus: skipped")
        sys.exit(77)
    with rig("gdbus") as r:
        if not set_screen_reader(True):
            fail("the session's accessibility status", "org.a11y.Bus did not start")
            return
        data = os.path.join(r.work, "data")
        r.fixture(data)
        session = r.start(data)
        main_frame = frame_where(lambda name: MAIN.match(name) is not None, 60)
        if main_frame is None:
            fail("a reader finds the main window", f"frames: {list(frames())}")
            return
        read_main(main_frame)
        heard_focus_moves(session, main_frame)
        session.press("alt+h")
        menu = []
        holds_within(lambda: bool(menu.extend(f for f in frames().values() if of_role(f, pyatspi.ROLE_MENU)) or menu),
                     30)
        if not menu:
            fail("the Help menu's window is read", f"frames: {list(frames())}")
        else:
            entries = [node.name for node in walk(menu[0]) if node.getRole() == pyatspi.ROLE_MENU_ITEM]
            print("help menu:", entries)
            check("the Help menu's entries", [any(e.startswith(w) for e in entries) for w in HELP_ENTRIES],
                  [True] * len(HELP_ENTRIES))
        r.shot("reader-help-menu.png")
        session.press("Escape")
        session.press("Escape")

        session.press("alt+h")
        session.press("a")
        about = frame_where(lambda name: name == "About Harvel")
        if about is None:
            fail("the About window is read", f"frames: {list(frames())}")
        else:
            buttons = [node for node in of_role(about, pyatspi.ROLE_PUSH_BUTTON)]
            check("About's buttons", [b.name for b in buttons if b.name == "OK"], ["OK"])
            r.shot("reader-about.png")
            ok = [b for b in buttons if b.name == "OK"]
            if ok:
                ok[0].queryAction().doAction(0)
                check("the reader's click on OK closes About", holds_within(lambda: not r.shown("About Harvel"), 30),
                      True)
        # The window kept answering keys while the reader asked it.
        session.press("alt+h")
        check("the window still answers", holds_within(lambda: not r.no_menu(), 10), True)
        session.press("Escape")
        r.stop()


main()
finish()
