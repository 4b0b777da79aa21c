"""The X server going away under the real program, with the global speed
limit on "Only while I'm using the computer" (which reads the time since the
last input from X): `harvel --headless` with DISPLAY set opens no X
connection and runs on, answering; the windowed program ends with 1 and a
message, and the list on the disk holds its last acknowledged add.

Usage: x_server_loss_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import json
import os
import signal
import sys
import tempfile

import x_display
from checks import check, fail, finish, holds_within
from data_folder import quiet_data_folder, set_settings
from harvel_instance import Instance, prepared_list
from window_session import Session

HARVEL = sys.argv[1]
IDLE_RULE = {"global_limit_on": True, "global_limit_kb": 500, "global_only_active": True}


def headless_runs_on(folder):
    data = os.path.join(folder, "headless")

    def idle_rule(list_file):
        list_file["settings"].update(IDLE_RULE)
    check("the first run makes the list", prepared_list(HARVEL, data, idle_rule), 0)
    with tempfile.TemporaryDirectory() as own:
        display = x_display.start(own)
        if display is None:
            print("no Xvfb or openbox: skipped")
            sys.exit(77)
        instance = Instance(HARVEL, data, DISPLAY=display.name)
        check("the first add is answered", instance.ask(url="http://127.0.0.1:9/a.bin", later=True), "ok\n")
        display.close()
    if holds_within(lambda: instance.process.poll() is not None, 3):
        fail("the X server's end leaves it running", f"it ended with {instance.process.returncode}")
        return
    check("it still answers", instance.ask(url="http://127.0.0.1:9/b.bin", later=True), "ok\n")
    code, _, _ = instance.end(signal.SIGTERM)
    check("it stops as asked", code, 0)


def windowed_saves_and_ends(folder):
    data = quiet_data_folder(os.path.join(folder, "windowed"))
    set_settings(data, automation_api=True, **IDLE_RULE)
    with tempfile.TemporaryDirectory() as own:
        display = x_display.start(own)
        session = Session(display, HARVEL, data)
        if not session.started():
            session.kill()
            display.close()
            return
        address = "http://127.0.0.1:9/last.bin"
        check("the last add is answered", session.channel().ask(url=address, later=True), "ok\n")
        display.close()
        if not holds_within(lambda: session.process.poll() is not None, 60):
            fail("the X server's end ends the windowed program", "still running after 60 s")
            session.kill()
            return
        check("the windowed program ends with 1", session.wait_end(), 1)
    check("it says why", "lost its connection to the X server" in session.errors(), True)
    with open(os.path.join(data, "downloads.json")) as file:
        check("the list on the disk holds the last acknowledged add",
              address in [row["url"] for row in json.load(file)["items"]], True)


def main():
    with tempfile.TemporaryDirectory() as folder:
        headless_runs_on(folder)
        windowed_saves_and_ends(folder)
    finish()


main()
