"""The fixture torrent's progress window content on an Xvfb of the test's
own with openbox, in English and in Persian: each of the five torrent
pages and the Speed Limiter page with the upload column, kept as
`torrent-<page>-<language>.png`. On the Pieces page the grid's first
cell is had and a cell of the stretch where every third piece is had is
partly had, at their places from the left in English and from the right
in Persian.

Usage: torrent_pages_test.py UI_PROGRESS_TORRENT_DEMO (exit 77: no Xvfb or openbox)"""
import sys

import x_display
from program_window import ProgramWindow
from checks import check, fail, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel torrent pages"
WIDTH, HEIGHT = 548, 446
PAGES = [("files", ["--page", "0"]), ("peers", ["--page", "1"]), ("trackers", ["--page", "2"]),
         ("trackers-listed", ["--page", "2", "--trackers"]), ("pieces", ["--page", "3"]),
         ("general", ["--page", "4"]), ("limiter", ["--limiter"])]
HAVE = (0x2e, 0x9d, 0x52)
PARTIAL = {(0x9c, 0xd2, 0xae), (0x3a, 0x6e, 0x4b)}  # light, dark


def cell_centre(index, persian):
    """The middle of grid cell `index`: 6-point cells at a 7-point pitch
    from (22, 336), 71 a row."""
    x = 22 + 7 * (index % 71) + 3
    y = 336 + 7 * (index // 71) + 3
    return (WIDTH - 1 - x if persian else x), y


def shown(display, name, options):
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), *options)
    if not window.shown("torrent pages drawn", name):
        window.end()
        return None
    display.tool("xdotool", "windowactivate", "--sync", window.window())
    display.tool("xdotool", "mousemove", "1", "1")
    pixels = window.shot(name)
    window.end()
    check(f"{name} holds the window", (len(pixels), len(pixels[0]) if pixels else 0), (HEIGHT, WIDTH))
    return pixels


def main():
    with x_display.display_or_skip() as display:
        for language, extra in (("en", []), ("fa", ["--persian"])):
            for page, options in PAGES:
                name = f"torrent-{page}-{language}.png"
                pixels = shown(display, name, options + extra)
                if pixels is None or page != "pieces":
                    continue
                persian = language == "fa"
                x, y = cell_centre(0, persian)
                check(f"the first cell is had ({language})", pixels[y][x], HAVE)
                # Cell 370 covers pieces 4008 to 4018, every third of them had.
                x, y = cell_centre(370, persian)
                if pixels[y][x] not in PARTIAL:
                    fail(f"cell 370 is partly had ({language})", f"it shows {pixels[y][x]}")
    return finish()


if __name__ == "__main__":
    sys.exit(main())
