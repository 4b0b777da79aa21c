"""The real `harvel` with its window, as a user meets it, on an `x_display`
of the test's own: started on a quiet data folder, its main window found by
title, placed and sized, keys, clicks and drags sent to it or to another of
its windows named by title, waits for a title or for a pixel probe,
screenshots kept in the test's working folder, the automation channel
asked, a second start beside it, and the end through `harvel /exit` or a
signal. The window tests of the real program drive it through this."""
import json
import os
import signal
import subprocess
import sys
import time

from checks import end_process, environment, fail, holds_within, wait_for, within
from data_folder import harvel_command
from harvel_instance import Instance

MAIN_TITLE = r"^Harvel [0-9]"  # the main window's title, the version after the name
# The programs a Tray runs.
TRAY_TOOLS = ("dbus-daemon", "dbus-send", "status-notifier-watcher", "gtk-sni-tray-standalone", "wmctrl")
SESSION_BUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dbus", "session.conf")


class Tray:
    """A private session bus (no service activation) with a real
    StatusNotifierWatcher and a real panel (40 points tall at the screen's
    bottom) on `display`; a program started with `bus` in its environment
    shows its icon in the panel's first place. The watcher can be ended and
    started again, and more panels started; `close` ends them all."""

    def __init__(self, display, folder):
        self.display = display
        self.log = open(os.path.join(folder, "tray.log"), "w")
        self.bus_process = subprocess.Popen(["dbus-daemon", "--nofork", "--print-address=1",
                                             f"--config-file={SESSION_BUS}"], stdout=subprocess.PIPE,
                                            stderr=self.log, text=True)
        self.address = self.bus_process.stdout.readline().strip()
        self.env = dict(display.env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.watcher = None
        self.panels = []
        self.start_watcher()
        self.start_panel()
        self.panel_y = None

        def panel_shown():
            _, tree = display.tool("xwininfo", "-root", "-tree")
            for line in tree.splitlines():
                if '"gtk-sni-tray-standalone"' in line and " 1600x40+" in line:
                    self.panel_y = int(line.split()[-1].split("+")[2])
                    return True
            return False
        wait_for("the panel is shown", panel_shown, seconds=30)

    def bus(self, *arguments):
        """dbus-send on the tray's bus with these arguments; its output."""
        return subprocess.run(["dbus-send", "--session", "--print-reply", *arguments], env=self.env,
                              capture_output=True, text=True, timeout=30).stdout

    def start_watcher(self):
        """A watcher on the bus, waited for until it owns its name."""
        self.watcher = subprocess.Popen(["status-notifier-watcher"], env=self.env, stdout=self.log,
                                        stderr=self.log)
        wait_for("the watcher owns its name", lambda: "true" in self.bus(
            "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
            "string:org.kde.StatusNotifierWatcher"))

    def stop_watcher(self):
        end_process(self.watcher)
        self.watcher = None

    def start_panel(self):
        """Another panel along the bottom (one that lost its watcher does
        not take the next one's items)."""
        self.panels.append(subprocess.Popen(["gtk-sni-tray-standalone", "--bottom", "--size", "40"],
                                            env=self.env, stdout=self.log, stderr=self.log))

    def registered(self, pid):
        """Whether the watcher lists an item of the process `pid`."""
        return f"StatusNotifierItem-{pid}-" in self.bus(
            "--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
            "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
            "string:RegisteredStatusNotifierItems")

    def icon(self):
        """The screen point of the first icon in the panel."""
        return 20, (self.panel_y or 0) + 20

    def close(self):
        for process in (*self.panels, self.watcher, self.bus_process):
            end_process(process)
        self.log.close()


class Session:
    """One run of `harvel --data DATA` on `display`, with the `extra`
    environment; `started()` tells whether its main window came."""

    def __init__(self, display, harvel, data, *options, shots=".", place=None, **extra):
        self.display, self.harvel, self.data, self.shots = display, harvel, data, shots
        self.extra = extra
        # Its standard output and error beside the data folder, DATA.out and DATA.err.
        self.output = open(data.rstrip("/") + ".out", "a")
        self.error_path = data.rstrip("/") + ".err"
        self.error_output = open(self.error_path, "w")
        self.process = subprocess.Popen(harvel_command(harvel, data, *options),
                                        env=self.environment(), stdout=self.output, stderr=self.error_output)
        self.main = None
        if self.waited("the main window is shown", lambda: self.display.window(MAIN_TITLE, whole=False), seconds=60):
            self.main = self.display.window(MAIN_TITLE, whole=False)
            if place is not None:
                self.place(*place)
            self.activate()
            time.sleep(1)

    def environment(self):
        return environment(self.data, DISPLAY=self.display.name, **self.extra)

    def started(self):
        return self.main is not None

    def place(self, x, y, width, height):
        """The main window moved and sized (its client area), waited for."""
        self.display.tool("xdotool", "windowsize", self.main, str(width), str(height),
                          "windowmove", self.main, str(x), str(y))
        wait_for("the main window takes its size",
                 lambda: self.display.geometry(self.main)[2:] == (width, height), seconds=30)

    def window(self, window=None):
        """A window's id: the main window's, `window` itself when it is an
        id, else that of the shown window titled `window` now."""
        if window is None:
            return self.main
        return window if window.isdigit() or window.startswith("0x") else self.display.window(window)

    # Keys, clicks and waits. `window` is an id or an exact title.
    def activate(self, window=None):
        """The window made active (the main one unless `window`), waited for."""
        self.display.tool("xdotool", "windowactivate", "--sync", self.window(window))

    def keys(self, *pressed, window=None, delay=None):
        self.display.keys(self.window(window), *pressed, delay=delay)

    def type(self, text, window=None):
        self.display.type(self.window(window), text)

    def press(self, *pressed, text=None, settle=0.5):
        """Keys, then text, to whichever window has the focus (one the
        program brought up itself, say), none made active first."""
        for key in pressed:
            self.display.tool("xdotool", "key", key)
        if text is not None:
            self.display.tool("xdotool", "type", "--delay", "20", text)
        time.sleep(within(settle))

    def click(self, x, y, button=1, window=None, settle=0.5, times=1):
        self.display.click(self.window(window), x, y, button, times)
        time.sleep(within(settle))

    def resume_row(self, y, mirrored=False):
        """The list's row at window-relative height `y` resumed from its
        context menu ("Resume Download")."""
        self.click(600, y)
        self.click(600, y, button=3)
        self.menu_pick(0, 5, 3, mirrored=mirrored)

    def point(self, x, y, window=None):
        """The pointer moved to a point of the window's client area, no click."""
        self.display.tool("xdotool", "mousemove", "--window", self.window(window), str(x), str(y))

    def drag(self, start, end, window=None, steps=5, pace=0.2, hold=0):
        """The first button pressed at `start`, the pointer moved to `end`
        in `steps` even steps `pace` seconds apart, and released there; the
        pointer rests `hold` seconds before the press and the release."""
        window = self.window(window)
        self.point(*start, window=window)
        time.sleep(hold)
        self.display.tool("xdotool", "mousedown", "1")
        for step in range(1, steps + 1):
            time.sleep(pace)
            self.point(*(start[i] + (end[i] - start[i]) * step // steps for i in (0, 1)), window=window)
        time.sleep(hold)
        self.display.tool("xdotool", "mouseup", "1")

    def wait_window(self, title, whole=True, seconds=30):
        """The window titled `title` once it shows, or None (a failure,
        with the screen and the program's last words kept)."""
        if self.waited(f'"{title}" is shown', lambda: self.display.window(title, whole), seconds):
            return self.display.window(title, whole)
        return None

    def wait_gone(self, title, whole=True, seconds=30):
        return self.waited(f'"{title}" is gone', lambda: self.display.window(title, whole) is None, seconds)

    def waited(self, what, test, seconds=60):
        """`wait_for`, and on a failure the screen as failed-N.png in the
        shots folder, the windows shown and the end of the program's
        standard error and log printed, so the failure can be read."""
        if wait_for(what, test, seconds):
            return True
        self.failures = getattr(self, "failures", 0) + 1
        shot = self.shot(f"failed-{os.path.basename(self.data.rstrip('/'))}-{self.failures}.png")
        try:
            _, shown = self.display.tool("wmctrl", "-l")
        except OSError as error:
            shown = f"(wmctrl: {error})"
        print(f"  the screen: {shot}\n  the windows shown:\n{shown.rstrip()}")
        print(f"  its standard error ends:\n{self.errors()[-3000:].rstrip()}")
        print(f"  its log ends:\n{self.log()[-3000:].rstrip()}")
        return False

    def open_file_info(self, url):
        """Add URL as a user opens it: Ctrl+N, the address typed, Enter;
        the "Download File Info" window's id, or None (a failure told)
        when a window never shows."""
        self.keys("ctrl+n")
        dialog = self.wait_window("Enter new address to download")
        if dialog is None:
            return None
        time.sleep(0.5)
        self.type(url, window=dialog)
        self.keys("Return", window=dialog)
        return self.wait_window("Download File Info")

    def add_address(self, url):
        """A web download added as a user adds one: `open_file_info`, then
        Enter on "Download File Info". False (a failure told) when a window
        never shows or never goes."""
        info = self.open_file_info(url)
        if info is None:
            return False
        time.sleep(1)
        self.keys("Return", window=info)
        return self.wait_gone("Download File Info")

    def probe(self, box, window=None):
        """A screenshot's pixels in `box` (x, y, width, height) of the
        window's client area, as rows of (r, g, b)."""
        # Beside the data folder: tests sharing a working folder run side by side.
        return self.display.probe(self.window(window), box, self.data.rstrip("/") + ".probe.png")

    def darkest(self, box, window=None):
        """The darkest grey level (0-255, the mean of r, g and b) in `box`."""
        return min(sum(pixel) // 3 for row in self.probe(box, window) for pixel in row)

    def shot(self, name):
        """The whole screen kept as `name` in the shots folder."""
        return self.display.shot(os.path.join(self.shots, name))

    # Menus: each level is a window of its own, titled "harvel menu N".
    def menu_levels(self, mirrored=False):
        """The shown menu levels' places (x, y, width, height), the first
        menu first (submenus open to its right, to its left when mirrored)."""
        places = [self.display.geometry(window) for window in self.display.windows(r"^harvel menu [0-9]+$", whole=False)]
        return sorted((place for place in places if place), key=lambda place: place[0], reverse=mirrored)

    def menu_point(self, level, rows, separators, mirrored=False):
        """The screen point of an entry with `rows` entries and `separators`
        lines above it on a menu level, once that level shows; or None."""
        if not wait_for(f"menu level {level} is shown", lambda: len(self.menu_levels(mirrored)) > level, seconds=30):
            return None
        x, y, width, _ = self.menu_levels(mirrored)[level]
        return x + width // 3, y + 3 + 22 * rows + 9 * separators + 11

    def menu_pick(self, level, rows, separators, mirrored=False, click=True):
        """The pointer on that entry (a click on it unless `click` is false)."""
        point = self.menu_point(level, rows, separators, mirrored)
        if point is None:
            return False
        self.display.tool("xdotool", "mousemove", *map(str, point))
        time.sleep(0.4)
        # A nudge, so that the menu sees the pointer move onto the entry.
        self.display.tool("xdotool", "mousemove_relative", "2", "0")
        time.sleep(0.4)
        if click:
            self.display.tool("xdotool", "click", "1")
            time.sleep(0.5)
        return True

    # What the program keeps and says.
    def list_file(self):
        with open(os.path.join(self.data, "downloads.json")) as file:
            return json.load(file)

    def log(self):
        path = os.path.join(self.data, "logs", "qrv.log")
        return open(path, errors="replace").read() if os.path.exists(path) else ""

    def channel(self):
        """The running program's automation channel (its endpoint file), or None."""
        endpoint = os.path.join(self.data, "ipc.json")

        def own():
            with open(endpoint) as file:
                return json.load(file)["pid"] == self.process.pid
        if not wait_for("the program's endpoint file", own, seconds=60):
            return None
        client = Instance.__new__(Instance)
        with open(endpoint) as file:
            client.endpoint = json.load(file)
        return client

    def rows(self):
        """The rows as the automation channel lists them."""
        client = self.channel()
        return json.loads(client.ask(query="list"))["downloads"] if client else []

    def second_start(self, *arguments):
        """`harvel --data DATA ARGUMENTS` started beside the running one,
        in its environment; the finished run (its code and output)."""
        return subprocess.run([self.harvel, "--data", self.data, *arguments], env=self.environment(),
                              capture_output=True, text=True, timeout=60)

    # The end.
    def exit(self, seconds=60):
        """`harvel /exit` from a second start, then the program's exit code."""
        subprocess.run([self.harvel, "/exit"], env=self.environment(), capture_output=True, timeout=60)
        return self.wait_end(seconds)

    def wait_end(self, seconds=60):
        if not holds_within(lambda: self.process.poll() is not None, seconds):
            fail("the program ends", f"still running after {seconds} s")
            self.process.kill()
        code = self.process.wait()
        self.close_output()
        if code < 0:
            # A run that a signal ended: its last words, for the test's log.
            tail = self.errors()[-4000:]
            print(f"the run ended by signal {-code}; its standard error ends with:\n{tail}", file=sys.stderr)
        return code

    def kill(self, sent=signal.SIGTERM):
        """Ends the run by a signal (a run a failed check left behind, say);
        its exit code."""
        if self.process.poll() is None:
            self.process.send_signal(sent)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.close_output()
        return self.process.returncode

    def close_output(self):
        for file in (self.output, self.error_output):
            if not file.closed:
                file.close()

    def errors(self):
        """What the run wrote to its standard error so far."""
        with open(self.error_path, errors="replace") as file:
            return file.read()
