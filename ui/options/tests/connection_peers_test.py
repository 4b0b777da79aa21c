"""The Connection page and its "DNS settings" window of the built `harvel`
against real peers, on an Xvfb of the test's own with openbox, Options
opened from the toolbar.

DNS: a real unbound (testing/'s fixture, run by `unbound_serve`) holding
example.com, and `harvel` started with SSL_CERT_FILE naming its CA. A table
of cases is typed into the window and "Test" pressed: plain DNS, DNS over
TLS named "dns.test" and DNS over HTTPS answer (a long line in the text
colour: "Answered in N ms: 93.184.216.34"); an empty certificate name shows
the check's message in the warning colour and greys OK and Test; after
unbound stops, the DNS layer's error is drawn in the warning colour; a
server that takes the connection and never answers keeps "Asking..." (a
short line in the text colour) with Test greyed. OK writes the way and the
trimmed texts into downloads.json. A list file saying NextDNS as plain DNS
opens the window with that message in the warning colour and OK greyed.

Learned limits: two downloads of `http_serve` routes that serve two
connections at most (max_conns=2, refuse=503, each refusal answered half a
second late so that both served connections have data by then) with 8
connections teach 2;
the Connection page then lists the learned row, whose selection greys Edit
and Delete, and a user exception for 127.0.0.1 made with "New" hides it.

Layout: pixel probes of the heading icon, the connections spin box, the
exceptions table's head and the DNS combo box at 100 % and QRV_ZOOM=1.5.

The lines' texts are read off the screenshots this leaves: dns-plain.png,
dns-tls.png, dns-https.png, dns-stopped.png, dns-asking.png,
dns-no-name.png, dns-nextdns.png, limits-learned.png, limits-own.png,
connection-150.png.

Usage: connection_peers_test.py DIALOG_RIG HARVEL_PROGRAM HTTP_SERVE UNBOUND_SERVE
(exit 77: no Xvfb or openbox)"""
import os
import socket
import subprocess
import sys
import time

import x_display
from checks import check, fail, finish, wait_for

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from options_window_test import HARVEL, network_work_folder, prepared
import options_pages_test as options_pages
from options_pages_test import Options, settings
from logins_page_test import silent_add, status_of
from window_session import Session

HTTP_SERVE, UNBOUND_SERVE = sys.argv[3], sys.argv[4]
CONNECTION_STEPS = 4  # ctrl+Tab from General
DNS_SETTINGS = (340, 416)
DNS_TITLE = "DNS settings"
RECORD = "example.com. 3600 IN A 93.184.216.34"

# In the DNS settings window, in points from its client's corner.
WAYS = [(60, 39), (60, 59), (60, 79)]  # plain, TLS, HTTPS
FIRST_BOX = (260, 108)  # the servers, or the HTTPS address
SECOND_BOX = (260, 134)  # the certificate name, or the HTTPS way's IP addresses
TEST = (50, 242)
TEST_CAPTION = (25, 236, 77, 250)
OK_CAPTION = (250, 282, 300, 296)
RESULT_LINE = (95, 234, 386, 252)

# On the Connection page.
EXCEPTION_ROWS = 210  # the first row's top; rows are 17 high
ROW_HEIGHT = 17
NEW, DELETE, EDIT = (355, 205), (355, 234), (355, 264)
BUTTON_CAPTIONS = {"Delete": (332, 228, 380, 241), "Edit": (332, 258, 380, 271)}
EXCEPTION_TITLE = "New exception"


