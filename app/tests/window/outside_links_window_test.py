"""Click'n'Load posts to the real windowed `harvel` on an Xvfb of the test's
own with openbox, outside both loopback test modes, in a network namespace
of its own whose /etc/hosts names files.here.test (see outside_names.py),
where a loopback server behind that name keeps every request it gets:
  - a post of a link to files.here.test while the name is 127.0.0.1 is
    answered "failed: no links", asks nothing and is logged as left out;
  - a post while the name is a public address (a name that turns local
    later) is asked about, allowed and grabbed; the name turned to
    127.0.0.1, the grabber's Start makes a row that ends in Error with the
    refusal;
  - after a restart the row started again is refused again, and so it is
    with a SOCKS5 proxy set that looks names up itself, whose log never
    names files.here.test;
the loopback server never sees a request.

Usage: outside_links_window_test.py HARVEL (exit 77: no Xvfb, openbox or curl, or no namespace with an
/etc/hosts of its own)"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from outside_names import own_network

own_network("HARVEL_OUTSIDE_LINKS_WINDOW_NAMESPACE")

import x_display  # noqa: E402
from checks import check, fail, finish, wait_for  # noqa: E402
from click_n_load_window_test import PROMPT, answered, post  # noqa: E402
from data_folder import quiet_data_folder, set_settings  # noqa: E402
from outside_names import (OUTSIDE, PUBLIC, ended_refused, guarded_url, listed_rows, logged,  # noqa: E402
                           name_guarded_at, proxy_never_named, proxy_through)
from proxies import MicroSocks  # noqa: E402
from range_server import RangeServer  # noqa: E402
from window_session import Session  # noqa: E402

HARVEL = os.path.realpath(sys.argv[1])
GRABBER = "Link grabber"
GRABBER_LIST = (300, 200)  # a point of the grabber's list, in its body
SITE = "https://links.example"


class Window:
    """The window on `data`, outside the loopback test modes."""

    def __init__(self, display, data, home):
        self.data = data
        self.session = Session(display, HARVEL, data, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                               **OUTSIDE)
        self.client = self.session.channel() if self.session.started() else None
        if self.client is None:
            fail("the main window shows", self.session.errors())

    def start_again(self, row, what):
        before = logged(self.data)
        check(f"{what}: the row starts again", json.loads(self.client.ask(action="start", ids=[row])),
              {"done": [row], "skipped": []})
        check(f"{what}: refused again", wait_for("the row ends refused", lambda: ended_refused(self.data, before)),
              True)

    def end(self):
        self.session.kill()


def grabbed_row(window, link):
    """The post of `link` while its name is public, allowed; the name
    turned local before the grabber's Start; the row made."""
    name_guarded_at(PUBLIC)
    check("a post while the name is public", post([link], SITE), "success\n")
    answered(window.session, "Allow")
    grabber = window.session.wait_window(GRABBER)
    if grabber is None:
        return None
    name_guarded_at("127.0.0.1")
    window.session.click(*GRABBER_LIST, window=grabber)
    window.session.keys("Return", window=grabber)
    if not window.session.wait_gone(GRABBER) or not wait_for("the row is listed", lambda: listed_rows(window.data)):
        return None
    check("Start: the row ends refused", wait_for("the row ends refused", lambda: ended_refused(window.data, 0)),
          True)
    return listed_rows(window.data)[0]["id"]


def rounds(display, folder, guarded, link):
    data, home = quiet_data_folder(os.path.join(folder, "data")), os.path.join(folder, "home")
    os.makedirs(os.path.join(home, "Downloads"))
    set_settings(data, cnl_on=True, grabber_check=False, automation_api=True)
    window = Window(display, data, home)
    try:
        if window.client is None:
            return
        check("a post while the name is 127.0.0.1", post([link], SITE), "failed: no links\n")
        check("it is left out", wait_for("the log's line", lambda: "1 link(s) to this computer or its network "
                                         "left out" in window.session.log()), True)
        check("nothing is asked", display.window(PROMPT) is None, True)
        row = grabbed_row(window, link)
    finally:
        window.end()
    check("the loopback server saw no request", guarded.paths, [])
    if row is None:
        fail("the grabbed link is a row", "none was made")
        return
    for what in ("after a restart", "through a proxy"):
        proxy = None
        if what == "through a proxy":
            proxy = MicroSocks(folder)
            proxy_through(data, proxy)
        window = Window(display, data, home)
        try:
            if window.client:
                window.start_again(row, what)
        finally:
            window.end()
            if proxy:
                proxy.stop()
        check(f"{what}: the loopback server saw no request", guarded.paths, [])
        if proxy:
            check("the proxy was never asked for the name", proxy_never_named(proxy), [])


def main():
    x_display.skip_without("curl")
    guarded = RangeServer(4096)
    try:
        with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
            rounds(display, folder, guarded, guarded_url(guarded) + "/posted.bin")
    finally:
        guarded.close()
    finish()


main()
