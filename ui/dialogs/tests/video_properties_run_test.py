"""File Properties of a running video row in the built `harvel` on an Xvfb
of the test's own with openbox: a stopped video row of a slow loopback
clip is started over the automation channel, Debian's yt-dlp fetches it,
the channel lists it Downloading, and `show properties` on the selected
row shows the address the job fetches, read-only. Leaves
video-properties-en.png.

Usage: video_properties_run_test.py HARVEL (exit 77: no Xvfb, openbox or yt-dlp)"""
import json
import os
import shutil
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import quiet_data_folder
from harvel_instance import prepared_list
from range_server import RangeServer
from video_rows import video_row
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
PLACE = (40, 40, 1280, 800)
ROW_Y = 125  # the list's first row, window-relative
PROPERTIES = "File Properties"


def row_of(session):
    rows = session.rows()
    return rows[0] if rows else {}


def properties_of_a_running_video(display, folder):
    server = RangeServer(8 * 1024 * 1024)
    server.bytes_per_second = 64 * 1024  # long enough to look at
    page = server.url.replace("/file.bin", "/clip.mp4")
    data = os.path.join(folder, "data")

    def listed(rows):
        rows.update(items=[video_row(1, page, os.path.join(folder, "got"))], next_id=2)
        rows["settings"].update(show_progress=False, automation_api=True)  # a progress window would take the keyboard
    prepared_list(HARVEL, data, listed)
    quiet_data_folder(data)
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, QRV_OFFSCREEN="1",
                      LIBGL_ALWAYS_SOFTWARE="1")
    try:
        if not session.started():
            fail("the main window shows", session.errors())
            return
        client = session.channel()
        if client is None:
            fail("the channel answers", session.errors())
            return
        check("the row is started", json.loads(client.ask(action="start", ids=[1])), {"done": [1], "skipped": []})
        running = wait_for("the row downloads",
                           lambda: row_of(session).get("status") == "Downloading"
                           and row_of(session).get("downloaded", 0) > 0, seconds=90)
        if not running:
            fail("the video row runs", json.dumps(row_of(session)) + session.errors())
            return
        session.click(600, ROW_Y)
        check("properties is taken", session.second_start("/show", "properties").returncode, 0)
        window = session.wait_window(PROPERTIES)
        if window is None:
            fail("File Properties opens", session.errors())
            return
        time.sleep(2)
        session.shot("video-properties-en.png")
        check("the row still runs", row_of(session).get("status"), "Downloading")
        client.ask(action="pause", ids=[1])
    finally:
        session.kill()


def main():
    if not shutil.which("yt-dlp"):
        print("no yt-dlp: skipped")
        sys.exit(77)
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        properties_of_a_running_video(display, folder)
    finish()


main()
