"""The tray icon of the real main window against a real StatusNotifierWatcher
(status-notifier-watcher) and a real panel (gtk-sni-tray-standalone) on a
private session bus, through the window session driver under openbox: the
panel shows our icon; a left click hides the main window and a second one
shows it; the show/hide shortcut hides a focused window and shows it again;
a watcher that restarts gets our item again within 2 s; a right click opens
our menu as a GTK menu, and its "Exit" ends harvel with exit 0 and the list
saved. Then without a watcher: closing with close_to_tray first says in
a notice that Harvel keeps running, then minimizes (WM_STATE Iconic) and
logs why, and the shortcut minimizes a focused
window. Leaves tray-icon.png and tray-menu.png in $SHOTS (default: the
current folder).

Usage: tray_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb, openbox or
another tool)"""
import os
import time

from checks import FAILURES, check, finish
from data_folder import set_settings
from main_window_rig import poll, rig
from window_session import TRAY_TOOLS, Tray


def main():
    with rig("xprop", "convert", *TRAY_TOOLS) as r:
        tray = Tray(r.display, r.work)
        try:
            run(r, tray)
        finally:
            tray.close()
    if not FAILURES:
        print("PASS")


def run(r, tray):
    data = os.path.join(r.work, "data")
    r.fixture(data)
    set_settings(data, speed_limit_on=True, show_hide_hotkey="Ctrl+Alt+H", close_to_tray=True)
    icon_x, icon_y = tray.icon()

    def x(*arguments):
        r.x(*arguments)

    def hidden():
        return not r.display.mapped(r.window)

    def panel_windows():
        """The panel's top-level windows: its menus are windows of its own."""
        return r.display.tool("xwininfo", "-root", "-tree")[1].count('"gtk-sni-tray-standalone"')

    def icon_drawn():
        """Whether the topmost panel shows a picture where our icon is: it
        draws the icon once it has asked for its pixmap over the bus."""
        picture = r.display.pixels(r.shot("tray-icon.png"), (5, tray.panel_y + 5, 30, 30))
        return max(pixel[2] for row in picture for pixel in row) > 127

    session = r.start(data, DBUS_SESSION_BUS_ADDRESS=tray.address)
    pid = session.process.pid
    check("the item is registered with the watcher", poll(lambda: tray.registered(pid)), True)
    check("the probe finds the icon", poll(lambda: "held by the shell true" in session.log()), True)
    check("the panel shows a picture where our icon is", poll(icon_drawn), True)

    # A left click on the icon: hidden; another: shown.
    x("mousemove", str(icon_x), str(icon_y), "click", "1")
    check("a click hides the window", poll(hidden), True)
    time.sleep(1)  # apart, so that the panel sees no double click
    x("mousemove", str(icon_x), str(icon_y), "click", "1")
    check("a second click shows it", poll(lambda: not hidden()), True)

    # The shortcut on the focused window: hidden into the tray; again: shown.
    session.activate()
    time.sleep(0.5)
    x("key", "ctrl+alt+h")
    check("the shortcut hides a focused window", poll(hidden), True)
    x("key", "ctrl+alt+h")
    check("the shortcut shows it again", poll(lambda: not hidden()), True)

    # The watcher restarts (the shell came back): our item again within 2 s.
    tray.stop_watcher()
    tray.start_watcher()
    check("a new watcher gets the item within 2 s", poll(lambda: tray.registered(pid), seconds=2), True)

    # A right click: our menu, as GTK shows it; "Exit" (its last entry) ends harvel.
    shown_panels = panel_windows()
    tray.start_panel()
    poll(lambda: panel_windows() > shown_panels)
    poll(icon_drawn)
    time.sleep(0.5)
    before = panel_windows()
    x("mousemove", str(icon_x), str(icon_y), "click", "3")
    check("a right click opens the menu", poll(lambda: panel_windows() > before), True)
    # Away from the icon (its tooltip would cover the menu), then down to
    # "Speed Limiter" and into its sub-menu for the picture.
    x("mousemove", "1500", "300")
    time.sleep(0.5)
    for _ in range(6):
        x("key", "Down")
        time.sleep(0.1)
    x("key", "Right")
    time.sleep(1)
    r.shot("tray-menu.png")
    # Closed, opened again, and up from the top to its last entry, "Exit".
    x("key", "Escape")
    time.sleep(0.3)
    x("key", "Escape")
    poll(lambda: panel_windows() <= before)
    x("mousemove", str(icon_x), str(icon_y), "click", "3")
    poll(lambda: panel_windows() > before)
    x("mousemove", "1500", "300")
    time.sleep(0.5)
    x("key", "Up")
    time.sleep(0.3)
    x("key", "Return")
    check("Exit ends harvel with exit 0", session.wait_end(30), 0)
    check("the tray's Exit was taken", r.log_count(data, "tray: Exit"), 1)
    check("the list is saved", len(session.list_file()["items"]) > 0, True)

    # No watcher on the bus: no tray, so nothing is hidden.
    tray.stop_watcher()
    session = r.start(data, DBUS_SESSION_BUS_ADDRESS=tray.address)
    check("the probe finds no watcher", poll(lambda: "tray icon: no taskbar (no StatusNotifierWatcher on the "
                                                     "session bus)" in session.log()), True)
    r.display.tool("wmctrl", "-ic", r.window)
    # The first time, a notice says Harvel keeps running; the window goes
    # down once it is closed.
    check("closing first says Harvel keeps running", poll(lambda: r.shown("Harvel keeps running")), True)
    r.shot("tray-close-notice.png")
    notice = r.shown("Harvel keeps running")
    if notice:
        r.display.tool("xdotool", "windowactivate", "--sync", notice[0], "key", "Return")
    poll(lambda: r.display.state(r.window) == "Iconic")
    check("closing minimizes the window", r.display.state(r.window), "Iconic")
    check("and says why", r.log_count(data, "close: no visible tray icon; minimizing to the taskbar"), 1)
    check("the window is still there", session.process.poll(), None)
    session.activate()
    poll(lambda: not hidden())
    time.sleep(0.5)
    x("key", "ctrl+alt+h")
    poll(lambda: r.display.state(r.window) == "Iconic")
    check("the shortcut minimizes a focused window", r.display.state(r.window), "Iconic")
    r.stop()


main()
finish()
