"""An X server of the test's own for the window tests: Xvfb on a display
number it picks itself (no TCP), with openbox on it, and the X tools run
against it: windows found by title, their places, keys and clicks, and
screenshots of the whole screen read back as pixels. `start` gives None
when Xvfb or openbox is missing; `display_or_skip` holds one for a test's
whole run, in a folder of its own, and ends the test as skipped (exit 77)
without them. A display that does not come up in time fails the test."""
import contextlib
import ctypes
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

from checks import end_process, within

PR_SET_PDEATHSIG = 1


def _ends_with_the_test():
    """Run in the child before it starts: the kernel sends it SIGTERM when
    the test's process ends, even by SIGKILL (ctest's timeout), so no
    server or window manager outlives its test."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, 15)


class XDisplay:
    def __init__(self, folder, screen, ready_seconds=30):
        self.log_path = os.path.join(folder, "xvfb.log")
        self.log = open(self.log_path, "w")
        self.name, self.window_manager = "", None
        deadline = time.monotonic() + within(ready_seconds)
        up = self.start_server(screen, deadline) and self.ready(deadline - time.monotonic())
        for _ in range(2):
            # openbox ends at once on a number Xvfb told but that it cannot
            # open (a server of another mount or network namespace holds its
            # socket there): that is no display, so another server is started
            # and the log says so.
            if up or not self.window_manager or self.window_manager.poll() is None:
                break
            self.log.write(f"== openbox could not open {self.name}; another server is started\n")
            self.log.flush()
            end_process(self.server)
            up = self.start_server(screen, deadline) and self.ready(deadline - time.monotonic())
        if not up:
            # A display that does not come up fails the test, whatever the
            # load: a window test that passes without its window proves nothing.
            self.close()
            with open(self.log_path, errors="replace") as told:
                output = told.read()[-2000:]
            print(f"FAIL the display comes up: Xvfb and openbox did not answer within "
                  f"{within(ready_seconds):.0f} s; their output:\n{output}")
            sys.exit(1)

    def start_server(self, screen, deadline):
        """Xvfb started and its display number read, then openbox on it;
        False when Xvfb tells no number before the deadline."""
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", screen],
            pass_fds=(write,), stdout=self.log, stderr=self.log, preexec_fn=_ends_with_the_test)
        os.close(write)
        with os.fdopen(read) as numbers:
            told, _, _ = select.select([numbers], [], [], max(0.0, deadline - time.monotonic()))
            number = numbers.readline().strip() if told else ""
        if not number:
            return False
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=self.log, stderr=self.log,
                                               preexec_fn=_ends_with_the_test)
        return True

    def ready(self, seconds):
        """Whether openbox runs on the display within `seconds`: its check
        window comes before the list of calls it answers, which xdotool's
        active-window calls read first. False at once when openbox ends."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.window_manager.poll() is None:
            try:
                if ("window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", timeout=10)[1]
                        and "_NET_ACTIVE_WINDOW" in self.tool("xprop", "-root", "_NET_SUPPORTED", timeout=10)[1]):
                    return True
            except subprocess.TimeoutExpired:
                pass
            time.sleep(0.05)
        return False

    def tool(self, *arguments, timeout=60):
        """A tool on this display: its exit code and standard output."""
        done = subprocess.run(list(arguments), env=self.env, capture_output=True, text=True, timeout=timeout)
        return done.returncode, done.stdout

    def windows(self, title, whole=True):
        """The ids of every shown window titled `title` (a regular
        expression when not `whole`)."""
        pattern = f"^{re.escape(title)}$" if whole else title
        for _ in range(5):
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=self.env,
                                  capture_output=True, text=True, timeout=60)
            # A window that goes while the search reads it (a menu just
            # closed, say) ends the search with an X error: read again.
            if "X Error" not in done.stderr:
                break
        return done.stdout.split() if done.returncode == 0 else []

    def window(self, title, whole=True):
        """The first shown window titled `title` (a regular expression when
        not `whole`), or None."""
        found = self.windows(title, whole)
        return found[0] if found else None

    def named_windows(self):
        """Every window of a name in the tree now, as (id, name) pairs."""
        tree = self.tool("xwininfo", "-root", "-tree")[1]
        return re.findall(r'^ *(0x[0-9a-f]+) "([^"]*)"', tree, re.MULTILINE)

    def geometry(self, window):
        """A window's client place and size on the screen (x, y, width,
        height); `window` is an id or an exact title."""
        how = ["-id", window] if window.isdigit() or window.startswith("0x") else ["-name", window]
        _, info = self.tool("xwininfo", *how)
        found = [re.search(rf"{key}:\s+(-?\d+)", info)
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        return tuple(int(f.group(1)) for f in found) if all(found) else None

    def title(self, window):
        """A window's title now ("" when it has none)."""
        _, out = self.tool("xprop", "-id", window, "WM_NAME")
        found = re.search(r'"(.*)"', out)
        return found.group(1) if found else ""

    def state(self, window):
        """The window's WM_STATE: "Iconic" (minimized), "Normal", or what xprop said."""
        _, out = self.tool("xprop", "-id", window, "WM_STATE")
        return "Iconic" if "Iconic" in out else "Normal" if "Normal" in out else out.strip()

    def active(self):
        """The active window's id as a number, or None."""
        code, shown = self.tool("xdotool", "getactivewindow")
        return int(shown) if code == 0 and shown.strip().isdigit() else None

    def mapped(self, window):
        """Whether the window is mapped (shown) now."""
        _, info = self.tool("xwininfo", "-id", window)
        return "IsViewable" in info

    def keys(self, window, *pressed, delay=None):
        """Keys pressed in `window` (made active first); `delay` in ms between them."""
        self.tool("xdotool", "windowactivate", "--sync", window)
        if delay is None:
            for key in pressed:
                self.tool("xdotool", "key", key)
        elif pressed:
            self.tool("xdotool", "key", "--delay", str(delay), *pressed)

    def type(self, window, text):
        self.tool("xdotool", "windowactivate", "--sync", window)
        self.tool("xdotool", "type", "--delay", "20", text)

    def click(self, window, x, y, button=1, times=1):
        """A click at a point of the window's client area (`times` clicks
        80 ms apart: 2 is a double click)."""
        repeat = ["--repeat", str(times), "--delay", "80"] if times > 1 else []
        self.tool("xdotool", "mousemove", "--window", window, str(x), str(y), "click", *repeat, str(button))

    def shot(self, path):
        """The whole screen saved as `path`."""
        self.tool("import", "-window", "root", path)
        return path

    def pixels(self, path, box):
        """The screenshot's pixels in `box` (x, y, width, height on the
        screen) as rows of (r, g, b)."""
        x, y, width, height = box
        raw = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "rgb:-"],
                             capture_output=True, timeout=60).stdout
        return [[tuple(raw[(r * width + c) * 3:(r * width + c) * 3 + 3]) for c in range(width)]
                for r in range(height)]

    def probe(self, window, box, path):
        """The pixels in `box` (x, y, width, height) of the window's client
        area as rows of (r, g, b), from a screenshot of the whole screen
        saved as `path`."""
        left, top, _, _ = self.geometry(window)
        x, y, width, height = box
        return self.pixels(self.shot(path), (left + x, top + y, width, height))

    def close(self):
        for process in (self.window_manager, self.server):
            end_process(process)
        if not self.log.closed:
            self.log.close()


def start(folder, screen="1600x1000x24", ready_seconds=30):
    """The display, None when Xvfb or openbox is missing; one that does not
    come up within `ready_seconds` (scaled by PATIENCE) fails the test."""
    if not shutil.which("Xvfb") or not shutil.which("openbox"):
        return None
    return XDisplay(folder, screen, ready_seconds)


def skip_without(*tools):
    """Ends the test as skipped (exit 77) when one of the `tools` is not on
    the PATH: the X tools a test runs beside Xvfb and openbox, say."""
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print(f"no {', '.join(missing)}: skipped")
        sys.exit(77)


@contextlib.contextmanager
def display_or_skip(screen="1600x1000x24", ready_seconds=30):
    with tempfile.TemporaryDirectory() as folder:
        display = start(folder, screen, ready_seconds)
        if display is None:
            print("no Xvfb or openbox: skipped")
            sys.exit(77)
        try:
            yield display
        finally:
            display.close()
