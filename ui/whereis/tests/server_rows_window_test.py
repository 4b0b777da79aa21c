"""The Server rows' test window on an Xvfb of the test's own with openbox:
the flag of 8.8.8.8 with its reach in the near colour, the medium and far
reaches in theirs, in the classic light and dark palettes; with
LANGUAGE=fa the rows stand mirrored (the flag at the right edge); the
pointer resting over the narrow row opens its hover. Leaves
`server-en.png`, `server-fa.png` and `server-dark.png`.

Usage: server_rows_window_test.py UI_WHEREIS_WINDOW (exit 77: no Xvfb or openbox)"""
import os
import sys
import tempfile
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel server rows"
WIDTH, HEIGHT = 420, 130
LEFT, FIRST_BASELINE, ROW_STEP = 12, 30, 26
REACHES = {0: "near", 2: "medium", 3: "far"}


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def close(a, b, by=24):
    return all(abs(x - y) <= by for x, y in zip(a, b))


def row_pixels(pixels, row):
    baseline = FIRST_BASELINE + row * ROW_STEP
    return [pixels[y][x] for y in range(baseline - 11, baseline + 4) for x in range(WIDTH)]


def flag_pixels(pixels, row, mirrored):
    baseline = FIRST_BASELINE + row * ROW_STEP
    x0 = WIDTH - LEFT - 16 if mirrored else LEFT
    return [pixels[y][x] for y in range(baseline - 9, baseline + 1) for x in range(x0 + 1, x0 + 15)]


def run(display, folder, language, dark=False):
    os.environ["LANGUAGE"] = language
    name = "dark" if dark else language
    colours_file = os.path.join(folder, f"colours-{name}")
    options = [colours_file] + (["--dark"] if dark else [])
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    if window.shown("server rows drawn", f"the server rows ({name})"):
        display.tool("xdotool", "mousemove", "5", "995")
        time.sleep(0.5)
        pixels = window.shot(f"server-{name}-plain.png")
        colours = {k: hex_colour(v) for k, v in (line.split() for line in open(colours_file))}
        background = pixels[HEIGHT - 4][WIDTH // 2]
        mirrored = language == "fa"
        for row, reach in REACHES.items():
            painted = row_pixels(pixels, row)
            check(f"{name}: row {row}'s reach is drawn in reach.{reach}",
                  sum(close(p, colours[reach]) for p in painted) >= 8, True)
        flag = flag_pixels(pixels, 0, mirrored)
        coloured = [p for p in flag if max(p) - min(p) > 40]
        check(f"{name}: the flag of the United States stands at the row's start", len(coloured) >= 20, True)
        other_side = flag_pixels(pixels, 0, not mirrored)
        check(f"{name}: nothing stands at the row's other end", all(p == background for p in other_side), True)
        computer = [p for p in flag_pixels(pixels, 1, mirrored) if p != background]
        check(f"{name}: this computer's icon stands at its row's start", len(computer) >= 20, True)
        # The pointer rests on the narrow row: its hover opens near it.
        baseline = FIRST_BASELINE + 3 * ROW_STEP
        window.move(WIDTH - 60 if mirrored else 60, baseline - 4)
        time.sleep(1.5)
        window.move(WIDTH - 61 if mirrored else 61, baseline - 4)
        time.sleep(1.5)
        hovered = window.shot(f"server-{name}.png")
        changed = sum(a != b for row_a, row_b in zip(hovered, pixels) for a, b in zip(row_a, row_b))
        check(f"{name}: the narrow row's hover opened", changed > 2000, True)
    window.end()


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        run(display, folder, "en")
        run(display, folder, "fa")
        run(display, folder, "en", dark=True)
    finish()


main()
