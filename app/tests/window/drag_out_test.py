"""Dragging a finished file out of the real program's "Download complete"
window (openbox), through the window session driver, with Shift held, so
that it moves:
  onto PCManFM's window of the folder that is the desktop folder
  (XDG_DESKTOP_DIR): the file lands there, and the row's `dest` in the
  list file follows it ("drag out: the file was moved");
  onto a GTK window (testing/gtk_drop_target.py) that moves it into a
  folder nobody watches: the row is marked as moved away, and "Open
  folder" then gives the notice that Harvel couldn't learn where;
  a drag that Escape ends leaves the file and the row as they were, and
  the inotify watch it held while it ran is gone.
Leaves drag-out-pcmanfm.png and drag-out-moved-elsewhere.png in $SHOTS
(default: the current folder).

Usage: drag_out_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb, openbox,
PCManFM, PyGObject with GTK 3 or another tool)"""
import json
import os
import subprocess
import sys
import time

from checks import FAILURES, check, finish
from main_window_rig import HERE, poll, rig, row_y

# Debian's own python3 has PyGObject.
GTK_PYTHON = "/usr/bin/python3"
DROP_TARGET = os.path.join(HERE, "..", "..", "..", "testing", "gtk_drop_target.py")


def has_gtk():
    try:
        return subprocess.run([GTK_PYTHON, "-c", 'import gi; gi.require_version("Gtk", "3.0")'],
                              capture_output=True, timeout=60).returncode == 0
    except OSError:
        return False


def row_field(data, name, field):
    """That row's stored field ("none" when there is no such row)."""
    with open(os.path.join(data, "downloads.json")) as file:
        rows = [row for row in json.load(file)["items"] if row["file_name"] == name]
    return rows[0].get(field) if rows else "none"


def toward(start, end, step, steps):
    """The point `step` of `steps` on the way, as the shell's integer sums gave it."""
    return int(start + int((end - start) * step / steps))


def main():
    if not has_gtk():
        print("no PyGObject with GTK 3: skipped")
        sys.exit(77)
    with rig("pcmanfm") as r:
        # A home of the test's own, whose user folders name a desktop folder of
        # the test's own too.
        home, config = os.path.join(r.work, "home"), os.path.join(r.work, "config")
        os.environ.update(HOME=home, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(r.work, "share"),
                          XDG_CACHE_HOME=os.path.join(r.work, "cache"))
        desktop = os.path.join(r.work, "Desktop")
        unwatched = os.path.join(r.work, "unwatched")
        for folder in (home, config, os.environ["XDG_DATA_HOME"], desktop, unwatched):
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(config, "user-dirs.dirs"), "w") as file:
            file.write(f'XDG_DESKTOP_DIR="{desktop}"\n')
        others = []
        try:
            drags(r, desktop, unwatched, others)
        finally:
            for process in others:
                process.terminate()
                process.wait(timeout=30)
    if not FAILURES:
        print("drag out: all passed")


