""""Torrent settings" in the built `harvel` on an Xvfb of the test's own
with openbox, in temporary XDG folders whose desktop-specific
mimeapps.list ("X-Other") names another torrent program.

1. A window run (not off-screen): `show torrent-settings`, the handler
   ticked, Enter: `xdg-mime` then names harvel.desktop for magnet links and
   .torrent files, and the notice names the other program, which the
   other desktop's list still puts first.
2. An off-screen run with QRV_TEST_TORRENT_DEFAULTS="Other App": the notice
   names "Other App" and no desktop file is written.
3. A finished torrent sharing with a loopback leecher at a goal of 10.00:
   the port box shows the port the session picked and listens on (in
   torrent-settings-port-en.png); Torrent settings left as they were hands
   the torrents nothing and keeps the port picked (0); a ratio
   typed as 1.50 hands them the goals once, and the row stops sharing
   there.
4. The window under LANGUAGE=fa, the disabled proxy box's tip shown.
Leaves torrent-settings-{en,fa}.png, torrent-settings-port-en.png and
torrent-settings-notice-en.png.

Usage: torrent_windows_run_test.py HARVEL (exit 77: no Xvfb or openbox)"""
import os
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, fail, finish, wait_for
from harvel_instance import prepared_list
from swarm_run import Swarm, keep_torrent, make_payload, torrent_row
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", ".")
PLACE = (40, 40, 1280, 800)
ROW_Y = 125  # the list's first row, window-relative
HANDLER_BOX = (20, 114)  # "Open magnet links and .torrent files with Harvel"
RATIO_BOX = (360, 68)
HANDED = "new sharing goals handed to the finished torrents"
MIB = 1024 * 1024


def desktop_folders(folder):
    """XDG folders where another program holds both types for the X-Other desktop."""
    share, config = os.path.join(folder, "share"), os.path.join(folder, "config")
    applications = os.path.join(share, "applications")
    os.makedirs(applications)
    os.makedirs(config)
    program = os.path.join(folder, "other-torrent")
    with open(program, "w") as out:
        out.write("#!/bin/sh\nexit 0\n")
    os.chmod(program, 0o755)
    with open(os.path.join(applications, "other-torrent.desktop"), "w") as out:
        out.write(f"[Desktop Entry]\nType=Application\nName=Other Torrent\nExec={program} %U\n"
                  "MimeType=x-scheme-handler/magnet;application/x-bittorrent;\n")
    with open(os.path.join(config, "x-other-mimeapps.list"), "w") as out:
        out.write("[Default Applications]\nx-scheme-handler/magnet=other-torrent.desktop\n"
                  "application/x-bittorrent=other-torrent.desktop\n")
    return {"XDG_DATA_HOME": share, "XDG_CONFIG_HOME": config, "HOME": folder,
            "XDG_CURRENT_DESKTOP": "X-Other", "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(folder, "no-bus")}


def xdg_default(mime, folders):
    env = {**os.environ, **folders, "XDG_CURRENT_DESKTOP": "X-Generic"}
    return subprocess.run(["xdg-mime", "query", "default", mime], env=env, capture_output=True, text=True,
                          timeout=60).stdout.strip()


def tick_handler(session):
    session.second_start("/show", "torrent-settings")
    window = session.wait_window("Torrent settings")
    if window is None:
        fail("Torrent settings opens", session.errors())
        return False
    session.click(*HANDLER_BOX, window=window)
    session.keys("Return", window=window)
    return settings_closed(session, window)


def settings_closed(session, window):
    """The settings window itself gone: the notice that may follow has its title."""
    return wait_for("Torrent settings closes", lambda: window not in session.display.windows("Torrent settings"),
                    seconds=30)


def handler_on_the_desktop(display, folder):
    folders = desktop_folders(os.path.join(folder, "desk"))
    data = os.path.join(folder, "desk-data")
    prepared_list(HARVEL, data, lambda rows: None)
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, **folders)
    try:
        if not session.started():
            fail("the main window shows", session.errors())
            return
        if not tick_handler(session):
            return
        wait_for("the desktop opens magnet links with harvel.desktop",
                 lambda: xdg_default("x-scheme-handler/magnet", folders) == "harvel.desktop", seconds=30)
        check(".torrent files too", xdg_default("application/x-bittorrent", folders), "harvel.desktop")
        wait_for("the notice names the other program",
                 lambda: "opens magnet links or .torrent files with Other Torrent" in session.log(), seconds=30)
        check("the notice shows", session.wait_window("Torrent settings") is not None, True)
        session.shot("torrent-settings-notice-en.png")
    finally:
        session.kill()


