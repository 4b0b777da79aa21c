"""The drop target of the real harvel through the window session driver
under openbox, over the main window's fixture data folder at 1280 x 800:
  Tasks > "Show drop target" shows "Harvel drop target" above other
  windows without a taskbar entry (_NET_WM_STATE), 56 x 56, 90 points in
  from the main window's top-right corner;
  dragged, it moves, and its new place is in downloads.json once the
  settings are next saved;
  a link dragged onto it by xdotool from a real GTK 3 source
  (testing/drag/gtk_drag_source.py, text/uri-list and text/plain) shows
  the hover look while over it, then the normal look, and becomes a new
  row of downloads.json that downloads from a loopback server;
  a right-click maps "harvel menu 0" with its four entries, and "Hide drop
  target" unmaps it;
  a run with QRV_OFFSCREEN=1 and QRV_TEST_DROP set logs "test drop: LINK
  (effect 1)" once, and the link becomes a row.
The drags of real sources onto drop_demo's windows run as
ui_droptarget.drags. Leaves drop-target-*.png in $SHOTS (default: the
current folder).

Usage: drop_target_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb,
openbox or another tool)"""
import itertools
import json
import os
import subprocess
import time

from checks import FAILURES, check, end_process, fail, finish
from data_folder import set_settings
from main_window_rig import poll, rig
from proxies import HttpServe
from window_session import Session

TARGET = "Harvel drop target"
TIP = "Harvel drop target tip"
SOURCE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing", "drag",
                             "gtk_drag_source.py")
GTK_PYTHON = "/usr/bin/python3"  # the distribution's, with its GTK 3 bindings


def has_gtk():
    probe = "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"
    return os.path.exists(GTK_PYTHON) and subprocess.run([GTK_PYTHON, "-c", probe],
                                                         capture_output=True).returncode == 0


def row_statuses(data, link):
    """The statuses of the rows downloading `link`."""
    with open(os.path.join(data, "downloads.json")) as file:
        return [row.get("status", "") for row in json.load(file)["items"] if row.get("url") == link]


def main():
    with rig("xprop", "convert") as r:
        # The dropped links' own server, its output in a folder of its own.
        served = os.path.join(r.work, "drops-server")
        os.makedirs(served)
        drops = HttpServe(r.serve, served, "/dropped.bin=1048576", "/test-drop.bin=1048576")
        try:
            if drops.port is None:
                print("FAIL: no server for the drops")
                raise SystemExit(1)
            run(r, drops.port)
        finally:
            drops.stop()
    if not FAILURES:
        print("PASS")


