"""The real harvel's menus on an X server with openbox, through the window
session driver, over the main window's fixture data folder (a theme file
in its themes folder, the Queues branch open) at 1280 x 800:
  Alt+T, Alt+F, Alt+D and Alt+V open menus as tall as their entries;
  with nothing selected File's "Stop Download" does nothing, with a
  running row selected it stops that row, and Remove stays off for it;
  a finished row's menu shows it complete, a running row's "Open" does
  nothing and its "Stop Download" stops it;
  the list background's "Select all" and "Arrange files" > "By File
  Name" are commands, as is the header menu's Size column, while its
  file name column is off;
  a tree queue's menu starts the synchronising queue and keeps
  "Delete" off for the two built-in queues;
  View > Theme lists Classic, the themes folder's file and the two
  folder entries; choosing the file makes it the theme in the list file;
  View's "Hide categories" hides the tree.
Leaves menu-entries-*.png (English, then Persian: File, Downloads, View
with Theme, a row's menu) in $SHOTS (default: the current folder).

Usage: menu_entries_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb, openbox
or a tool)"""
import json
import os
import time

from checks import FAILURES, check, fail, finish
from data_folder import set_settings
from main_window_rig import poll, rig, row_y, tree_y


def menu_height(rows, separators):
    """The height a level of `rows` entries and `separators` lines is drawn at."""
    return 6 + 22 * rows + 9 * separators


