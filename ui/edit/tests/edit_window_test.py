"""The text fields' test dialog on an Xvfb of the test's own with openbox,
driven by xdotool and xclip: 'hello world' typed and Shift+Ctrl+Left,
Ctrl+C put "world" on the clipboard; 'a\\r\\nb\\tc\\n\\n' pasted with Ctrl+V
into the empty box reads "a b c", and the edit menu's Paste adds what
xclip copied at the caret; Ctrl+A, Ctrl+C in the password box
leaves the clipboard as it was; a right-click opens the edit menu at the
pointer; Persian typed in the right-to-left dialog arrives whole. Leaves
`edit-typed.png`, `edit-menu.png`, `edit-paste-menu.png`, `edit-menu-password.png`,
`edit-persian.png` and `edit-persian-menu.png` to look at.

Usage: edit_window_test.py UI_EDIT_WINDOW (exit 77: no Xvfb or openbox)"""
import subprocess
import sys
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel text fields"
WIDTH, HEIGHT = 620, 200
ADDRESS = (300, 30)
NAME = (300, 60)
PASSWORD = (300, 90)
# On the words themselves: "world" of "hello world", the bullets, and
# "دنیا" (the last word, drawn leftmost) in the right-to-left dialog.
WORLD = (155, 30)
BULLETS = (125, 90)
PERSIAN_WORLD = (465, 30)
# Paste in the edit menu opened at NAME.
PASTE_ROW = (350, 148)


def started(display, *options):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    if not window.shown("edit drawn", f"the dialog with {options}"):
        return window, False
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    return window, True


def line_saying(window, wanted, seconds=30):
    """Reads the program's lines until one is `wanted`; the last one read."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        line = window.next_line(max(deadline - time.monotonic(), 0.01))
        if line is None:
            break
        last = line
        if line == wanted:
            break
    return last


def clipboard(display):
    return display.tool("xclip", "-selection", "clipboard", "-o")[1]


def clipboard_until(display, wanted, seconds=20):
    deadline = time.monotonic() + seconds
    text = clipboard(display)
    while text != wanted and time.monotonic() < deadline:
        time.sleep(0.2)
        text = clipboard(display)
    return text


def click(display, window, at, button="1"):
    display.tool("xdotool", "mousemove", "--window", window.window(), *map(str, at), "click", button)


def dialog(display):
    window, ok = started(display)
    if not ok:
        return window
    click(display, window, ADDRESS)
    time.sleep(0.3)
    display.tool("xdotool", "type", "--delay", "40", "hello world")
    check("typing reaches the box", line_saying(window, "address: hello world"), "address: hello world")
    display.tool("xdotool", "key", "shift+ctrl+Left", "ctrl+c")
    check("Shift+Ctrl+Left, Ctrl+C copies the last word", clipboard_until(display, "world"), "world")
    time.sleep(0.5)
    display.tool("import", "-window", "root", "edit-typed.png")

    click(display, window, WORLD, "3")
    time.sleep(1)
    display.tool("import", "-window", "root", "edit-menu.png")
    display.tool("xdotool", "key", "Escape")

    subprocess.run(["xclip", "-selection", "clipboard"], input=b"a\r\nb\tc\n\n", env=display.env, timeout=30)
    click(display, window, NAME)
    time.sleep(0.3)
    display.tool("xdotool", "key", "ctrl+v")
    check("a multi-line paste reads as one line", line_saying(window, "name: a b c"), "name: a b c")

    # The edit menu's Paste offers what another program copied last.
    subprocess.run(["xclip", "-selection", "clipboard"], input="menu paste".encode(), env=display.env, timeout=30)
    click(display, window, NAME, "3")
    time.sleep(1)
    display.tool("import", "-window", "root", "edit-paste-menu.png")
    click(display, window, PASTE_ROW)
    check("the edit menu's Paste puts the copied text at the caret", line_saying(window, "name: a b cmenu paste"),
          "name: a b cmenu paste")

    before = clipboard(display)
    click(display, window, PASSWORD)
    time.sleep(0.3)
    display.tool("xdotool", "key", "ctrl+a", "ctrl+c")
    time.sleep(1)
    check("Ctrl+A, Ctrl+C in the password box leaves the clipboard", clipboard(display), before)
    click(display, window, BULLETS, "3")
    time.sleep(1)
    display.tool("import", "-window", "root", "edit-menu-password.png")
    display.tool("xdotool", "key", "Escape")
    return window


def persian(display):
    window, ok = started(display, "--persian")
    if not ok:
        return window
    click(display, window, ADDRESS)
    time.sleep(0.3)
    display.tool("xdotool", "type", "--delay", "60", "سلام دنیا")
    check("Persian typing reaches the box", line_saying(window, "address: سلام دنیا"), "address: سلام دنیا")
    time.sleep(0.5)
    display.tool("import", "-window", "root", "edit-persian.png")
    display.tool("xdotool", "key", "shift+ctrl+Right")
    time.sleep(0.3)
    click(display, window, PERSIAN_WORLD, "3")
    time.sleep(1)
    display.tool("import", "-window", "root", "edit-persian-menu.png")
    return window


def main():
    with x_display.display_or_skip() as display:
        dialog(display).end()
        persian(display).end()
    finish()


main()
