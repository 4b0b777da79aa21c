"""The browser's site commands reach the running `harvel` (on Xvfb with
openbox) through harvel-nmhost and change the lists it stores: "hide here"
adds the site (trimmed, lower case) to the sites without the video panel,
"show here" takes off the entries that match it; "exclude" adds a site to
the excluded sites and "include" takes it off again, the others kept.

Usage: site_lists_test.py HARVEL HARVEL_NMHOST (exit 77: no Xvfb or openbox)"""
import json
import os
import shutil
import struct
import subprocess
import sys

import x_display
from checks import check, environment, fail, finish, wait_for
from window_session import Session

HARVEL, HOST = sys.argv[1:3]
CALLER = ["chrome-extension://mmbfekheofkoajkfelfhkfiakijcpjlo/"]
# A safety net for a host that hangs, not a measure of speed.
RUN_LIMIT = 60


def frame(message):
    body = json.dumps(message).encode()
    return struct.pack("=I", len(body)) + body


def send(data, message):
    done = subprocess.run([HOST, *CALLER], input=frame(message), capture_output=True, env=environment(data),
                          timeout=RUN_LIMIT)
    (length,) = struct.unpack("=I", done.stdout[:4]) if len(done.stdout) >= 4 else (0,)
    answer = json.loads(done.stdout[4:4 + length]) if length else None
    check(f"{message} is taken", answer, {"ok": True})


def stored(data, key):
    try:
        with open(os.path.join(data, "downloads.json")) as file:
            return json.load(file)["settings"].get(key)
    except (OSError, ValueError, KeyError):
        return None


def sites(data, key):
    return (stored(data, key) or "").split()


def becomes(data, key, holds, wanted):
    wait_for(f"{key} {wanted}", lambda: holds(sites(data, key)), seconds=60)
    check(f"{key} {wanted}", holds(sites(data, key)), True)


def main():
    with x_display.display_or_skip() as display:
        folder = os.path.abspath("site-lists")
        shutil.rmtree(folder, ignore_errors=True)
        data = os.path.join(folder, "data")
        os.makedirs(data)
        harvel = Session(display, HARVEL, data)
        try:
            if not harvel.started():
                fail("the main window", "did not open")
                return
            send(data, {"hideSite": " Clips.Example "})
            send(data, {"hideSite": "www.tube.test"})
            becomes(data, "video_panel_sites", lambda kept: kept == ["clips.example", "www.tube.test"],
                    "holds both sites, trimmed and lower-cased")
            send(data, {"showSite": "clips.example"})
            becomes(data, "video_panel_sites", lambda kept: kept == ["www.tube.test"], "lost the shown site")
            send(data, {"excludeSite": "shop.example"})
            becomes(data, "excluded_sites", lambda kept: "shop.example" in kept, "holds the excluded site")
            send(data, {"includeSite": "SHOP.example"})
            becomes(data, "excluded_sites", lambda kept: "shop.example" not in kept and kept != [],
                    "lost the included site and kept the rest")
        finally:
            harvel.kill()
    finish()


if __name__ == "__main__":
    main()
