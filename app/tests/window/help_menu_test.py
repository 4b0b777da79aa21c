"""The real harvel's Help menu, in English and in Persian, over the main
window's fixture list at 1280 x 800: Alt+H (Alt and the key of "ر" with
the ir keyboard layout in Persian) opens it after View, and each of its
seven entries does its work (and on a Latin layout in Persian Alt+T opens
Tasks and Alt+H Help): the guide and All guides go to the opener as pages
beside the program (the Persian pages in Persian), Keyboard shortcuts,
Check for updates, Tell a friend and About open their windows, Report a
problem hands the opener the problem form's address; Keyboard shortcuts
and Tell a friend, their letters drawn while Alt is held, close by Alt and
their closing button's letter (OK, Close; «تأیید», «بستن» on the ir
layout). In About, "Licenses and credits" opens the credits page beside
the program. When the opener
finds no program for the page (xdg-open's exit status 3), F1 brings a
notice that gives the page's path.
Leaves help-*.png (English and Persian) in $SHOTS.

Usage: help_menu_test.py [HARVEL [HTTP_SERVE]] (exit 77: no Xvfb, openbox
or a tool)"""
import os
import time

from checks import check, fail, finish, holds_within
from main_window_rig import opened, rig, stand_in_opener

# Each entry by its place in the menu (rows above it, separators above it)
# and what it brings: a window's title, or an address handed to the opener.
ENTRIES = [
    ("guide", 0, 0, None, "/doc/{lang}main-window.html"),
    ("guides", 1, 0, None, "/doc/{lang}index.html"),
    ("shortcuts", 2, 0, {"en": "Keyboard shortcuts", "fa": "میان‌برهای صفحه‌کلید"}, None),
    ("updates", 3, 1, {"en": "Check for updates", "fa": "بررسی به‌روزرسانی‌ها"}, None),
    ("report", 4, 1, None, "/issues/new"),
    ("friend", 5, 1, {"en": "Tell a friend", "fa": "معرفی به دوستان"}, None),
    ("about", 6, 2, {"en": "About Harvel", "fa": "دربارهٔ Harvel"}, None),
]


def titled(r, title):
    """A shown window whose title is `title`, a direction mark before it allowed."""
    return r.display.window("^(\u200f)?" + title + "$", whole=False)


def walk_menu(r, lang, told):
    session = r.session
    open_keys = "alt+h" if lang == "en" else "alt+Arabic_ra"
    for name, rows, separators, titles, address in ENTRIES:
        session.activate()
        session.press(open_keys, settle=1)
        if r.no_menu():
            fail(f"{lang}: the Help menu opens", "no menu window")
            return
        if name == "guide":
            r.shot(f"help-menu-{lang}.png")
        session.menu_pick(0, rows, separators, mirrored=lang == "fa")
        if titles:
            title = titles[lang]
            shown = holds_within(lambda: titled(r, title) is not None, 30)
            check(f"{lang}: {name} opens its window", shown, True)
            if shown:
                time.sleep(1)
                r.shot(f"help-{name}-{lang}.png")
                if name == "about" and lang == "en":
                    about_credits(r, told, titled(r, title))
                r.display.tool("xdotool", "windowactivate", "--sync", titled(r, title))
                closing = CLOSING_LETTERS.get((name, lang))
                if closing:
                    letters_closing(r, name, lang, title, closing)
                else:
                    session.press("Escape", settle=1)
                holds_within(lambda: titled(r, title) is None, 10)
        else:
            wanted = address.format(lang="fa/" if lang == "fa" else "")
            check(f"{lang}: {name} hands the opener {wanted}",
                  holds_within(lambda: any(wanted in a for a in opened(told)), 15), True)


# The windows closed by their closing button's letter: Alt and the key
# that types it (in Persian on the ir layout).
CLOSING_LETTERS = {
    ("shortcuts", "en"): "o", ("shortcuts", "fa"): "Arabic_teh",  # «&تأیید»
    ("friend", "en"): "l", ("friend", "fa"): "Arabic_beh",        # «&بستن»
}


def letters_closing(r, name, lang, title, key):
    """Alt held over the window (its letters drawn, kept as
    help-NAME-alt-LANG.png), then Alt and the closing button's letter."""
    r.display.tool("xdotool", "keydown", "alt")
    time.sleep(1)
    r.shot(f"help-{name}-alt-{lang}.png")
    r.display.tool("xdotool", "keyup", "alt")
    r.session.press("alt+" + key, settle=1)
    check(f"{lang}: Alt+{key} presses {name}'s closing button",
          holds_within(lambda: titled(r, title) is None, 10), True)


def about_credits(r, told, window):
    """The links' row under the About text: "Licenses and credits" last."""
    x, y, w, h = r.display.geometry(window)
    r.display.tool("xdotool", "mousemove", str(x + 240), str(y + 99 + 6), "click", "1")
    check("About's credits link opens the credits page beside the program",
          holds_within(lambda: any(a.endswith("/doc/credits.html") for a in opened(told)), 15), True)


def no_opener_notice(r, lang, told):
    """F1 with an opener that finds no program: the notice names the page."""
    script = os.path.join(r.work, "bin", "xdg-open")
    with open(script) as file:
        recording = file.read()
    with open(script, "w") as file:
        file.write("#!/bin/sh\nexit 3\n")
    title = {"en": "Help", "fa": "راهنما"}[lang]
    r.session.activate()
    r.session.press("F1", settle=1)
    shown = holds_within(lambda: titled(r, title) is not None, 30)
    check(f"{lang}: with no program for the page, F1 brings a notice", shown, True)
    if shown:
        time.sleep(1)
        r.shot(f"help-no-opener-{lang}.png")
        r.display.tool("xdotool", "windowactivate", "--sync", titled(r, title))
        r.session.press("Escape", settle=1)
        holds_within(lambda: titled(r, title) is None, 10)
    with open(script, "w") as file:
        file.write(recording)


def latin_letters(r):
    """Persian on a Latin layout: Alt+T opens Tasks (the rightmost title,
    its menu right of the others) and Alt+H opens Help."""
    lefts = {}
    for name, keys in (("tasks", "alt+t"), ("help", "alt+h")):
        r.session.activate()
        r.session.press(keys, settle=1)
        if r.no_menu():
            fail(f"fa, Latin layout: {keys} opens a menu", "no menu window")
            return
        r.shot(f"{name}-latin-fa.png")
        lefts[name] = r.menu_lefts()
        r.session.press("Escape", settle=1)
    check("fa, Latin layout: Alt+T opens Tasks, right of Help", lefts["tasks"] > lefts["help"], True)


def main():
    with rig("setxkbmap") as r:
        told = stand_in_opener(r.work)
        data = os.path.join(r.work, "data")
        r.fixture(data)
        r.start(data)
        walk_menu(r, "en", told)
        no_opener_notice(r, "en", told)
        r.stop()
        r.display.tool("setxkbmap", "-display", r.display.name, "ir")
        fa = os.path.join(r.work, "fa")
        r.fixture(fa, "--language", "fa")
        r.start(fa)
        walk_menu(r, "fa", told)
        no_opener_notice(r, "fa", told)
        r.display.tool("setxkbmap", "-display", r.display.name, "us")
        latin_letters(r)
        r.stop()


main()
finish()
