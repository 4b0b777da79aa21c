"""A page of ten pictures that no site extractor knows, given to the gallery
dialog of the built `harvel` (Xvfb with openbox), once behind gallery-dl's
"generic:" prefix and once as it is: Enter adds the gallery row, Debian's
gallery-dl reads the page with its generic extractor, and the row ends
Complete with the ten pictures saved byte-exact.

gallery-dl's generic extractor asks the page's host on port 80 whatever
port the address names, so the test runs again inside a network namespace
of its own, where a loopback server listens on port 80.

Usage: gallery_page_window_test.py HARVEL_PROGRAM (exit 77: no Xvfb,
openbox, Debian's gallery-dl or network namespace)"""
import functools
import hashlib
import http.server
import os
import shutil
import sys
import threading

import x_display
from checks import check, finish, holds_within
from network_namespace import in_namespace, ip

HARVEL = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from gallery_window_test import Quiet, saving_session, show_gallery  # noqa: E402

# With gallery-dl's prefix, and without it: the dialog's check then finds
# that the generic extractor reads the page.
ADDRESSES = ("generic:http://127.0.0.1/gal/", "http://127.0.0.1/gal/")


def write_page(folder):
    """The page and its ten pictures, half named beside it and half from
    the server's root; each picture's digest by its name."""
    gallery = os.path.join(folder, "gal")
    os.makedirs(gallery)
    digests, tags = {}, []
    for number in range(1, 11):
        name = f"picture{number}.jpg"
        body = bytes((k * 31 + number * 7) & 0xFF for k in range(4000 + 97 * number))
        with open(os.path.join(gallery, name), "wb") as file:
            file.write(body)
        digests[name] = hashlib.sha256(body).hexdigest()
        tags.append(f'<img src="{name if number % 2 else "/gal/" + name}">')
    with open(os.path.join(gallery, "index.html"), "w") as file:
        file.write("<html><head><title>Album</title></head><body>\n" + "\n".join(tags) + "\n</body></html>\n")
    return digests


def saved_digests(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(root, name), "rb") as file:
                found[name] = hashlib.sha256(file.read()).hexdigest()
    return found


def one_page(display, folder, address, digests, shot):
    saved = os.path.join(folder, "saved")
    session = saving_session(display, os.path.join(folder, "data"), saved)
    try:
        if not session.started():
            return
        dialog = show_gallery(session)
        if dialog.window is None:
            return
        dialog.set_address(address)
        added = dialog.enter_until_closed(90)
        if not added:
            session.shot(f"gallery-page-not-added-{os.path.basename(folder)}.png")
        check(f"{address}: Enter adds the gallery once gallery-dl has read the page", added, True)

        def row():
            items = [item for item in session.list_file().get("items", []) if "127.0.0.1/gal/" in item.get("url", "")]
            return items[0] if items else None
        check(f"{address}: the row runs to Complete",
              holds_within(lambda: (row() or {}).get("status") == "Complete", 120), True)
        check(f"{address}: the ten pictures are saved byte-exact", saved_digests(saved), digests)
        if shot:
            session.shot("gallery-page-en.png")
    finally:
        session.kill()


def main():
    if not os.path.exists("/usr/bin/gallery-dl"):
        print("SKIP: Debian's gallery-dl is not installed")
        sys.exit(77)
    in_namespace("QRV_GALLERY_PAGE_NAMESPACE")
    ip("link", "set", "lo", "up")
    with x_display.display_or_skip() as display:
        folder = os.path.abspath("gallery-page-window")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(folder, "no-bus")
        pages = os.path.join(folder, "pages")
        digests = write_page(pages)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 80), functools.partial(Quiet, directory=pages))
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            for number, address in enumerate(ADDRESSES):
                one_page(display, os.path.join(folder, f"run-{number}"), address, digests, number == 0)
        finally:
            server.shutdown()
    finish()


if __name__ == "__main__":
    main()
