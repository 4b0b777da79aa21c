"""The row icons' test window on an Xvfb of the test's own with openbox: a
set of adwaita's real one-colour SVG icons, copied under the theme icon
names into a folder, loaded and drawn at the start of file rows. Each
row's icon shows in the palette's "text" colour (none of the icon's own
dark grey left), the disabled row's in "icon.disabled", the row whose
theme icon the set lacks shows the program's own coloured picture; with
LANGUAGE=fa the same icons stand mirrored at the right edge. Leaves
`row-icons-en.png` and `row-icons-fa.png`.

Usage: row_icon_window_test.py UI_ROW_ICON_WINDOW (exit 77: no Xvfb or openbox)"""
import os
import shutil
import sys
import tempfile
import time

import x_display
from program_window import ProgramWindow
from checks import check, finish

PROGRAM = sys.argv[1]
TITLE = "Harvel row icons"
WIDTH, HEIGHT = 360, 216
ICON_X, FIRST_ROW, ROW_HEIGHT, SIDE = 12, 12, 24, 16
ADWAITA = "/usr/share/icons/Adwaita/scalable/"
SET = {
    "ft-archive": "mimetypes/application-x-addon-symbolic.svg",
    "ft-pdf": "mimetypes/x-office-document-symbolic.svg",
    "ft-video": "mimetypes/video-x-generic-symbolic.svg",
    "cat-folder": "places/folder-symbolic.svg",
    "ft-generic": "mimetypes/text-x-generic-symbolic.svg",
}
# Rows in the window's order: what each icon is drawn in.
ROWS = ["zip", "pdf", "mp4", "folder", "unknown type", "no extension", "disabled", "lacking"]
ICON_OWN_GREY = (0x2e, 0x34, 0x36)


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def icon_pixels(pixels, row, mirrored):
    x0 = WIDTH - ICON_X - SIDE if mirrored else ICON_X
    y0 = FIRST_ROW + row * ROW_HEIGHT
    return [pixels[y][x] for y in range(y0, y0 + SIDE) for x in range(x0, x0 + SIDE)]


def run(display, folder, language):
    os.environ["LANGUAGE"] = language
    colours_file = os.path.join(folder, f"colours-{language}")
    window = ProgramWindow(display, PROGRAM, TITLE, (WIDTH, HEIGHT), os.path.join(folder, "icons"), colours_file)
    if window.shown("row icons drawn", f"the row icon window ({language})"):
        display.tool("xdotool", "mousemove", "5", "995")
        time.sleep(0.5)
        pixels = window.shot(f"row-icons-{language}.png")
        colours = dict(line.split() for line in open(colours_file))
        text, disabled = hex_colour(colours["text"]), hex_colour(colours["disabled"])
        background = pixels[HEIGHT - 4][WIDTH // 2]
        mirrored = language == "fa"
        for row, what in enumerate(ROWS):
            icon = icon_pixels(pixels, row, mirrored)
            if what == "disabled":
                check(f"{language}: the disabled row's icon is in icon.disabled", icon.count(disabled) >= 10, True)
                check(f"{language}: the disabled row shows no text colour", icon.count(text), 0)
            elif what == "lacking":
                coloured = [p for p in icon if max(p) - min(p) > 40]
                check(f"{language}: the row the set lacks shows the program's own coloured picture",
                      len(coloured) >= 10, True)
            else:
                check(f"{language}: the {what} row's icon is in the text colour", icon.count(text) >= 10, True)
                check(f"{language}: the {what} row's icon keeps none of its own grey", icon.count(ICON_OWN_GREY), 0)
            other_side = icon_pixels(pixels, row, not mirrored)
            check(f"{language}: the {what} row's icon is not on the other side",
                  all(p == background for p in other_side), True)
        # The pixel probe: the middle of the folder's bottom edge, a solid stroke.
        x = (WIDTH - ICON_X - SIDE if mirrored else ICON_X) + SIDE // 2
        y = FIRST_ROW + 3 * ROW_HEIGHT + 14
        check(f"{language}: a pixel inside the folder icon", pixels[y][x], text)
    window.end()


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "icons", "16"))
        for name, source in SET.items():
            shutil.copy(ADWAITA + source, os.path.join(folder, "icons", "16", f"{name}-symbolic.svg"))
        run(display, folder, "en")
        run(display, folder, "fa")
    finish()


main()
