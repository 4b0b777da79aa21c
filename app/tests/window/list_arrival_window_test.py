"""A long list opens with its first rows and the rest arrives while the
window is up: the status bar says how far the reading has come, in
English and in Persian, and the session's end (SIGTERM) while rows still
arrive saves every row of the file, each as it was loaded.

Usage: list_arrival_window_test.py HARVEL HTTP_SERVE (exit 77: no Xvfb,
openbox or a tool)"""
import os
import signal

from checks import check, finish
from large_list_kept_test import grown_list
from main_window_rig import rig

ROWS = 40000
# Each run of rows waits this long before it arrives (ms), so that the
# screenshot and the end come while rows still arrive.
PACE = "4000"


def main():
    with rig() as r:
        for language in ("en", "fa"):
            data = os.path.join(r.work, f"data-{language}")
            r.fixture(data, *(["--language", "fa"] if language == "fa" else []))
            written = grown_list(data, ROWS)
            session = r.start(data, QRV_TEST_SLOW_ARRIVAL=PACE)
            r.shot(f"list-arrival-{language}.png")
            session.kill(signal.SIGTERM)
            check(f"{language}: the end came while rows arrived", r.log_count(data, "the list has arrived"), 0)
            saved = {row["id"]: row for row in session.list_file()["items"]}
            check(f"{language}: no row is lost or added", (len(saved), sorted(set(written) ^ set(saved))[:5]),
                  (ROWS, []))
            changed = [id for id, row in written.items() if id in saved and saved[id] != row]
            check(f"{language}: every saved row is the row it was loaded as", changed[:5], [])
    finish()


if __name__ == "__main__":
    main()