def run(r, drops_port):
    def x(*arguments):
        r.x(*map(str, arguments))

    def pixel(shot, at):
        return r.display.pixels(shot, (*at, 1, 1))[0][0]

    data = os.path.join(r.work, "data")
    r.fixture(data)
    # The dropped links' files stay in the test's folder.
    folder = os.path.join(r.work, "drops")
    os.makedirs(folder)
    set_settings(data, category_dirs=[["General", folder]])
    r.start(data)

    # Tasks > "Show drop target" by its access key.
    x("keydown", "alt")
    time.sleep(0.3)
    x("key", "t")
    time.sleep(0.3)
    x("keyup", "alt")
    time.sleep(0.5)
    x("key", "d")
    if not poll(lambda: r.display.window(TARGET)):
        print("FAIL: no drop target")
        raise SystemExit(1)
    target = r.display.window(TARGET)
    states = r.display.tool("xprop", "-id", target, "_NET_WM_STATE")[1]
    check("the drop target stays above", "_NET_WM_STATE_ABOVE" in states, True)
    check("the drop target has no taskbar entry", "_NET_WM_STATE_SKIP_TASKBAR" in states, True)
    mx, my, mw, _ = r.display.geometry(r.window)
    tx, ty, tw, th = r.display.geometry(target)
    check("the drop target is 56 x 56", (tw, th), (56, 56))
    check("the drop target shows 90 in from the main window's top-right corner", (tx, ty), (mx + mw - 90, my + 90))
    r.shot("drop-target-shown.png")

    # Its tip, wider than the square, in a window of its own under it.
    x("mousemove", tx + 28, ty + 28)
    time.sleep(0.2)
    x("mousemove", tx + 30, ty + 30)
    tip = poll(lambda: r.display.window(TIP)) and r.display.window(TIP)
    check("a rest over the drop target shows its tip's window", bool(tip), True)
    if tip:
        px, py, pw, ph = r.display.geometry(tip)
        check("the tip is whole: wider than the square and under it, its start edge with the square's",
              (pw > tw, py >= ty + th, px), (True, True, tx))
        r.shot("drop-target-tip.png")
        x("mousemove", tx - 200, ty + 200)
        check("the tip goes with the pointer", poll(lambda: r.display.window(TIP) is None), True)

    # Dragged by the pointer (screen points: the window moves under it).
    x("mousemove", tx + 28, ty + 28)
    time.sleep(0.3)
    x("mousedown", 1)
    for step in range(1, 11):
        x("mousemove", tx + 28 - 12 * step, ty + 28 + 10 * step)
        time.sleep(0.05)
    # Held, the pointer stirring, until the window manager moves the window:
    # one that reads the program's request after the release waits for a
    # release that already came, and holds the pointer until the next click.
    end_x, end_y = tx + 28 - 120, ty + 28 + 100
    stirs = itertools.cycle((1, 0))

    def taken_over():
        x("mousemove", end_x + next(stirs), end_y)
        time.sleep(0.05)
        return r.display.geometry(target)[0] != tx
    poll(taken_over)
    x("mousemove", end_x, end_y)
    time.sleep(0.3)
    x("mouseup", 1)

    def moved_and_still():
        """Moved, and where it stood a moment ago (the window manager may
        still be moving it on a busy machine)."""
        place = r.display.geometry(target)
        time.sleep(0.3)
        return place[0] != tx and place == r.display.geometry(target)
    poll(moved_and_still)
    nx, ny, _, _ = r.display.geometry(target)
    # The window manager takes over once the drag is seen: left and down, by less than the pointer.
    check("the drag moved the drop target left and down", nx < tx - 60 and ny > ty + 50, True)
    poll(lambda: r.setting(data, "drop_target_pos") == [nx, ny])
    check("its new place is saved", r.setting(data, "drop_target_pos"), [nx, ny])

    if has_gtk():
        drag_a_link(r, data, folder, f"http://127.0.0.1:{drops_port}/dropped.bin", (nx, ny), x, pixel)
    else:
        print("skipped: the drag from a GTK 3 program (no python3-gi with GTK 3)")

    # Its own menu, then "Hide drop target".
    time.sleep(1)
    x("mousemove", nx + 10, ny + 12)
    time.sleep(0.5)
    x("click", 3)
    menu = poll(lambda: r.display.window("harvel menu 0")) and r.display.window("harvel menu 0")
    place = menu and r.display.geometry(menu)
    if place:
        lx, ly, lw, lh = place
        check("the drop target's menu has its four entries", lh, 6 + 22 * 3 + 9)
        r.shot("drop-target-menu.png")
        # "Hide drop target": two entries and the line above it.
        x("mousemove", lx + lw // 3, ly + 3 + 22 * 2 + 9 + 11)
        time.sleep(0.4)
        x("click", 1)
    else:
        fail("no drop target menu", "not within 30 s")
    poll(lambda: not r.display.window(TARGET))
    check("Hide drop target unmaps it", r.display.window(TARGET), None)
    poll(lambda: r.setting(data, "drop_target") is False)
    check("the setting is off", r.setting(data, "drop_target"), False)
    r.stop()

    # The off-screen run's test drop: logged once with its effect, and a row.
    test_link = f"http://127.0.0.1:{drops_port}/test-drop.bin"
    set_settings(data, drop_target=True)
    r.session = Session(r.display, r.harvel, data, shots=r.shots, QRV_OFFSCREEN="1", QRV_TEST_DROP=test_link)
    logged = f"test drop: {test_link} (effect 1)"
    if not poll(lambda: logged in r.session.log()):
        print(r.session.errors())
    poll(lambda: row_statuses(data, test_link))
    check("the test drop's link is a new row", len(row_statuses(data, test_link)), 1)
    time.sleep(1)
    check("the test drop is logged once with its effect", r.log_count(data, logged), 1)
    check("no warning of a foreign drop target", r.log_count(data, "holds no drop target of ours"), 0)
    r.stop()


def drag_a_link(r, data, folder, link, at, x, pixel):
    """A link dragged from a real GTK 3 program onto the drop target at
    `at`: the hover look while over it, then a new row and the normal look."""
    nx, ny = at
    sx, sy = 1380, 100
    offer = [{"type": "text/uri-list", "text": link + "\r\n"}, {"type": "text/plain", "text": link}]
    out = os.path.join(r.work, "source.out")
    with open(out, "w") as log:
        source = subprocess.Popen([GTK_PYTHON, SOURCE_SCRIPT, str(sx), str(sy), json.dumps(offer)],
                                  env=r.display.env, stdout=log, stderr=subprocess.STDOUT)

    def said():
        with open(out) as file:
            return file.read()
    try:
        if not poll(lambda: "source ready" in said()):
            print("FAIL: no drag source")
            print(said())
            raise SystemExit(1)
        poll(lambda: r.display.window("drag source"))
        time.sleep(0.5)
        before = r.shot("drop-target-before-drag.png")
        fill_at, edge_at = (nx + 4, ny + 4), (nx, ny + 28)
        normal_fill, normal_edge = pixel(before, fill_at), pixel(before, edge_at)
        x("mousemove", sx + 100, sy + 50)
        time.sleep(0.3)
        x("mousedown", 1)
        for step in range(1, 21):
            x("mousemove", sx + 100 + (nx + 28 - sx - 100) * step // 20, sy + 50 + (ny + 28 - sy - 50) * step // 20)
            time.sleep(0.04)
        for wiggle in (2, -2, 0):
            x("mousemove", nx + 28 + wiggle, ny + 28)
            time.sleep(0.1)
        poll(lambda: pixel(r.shot("drop-target-drag-over.png"), fill_at) != normal_fill)
        over = os.path.join(r.shots, "drop-target-drag-over.png")
        check("the hover look's fill while a drag is over it", pixel(over, fill_at) != normal_fill, True)
        check("the hover look's edge while a drag is over it", pixel(over, edge_at) != normal_edge, True)
        x("mouseup", 1)
        poll(lambda: "drag end 2" in said())
        check("the source saw the drop taken as a copy", said().count("drag end 2"), 1)
        poll(lambda: row_statuses(data, link))
        check("the dropped link is a new row", len(row_statuses(data, link)), 1)
        poll(lambda: row_statuses(data, link) == ["Complete"])
        check("the new row downloads", row_statuses(data, link), ["Complete"])
        dropped = os.path.join(folder, "dropped.bin")
        check("its file is in the General folder", os.path.getsize(dropped) if os.path.exists(dropped) else None,
              1048576)
        poll(lambda: pixel(r.shot("drop-target-dropped.png"), fill_at) == normal_fill)
        check("the normal look after the drop",
              pixel(os.path.join(r.shots, "drop-target-dropped.png"), edge_at), normal_edge)
    finally:
        end_process(source)


main()
finish()