def drags(r, desktop, unwatched, others):
    dialog = None

    def inotify_count():
        folder = f"/proc/{r.session.process.pid}/fd"
        count = 0
        for name in os.listdir(folder):
            try:
                count += os.readlink(os.path.join(folder, name)) == "anon_inode:inotify"
            except OSError:
                pass
        return count

    def window_centre(window):
        x, y, width, height = r.display.geometry(window)
        return int(x + width / 2), int(y + height / 2)

    def open_complete(index):
        """"Download complete" for the list's row `index`, through the row's menu's Open."""
        nonlocal dialog
        r.session.point(600, row_y(index))
        r.x("click", "3")
        time.sleep(1)
        r.x("key", "--delay", "120", "Down", "Return")
        if not poll(lambda: r.shown("Download complete")):
            print("FAIL: no Download complete")
            raise SystemExit(1)
        dialog = r.shown("Download complete")[0]
        r.session.activate(dialog)
        time.sleep(0.5)

    def press_and_move(x, y):
        """Presses the dialog's drag handle and moves the held pointer to
        x, y in steps; the button stays down."""
        r.session.point(427, 197, window=dialog)
        time.sleep(0.3)
        r.x("mousedown", "1")
        time.sleep(0.2)
        at = dict(line.split("=", 1) for line in r.x("getmouselocation", "--shell").split())
        x0, y0 = int(at["X"]), int(at["Y"])
        for step in range(1, 11):
            r.x("mousemove", str(toward(x0, x, step, 10)), str(toward(y0, y, step, 10)))
            time.sleep(0.15)
        time.sleep(0.5)

    def drop_with_shift(point):
        r.x("keydown", "shift")
        press_and_move(*point)
        r.x("mousemove_relative", "2", "2")
        time.sleep(0.5)
        r.x("mouseup", "1")
        r.x("keyup", "shift")

    def started(program, log):
        with open(os.path.join(r.work, log), "w") as out:
            process = subprocess.Popen(program, env=dict(os.environ, DISPLAY=r.display.name), stdout=out,
                                       stderr=subprocess.STDOUT)
        others.append(process)
        return process

    def output(log):
        with open(os.path.join(r.work, log), errors="replace") as file:
            return file.read()

    data = os.path.join(r.work, "data")
    r.fixture(data)
    r.start(data)
    # Narrower, so that the drop targets beside it show.
    r.x("windowmove", r.window, "0", "0", "windowsize", r.window, "860", "760")
    log = os.path.join(data, "logs", "qrv.log")

    def log_lines(test):
        with open(log, errors="replace") as file:
            return sum(1 for line in file if test(line.rstrip("\n")))

    # Onto PCManFM's window of the desktop folder.
    started(["pcmanfm", "--no-desktop", desktop], "pcmanfm.log")

    def managers():
        code, out = r.display.tool("xdotool", "search", "--onlyvisible", "--class", "pcmanfm")
        return out.split() if code == 0 else []
    if not poll(managers):
        print("FAIL: no PCManFM window")
        print(output("pcmanfm.log"))
        raise SystemExit(1)
    manager = managers()[0]
    r.x("windowsize", manager, "700", "500", "windowmove", manager, "880", "80")
    time.sleep(1)
    report = row_field(data, "report.pdf", "dest")
    landed = os.path.join(desktop, "report.pdf")
    open_complete(2)
    drop_with_shift(window_centre(manager))
    poll(lambda: os.path.isfile(landed))
    check("the file lands in the desktop folder", os.path.isfile(landed) and not os.path.exists(report), True)
    poll(lambda: row_field(data, "report.pdf", "dest") == landed)
    check("the row's dest follows the file", row_field(data, "report.pdf", "dest"), landed)
    check("the move is logged", log_lines(lambda line: line.endswith("drag out: the file was moved")), 1)
    r.x("mousemove", "1200", "700")
    time.sleep(1.5)
    r.shot("drag-out-pcmanfm.png")
    time.sleep(0.5)
    r.x("windowactivate", "--sync", dialog, "key", "Escape")
    poll(lambda: not r.shown("Download complete"))

    # Escape while the drag runs.
    holiday = row_field(data, "holiday.mkv", "dest")
    watches = inotify_count()
    open_complete(3)
    press_and_move(700, 600)
    check("the drag holds one watch", inotify_count(), watches + 1)
    r.x("key", "Escape")
    time.sleep(0.5)
    r.x("mouseup", "1")
    poll(lambda: inotify_count() == watches)
    check("Escape leaves no watch", inotify_count(), watches)
    check("nor moves the file", os.path.isfile(holiday), True)
    check("nor the row", row_field(data, "holiday.mkv", "dest"), holiday)
    r.session.activate(dialog)
    time.sleep(1)
    r.x("key", "Escape")
    poll(lambda: not r.shown("Download complete"))

    # Onto a window that moves the file where nobody watches.
    started([GTK_PYTHON, DROP_TARGET, unwatched, "drop target"], "target.out")

    def target_said(word):
        return lambda: any(line.startswith(word) for line in output("target.out").splitlines())
    if not poll(target_said("ready")):
        print("FAIL: no drop target")
        print(output("target.out"))
        raise SystemExit(1)
    poll(lambda: r.shown("drop target"))
    target = r.shown("drop target")[0]
    open_complete(4)
    drop_with_shift(window_centre(target))
    poll(target_said("dropped"))
    check("the target took the file", os.path.isfile(os.path.join(unwatched, "album.mp3")), True)
    poll(lambda: row_field(data, "album.mp3", "moved_away") is True)
    check("the row is moved away", row_field(data, "album.mp3", "moved_away"), True)
    check("where, the log can't say",
          log_lines(lambda line: "drag out: the file was moved where the shell didn't say" in line), 1)
    r.session.activate(dialog)
    time.sleep(1)
    r.session.click(264, 167, window=dialog, settle=0)
    check("Open folder gives the notice", poll(lambda: r.shown("Open folder")), True)
    r.shot("drag-out-moved-elsewhere.png")
    r.stop()


main()
finish()
