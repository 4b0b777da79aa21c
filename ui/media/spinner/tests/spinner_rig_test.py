"""The busy spinner in the dialog rig on an Xvfb of the test's own with
openbox, in English and in Persian: two screenshots 200 ms apart differ
only inside the spinner's square, and on a circle of radius 6 round its
centre three quarters of the probes show the accent colour (the arc) and
the rest the ring's. Leaves dialog-spinner.png and dialog-spinner-fa.png
in the build folder.

Usage: spinner_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import math
import sys
import time

sys.path.insert(0, sys.path[0] + "/../../../dialogs/tests")
import dialog_rig_support as rigs  # noqa: E402
import x_display  # noqa: E402
from checks import check, finish, wait_for  # noqa: E402

PROBES = 16  # points on the circle, 22.5 degrees apart
# The 2-point lines cover radii 5 to 7 round a centre on a pixel corner:
# the pixel under a point 5.75 away has its centre 5.5 to 6.4 away, wholly
# on the lines whatever the angle.
PROBE_RADIUS = 5.75


def centre_line(rig):
    def said():
        return next((line for line in rig.errors if line.startswith("spinner centre")), None)
    if not wait_for("the rig names the spinner's place and colours", said, seconds=30):
        return None
    words = said().split()
    return float(words[2]), float(words[3]), int(words[5], 16), int(words[7], 16)


def near(pixel, colour, tolerance):
    rgb = (colour >> 16 & 255, colour >> 8 & 255, colour & 255)
    return sum(abs(a - b) for a, b in zip(pixel, rgb)) <= tolerance


def changed_box(before, after):
    """The smallest box (x0, y0, x1, y1) holding every pixel that differs."""
    found = [(x, y) for y, (a, b) in enumerate(zip(before, after)) for x, (p, q) in enumerate(zip(a, b)) if p != q]
    if not found:
        return None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return min(xs), min(ys), max(xs), max(ys)


def spinner_checks(display, language, title, shot):
    env = {"LANGUAGE": language} if language != "en" else {}
    rig = rigs.started(display, "spinner", title, **env)
    if not rig:
        return
    named = centre_line(rig)
    if not named:
        rig.end()
        return
    cx, cy, accent, ring = named
    window = rigs.window_id(display, title)
    left, top, width, height = display.geometry(window)
    time.sleep(1)
    box = (left, top, width, height)
    first = display.pixels(display.shot(shot), box)
    # A loaded machine may draw no frame within a fifth of a second: look
    # again a few times before calling the spinner still.
    changed = None
    for _ in range(15):
        time.sleep(0.2)
        second = display.pixels(display.shot("spinner-second.png"), box)
        changed = changed_box(first, second)
        if changed:
            break
    check(f"{language}: the spinner turns", changed is not None, True)
    if changed:
        inside = cx - 9 <= changed[0] and changed[2] <= cx + 9 and cy - 9 <= changed[1] and changed[3] <= cy + 9
        check(f"{language}: only the spinner's square changes ({changed}, centre {cx}, {cy})", inside, True)
    pixels = first
    arc = ring_seen = 0
    for k in range(PROBES):
        angle = 2 * math.pi * k / PROBES
        pixel = pixels[math.floor(cy + PROBE_RADIUS * math.sin(angle))][math.floor(cx + PROBE_RADIUS * math.cos(angle))]
        if near(pixel, accent, 60):
            arc += 1
        elif near(pixel, ring, 15):  # the ring is a light grey close to the window's
            ring_seen += 1
    check(f"{language}: three quarters of the ring carry the arc ({arc} of {PROBES})", 11 <= arc <= 13, True)
    check(f"{language}: the rest shows the ring ({ring_seen})", ring_seen >= 3 and arc + ring_seen >= PROBES - 1, True)
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, "Harvel") is None, seconds=20)


with x_display.display_or_skip() as display:
    spinner_checks(display, "en", "Video", "dialog-spinner.png")
    spinner_checks(display, "fa", "ویدیو", "dialog-spinner-fa.png")
finish()
