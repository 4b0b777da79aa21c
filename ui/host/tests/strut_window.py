#!/usr/bin/env python3
"""A dock along the bottom of the screen that keeps 40 pixels for itself
(_NET_WM_STRUT_PARTIAL), so the window manager's work area is smaller
than the screen. Runs until it is stopped."""

import os
import sys
import time

from Xlib import X, Xatom, Xutil

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing", "python"))
import x_client  # noqa: E402

STRUT = 40

d = x_client.display()
screen = d.screen()
width, height = screen.width_in_pixels, screen.height_in_pixels
window = screen.root.create_window(0, height - STRUT, width, STRUT, 0, screen.root_depth,
                                   X.InputOutput, X.CopyFromParent, background_pixel=screen.white_pixel)
window.set_wm_name("strut")
# Where it asks to be: the window manager places it there, not by its own rules.
window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=0, y=height - STRUT, width=width, height=STRUT)
window.change_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                       [d.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
# left, right, top, bottom, then the start and end of each side's span
window.change_property(d.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                       [0, 0, 0, STRUT, 0, 0, 0, 0, 0, 0, 0, width - 1])
window.change_property(d.intern_atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, STRUT])
window.map()
d.flush()
while True:
    time.sleep(1)
    d.flush()
