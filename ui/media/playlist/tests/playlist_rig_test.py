"""The example playlist page in the dialog rig on an Xvfb of the test's own
with openbox, in English and in Persian: the rig draws it and reports 5 of
6 chosen; a click where the private row's box would be changes nothing;
"Select none" then "Select all" choose exactly the five others. Leaves
dialog-playlist.png and dialog-playlist-fa.png in the build folder.

Usage: playlist_rig_test.py DIALOG_RIG (exit 77: no Xvfb or openbox)"""
import sys
import time

sys.path.insert(0, sys.path[0] + "/../../../dialogs/tests")
import dialog_rig_support as rigs  # noqa: E402
import x_display  # noqa: E402
from checks import check, finish, wait_for  # noqa: E402

ROW_TOP = 94 + 2   # the table's top and its frame
ROW_HEIGHT = 17
BOX_X = 11 + 2 + 5 + 6  # the table's left, its frame, the box's place, half the box
PAGE_WIDTH = 500


def origin_of(rig):
    def said():
        return next((line for line in rig.errors if line.startswith("playlist origin")), None)
    if not wait_for("the rig names the page's place", said, seconds=30):
        return None
    words = said().split()
    return float(words[2]), float(words[3])


def counts(rig):
    return [int(line.split()[1]) for line in list(rig.errors) if line.startswith("chosen")]


def chosen_after(rig, seen):
    """The last count the rig said after the `seen` first ones, given a
    moment; none when it said no new one."""
    time.sleep(1.5)
    said = counts(rig)[seen:]
    return said[-1] if said else None


def page_x(origin, x, mirrored):
    return origin[0] + (PAGE_WIDTH - x if mirrored else x)


def playlist_checks(display, language, title, shot):
    env = {"LANGUAGE": language} if language != "en" else {}
    rig = rigs.started(display, "playlist", title, **env)
    if not rig:
        return
    origin = origin_of(rig)
    wait_for("the rig says its count", lambda: counts(rig), seconds=30)
    check(f"{language}: five of six are chosen at first", counts(rig), [5])
    if not origin:
        rig.end()
        return
    mirrored = language == "fa"
    window = rigs.window_id(display, title)
    time.sleep(1)
    display.shot(shot)
    private_row = ROW_TOP + 3 * ROW_HEIGHT + ROW_HEIGHT // 2
    steps = [("a click on the private row's place chooses nothing", BOX_X, private_row, None),
             ("a click on the first row's box unchooses it", BOX_X, ROW_TOP + ROW_HEIGHT // 2, 4),
             ("Select none chooses none", 175, 232, 0),
             ("Select all chooses the five that can be had", 20, 232, 5)]
    for what, x, y, count in steps:
        seen = len(counts(rig))
        display.click(window, int(page_x(origin, x, mirrored)), int(origin[1] + y))
        check(f"{language}: {what}", chosen_after(rig, seen), count)
    rig.end()
    wait_for("the rig is gone", lambda: rigs.window_id(display, title) is None, seconds=20)


with x_display.display_or_skip() as display:
    playlist_checks(display, "en", "Video", "dialog-playlist.png")
    playlist_checks(display, "fa", "\u0648\u06cc\u062f\u06cc\u0648", "dialog-playlist-fa.png")
finish()
