"""One user's session with the real `harvel` on an Xvfb of the test's own with
openbox, through the window session driver, against loopback servers of
generated files: Ctrl+N, an address typed, Enter on it and on "Download File
Info" (the General category's folder, Start Download), the row completes
byte-exact from nginx; a throttled one stopped and resumed from the toolbar,
then from the row's menu, and finished from where it stopped; Options opened
from the toolbar, one setting changed; the list sorted by name, its name
column widened, the window moved; `harvel /exit` and a restart show the same
rows, sort order, column widths and place and keep the setting; another
program's window laid over it and taken away leaves the same picture (the
window draws itself again though nothing in it changed); closed, the
window hides into the tray (a real StatusNotifierWatcher and panel on a
private bus) and the tray menu's first entry shows it again; View > Language
> Persian turns the menu bar right to left (a probe of its letters), and
English from there back again. Leaves session-*.png in the working folder
(session-en.png and session-fa.png the main window in English and Persian).

Usage: window_session_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xmessage or the tray's tools)"""
import hashlib
import os
import random
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from proxies import Nginx
from range_server import RangeServer
from window_session import TRAY_TOOLS, Session, Tray

HARVEL = sys.argv[1]
PLACE = (40, 40, 1280, 800)
# Points of the main window at 1280 x 800, from its left.
RESUME, STOP, OPTIONS = (182, 50), (248, 50), (545, 50)
MENU_BAR_Y, MENU_BAR_HEIGHT = 3, 15
VIEW_TITLE = (165, 10)
VIEW_LANGUAGE = (12, 1)  # entries and separators above "Language" in View
HEADER_Y = 103  # the list's column titles
NAME_TITLE, NAME_EDGE = (260, HEADER_Y), (367, HEADER_Y)  # "File Name" and its right edge
# Options, from its left: General's "Confirm before deleting downloads", OK.
CONFIRM_DELETE, OPTIONS_OK = (37, 179), (224, 487)
ROW_MENU_RESUME, ROW_MENU_STOP = (5, 3), (6, 3)  # entries and separators above them


def row_y(index):
    return 125 + 17 * index


def digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def status(session, name):
    return next((row.get("status") for row in session.rows() if row.get("file") == name), None)


def row_menu(session, index, entry):
    session.click(600, row_y(index))
    session.click(600, row_y(index), button=3, settle=1)
    session.menu_pick(0, *entry)


def menu_bar_titles(session):
    """The menu bar's titles as (first x, last x) of their letters, from
    the left: runs of inked columns more than 8 pixels apart."""
    width = session.display.geometry(session.main)[2]
    strip = session.probe((0, MENU_BAR_Y, width, MENU_BAR_HEIGHT))
    titles = []
    for x in (x for x in range(width) if any(max(row[x]) < 110 for row in strip)):
        if titles and x - titles[-1][1] <= 8:
            titles[-1][1] = x
        else:
            titles.append([x, x])
    return [tuple(title) for title in titles]


def menu_bar_ink(session):
    """The leftmost and rightmost x of the menu bar's letters, or None."""
    titles = menu_bar_titles(session)
    return (titles[0][0], titles[-1][1]) if titles else None


