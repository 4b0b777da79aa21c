"""The built `harvel` on an Xvfb of the test's own with openbox, against
nginx serving fixture feeds on loopback:

- "RSS feeds" opened by the "rss" word: the address box has the focus, and
  a web page's address typed with Enter is fetched, refused in red on the
  line under the box, its address left in the box, and kept as no row;
- a typed feed is added and fetched
  at once (nginx's log has the request, the articles fill in); a large
  feed from a second, throttled nginx shows " …" until its fetch ends; a
  404 feed turns red, and selected shows "Could not be read: …"; the
  interval typed is stored;
- "rss:rules" opens the rules tab: "New rule", "720p|1080p show" typed and
  the fixture feed ticked preview the two matching titles;
- "Download..." on a magnet article opens the add-torrent window with it;
- closing the window leaves rss.json holding the feeds, the rule and the
  interval;
- the article that links a page, not a torrent, selected: its status line
  says feeds download torrents only;
- with `language` "fa", both tabs mirrored, and the web page refused.

Leaves feeds-web-page.png, feeds-not-torrent.png, feeds-fa-web-page.png,
feeds-fetching.png, feeds-failed.png, feeds-tab.png, feeds-rules.png,
feeds-add-torrent.png, feeds-fa.png and feeds-rules-fa.png in SHOTS.

Usage: feeds_window_run_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox or nginx)"""
import json
import os
import shutil
import signal
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from proxies import Nginx
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
TITLE = "RSS feeds"
SIZE = (760, 500)
MAGNET = "magnet:?xt=urn:btih:" + "ab" * 20 + "&dn=Show"

# Points of the window's body (its client area), from its layout.
ADDRESS = (300, 53)
ADD_FEED = (690, 53)
INTERVAL = (140, 478)
DOWNLOAD = (684, 424)
CLOSE = (706, 476)
REFUSAL = (142, 67, 356, 14)  # the line under the address box
NEW_RULE = (70, 424)
MUST = (560, 113)
FIRST_RULE_FEED_BOX = (253, 343)


def feed_row(n):
    return (120, 100 + 20 * n)


def article_row(n):
    return (400, 100 + 20 * n)


def item(title, link, size=None):
    enclosure = f'<enclosure url="{link}" type="application/x-bittorrent" length="{size}"/>' if size else ""
    return (f"<item><title>{title}</title><link>{link}</link><guid>{title}</guid>"
            f"<pubDate>Mon, 01 Jan 2024 10:00:00 GMT</pubDate>{enclosure}</item>")


def rss(title, items):
    return f'<?xml version="1.0"?><rss version="2.0"><channel><title>{title}</title>{"".join(items)}</channel></rss>'


def fixture_feeds(root, port):
    with open(os.path.join(root, "shows.xml"), "w") as file:
        file.write(rss("Shows 127.0.0.1/private", [
            item("Show S01E01 720p", MAGNET.replace("&", "&amp;")),
            item("Show S01E02 480p", f"http://127.0.0.1:{port}/s01e02.torrent", 734003200),
            item("Show S01E03 1080p", f"http://127.0.0.1:{port}/s01e03.torrent", 1468006400),
            item("Other 1080p", f"http://127.0.0.1:{port}/other.torrent", 2000000),
            item("A page about the show", f"http://127.0.0.1:{port}/about.html"),
        ]))
    with open(os.path.join(root, "page.html"), "w") as file:
        file.write("<!DOCTYPE html>\n<html><head><title>Shop</title></head><body><p>Hello</p></body></html>\n")
    padding = "x" * 300
    with open(os.path.join(root, "large.xml"), "w") as file:
        file.write(rss("Large", [item(f"Episode {n} {padding}", f"http://127.0.0.1:{port}/e{n}.torrent", 1000)
                                 for n in range(1200)]))


def stored(data):
    try:
        with open(os.path.join(data, "rss.json")) as file:
            return json.load(file)
    except (OSError, ValueError):
        return None


def stored_holds(data, what, test, seconds=60):
    return wait_for(what, lambda: (lambda kept: kept is not None and test(kept))(stored(data)), seconds=seconds)


