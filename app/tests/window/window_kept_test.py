"""What the real windowed `harvel` answered "ok" is on the disk: an add over
the channel and one handed over by a second start (`harvel -d URL`), each
of which opens "Download File Info", survive kill -9 100 ms after their
answer, 10 rounds each; so does one added for later.

Usage: window_kept_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import os
import sys
import tempfile
import time

import x_display
from checks import check, finish
from window_session import Session

HARVEL = sys.argv[1]
ROUNDS = 10


def address(kind, n):
    return f"http://127.0.0.1:9/{kind}-{n}.bin"


def kept(session, url):
    try:
        return url in [row["url"] for row in session.list_file()["items"]]
    except FileNotFoundError:
        return False


def killed_after_ok(display, folder, kind, add):
    data = os.path.join(folder, kind)
    saved = 0
    for n in range(ROUNDS):
        session = Session(display, HARVEL, data, shots=folder)
        if not session.started():
            check(f"{kind} round {n}: the window shows", False, True)
            session.kill()
            continue
        answer = add(session, address(kind, n))
        time.sleep(0.1)
        session.kill(9)
        check(f"{kind} round {n}: the add is answered", answer, True)
        if kept(session, address(kind, n)):
            saved += 1
    check(f"every {kind} add answered before kill -9 is kept", saved, ROUNDS)


def over_channel(session, url):
    return session.channel().ask(url=url) == "ok\n"


def for_later(session, url):
    return session.channel().ask(url=url, later=True) == "ok\n"


def by_second_start(session, url):
    return session.second_start("-d", url).returncode == 0


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        killed_after_ok(display, folder, "channel", over_channel)
        killed_after_ok(display, folder, "second-start", by_second_start)
        killed_after_ok(display, folder, "later", for_later)
    finish()


main()
