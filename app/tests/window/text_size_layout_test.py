"""The windows follow the desktop's text size, on an Xvfb of the test's own
with openbox and a real XSETTINGS manager (xsettingsd) that gives only its
resolution (Xft/DPI), as a desktop's larger-text setting does: GTK's 11
points at 96 and at 144 dpi. In English and in Persian the real harvel's
main window, Add URL, Options and Add torrent (a magnet link handed over
the automation channel) are opened with the text-fit audit on
(QRV_FIT_AUDIT): no text may run out of its clip, lie over another text,
be cut by a field's or a button's box, or come within a point and a half of
its button's side. At 144 dpi the main window is drawn pixel for pixel as
at an interface size of 200 % (QRV_ZOOM=2) without a manager: the layout
grows with its text. Leaves text-size-WINDOW-DPI-LANGUAGE.png in $SHOTS
(default: the working folder).

Usage: text_size_layout_test.py HARVEL (exit 77: no Xvfb, openbox,
xdotool, import, convert, compare, wmctrl or xsettingsd)"""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from desktop_dpi import DesktopDpi
from window_session import Session

HARVEL = os.path.realpath(sys.argv[1])
SHOTS = os.environ.get("SHOTS", os.getcwd())
# The main window's size in points: as high as it opens, wide enough for
# every column of the list (a cut column header is the list's scrolling).
DESIGN = (1500, 470)
MAGNET = "magnet:?xt=urn:btih:" + "5" * 40 + "&dn=nobody.bin&x.pe=127.9.0.1:9"
# The drawn zoom each resolution gives: GTK's 11 points over the theme's 11 pixels.
SCALES = {96: 96 / 72, 144: 144 / 72}


def windows(display):
    """The top-level windows but the menus, as (id, name) pairs."""
    return {(wid, name) for wid, name in display.named_windows() if not name.startswith("harvel menu")}


class Run:
    """The program in `language`, with a manager at `dpi` (none: no
    manager) and the extra environment."""

    def __init__(self, display, folder, language, dpi, **extra):
        self.display, self.language, self.dpi = display, language, dpi
        self.name = f"{dpi or 'zoom'}-{language}"
        self.data = os.path.join(folder, "data-" + self.name)
        self.audit = os.path.join(folder, "audit-" + self.name + ".txt")
        self.manager = None
        if dpi:
            self.manager = DesktopDpi(display, folder, dpi, resources=False)
        if language == "fa":
            extra.update(LANGUAGE="fa", LANG="fa_IR.UTF-8")
        scale = SCALES[dpi or 144]
        self.size = (round(DESIGN[0] * scale), round(DESIGN[1] * scale))
        self.session = Session(display, HARVEL, self.data, shots=SHOTS, place=(0, 0, *self.size),
                               QRV_FIT_AUDIT=self.audit, QRV_OFFSCREEN="1", QRV_OFFSCREEN_AT="0,0",
                               QRV_TEST_TORRENT_LOOPBACK="", LIBGL_ALWAYS_SOFTWARE="1", HOME=folder, **extra)

    def drawn(self):
        """Whether the window came and draws at the manager's text size."""
        if not self.session.started():
            fail(f"{self.name}: the main window shows", self.session.errors())
            return False
        if self.manager is None:
            return True
        percent = round(SCALES[self.dpi] * 100)
        return wait_for(f"{self.name}: drawn at {percent} %",
                        lambda: f"drawn at {percent}%" in self.session.log(), seconds=30)

    def shot(self, what, window=None):
        """The window's client area kept as text-size-WHAT-NAME.png."""
        self.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)
        whole = self.session.shot(f"whole-{what}-{self.name}.png")
        place = self.display.geometry(window or self.session.main)
        if place is None:
            fail(f"{self.name}: the {what} window is there to photograph", f"it is gone ({whole} kept)")
            return None
        x, y, width, height = place
        kept = os.path.join(SHOTS, f"text-size-{what}-{self.name}.png")
        subprocess.run(["convert", whole, "-crop", f"{width}x{height}+{x}+{y}", "+repage", kept],
                       check=True, timeout=60)
        os.remove(whole)
        return kept

    def opened(self, what, open_it):
        """The new window `open_it` brings, photographed and closed."""
        before = {wid for wid, _ in windows(self.display)}
        open_it()
        found = []

        def came():
            # New and still there: a window that shows for a moment on the
            # way (its place then unreadable) is not the one photographed.
            found[:] = [pair for pair in sorted(windows(self.display))
                        if pair[0] not in before and self.display.geometry(pair[0]) is not None]
            return bool(found)
        if not wait_for(f"{self.name}: {what} opens", came, seconds=30):
            return
        # Its first frames laid out.
        time.sleep(1.5)
        if not wait_for(f"{self.name}: {what} stays open", came, seconds=30):
            print("new windows now:", sorted(pair for pair in windows(self.display) if pair[0] not in before))
            return
        window = found[0][0]
        self.shot(what, window)
        self.display.tool("wmctrl", "-i", "-c", window)
        wait_for(f"{self.name}: {what} closes", lambda: window not in {w for w, _ in windows(self.display)},
                 seconds=30)

    def all_windows(self):
        self.shot("main")
        self.opened("addurl", lambda: self.session.second_start("/show", "addurl"))
        self.opened("options", lambda: self.session.second_start("/show", "options"))
        client = self.session.channel()
        if client is None:
            fail(f"{self.name}: the automation channel", self.session.errors())
            return
        check(f"{self.name}: the API is turned on", json.loads(client.ask(api=True)), {"api": True})
        self.opened("torrent", lambda: client.ask(url=MAGNET))

    def audited(self):
        """The audit's lines."""
        if not os.path.exists(self.audit):
            return []
        with open(self.audit) as file:
            return [line for line in file.read().splitlines() if line]

    def close(self):
        self.session.kill(signal.SIGTERM)
        if self.manager:
            self.manager.close()


def same_pixels(first, second):
    """How many pixels of the two pictures differ (None: not the same size)."""
    out = subprocess.run(["compare", "-metric", "AE", first, second, "null:"], capture_output=True, text=True,
                         timeout=60)
    found = re.match(r"\s*(\d+)", out.stderr)
    return int(found.group(1)) if found and "differ" not in out.stderr else None


def main():
    x_display.skip_without("xdotool", "import", "convert", "compare", "wmctrl", "xsettingsd")
    with x_display.display_or_skip("3100x1800x24") as display, tempfile.TemporaryDirectory() as folder:
        for language in ("en", "fa"):
            main_at = {}
            for dpi in (96, 144):
                run = Run(display, folder, language, dpi)
                try:
                    if run.drawn():
                        run.all_windows()
                        main_at[dpi] = os.path.join(SHOTS, f"text-size-main-{run.name}.png")
                finally:
                    run.close()
                check(f"{run.name}: no text out of its box", run.audited(), [])
            zoomed = Run(display, folder, language, None, QRV_ZOOM="2")
            try:
                if zoomed.drawn() and 144 in main_at:
                    shown = zoomed.shot("main")
                    check(f"{language}: the main window at 144 dpi is drawn as at 200 %",
                          same_pixels(main_at[144], shown), 0)
            finally:
                zoomed.close()


main()
finish()
print("all passed")