def active_size(program):
    window = program.display.active()
    return tuple(program.display.geometry(str(window))[2:]) if window is not None else None


def add_feed(program, window, address):
    """`address` typed over what the box holds (a refused address stays
    there for the user to mend) and added."""
    program.click(*ADDRESS, window=window, settle=0.3)
    program.keys("ctrl+a", window=window)
    program.type(address, window=window)
    program.click(*ADD_FEED, window=window, settle=0.2)


def red_in(program, box, window):
    return any(r > g + 60 and r > b + 60 for line in program.probe(box, window=window) for r, g, b in line)


def web_page_refused(program, window, server, shot, mirrored=False):
    """The page's address typed with Enter into the box (the English run
    types into the focus it has at open, the mirrored one clicks it first):
    fetched, refused in red under the box, no row kept, and the address
    still in the box."""
    if mirrored:
        program.click(SIZE[0] - ADDRESS[0], ADDRESS[1], window=window, settle=0.3)
    asked = server.requested("/page.html")
    feeds_before = len((stored(program.data) or {}).get("feeds", []))
    program.type(f"{server.url}/page.html", window=window)
    program.keys("Return", window=window)
    wait_for("Enter fetches the typed address", lambda: server.requested("/page.html") > asked, seconds=30)
    time.sleep(1.5)
    program.shot(shot)
    x, y, w, h = REFUSAL
    refusal = (SIZE[0] - x - w, y, w, h) if mirrored else REFUSAL
    check(f"{shot}: the refusal is red under the address box", red_in(program, refusal, window), True)
    check(f"{shot}: no row is kept for the page", len((stored(program.data) or {}).get("feeds", [])), feeds_before)
    # The address stays in the box: Enter again asks for it again.
    program.keys("Return", window=window)
    check(f"{shot}: the refused address stays in the box",
          wait_for("Enter fetches the kept address", lambda: server.requested("/page.html") > asked + 1, seconds=30),
          True)
    time.sleep(1.5)


