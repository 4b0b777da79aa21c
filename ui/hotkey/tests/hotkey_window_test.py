"""The hot-key capture in a real window on an Xvfb of the test's own with
openbox, under the German keyboard layout: xdotool's Ctrl+Alt+Z is Z
(key 25) as the layout writes it, though the key sits where a US keyboard
has Y, and Ctrl+Alt+Y is Y; Escape alone cancels.

Usage: hotkey_window_test.py HOTKEY_WINDOW (exit 77: no Xvfb or openbox)"""
import sys

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]


def main():
    with x_display.display_or_skip() as display:
        code, _ = display.tool("setxkbmap", "-layout", "de")
        check("the German layout is set", code, 0)
        window = ProgramWindow(display, PROGRAM, "Harvel hot key", (320, 120))
        if window.shown("hotkey drawn", "the hot-key window"):
            display.tool("xdotool", "windowactivate", "--sync", window.window())
            for keys, expected in (("ctrl+alt+z", "hotkey ctrl=1 alt=1 shift=0 super=0 key=25"),
                                   ("ctrl+alt+y", "hotkey ctrl=1 alt=1 shift=0 super=0 key=24"),
                                   ("Escape", "cancel")):
                display.tool("xdotool", "key", keys)
                check(f"{keys} under the German layout", window.next_line(30), expected)
        window.end()
    finish()


main()
