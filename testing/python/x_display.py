"""An X server of the test's own for the window tests: Xvfb on a display
number it picks itself (no TCP), with openbox on it, and the X tools run
against it. `start` gives None when Xvfb or openbox is missing;
`display_or_skip` holds one for a test's whole run, in a folder of its own,
and ends the test as skipped (exit 77) without them."""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time


class XDisplay:
    def __init__(self, folder, screen):
        self.log = open(os.path.join(folder, "xvfb.log"), "w")
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0", screen],
            pass_fds=(write,), stdout=self.log, stderr=self.log)
        os.close(write)
        with os.fdopen(read) as numbers:
            self.name = ":" + numbers.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if "window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")[1]:
                break
            time.sleep(0.05)

    def tool(self, *arguments):
        """A tool on this display: its exit code and standard output."""
        done = subprocess.run(list(arguments), env=self.env, capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout

    def close(self):
        for process in (self.window_manager, self.server):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.log.close()


def start(folder, screen="1600x1000x24"):
    if not shutil.which("Xvfb") or not shutil.which("openbox"):
        return None
    return XDisplay(folder, screen)


@contextlib.contextmanager
def display_or_skip(screen="1600x1000x24"):
    with tempfile.TemporaryDirectory() as folder:
        display = start(folder, screen)
        if display is None:
            print("no Xvfb or openbox: skipped")
            sys.exit(77)
        try:
            yield display
        finally:
            display.close()
