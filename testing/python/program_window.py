"""A test program's window on an X display of the test's own
(`x_display`): the program started with its options, the lines it prints
read as they come, its window found by title, the pointer moved over it,
and its client area read back from a screenshot of the whole screen."""
import queue
import subprocess
import threading

from checks import environment, fail, wait_for, within


class ProgramWindow:
    def __init__(self, display, program, title, size, *options):
        self.display = display
        self.title = title
        self.width, self.height = size
        self.process = subprocess.Popen([program, *options], env=environment(None, DISPLAY=display.name),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())

    def next_line(self, seconds=30):
        try:
            return self.lines.get(timeout=within(seconds))
        except queue.Empty:
            return None

    def shown(self, drawn_line, what):
        """True once the program said `drawn_line` and its window is shown."""
        if self.next_line(60) != drawn_line:
            fail(f"{what} is drawn", "it never said so")
            return False
        wait_for("the window is shown", lambda: self.window() is not None, seconds=30)
        return True

    def window(self):
        return self.display.window(self.title, whole=False)

    def client_origin(self):
        return self.display.geometry(self.title)[:2]

    def move(self, x, y):
        self.display.tool("xdotool", "mousemove", "--window", self.window(), str(x), str(y))

    def shot(self, name):
        """The client area as rows of (r, g, b), the whole screen saved as `name`."""
        x, y = self.client_origin()
        return self.display.pixels(self.display.shot(name), (x, y, self.width, self.height))

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