def handler_off_screen(display, folder):
    folders = desktop_folders(os.path.join(folder, "off"))
    data = os.path.join(folder, "off-data")
    prepared_list(HARVEL, data, lambda rows: None)
    before = sorted(os.listdir(os.path.join(folders["XDG_DATA_HOME"], "applications")))
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, QRV_OFFSCREEN="1",
                      QRV_TEST_TORRENT_DEFAULTS="Other App", **folders)
    try:
        if not session.started():
            fail("the off-screen window shows", session.errors())
            return
        session.second_start("/show", "torrent-settings")
        if session.wait_window("Torrent settings"):
            time.sleep(1)
            session.shot("torrent-settings-en.png")
        if not tick_handler(session):
            return
        wait_for("the notice names Other App",
                 lambda: "opens magnet links or .torrent files with Other App" in session.log(), seconds=30)
        check("no desktop file written", sorted(os.listdir(os.path.join(folders["XDG_DATA_HOME"], "applications"))),
              before)
        check("no defaults written", os.path.exists(os.path.join(folders["XDG_CONFIG_HOME"], "mimeapps.list")), False)
    finally:
        session.kill()


def port_shot(session):
    """Torrent settings opened and photographed once the session's port had
    time to reach its box; closed with Escape."""
    session.second_start("/show", "torrent-settings")
    window = session.wait_window("Torrent settings")
    if window is None:
        fail("Torrent settings opens", session.errors())
        return
    time.sleep(1)
    session.shot("torrent-settings-port-en.png")
    session.keys("Escape", window=window)
    settings_closed(session, window)


def settings_ok(session, ratio=None):
    """Torrent settings opened, the ratio typed when given, Enter."""
    session.second_start("/show", "torrent-settings")
    window = session.wait_window("Torrent settings")
    if window is None:
        fail("Torrent settings opens", session.errors())
        return False
    time.sleep(1)
    if ratio is not None:
        session.click(*RATIO_BOX, window=window)
        session.keys("ctrl+a", "BackSpace", window=window)
        session.type(ratio, window=window)
    session.keys("Return", window=window)
    return settings_closed(session, window)


def sharing_goal_changed(display, folder):
    seed = os.path.join(folder, "share-seed")
    key = make_payload(seed, "share.bin", [4 * MIB])
    torrent = os.path.join(seed, "share.bin.torrent")
    swarm = Swarm({"seeders": [{"address": "127.10.0.1", "torrent": torrent, "data": seed}],
                   "leechers": [{"address": "127.30.0.1", "torrent": torrent, "only_from": "127.0.0.1"}]}, folder)
    data = os.path.join(folder, "share-data")
    got = os.path.join(folder, "share-got")

    def listed(rows):
        row = torrent_row(1, key, "share.bin", got)
        row["torrent"]["uploaded"] = 5 * MIB  # shared before: the new goal of 1.50 is a MiB away
        rows.update(items=[row], next_id=2)
        # Held to 64 KiB/s: the leecher still takes when the goal changes.
        rows["settings"].update(torrent_keep_sharing=True, torrent_stop_ratio_on=True, torrent_stop_ratio=1000,
                                torrent_upload_on=True, torrent_upload_kb=64, show_progress=False,
                                show_complete=False)  # nothing over the port box
    prepared_list(HARVEL, data, listed)
    keep_torrent(data, key, torrent)
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, QRV_TEST_TORRENT_LOOPBACK="",
                      QRV_OFFSCREEN="1", QRV_TEST_LAB_PEERS=",".join(swarm.ready["seeders"] + swarm.ready["leechers"]))
    try:
        if not session.started():
            fail("the main window shows", session.errors())
            return
        session.resume_row(ROW_Y)
        wait_for("the row finishes", lambda: session.list_file()["items"][0]["status"] == "Complete", seconds=120)
        port_shot(session)
        if not settings_ok(session) or not settings_ok(session, "1.5"):
            return
        check("the port stays picked", session.list_file()["settings"].get("torrent_port", 0), 0)
        wait_for("the new goals are handed over", lambda: HANDED in session.log(), seconds=30)
        wait_for("the row stops sharing at its share ratio",
                 lambda: any("Sharing stopped: the share ratio reached" in line for line in row_log(session)),
                 seconds=120)
        # The old goal was 40 MiB away; the 2-second torrent step sees the new one within a few hundred KiB.
        uploaded = session.list_file()["items"][0]["torrent"]["uploaded"]
        check("it stopped at the new goal", 6 * MIB <= uploaded < 7 * MIB, True)
        check("handed once: the unchanged settings handed nothing", session.log().count(HANDED), 1)
        check("the ratio is stored", session.list_file()["settings"]["torrent_stop_ratio"], 150)
    finally:
        session.kill()
        swarm.stop()


def row_log(session):
    return [str(entry) for entry in session.list_file()["items"][0].get("log", [])]


def persian(display, folder):
    data = os.path.join(folder, "fa-data")
    prepared_list(HARVEL, data, lambda rows: None)
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, LANGUAGE="fa", LANG="en_US.UTF-8",
                      QRV_OFFSCREEN="1")
    try:
        if not session.started():
            fail("the Persian window shows", session.errors())
            return
        session.second_start("/show", "torrent-settings")
        window = session.wait_window("تنظیمات تورنت")
        if window:
            time.sleep(1)
            session.point(470 - 20, 280, window=window)  # the disabled proxy box: its tip
            time.sleep(1.5)
            session.shot("torrent-settings-fa.png")
    finally:
        session.kill()


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        handler_on_the_desktop(display, folder)
        handler_off_screen(display, folder)
        sharing_goal_changed(display, folder)
        persian(display, folder)
    finish()


main()
