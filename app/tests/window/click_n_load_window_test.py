"""Click'n'Load in the real windowed `harvel` on an Xvfb of the test's own
with openbox, `cnl_on` set in its data folder, curl posting as a page's
form would to 127.0.0.1:9666:
  - posts of 3, 4 and 3 links from https://links.example open one
    "Click'n'Load" prompt, whose Allow hands all 10 links to the link
    grabber and stores ["links.example", true];
  - Block stores false, and the next post of that site is dropped;
  - Not now, Escape and the close box store nothing and ask again;
  - a post without Origin or Referer asks about "An unknown site", whose
    Allow stores nothing;
  - in Persian the prompt is mirrored;
  - with the port held by another program the notice names 9666;
  - `--headless` with `cnl_on` never listens.
Leaves cnl-prompt-en.png, cnl-options-en.png, cnl-prompt-fa.png and cnl-port-held.png in the
working folder.

Usage: click_n_load_window_test.py HARVEL (exit 77: no Xvfb, openbox or curl)"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import x_display
from checks import check, environment, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from window_session import Session

HARVEL = os.path.realpath(sys.argv[1])
PROMPT = "Click'n'Load"
PORT = 9666
OK = "success\n"  # curl's CR LF read as text


def post(links, origin="https://links.example"):
    """curl's answer to a form post of `links`, or what went wrong."""
    headers = ["-H", "Origin: " + origin] if origin else []
    done = subprocess.run(["curl", "--silent", "--max-time", "20", *headers, "--data-urlencode",
                           "urls=" + "\n".join(links), f"http://127.0.0.1:{PORT}/flash/add"],
                          capture_output=True, text=True, timeout=60)
    return done.stdout if done.returncode == 0 else f"curl failed {done.returncode}"


def links(site, count, start=0):
    return [f"https://{site}/file{i}.zip" for i in range(start, start + count)]


def listening():
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", PORT)) == 0


def sites(program):
    return program.list_file()["settings"].get("cnl_sites")


def stored(program, wanted):
    return wait_for(f"cnl_sites reads {wanted}", lambda: sites(program) == wanted, seconds=30)


def prompt(program):
    return program.wait_window(PROMPT)


def button(program, window, which):
    """Allow, Block or Not now clicked: the row ends at x 409, 73 points each, 8 apart."""
    right = {"Allow": 247, "Block": 328, "Not now": 409}[which]
    program.click(right - 36, 94, window=window, settle=1)


def answered(program, how):
    window = prompt(program)
    if window is None:
        return
    if how in ("Allow", "Block", "Not now"):
        button(program, window, how)
    else:
        program.activate(window)
        program.press("Escape" if how == "Escape" else "alt+F4", settle=1)
    program.wait_gone(PROMPT)


def consent(display, data):
    program = Session(display, HARVEL, data)
    try:
        if not program.started():
            return
        check("the first post", post(links("links.example", 3)), OK)
        check("the second post", post(links("links.example", 4, 3)), OK)
        window = prompt(program)
        if window is None:
            return
        time.sleep(1)
        program.shot("cnl-prompt-en.png")
        check("a third post while asked", post(links("links.example", 3, 7)), OK)
        answered(program, "Allow")
        check("Allow remembers the site", stored(program, [["links.example", True]]), True)
        check("every waiting link is grabbed", wait_for(
            "the grabber's line", lambda: '10 links under "Click\'n\'Load" held' in program.log(), 20), True)

        post(links("blocked.example", 1), "https://blocked.example")
        answered(program, "Block")
        check("Block remembers it", stored(program, [["links.example", True], ["blocked.example", False]]), True)
        check("a blocked site's post", post(links("blocked.example", 1, 1), "https://blocked.example"),
              OK)
        check("is dropped", wait_for("the drop's line", lambda: "a post from a blocked site, dropped"
                                     in program.log(), 20), True)

        for how in ("Not now", "Escape", "close box"):
            check(f"{how}: asked", post(links("later.example", 1), "https://later.example"), OK)
            answered(program, how)
        check("the unknown site", post(links("x.example", 2), None), OK)
        window = prompt(program)
        answered(program, "Allow")
        time.sleep(2)
        check("nothing else remembered", sites(program), [["links.example", True], ["blocked.example", False]])
    finally:
        program.kill()


def archives_page(display, data):
    """The Options window's Archives page, opened from the toolbar's
    Options button and paged to with Ctrl+Tab."""
    program = Session(display, HARVEL, data, place=(10, 10, 1200, 640))
    try:
        if not program.started():
            return
        window = None
        for _ in range(5):
            program.click(545, 50, settle=1)
            window = program.display.window("Harvel Configuration")
            if window:
                break
        if window is None:
            fail("the Options window opens", "it never showed")
            return
        program.keys(*(["ctrl+Tab"] * 11), window=window)
        time.sleep(1.5)
        program.shot("cnl-options-en.png")
    finally:
        program.kill()


def persian(display, data):
    set_settings(data, language="fa")
    program = Session(display, HARVEL, data)
    try:
        if program.started():
            post(links("fa.example", 1), "https://fa.example")
            if prompt(program):
                time.sleep(1)
                program.shot("cnl-prompt-fa.png")
    finally:
        program.kill()
    set_settings(data, language=None)


def port_held(display, data):
    holder = socket.socket()
    holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    holder.bind(("127.0.0.1", PORT))
    holder.listen()
    program = Session(display, HARVEL, data)
    try:
        if program.started():
            notice = program.wait_window(PROMPT)
            check("the notice shows", notice is not None, True)
            time.sleep(1)
            program.shot("cnl-port-held.png")
            check("the warning names the port", "Click'n'Load can't listen on 127.0.0.1:9666" in program.log(), True)
    finally:
        program.kill()
        holder.close()


def headless(data):
    process = subprocess.Popen([HARVEL, "--headless", "--data", data], env=environment(data),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        # Its first line comes once start-up is done.
        check("the window-less mode starts", bool(process.stdout.readline()), True)
        check("the window-less mode never listens", listening(), False)
    finally:
        process.terminate()
        process.communicate(timeout=60)


def main():
    if not shutil.which("curl"):
        print("no curl: skipped")
        sys.exit(77)
    if listening():
        fail("port 9666 is free", "something listens on it already")
        finish()
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        data = quiet_data_folder(os.path.join(folder, "data"))
        set_settings(data, cnl_on=True)
        consent(display, data)
        archives_page(display, data)
        persian(display, data)
        port_held(display, data)
        headless(data)
    finish()


if __name__ == "__main__":
    main()
