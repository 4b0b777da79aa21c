"""What the tests of addresses others named share: a network namespace of
the test's own whose /etc/hosts names files.here.test as 127.0.0.1 (or,
for a while, as a public address), where a loopback server behind that
name keeps every request it gets; turned.here.test, a name public until a
test turns it to 127.0.0.1; tracker.public.test and seed.public.test
on 203.0.113.5 (a documentation address the namespace puts on its
loopback device), where a control server can answer; .torrent files that
name them; the program's
environment outside both loopback test modes; the refusal a row ends with;
and a SOCKS5 proxy that looks names up itself (microsocks at socks5h://)
set as the program's, for web rows and torrents."""
import hashlib
import json
import os

from data_folder import set_settings
from network_namespace import in_namespace, ip, set_hosts

PUBLIC = "203.0.113.5"
# A public site's name, on PUBLIC.
PUBLIC_NAME = "pub.test"
GUARDED_NAME = "files.here.test"
TURNED_NAME = "turned.here.test"
# The premium-link services' stand-in answers on these.
SERVICE_NAMES = ("api.rd.test", "api.ad.test", "www.pm.test", "api.tb.test", "www.md.test")
REFUSAL = "127.0.0.1 is on this computer or its network, which a link from elsewhere may not reach"
# Both loopback test modes off: the rule holds as it does for a user.
OUTSIDE = dict(QRV_TEST_LOOPBACK_LINKS=None, QRV_TEST_TORRENT_LOOPBACK=None, DBUS_SESSION_BUS_ADDRESS="disabled:")


_named_at = {GUARDED_NAME: "127.0.0.1", TURNED_NAME: PUBLIC}


def hosts():
    """The namespace's /etc/hosts, files.here.test and turned.here.test
    where they are now."""
    return "127.0.0.1 localhost\n::1 localhost\n" + \
        "".join(f"{address} {name}\n" for name, address in _named_at.items()) + \
        f"{PUBLIC} tracker.public.test\n{PUBLIC} seed.public.test\n{PUBLIC} {PUBLIC_NAME}\n" + \
        "".join(f"127.0.0.1 {name}\n" for name in SERVICE_NAMES)


def own_network(marker, resolver=None):
    """This script run again in a namespace of its own with that /etc/hosts
    (and `resolver` as its /etc/resolv.conf, when given; exit 77 where
    none can be made), its loopback up with 203.0.113.5."""
    in_namespace(marker, hosts=hosts(), resolver=resolver)
    ip("link", "set", "lo", "up")
    ip("addr", "add", PUBLIC + "/32", "dev", "lo")


def name_at(name, address):
    """`name` (files.here.test or turned.here.test) now resolves to `address`."""
    _named_at[name] = address
    set_hosts(hosts())


def name_guarded_at(address):
    """files.here.test now resolves to `address`."""
    name_at(GUARDED_NAME, address)


def bencoded(value):
    if isinstance(value, int):
        return b"i%de" % value
    if isinstance(value, (bytes, str)):
        raw = value.encode() if isinstance(value, str) else value
        return b"%d:%s" % (len(raw), raw)
    if isinstance(value, list):
        return b"l" + b"".join(bencoded(item) for item in value) + b"e"
    return b"d" + b"".join(bencoded(key) + bencoded(value[key]) for key in sorted(value)) + b"e"


PIECE = 16384


def torrent_of(body, name, guarded, tracker, seed):
    """A single-file torrent of `body` named `name` and its info hash (hex):
    its first tracker tier and first web seed on `guarded` (http://HOST:PORT),
    then a tier on `tracker` and a web seed on `seed`."""
    pieces = b"".join(hashlib.sha1(body[at:at + PIECE]).digest() for at in range(0, len(body), PIECE))
    info = {"length": len(body), "name": name, "piece length": PIECE, "pieces": pieces}
    announce = guarded + "/announce"
    return bencoded({"announce": announce, "announce-list": [[announce], [tracker + "/announce"]], "info": info,
                     "url-list": [f"{guarded}/{name}", f"{seed}/{name}"]}), hashlib.sha1(bencoded(info)).hexdigest()


def guarded_url(server):
    """A RangeServer's address under files.here.test."""
    return server.url.replace("127.0.0.1", GUARDED_NAME)


def listed_rows(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file).get("items", [])


def logged(data):
    """The number of log entries the list file's rows keep in all."""
    return sum(len(row.get("log", [])) for row in listed_rows(data))


def ended_refused(data, logged_before):
    """Whether a row of `data` is in Error with the refusal in what it
    keeps, its rows' log longer than `logged_before` entries in all."""
    return any(row["status"] == "Error" and REFUSAL in json.dumps(row) for row in listed_rows(data)) and \
        logged(data) > logged_before


def proxy_through(data, proxy):
    """The data folder's settings with `proxy` (a MicroSocks) as the
    program's proxy, for web rows and torrents."""
    set_settings(data, proxy_from_browser=False, proxy_mode=3, proxy_host="socks5h://127.0.0.1",
                 proxy_port=str(proxy.port), proxy_http=True, proxy_https=True, torrent_proxy=True)


def proxy_never_named(proxy):
    """The proxy's lines that name files.here.test or turned.here.test."""
    return [line for line in proxy.logged_lines() if GUARDED_NAME in line or TURNED_NAME in line]
