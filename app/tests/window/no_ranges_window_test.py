"""The real windowed `harvel` downloading from Python's http.server, which
sends every answer whole and no parts: paused part way, a notice says that
Resume starts it over and throws the bytes away; Resume asks once before
it does, Enter says yes, and the download starts over from byte 0 and ends
with the server's file byte for byte. In English and in Persian; leaves
no-ranges-LANGUAGE-*.png in the shots folder.

Usage: no_ranges_window_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import json
import os
import sys
import tempfile

import x_display
from checks import check, end_process, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from plain_http_server import serve_random_file, sha256
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", os.getcwd())
SIZE = 6 * 1024 * 1024
LIMIT_KB = 768
TITLES = {"en": ("Paused", "Redownload"), "fa": ("متوقف شده", "دانلود دوباره")}


def run(display, folder, url, expected, language):
    data = quiet_data_folder(os.path.join(folder, f"data-{language}"))
    # The channel's add starts at once, into a made-up home's Downloads.
    set_settings(data, speed_limit_on=True, speed_limit_kb=LIMIT_KB, max_connections=4, language=language,
                 language_asked=True, show_progress=False, show_start_dialog=False)
    home = os.path.join(folder, f"home-{language}")
    target = os.path.join(home, "Downloads")
    os.makedirs(target)
    paused_title, question_title = TITLES[language]
    session = Session(display, HARVEL, data, shots=SHOTS, place=(0, 0, 900, 600), HOME=home,
                      XDG_CONFIG_HOME=os.path.join(home, ".config"))
    if not session.started():
        return
    try:
        client = session.channel()
        check(f"{language}: the API is turned on", json.loads(client.ask(api=True)), {"api": True})
        check(f"{language}: the download is added", client.ask(url=url, name="file.bin"), "ok\n")

        def row():
            return json.loads(client.ask(query="list"))["downloads"][0]
        if not session.waited(f"{language}: a quarter is in", lambda: row()["downloaded"] > SIZE // 4):
            return
        ident = row()["id"]
        check(f"{language}: the pause is done", json.loads(client.ask(action="pause", ids=[ident])),
              {"done": [ident], "skipped": []})
        notice = session.wait_window(paused_title)
        if notice is None:
            return
        session.shot(f"no-ranges-{language}-paused.png")
        session.activate(notice)
        session.keys("Return", window=notice)
        session.wait_gone(paused_title)
        session.waited(f"{language}: it stops", lambda: row()["status"] == "Stopped")
        check(f"{language}: the resume is taken", json.loads(client.ask(action="start", ids=[ident])),
              {"done": [ident], "skipped": []})
        question = session.wait_window(question_title)
        if question is None:
            return
        session.shot(f"no-ranges-{language}-asked.png")
        check(f"{language}: nothing starts before the answer", row()["status"], "Stopped")
        session.activate(question)
        session.keys("Return", window=question)
        session.wait_gone(question_title)
        if session.waited(f"{language}: it ends", lambda: row()["status"] in ("Complete", "Error"), 120):
            ended = row()
            check(f"{language}: it completes", (ended["status"], ended.get("error")), ("Complete", None))
            check(f"{language}: it lands in the home's Downloads", ended["path"].startswith(target), True)
            check(f"{language}: the file is the server's, byte for byte", sha256(ended["path"]), expected)
            session.shot(f"no-ranges-{language}-done.png")
    finally:
        session.exit()


def main():
    with tempfile.TemporaryDirectory() as folder:
        server, url, expected = serve_random_file(folder, SIZE)
        try:
            with x_display.display_or_skip() as display:
                for language in ("en", "fa"):
                    run(display, folder, url, expected, language)
        finally:
            end_process(server)
    finish()


if __name__ == "__main__":
    main()