def main():
    with rig() as r:
        def shot(name):
            r.shot(f"menu-entries-{name}.png")

        def level(index):
            """A menu level's window (x, y, width, height), the levels shown
            from the left (a submenu opens right of its menu in English); None
            when there is no such level."""
            levels = r.session.menu_levels()
            return levels[index] if len(levels) > index else None

        def entry_point(index, rows, separators):
            """The screen point of a level's entry with `rows` entries and
            `separators` lines above it, or None."""
            found = level(index)
            if found is None:
                return None
            x, y, width, _ = found
            return x + width // 3, y + 3 + 22 * rows + 9 * separators + 11

        def pick(index, rows, separators):
            """A click on that entry."""
            at = entry_point(index, rows, separators)
            if at is None:
                fail(f"no menu level {index}", "not shown")
                return
            r.x("mousemove", *map(str, at))
            time.sleep(0.4)
            r.x("click", "1")
            time.sleep(0.5)

        def hover(index, rows, separators):
            """The pointer rests on that entry."""
            at = entry_point(index, rows, separators)
            if at is None:
                return
            r.x("mousemove", *map(str, at))
            time.sleep(0.3)
            r.x("mousemove_relative", "2", "0")

        def alt_key(letter):
            """A letter with Alt held for a frame before it."""
            r.session.activate()
            r.x("keydown", "alt")
            time.sleep(0.3)
            r.x("key", letter)
            time.sleep(0.3)
            r.x("keyup", "alt")
            return poll(lambda: level(0) is not None)

        def close_menus():
            r.x("key", "Escape")
            time.sleep(0.3)
            if not r.no_menu():
                r.x("key", "Escape")
            poll(r.no_menu)

        def right_click(x, y):
            """The context menu at a window-relative point."""
            r.session.point(x, y)
            r.x("click", "3")
            poll(lambda: level(0) is not None)

        def status_of(data, name):
            """The row's status over the channel."""
            rows = json.loads(r.ask(data, query="list"))["downloads"]
            return next((row.get("status") for row in rows if row.get("file") == name), "none")

        def logged_at_least(data, text):
            return lambda: r.log_count(data, text) >= 1

        def check_stopped(what, data, name):
            """The row `name` stops (waited for), checked as `what`."""
            poll(lambda: status_of(data, name) == "Stopped")
            check(what, status_of(data, name), "Stopped")

        def check_logged_once(what, data, command):
            """"command COMMAND" is logged (waited for), once, checked as `what`."""
            poll(logged_at_least(data, f"command {command}"))
            check(what, r.logged(data, command), 1)

        def fixture(data, *options):
            """The fixture with a theme file and every tree branch open."""
            r.fixture(data, *options)
            os.makedirs(os.path.join(data, "themes"), exist_ok=True)
            with open(os.path.join(data, "themes", "sunset.toml"), "w") as file:
                file.write("# a theme that keeps the classic colours\n")
            set_settings(data, branches=[True, False, True, True])

        # Fixture rows in the list's order: 0 running-one, 1 running-two, 2
        # report.pdf (finished), 9-11 stopped; the tree: All Downloads with its
        # 8 leaves, Unfinished, Finished with its leaves, Queues with the two.
        data = os.path.join(r.work, "data")
        fixture(data)
        r.start(data)
        poll(lambda: status_of(data, "running-one.bin") == "Downloading")
        check("a row downloads", status_of(data, "running-one.bin"), "Downloading")

        # The menu bar's four menus, each as tall as its table's entries.
        for letter, rows, lines, name in (("t", 13, 3, "tasks"), ("f", 5, 0, "file"), ("d", 11, 5, "downloads"),
                                          ("v", 13, 1, "view")):
            alt_key(letter)
            shown = level(0)
            check(f"Alt+{letter} opens {name}, {rows} entries and {lines} lines", shown and shown[3],
                  menu_height(rows, lines))
            if name != "tasks":
                shot(f"en-{name}")
            close_menus()

        # File with nothing selected: Stop Download is off, so its key does nothing.
        alt_key("f")
        r.x("key", "s")
        time.sleep(1)
        check("nothing selected: File's Stop Download is off", r.logged(data, "Stop"), 0)
        close_menus()
        # With a running row selected: Remove is off, Stop Download stops it.
        r.click_at(600, row_y(0))
        alt_key("f")
        r.x("key", "r")
        time.sleep(1)
        check("a running row: File's Remove is off", r.logged(data, "Remove"), 0)
        r.x("key", "s")
        check_stopped("a running row: File's Stop Download stops it", data, "running-one.bin")
        poll(r.no_menu)

        # A finished row's menu: Open hands its file to the opener.
        right_click(600, row_y(2))
        shot("en-row")
        pick(0, 0, 0)
        check("a finished row's Open shows it complete", poll(lambda: r.shown("Download complete")), True)
        r.close_dialog("Download complete")
        poll(r.no_menu)
        # A running row's menu: Open is off, Stop Download (six entries and
        # three lines down) stops it.
        right_click(600, row_y(1))
        pick(0, 0, 0)
        time.sleep(1)
        check("a running row's Open is off", len(r.shown("Download complete")), 0)
        check("the menu stays open after an entry that is off", level(0) is not None, True)
        pick(0, 6, 3)
        check_stopped("a running row's Stop Download stops it", data, "running-two.bin")
        poll(r.no_menu)

        # The list background: Select all, then Arrange files > By File Name.
        right_click(600, row_y(15))
        shot("en-background")
        pick(0, 1, 1)
        check_logged_once("the background's Select all", data, "SelectAll")
        right_click(600, row_y(15))
        hover(0, 2, 1)
        poll(lambda: level(1) is not None)
        pick(1, 1, 0)
        check_logged_once("Arrange files > By File Name", data, "Arrange(0)")
        poll(r.no_menu)

        # The column header: the file name column is off, Size is a toggle.
        right_click(600, row_y(0) - 17)
        shot("en-header")
        pick(0, 0, 0)
        check("the header's File Name is off", r.logged(data, "ToggleColumn(0)"), 0)
        pick(0, 2, 0)
        check_logged_once("the header's Size toggles its column", data, "ToggleColumn(2)")
        poll(r.no_menu)

        # A tree queue (the second, synchronising one): Delete is off for the
        # built-in queues, Start now starts it. All Downloads and its 8 leaves,
        # Unfinished, Finished and its 8 leaves, Queues, the first queue: the
        # second is tree row 21.
        right_click(60, tree_y(21))
        shot("en-tree-queue")
        pick(0, 4, 2)
        time.sleep(1)
        check("a built-in queue's Delete is off", r.logged(data, "DeleteQueue"), 0)
        pick(0, 0, 0)
        poll(logged_at_least(data, "command StartQueue"))
        check("a tree queue's Start now", r.log_count(data, "command StartQueue"), 1)
        poll(r.no_menu)

        # View > Theme: Classic, a line, the themes folder's file, a line, the
        # two folder entries; the file chosen is the stored theme.
        alt_key("v")
        hover(0, 7, 0)
        poll(lambda: level(1) is not None)
        # The built-ins (the system's looks, a line, the drawn ones) are the
        # theme layer's; under them a line, the file, a line and the two
        # folder entries.
        theme = level(1)
        height = theme[3] if theme else None
        builtins = int((height - menu_height(3, 3)) / 22) if height is not None else 0
        check("Theme lists the built-ins, the file and the folder entries", height, menu_height(builtins + 3, 3))
        check("Theme lists Classic and more", builtins >= 2, True)
        shot("en-view-theme")
        pick(1, builtins, 2)
        poll(lambda: r.setting(data, "theme") == "sunset")
        check("choosing the theme file stores it", r.setting(data, "theme"), "sunset")
        poll(r.no_menu)
        alt_key("v")
        pick(0, 0, 0)
        check_logged_once("View's Hide categories", data, "ToggleCategories")
        shot("en-no-categories")
        r.stop()

        # Persian: the menus right-aligned, mirrored, hints on the left (by eye).
        fa = os.path.join(r.work, "fa")
        fixture(fa, "--language", "fa")
        r.start(fa)
        # The titles' access keys are Persian letters here, so each title is
        # clicked where its text shows on the menu bar: the bar's dark
        # columns, in runs, from the right (Tasks first).
        centres = titles(r)
        check("the menu bar shows five titles", len(centres), 5)
        for i, name in ((1, "file"), (2, "downloads"), (3, "view")):
            r.session.point(centres[i] if i < len(centres) else 0, 10)
            r.x("click", "1")
            check(f"a click on the title opens {name}", poll(lambda: level(0) is not None), True)
            time.sleep(0.5)
            if name != "view":
                shot(f"fa-{name}")
                close_menus()
        hover(0, 7, 0)
        poll(lambda: level(1) is not None)
        shot("fa-view-theme")
        close_menus()
        right_click(600, row_y(2))
        shot("fa-row")
        close_menus()
        r.stop()
    if not FAILURES:
        print("PASS")


def titles(r):
    """The menu bar's title centres, window-relative, right to left: runs of
    columns holding a dark pixel, more than 10 columns apart."""
    _, out = r.display.tool("import", "-window", r.window, "-crop", "1280x16+0+2", "+repage", "-colorspace",
                            "gray", "-depth", "8", "-compress", "none", "pgm:-")
    words = out.split()
    if len(words) < 4:
        return []
    width, height = int(words[1]), int(words[2])
    pixels = list(map(int, words[4:4 + width * height]))
    dark = [any(pixels[y * width + x] < 110 for y in range(height)) for x in range(width)]
    runs, start, gap, end = [], None, 0, 0
    for x, on in enumerate(dark + [False] * 12):
        if on:
            start = x if start is None else start
            gap, end = 0, x
        elif start is not None:
            gap += 1
            if gap > 10:
                runs.append((start + end) // 2)
                start = None
    return list(reversed(runs))


main()
finish()