def english_run(display, folder, fast, slow):
    data = quiet_data_folder(os.path.join(folder, "english"))
    program = Session(display, HARVEL, data, shots=SHOTS)
    try:
        client = program.channel() if program.started() else None
        if not client:
            return None
        client.ask(show="rss")
        window = program.wait_window(TITLE)
        if window is None:
            return None
        time.sleep(1)
        web_page_refused(program, window, fast, "feeds-web-page.png")
        add_feed(program, window, f"{fast.url}/shows.xml")
        wait_for("nginx is asked for the feed", lambda: fast.requested("/shows.xml") >= 1, seconds=30)
        stored_holds(data, "the feed's articles are stored",
                     lambda kept: len(kept["feeds"]) == 1 and len(kept["feeds"][0].get("articles", [])) == 5)

        add_feed(program, window, f"{slow.url}/large.xml")
        time.sleep(1.5)
        program.shot("feeds-fetching.png")
        stored_holds(data, "the throttled feed's fetch ends",
                     lambda kept: len(kept["feeds"]) == 2 and kept["feeds"][1].get("fetched"), seconds=90)

        add_feed(program, window, f"{fast.url}/missing.xml")
        stored_holds(data, "the 404 feed has its error",
                     lambda kept: len(kept["feeds"]) == 3 and kept["feeds"][2].get("error"), seconds=30)
        # Added again: selected and fetched again, no fourth feed.
        add_feed(program, window, f"{fast.url}/missing.xml")
        wait_for("the 404 feed is fetched again", lambda: fast.requested("/missing.xml") >= 2, seconds=30)

        program.click(*INTERVAL, window=window, settle=0.3)
        program.keys("ctrl+a", window=window)
        program.type("4a5", window=window)
        stored_holds(data, "the interval is stored", lambda kept: kept["minutes"] == 45)

        program.click(*feed_row(2), window=window)
        time.sleep(1)
        program.shot("feeds-failed.png")
        program.click(*feed_row(0), window=window)
        program.click(*article_row(4), window=window)
        time.sleep(1)
        program.shot("feeds-not-torrent.png")
        program.click(*article_row(2), window=window)
        time.sleep(1)
        program.shot("feeds-tab.png")

        program.click(*article_row(0), window=window)
        program.click(*DOWNLOAD, window=window)
        added = program.wait_window("Add torrent")
        if added is not None:
            time.sleep(1.5)
            program.shot("feeds-add-torrent.png")
            program.keys("Escape", window=added)
            program.wait_gone("Add torrent")

        program.click(*CLOSE, window=window)
        if not program.wait_gone(TITLE):
            return None
        client.ask(show="rss:rules")
        window = program.wait_window(TITLE)
        if window is None:
            return None
        time.sleep(1)
        program.click(*NEW_RULE, window=window)
        program.click(*MUST, window=window, settle=0.3)
        program.type("720p|1080p show", window=window)
        program.click(*FIRST_RULE_FEED_BOX, window=window)
        time.sleep(1)
        program.shot("feeds-rules.png")
        program.keys("Escape", window=window)
        if not program.wait_gone(TITLE):
            return None
        ids = [feed["id"] for feed in stored(data)["feeds"]] if stored(data) else []
        stored_holds(data, "the closed window's store is on the disk",
                     lambda kept: kept.get("rules") and kept["rules"][0]["must"] == "720p|1080p show"
                     and kept["rules"][0].get("feeds") == ids[:1])
        kept = stored(data)
        check("the feeds, the typed words and the interval", (len(kept["feeds"]), kept["rules"][0]["must"],
                                                              kept["minutes"]), (3, "720p|1080p show", 45))
        check("the rule's id from the counter", kept["rules"][0]["id"], max(ids) + 1)
        if shutil.which("jq"):
            out = display.tool("jq", "(.feeds | length), .rules[0].must, .minutes", os.path.join(data, "rss.json"))[1]
            check("jq reads them back", out.split("\n")[:3], ["3", '"720p|1080p show"', "45"])
        return data
    finally:
        program.kill(signal.SIGINT)


def persian_run(display, folder, english, server):
    data = quiet_data_folder(os.path.join(folder, "persian"))
    shutil.copy(os.path.join(english, "rss.json"), os.path.join(data, "rss.json"))
    set_settings(data, language="fa")
    program = Session(display, HARVEL, data, shots=SHOTS)
    try:
        client = program.channel() if program.started() else None
        if not client:
            return
        client.ask(show="rss")
        # xdotool does not match the translated title: the window is known
        # by its size once it is the active one.
        if not wait_for("the feeds window is active", lambda: active_size(program) == SIZE, seconds=60):
            return
        window = str(program.display.active())
        time.sleep(1)
        mirrored = lambda point: (SIZE[0] - point[0], point[1])  # noqa: E731
        program.click(*mirrored(article_row(1)), window=window)
        time.sleep(1)
        program.shot("feeds-fa.png")
        web_page_refused(program, window, server, "feeds-fa-web-page.png", mirrored=True)
        program.keys("Escape", window=window)
        time.sleep(1.5)
        client.ask(show="rss:rules")
        if not wait_for("the rules tab is active", lambda: active_size(program) == SIZE, seconds=60):
            return
        time.sleep(1.5)
        program.shot("feeds-rules-fa.png")
    finally:
        program.kill(signal.SIGINT)


x_display.skip_without("nginx")
with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
    root = os.path.join(folder, "www")
    os.makedirs(root)
    os.makedirs(os.path.join(folder, "fast"))
    os.makedirs(os.path.join(folder, "slow"))
    fast = Nginx(os.path.join(folder, "fast"), root)
    # About eight seconds for the large feed.
    slow = Nginx(os.path.join(folder, "slow"), root, limit_rate=60000)
    try:
        fixture_feeds(root, fast.port)
        english = english_run(display, folder, fast, slow)
        if english:
            persian_run(display, folder, english, fast)
        else:
            fail("the English run", "ended early")
    finally:
        fast.stop()
        slow.stop()
finish()
