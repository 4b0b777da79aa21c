"""Runs a command on a display of its own: the window tests' Xvfb with
openbox (x_display, which starts another server when openbox cannot open
the number Xvfb told), DISPLAY set for the command, and both ended with
it. The command's exit code is this one's; 77 when Xvfb or openbox is
missing.

Usage: on_a_display.py COMMAND [ARGUMENT...]"""
import subprocess
import sys

import x_display


def main():
    with x_display.display_or_skip() as display:
        code = subprocess.call(sys.argv[1:], env=dict(display.env, X_TEST_OPENBOX_RUNS="1"))
    sys.exit(code)


if __name__ == "__main__":
    main()