class Unbound:
    """`unbound_serve` in `folder`: its three ports, its CA's file, `stop`."""

    def __init__(self, folder):
        self.process = subprocess.Popen([UNBOUND_SERVE, folder, RECORD], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        words = self.process.stdout.readline().split()
        if len(words) != 4 or words[0] != "ports":
            raise RuntimeError(f"unbound_serve said {words!r}")
        self.tcp, self.tls, self.https = (int(word) for word in words[1:])
        self.ca = os.path.join(folder, "ca.pem")

    def stop(self):
        self.process.stdin.write("stop\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip() == "stopped"

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


class Silent:
    """A loopback TCP server that takes connections and never answers."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(8)
        self.port = self.socket.getsockname()[1]

    def close(self):
        self.socket.close()


def pixels(harvel, title, box, zoom=1.0):
    """The rows of (r, g, b) of a rectangle (x0, y0, x1, y1) of the
    window's client, in design points scaled by `zoom`."""
    x0, y0, x1, y1 = (round(v * zoom) for v in box)
    return harvel.probe((x0, y0, x1 - x0, y1 - y0), window=title)


def darkest(harvel, title, box):
    """The darkest grey level (0-255) of the rectangle (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box
    return harvel.darkest((x0, y0, x1 - x0, y1 - y0), window=title)


def line_reading(harvel):
    """The result line's tone and length: warning pixels, dark grey text
    pixels, and how far right its ink reaches (points from the line's
    start)."""
    warning = text = 0
    reach = 0
    for row in pixels(harvel, DNS_TITLE, RESULT_LINE):
        for x, (r, g, b) in enumerate(row):
            if r - b > 60 and r > 90:
                warning += 1
            elif max(r, g, b) - min(r, g, b) < 25 and max(r, g, b) < 110:
                text += 1
            else:
                continue
            reach = max(reach, x)
    return warning, text, reach


def answered(reading):
    warning, text, reach = reading
    return warning == 0 and text > 100 and reach > 150


def asking(reading):
    warning, text, reach = reading
    return warning == 0 and text > 20 and reach < 80


def warned(reading):
    return reading[0] > 30


def dns_click(harvel, at):
    # The pointer first beside the point, so that the window sees it move.
    harvel.point(at[0] + 4, at[1] + 2, window=DNS_TITLE)
    time.sleep(0.2)
    harvel.click(*at, window=DNS_TITLE, settle=0.6)


def dns_type(harvel, at, text):
    """The box at `at` with its text replaced by `text`."""
    dns_click(harvel, at)
    if text:
        harvel.press("ctrl+a", text=text)
    else:
        harvel.press("ctrl+a", "BackSpace")


def dns_window(harvel):
    """Options open on the Connection page with "DNS settings" over it."""
    options = Options(harvel)
    if not options.open():
        return None
    options.page(CONNECTION_STEPS)
    options.click(*DNS_SETTINGS)
    if harvel.wait_window(DNS_TITLE) is None:
        return None
    time.sleep(0.8)
    return options


def tested(harvel, name, ready):
    """Test pressed; True once the line reads as `ready` wants."""
    dns_click(harvel, TEST)
    found = wait_for(f"{name}: the result line", lambda: ready(line_reading(harvel)), seconds=30)
    harvel.shot(f"dns-{name}.png")
    if not found:
        fail(f"{name}: the result line", f"read as {line_reading(harvel)}")
    return found


def dns_against_unbound(display, data, work):
    unbound = Unbound(work)
    silent = Silent()
    harvel = Session(display, HARVEL, data, SSL_CERT_FILE=unbound.ca)
    try:
        if not harvel.started() or dns_window(harvel) is None:
            return
        enabled = 0  # OK's caption once plain DNS is typed (the empty servers grey it)
        # (name, way, first box, second box or None, what the line shows)
        cases = [
            ("plain", 0, f"127.0.0.1:{unbound.tcp}", None, answered),
            ("no-name", 1, f"127.0.0.1:{unbound.tls}", "", warned),
            ("tls", 1, f"127.0.0.1:{unbound.tls}", "dns.test", answered),
            ("https", 2, f"  https://127.0.0.1:{unbound.https}/dns-query ", "", answered),
        ]
        for name, way, first, second, ready in cases:
            dns_click(harvel, WAYS[way])
            dns_type(harvel, FIRST_BOX, first)
            if second is not None:
                dns_type(harvel, SECOND_BOX, second)
            if name == "no-name":
                found = wait_for("the empty certificate name's message", lambda: warned(line_reading(harvel)),
                                 seconds=10)
                harvel.shot("dns-no-name.png")
                check("an empty certificate name: the message in the warning colour", found, True)
                check("an empty certificate name greys OK",
                      darkest(harvel, DNS_TITLE, OK_CAPTION) > enabled + 40, True)
                check("an empty certificate name greys Test",
                      darkest(harvel, DNS_TITLE, TEST_CAPTION) > enabled + 40, True)
                continue
            tested(harvel, name, ready)
            if name == "plain":
                enabled = darkest(harvel, DNS_TITLE, OK_CAPTION)
        check("unbound stops", unbound.stop(), True)
        tested(harvel, "stopped", warned)
        # A server that never answers: the line says "Asking..." meanwhile.
        dns_click(harvel, WAYS[0])
        dns_type(harvel, FIRST_BOX, f" 127.0.0.1:{silent.port}  ")
        if tested(harvel, "asking", asking):
            check("Test is greyed while it asks", darkest(harvel, DNS_TITLE, TEST_CAPTION) > enabled + 40, True)
        dns_click(harvel, (274, 288))
        harvel.wait_gone(DNS_TITLE)
        Options(harvel).click(224, 487)
        harvel.wait_gone("Harvel Configuration")
        stored = settings(data)
        check("OK: the way and the trimmed texts",
              {key: stored.get(key) for key in ("dns_mode", "dns_provider", "dns_servers", "dns_tls_name",
                                                "dns_doh_url")},
              {"dns_mode": 1, "dns_provider": "custom", "dns_servers": f"127.0.0.1:{silent.port}",
               "dns_tls_name": "dns.test", "dns_doh_url": f"https://127.0.0.1:{unbound.https}/dns-query"})
    finally:
        harvel.kill()
        silent.close()
        unbound.close()


class Served:
    """`http_serve` with two files on loopback."""

    def __init__(self, names, size):
        self.process = subprocess.Popen([HTTP_SERVE, *(f"/{name}={size}" for name in names)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split()[1])

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def row_has_ink(harvel, row):
    """Something drawn in both cells of row `row` of the exceptions table
    (text, or a selected row's fill), the grid lines left out."""
    top = EXCEPTION_ROWS + ROW_HEIGHT * row
    inked = []
    for x0, x1 in ((34, 238), (246, 288)):
        box = pixels(harvel, "Harvel Configuration", (x0, top + 2, x1, top + 15))
        inked.append(sum(1 for line in box for pixel in line if min(pixel) < 150) > 10)
    return all(inked)


def learned_limits(display, data):
    served = Served(["a.bin", "b.bin"], 4 * 1024 * 1024)
    harvel = Session(display, HARVEL, data)
    try:
        if not harvel.started():
            return
        urls = [f"http://127.0.0.1:{served.port}/{name}?max_conns=2&refuse=503&refuse_delay=500&rate=400000"
                for name in ("a.bin", "b.bin")]
        for url in urls:
            silent_add(data, url)
            wait_for("a download of the limited route completes", lambda: status_of(data, url) == ["Complete"],
                     seconds=120)
        options = Options(harvel)
        if not options.open():
            return
        options.page(CONNECTION_STEPS)
        check("the learned limit is listed", row_has_ink(harvel, 0), True)
        options.click(100, EXCEPTION_ROWS + 8)
        options.shot("limits-learned.png")
        enabled = darkest(harvel, options.title, (332, 199, 380, 212))  # New's caption
        for caption, box in BUTTON_CAPTIONS.items():
            check(f"a learned row greys {caption}", darkest(harvel, options.title, box) > enabled + 40, True)
        options.click(100, EXCEPTION_ROWS + 8)
        options.type("Delete")
        options.click(*DELETE)
        options.click(*EDIT)
        check("Delete and Edit leave the learned row", row_has_ink(harvel, 0), True)
        # A user exception for the same server hides the learned one.
        options.click(*NEW)
        editor = harvel.wait_window(EXCEPTION_TITLE)
        if editor is not None:
            for at, text in (((180, 24), "127.0.0.1"), ((100, 54), "4")):
                harvel.click(*at, window=editor, settle=0)
                harvel.press("ctrl+a", text=text, settle=0)
            harvel.keys("Return", window=editor)
            harvel.wait_gone(EXCEPTION_TITLE)
            time.sleep(0.8)
            check("the user's row is listed", row_has_ink(harvel, 0), True)
            check("the learned row is hidden", row_has_ink(harvel, 1), False)
            options.click(100, EXCEPTION_ROWS + 8)
            options.shot("limits-own.png")
            check("the user's row can be edited",
                  darkest(harvel, options.title, BUTTON_CAPTIONS["Edit"]) <= enabled + 20, True)
        options.type("Escape")
    finally:
        harvel.kill()
        served.close()
    # The downloads' own logs are kept in the list file.
    with open(os.path.join(data, "downloads.json")) as file:
        logged = file.read()
    check("the engine learned 2 connections", "allows 2 connection(s) (learned)" in logged, True)


def nextdns_as_plain(display, data):
    harvel = Session(display, HARVEL, data)
    try:
        if not harvel.started() or dns_window(harvel) is None:
            return
        found = wait_for("NextDNS as plain DNS: the message", lambda: warned(line_reading(harvel)), seconds=10)
        harvel.shot("dns-nextdns.png")
        check("NextDNS as plain DNS: the message in the warning colour", found, True)
        check("NextDNS as plain DNS greys OK", darkest(harvel, DNS_TITLE, OK_CAPTION) > 120, True)
    finally:
        harvel.kill()


def ink_box(harvel, title, box, zoom):
    """The bounding box, in window pixels, of what differs from the
    window's background colour inside `box` (design points)."""
    rows = pixels(harvel, title, box, zoom)
    background = rows[0][0]
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, pixel in enumerate(row):
            if sum(abs(pixel[k] - background[k]) for k in range(3)) > 30:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    x0, y0 = round(box[0] * zoom), round(box[1] * zoom)
    return (x0 + min(xs), y0 + min(ys), x0 + max(xs) + 1, y0 + max(ys) + 1)


# (what, the probed design rectangle with a margin, where the ink stands in design points)
PROBES = [
    ("the heading icon 16", (12, 46, 60, 94), (21, 54, 53, 86)),
    ("the connections spin box", (264, 106, 374, 138), (268, 112, 369, 133)),
    ("the exceptions table's head", (26, 182, 44, 200), (30, 184, None, None)),
    ("the DNS combo box", (62, 400, 78, 434), (70, 406, None, 427)),
]


def layout_probes(display, data):
    for zoom in (1.0, 1.5):
        harvel = Session(display, HARVEL, data, QRV_ZOOM=str(zoom))
        try:
            options = Options(harvel)
            # The toolbar's Options button scales with the window.
            usual = options_pages.OPTIONS_BUTTON
            options_pages.OPTIONS_BUTTON = (round(usual[0] * zoom), round(usual[1] * zoom))
            try:
                opened = options.open()
            finally:
                options_pages.OPTIONS_BUTTON = usual
            if not opened:
                return
            options.page(CONNECTION_STEPS)
            time.sleep(0.5)
            if zoom != 1.0:
                options.shot("connection-150.png")
            for what, box, expected in PROBES:
                found = ink_box(harvel, options.title, box, zoom)
                if found is None:
                    fail(f"{what} at {zoom}", "nothing drawn")
                    continue
                # The icon may leave its corners clear: its ink stays inside.
                inside = what.startswith("the heading icon")
                ok = True
                for got, want, start in zip(found, expected, (True, True, False, False)):
                    if want is None:
                        continue
                    want = want * zoom
                    if inside:
                        ok = ok and (got >= want - 1 if start else got <= want + 1)
                    else:
                        ok = ok and abs(got - want) <= 1.5
                if inside:
                    ok = ok and found[2] - found[0] >= 24 * zoom and found[3] - found[1] >= 24 * zoom
                print(f"{what} at {zoom}: ink at {found}")
                check(f"{what} at {zoom}: {found} against {expected}", ok, True)
        finally:
            harvel.kill()


def main():
    with x_display.display_or_skip() as display:
        work = network_work_folder("connection-peers")
        os.environ["HOME"] = os.path.join(work, "home")
        os.makedirs(os.environ["HOME"])

        data = os.path.join(work, "data")
        prepared(display, data, lambda stored: stored.update(dns_mode=1, dns_provider="custom"))
        dns_against_unbound(display, data, work)

        limits = os.path.join(work, "limits")
        prepared(display, limits, lambda stored: stored.update(dns_mode=1, dns_provider="nextdns",
                                                                max_connections=8, show_complete=False))
        learned_limits(display, limits)
        nextdns_as_plain(display, limits)

        layout = os.path.join(work, "layout")
        prepared(display, layout, lambda stored: None)
        layout_probes(display, layout)
    finish()


if __name__ == "__main__":
    main()
