"""The screen reader's bridge against a real AT-SPI registry: run inside
a private `dbus-run-session`, where at-spi2-core's bus launcher starts on
demand. With the session's org.a11y.Status saying no screen reader is on,
the demo window says its bridge is inactive; with ScreenReaderEnabled set
true, pyatspi walks the demo window: the list box with its rows and their
names and places, the check box checked and focused, the password field by
its caption and never its text; and `doAction` on OK is a click the
program reports. Leaves `access-demo.png`.

Usage: dbus-run-session -- access_window_test.py UI_ACCESS_WINDOW
(exit 77: no Xvfb, openbox, pyatspi or session bus)"""
import os
import queue
import subprocess
import sys
import threading
import time

import x_display
from checks import check, environment, fail, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel screen reader demo"
SECRET = "hunter2-do-not-read"

try:
    import pyatspi
except ImportError:
    print("no pyatspi: skipped")
    sys.exit(77)


class Demo:
    def __init__(self, display):
        self.process = subprocess.Popen([PROGRAM], env=environment(None, DISPLAY=display.name),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())

    def wait_line(self, wanted, seconds=60):
        """True once the program printed `wanted`; the lines before it are dropped."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                if self.lines.get(timeout=max(deadline - time.monotonic(), 0.01)) == wanted:
                    return True
            except queue.Empty:
                break
        return False

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()


def set_screen_reader(on):
    done = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                           "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status",
                           "ScreenReaderEnabled", "<true>" if on else "<false>"],
                          capture_output=True, text=True, timeout=60)
    return done.returncode == 0


def find_frame(seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Harvel":
                for frame in app:
                    if frame is not None and frame.name == TITLE and frame.childCount > 0:
                        return frame
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def texts_of(node):
    """Everything a reader could read out of a node."""
    out = [node.name or "", node.description or ""]
    try:
        text = node.queryText()
        out.append(text.getText(0, -1))
    except NotImplementedError:
        pass
    return out


def reader_walk(demo):
    frame = find_frame()
    if frame is None:
        fail("a reader finds the demo window", "no frame named so under the application Harvel")
        return
    nodes = list(walk(frame))
    print("walked:", [(n.getRoleName(), n.name) for n in nodes])
    by_role = {}
    for node in nodes:
        by_role.setdefault(node.getRole(), []).append(node)

    lists = by_role.get(pyatspi.ROLE_LIST_BOX, [])
    check("one list box", [n.name for n in lists], ["Downloads"])
    if lists:
        rows = [child for child in lists[0]]
        check("its rows and their names", [r.name for r in rows],
              ["ubuntu-24.04.iso", "holiday-photos.zip", "talk-recording.mp3"])
        check("the rows' places count from 1", ["posinset:%d" % (i + 1) in r.getAttributes() for i, r in enumerate(rows)],
              [True] * len(rows))
        check("the second row is selected",
              [r.getState().contains(pyatspi.STATE_SELECTED) for r in rows], [False, True, False])

    boxes = by_role.get(pyatspi.ROLE_CHECK_BOX, [])
    check("one check box", [b.name for b in boxes], ["Start downloads at once"])
    if boxes:
        check("it is checked", boxes[0].getState().contains(pyatspi.STATE_CHECKED), True)
    focused = [n.name for n in nodes if n.getState().contains(pyatspi.STATE_FOCUSED)]
    check("the focused item", focused, ["Start downloads at once"])

    passwords = by_role.get(pyatspi.ROLE_PASSWORD_TEXT, [])
    check("the password field by its caption", [p.name for p in passwords], ["Password"])
    read = [t for n in nodes for t in texts_of(n)]
    check("no text of the password field anywhere", any(SECRET in t for t in read), False)

    buttons = [n for n in by_role.get(pyatspi.ROLE_PUSH_BUTTON, []) if n.name == "OK"]
    check("one OK button", len(buttons), 1)
    if buttons:
        action = buttons[0].queryAction()
        check("OK's action", action.getName(0), "click")
        action.doAction(0)
        check("doAction on OK is a click", demo.wait_line("clicked OK", 30), True)


def main():
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("no session bus: skipped")
        sys.exit(77)
    with x_display.display_or_skip() as display:
        if not set_screen_reader(False):
            fail("the session's accessibility status", "org.a11y.Bus did not start")
            return
        demo = Demo(display)
        check("without a screen reader the bridge stays inactive", demo.wait_line("bridge inactive"), True)
        demo.end()

        check("the screen reader is switched on", set_screen_reader(True), True)
        demo = Demo(display)
        if demo.wait_line("bridge running"):
            reader_walk(demo)
            display.tool("import", "-window", "root", "access-demo.png")
        else:
            fail("with a screen reader the bridge runs", "it never said so")
        demo.end()


main()
finish()