def persian(session):
    """View > Language > the Persian entry: the menu bar runs right to left."""
    width = session.display.geometry(session.main)[2]
    english = menu_bar_ink(session)
    check("in English the menu bar's letters start at the left", english is not None and english[0] < 60, True)
    session.click(*VIEW_TITLE)
    if not (session.menu_pick(0, *VIEW_LANGUAGE, click=False) and session.menu_pick(1, 1, 0)):
        return
    if not wait_for("the menu bar runs right to left",
                    lambda: (lambda ink: ink is not None and ink[0] > width // 2 and ink[1] > width - 60)(
                        menu_bar_ink(session)), seconds=30):
        print("menu bar letters:", menu_bar_ink(session))
    time.sleep(1)
    session.shot("session-fa.png")
    # And back: View is the fourth title from the right now, its menu and
    # submenu mirrored.
    titles = menu_bar_titles(session)
    if len(titles) < 4:
        fail("the Persian menu bar has four titles", f"it has {titles}")
        return
    view = titles[-4]
    session.click((view[0] + view[1]) // 2, VIEW_TITLE[1])
    if not (session.menu_pick(0, *VIEW_LANGUAGE, mirrored=True, click=False)
            and session.menu_pick(1, 0, 0, mirrored=True)):
        return
    wait_for("English turns the menu bar left to right again",
             lambda: (lambda ink: ink is not None and ink[0] < 60)(menu_bar_ink(session)), seconds=30)


def whole_file(path, source):
    return os.path.exists(path) and os.path.getsize(path) == len(source.body) and not os.path.exists(
        path + ".qrv.part")


class Served:
    """A generated file nginx serves."""

    def __init__(self, root, name, size):
        self.body = random.Random(3).randbytes(size)
        self.sha256 = hashlib.sha256(self.body).hexdigest()
        os.makedirs(root, exist_ok=True)
        with open(os.path.join(root, name), "wb") as file:
            file.write(self.body)


def first_download(session, downloads, nginx, served):
    if not session.add_address(f"{nginx.url}/file.bin"):
        return
    target = os.path.join(downloads, "file.bin")
    if wait_for("the first file lands in the General folder", lambda: whole_file(target, served), seconds=60):
        check("the first file is nginx's", digest(target), served.sha256)
    wait_for("its row is Complete", lambda: status(session, "file.bin") == "Complete", seconds=30)
    session.shot("session-first.png")
    close_completion(session)


def close_completion(session):
    """"Download complete", shown when a row completes, closed with Escape."""
    done = session.wait_window("Download complete")
    if done:
        session.keys("Escape", window=done)
        session.wait_gone("Download complete")


def stopped_and_resumed(session, downloads):
    # Slow on each of the connections the download opens.
    server = RangeServer(16 * 1024 * 1024, seed=5)
    server.bytes_per_second = 16 * 1024
    if not session.add_address(server.url.replace("file.bin", "slow.bin")):
        return
    name = "slow.bin"
    if not wait_for("the slow row downloads", lambda: status(session, name) == "Downloading" and server.sent > 0):
        return
    session.shot("session-running.png")
    steps = [("the toolbar's Stop", lambda: session.click(600, row_y(1)) or session.click(*STOP), "Stopped"),
             ("the toolbar's Resume", lambda: session.click(600, row_y(1)) or session.click(*RESUME), "Downloading"),
             ("the row menu's Stop Download", lambda: row_menu(session, 1, ROW_MENU_STOP), "Stopped"),
             ("the row menu's Resume Download", lambda: row_menu(session, 1, ROW_MENU_RESUME), "Downloading")]
    for what, act, wanted in steps:
        act()
        if not wait_for(f"{what} makes it {wanted}", lambda: status(session, name) == wanted, seconds=30):
            session.shot("session-" + what.split()[-1].lower() + "-failed.png")
            return
        if wanted == "Stopped":
            time.sleep(1)
            sent = server.sent
            time.sleep(2)
            check(f"after {what} nothing more is sent", server.sent, sent)
    check("a resume asks for the rest", any(asked and not asked.startswith("bytes=0-") for asked in server.ranges),
          True)
    server.bytes_per_second = None
    target = os.path.join(downloads, name)
    if wait_for("the slow file completes", lambda: whole_file(target, server), seconds=60):
        check("the slow file is the server's", digest(target), server.sha256)
    close_completion(session)


def options_kept(session):
    """Options from the toolbar: "Confirm before deleting downloads" turned
    off, OK."""
    session.click(*OPTIONS)
    options = session.wait_window("Harvel Configuration")
    if options is None:
        return
    time.sleep(1)
    session.click(*CONFIRM_DELETE, window=options)
    session.shot("session-options.png")
    session.click(*OPTIONS_OK, window=options)
    session.wait_gone("Harvel Configuration")


def arranged(session):
    """The list sorted by name (a click on its title) and the name column
    widened by dragging its edge; the window moved and sized."""
    session.click(*NAME_TITLE, settle=1)
    session.drag(NAME_EDGE, (NAME_EDGE[0] + 60, HEADER_Y), steps=6, pace=0.1, hold=0.3)
    # The pointer off the titles, so that no tip covers the list's shot.
    session.point(600, 600)
    time.sleep(0.5)
    session.place(70, 60, 1240, 780)
    time.sleep(1)


def kept_things(session):
    """What a restart is to show again: the rows, the sort order, the
    column widths and the window's place."""
    listed = session.list_file()
    rows = [(row["file_name"], row["status"], row.get("downloaded")) for row in listed["items"]]
    return {"rows": rows, "sort": listed["columns"].get("sort"), "widths": listed["columns"].get("widths"),
            "window": listed["settings"].get("window")}


def through_the_tray(session, tray):
    """The window closed (it keeps running in the tray), then shown again
    from the tray menu's first entry."""
    if not wait_for("the tray icon is held by the shell", lambda: "held by the shell true" in session.log(),
                    seconds=30):
        return
    session.display.tool("wmctrl", "-ic", session.main)
    if not wait_for("closing hides the window into the tray", lambda: not session.display.mapped(session.main)):
        return
    check("the program runs on", session.process.poll(), None)
    time.sleep(1)
    session.shot("session-tray.png")
    x, y = tray.icon()
    session.display.tool("xdotool", "mousemove", str(x), str(y), "click", "3")
    time.sleep(1.5)
    # Away from the icon (its tooltip would cover the menu), then its first entry.
    session.display.tool("xdotool", "mousemove", "1500", "300")
    time.sleep(0.5)
    session.press("Down", settle=0.3)
    session.press("Return", settle=0)
    if wait_for("the tray menu shows the window again", lambda: session.display.mapped(session.main)):
        session.activate()
        time.sleep(1)
        # X kept none of its pixels while it was hidden, and nothing in it
        # changed since: the window must still draw itself again.
        check("the window shown again is drawn, its menu bar inked", menu_bar_ink(session) is not None, True)


def uncovered(session):
    """Another program's window over the list and toolbar, then gone: X
    kept none of the pixels under it and nothing in the window changed, so
    the window must draw the same picture again by itself."""
    box = (40, 40, 360, 160)
    before = session.probe(box)
    left, top, _, _ = session.display.geometry(session.main)
    cover = subprocess.Popen(["xmessage", "-geometry", f"420x220+{left + 20}+{top + 20}", "covering"],
                             env=dict(os.environ, DISPLAY=session.display.name),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the covering window is shown", lambda: session.display.window("xmessage") is not None)
        time.sleep(0.5)
        check("the covering window hides what lay under it", session.probe(box) != before, True)
    finally:
        cover.kill()
        cover.wait()
    wait_for("the covering window is gone", lambda: session.display.window("xmessage") is None)
    time.sleep(1)
    check("the window drew again what the other window had covered", session.probe(box) == before, True)


def main():
    x_display.skip_without(*TRAY_TOOLS, "nginx", "xmessage")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        tray = Tray(display, folder)
        served = Served(os.path.join(folder, "www"), "file.bin", 2 * 1024 * 1024)
        os.makedirs(os.path.join(folder, "nginx"))
        nginx = Nginx(os.path.join(folder, "nginx"), os.path.join(folder, "www"))
        try:
            user(display, folder, tray, nginx, served)
        finally:
            nginx.stop()
            tray.close()


def user(display, folder, tray, nginx, served):
    home = os.path.join(folder, "home")
    downloads = os.path.join(home, "Downloads")
    os.makedirs(downloads)
    data = os.path.join(folder, "data")
    quiet_data_folder(data)
    # The test reads the rows' states over the automation channel.
    set_settings(data, automation_api=True)
    env = dict(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), DBUS_SESSION_BUS_ADDRESS=tray.address)
    session = Session(display, HARVEL, data, shots=os.getcwd(), place=PLACE, **env)
    try:
        if not session.started():
            return
        first_download(session, downloads, nginx, served)
        stopped_and_resumed(session, downloads)
        options_kept(session)
        before = kept_things(session)
        arranged(session)
        place = session.display.geometry(session.main)
        session.shot("session-en.png")
        check("harvel /exit ends it", session.exit(), 0)
        kept = kept_things(session)
        check("the sort order changed", kept["sort"] != before["sort"], True)
        check("the name column was widened", kept["widths"] != before["widths"], True)
        check("the setting changed in Options is kept", session.list_file()["settings"]["confirm_delete"], False)
    finally:
        session.kill()
    session = Session(display, HARVEL, data, shots=os.getcwd(), **env)
    try:
        if not session.started():
            return
        check("the restart shows the window where it was", session.display.geometry(session.main), place)
        session.shot("session-restart.png")
        uncovered(session)
        through_the_tray(session, tray)
        persian(session)
        check("harvel /exit ends the restart", session.exit(), 0)
        after = kept_things(session)
        widths = after.pop("widths")
        check("the restart keeps the rows, sort order and place", after, {k: v for k, v in kept.items() if k != "widths"})
        # Persian widens the columns at their default width to its texts.
        check("the restart keeps the column widths, or widens them for Persian",
              [got >= had for got, had in zip(widths, kept["widths"])], [True] * len(kept["widths"]))
        check("the widened name column keeps its width", widths[0], kept["widths"][0])
        check("the restart keeps the setting", session.list_file()["settings"]["confirm_delete"], False)
    finally:
        session.kill()


main()
finish()
