"""Click'n'Load in the real windowed `harvel` on an Xvfb of the test's own
with openbox, `cnl_on` set in its data folder, curl posting as a page's
form would to 127.0.0.1:9666:
  - posts of 3 and 4 links from https://links.example, sent side by
    side, open one "Click'n'Load" prompt, which draws nothing past its
    frame: around it the screen shows the main window as it was before it
    opened (the empty list's sentence, centred in the list right of the
    tree, shows its last letters past the prompt's right edge); a third post while it is open is
    covered by its Allow, which hands all 10 links to the link grabber and
    stores ["links.example", true];
  - Block stores false, and the next post of that site is dropped;
  - Not now, Escape and the close box store nothing and ask again;
  - a post without Origin or Referer asks about "An unknown site", whose
    Allow stores nothing, so that `cnl_sites` reads exactly the two;
  - an allowed site's post to a minimised window marks it
    _NET_WM_STATE_DEMANDS_ATTENTION; with look-ups on and a counting
    proxy, its links wait in the grabber unlooked-up and the proxy sees no
    connection until a browser's link comes through the channel;
  - in Persian the prompt is mirrored;
  - a page in headless Chromium on http://localhost posts: the prompt asks
    about "localhost";
  - with the port held by `python3 -m http.server` the notice names 9666,
    once; freed, Options' OK with the Archives page's box unticked makes
    the port refuse and empties `cnl_sites` (the page's look-up and
    hidden-pages boxes switch their settings too), and OK with it ticked again
    makes the next post answer "success";
  - with Return held down when a page posts, the question stays open,
    also once the key is let go, and nothing is grabbed; a tap answers;
  - `--headless` with `cnl_on` never listens (`ss -ltn`).
It runs in a network namespace of its own where one can be made, so that
no other program on the machine holds the port.
Leaves cnl-main-alone.png, cnl-prompt-en.png, cnl-grabber-en.png, cnl-prompt-fa.png,
cnl-prompt-localhost.png, cnl-port-held.png and cnl-options-en.png in the
working folder.

Usage: click_n_load_window_test.py HARVEL (exit 77: no Xvfb, openbox, curl, xdotool, xprop or ss)"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

import x_display
from checks import check, end_process, environment, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from free_port import free_port
from network_namespace import in_namespace, ip
from window_session import Session

HARVEL = os.path.realpath(sys.argv[1])
PROMPT = "Click'n'Load"
OPTIONS = "Harvel Configuration"
PORT = 9666
OK = "success\n"  # curl's CR LF read as text
# The Archives page's "Link grabber" boxes.
LOOK_UP_BOX = (36, 344)  # "Look links up when they arrive (name, size, online)"
HIDE_PAGES_BOX = (36, 368)  # "Hide web pages"
CNL_BOX = (36, 392)  # "Accept Click'n'Load from web pages (port 9666)"
OPTIONS_OK = (224, 487)


def post(links, origin="https://links.example"):
    """curl's answer to a form post of `links`, or what went wrong."""
    headers = ["-H", "Origin: " + origin] if origin else []
    done = subprocess.run(["curl", "--silent", "--max-time", "20", *headers, "--data-urlencode",
                           "urls=" + "\n".join(links), f"http://127.0.0.1:{PORT}/flash/add"],
                          capture_output=True, text=True, timeout=60)
    return done.stdout if done.returncode == 0 else f"curl failed {done.returncode}"


def posts_at_once(first, second, origin="https://links.example"):
    """curl's answers to two form posts sent side by side, so that the
    window most often takes them in one frame."""
    transfer = ["-H", "Origin: " + origin, f"http://127.0.0.1:{PORT}/flash/add"]
    done = subprocess.run(["curl", "--silent", "--max-time", "20", "--parallel", "--parallel-immediate",
                           "--data-urlencode", "urls=" + "\n".join(first), *transfer, "--next",
                           "--data-urlencode", "urls=" + "\n".join(second), *transfer],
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


def frame(display, window):
    """The window's place with the window manager's frame: left, top, right, bottom."""
    x, y, width, height = display.geometry(window)
    _, extents = display.tool("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    left, right, top, bottom = ([int(n) for n in extents.split("=")[-1].replace(",", " ").split()]
                                if "=" in extents else (0, 0, 0, 0))
    return x - left, y - top, x + width + right, y + height + bottom


def changed_around(display, main, window, before, after, margin=40):
    """The screen points within `margin` of the window's frame, inside the
    main window, where the screenshot `after` differs from `before`."""
    left, top, right, bottom = frame(display, window)
    mx, my, mw, mh = display.geometry(main)
    box = (max(mx, left - margin), max(my, top - margin))
    box += (min(mx + mw, right + margin) - box[0], min(my + mh, bottom + margin) - box[1])
    was, now = display.pixels(before, box), display.pixels(after, box)
    return [(box[0] + column, box[1] + row) for row in range(box[3]) for column in range(box[2])
            if was[row][column] != now[row][column]
            and not (left <= box[0] + column < right and top <= box[1] + row < bottom)]


def consent(display, data):
    program = Session(display, HARVEL, data)
    try:
        if not program.started():
            return
        display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)
        alone = program.shot("cnl-main-alone.png")
        check("two posts at once", posts_at_once(links("links.example", 3), links("links.example", 4, 3)), OK * 2)
        window = prompt(program)
        if window is None:
            return
        time.sleep(1)
        shot = program.shot("cnl-prompt-en.png")
        check("nothing drawn past the prompt's frame", changed_around(display, program.main, window, alone, shot)[:5], [])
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


def held_return(display, data):
    """Return held down (xdotool keydown) when a page posts, and the
    question given the focus while it is: the question stays open, also
    once the key is let go, nothing reaches the grabber and the site is not
    remembered; a tap of Return after it answers Allow."""
    program = Session(display, HARVEL, data)
    try:
        if not program.started():
            return
        before = sites(program)
        grabbed = program.log().count('under "Click\'n\'Load" held')
        program.activate()
        display.tool("xdotool", "keydown", "Return")
        try:
            check("held: the post", post(links("held.example", 2), "https://held.example"), OK)
            window = prompt(program)
            if window is None:
                return
            program.activate(window)
            time.sleep(2)
            check("held: the question stays open", display.window(PROMPT) is not None, True)
        finally:
            display.tool("xdotool", "keyup", "Return")
        time.sleep(1)
        check("let go: the question stays open", display.window(PROMPT) is not None, True)
        check("let go: nothing grabbed", program.log().count('under "Click\'n\'Load" held'), grabbed)
        check("let go: nothing remembered", sites(program), before)
        program.keys("Return", window=window)
        check("a tap answers Allow", stored(program, (before or []) + [["held.example", True]]), True)
    finally:
        program.kill()


def wants_attention(display, window):
    _, states = display.tool("xprop", "-id", window, "_NET_WM_STATE")
    return "_NET_WM_STATE_DEMANDS_ATTENTION" in states


class CountingProxy:
    """A loopback port that counts the connections made to it and closes
    each at once: the program's proxy, so that any look-up reaches it."""

    def __init__(self):
        self.socket = socket.create_server(("127.0.0.1", 0))
        self.port = self.socket.getsockname()[1]
        self.connections = 0
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                accepted, _ = self.socket.accept()
            except OSError:
                return
            self.connections += 1
            accepted.close()

    def close(self):
        self.socket.close()


def attention_unlooked(display, data):
    """An allowed site's post while the window is minimised, with look-ups
    on and every request going through a counting proxy: the window wants
    attention and nothing is looked up, while a browser's link sent through
    the channel is."""
    proxy = CountingProxy()
    set_settings(data, grabber_check=True, proxy_from_browser=False, proxy_mode=3, proxy_host="127.0.0.1",
                 proxy_port=str(proxy.port), proxy_http=True, proxy_https=True)
    program = Session(display, HARVEL, data)
    try:
        if not program.started():
            return
        check("not asked before", wants_attention(display, program.main), False)
        display.tool("xdotool", "windowminimize", "--sync", program.main)
        check("an allowed site's post", post(links("links.example", 2, 20)), OK)
        check("the window wants attention",
              wait_for("_NET_WM_STATE_DEMANDS_ATTENTION", lambda: wants_attention(display, program.main), 20), True)
        window = program.wait_window("Link grabber")
        if window is None:
            return
        program.activate(window)
        time.sleep(4)
        program.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)
        program.shot("cnl-grabber-en.png")
        check("nothing of Click'n'Load is looked up", proxy.connections, 0)
        client = program.channel()
        if client:
            client.ask(links=["https://files.example/looked-up.zip"], referer="https://files.example/")
            check("a browser's link is looked up through the proxy",
                  wait_for("the proxy's connection", lambda: proxy.connections > 0, 30), True)
    finally:
        program.kill()
        proxy.close()
        set_settings(data, grabber_check=False, proxy_mode=0)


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


PAGE = """<!doctype html><title>links</title><script>
fetch('http://127.0.0.1:9666/flash/add', {method: 'POST',
  headers: {'content-type': 'application/x-www-form-urlencoded'},
  body: 'urls=' + encodeURIComponent('https://a.example/1\\r\\nhttps://a.example/2') + '&package=Page'});
</script>"""


def chromium_page(display, folder):
    """A link page in headless Chromium, served from http://localhost:
    the prompt asks about "localhost"."""
    chromium = shutil.which("chromium")
    if not chromium:
        print("no chromium: the browser's case is skipped")
        return
    pages = os.path.join(folder, "pages")
    os.makedirs(pages)
    with open(os.path.join(pages, "page.html"), "w") as file:
        file.write(PAGE)
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(port)], cwd=pages,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data = quiet_data_folder(os.path.join(folder, "browser-data"))
    set_settings(data, cnl_on=True)
    program = Session(display, HARVEL, data)
    browser = None
    try:
        if not program.started():
            return
        wait_for("the page's server", lambda: socket.create_connection(("127.0.0.1", port), 1).close() is None, 20)
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        browser = subprocess.Popen([chromium, *sandbox, "--headless=new", "--no-first-run", "--disable-gpu",
                                    "--no-default-browser-check", "--user-data-dir=" + os.path.join(folder, "profile"),
                                    f"http://localhost:{port}/page.html"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = program.wait_window(PROMPT, seconds=90)
        if window is None:
            return
        time.sleep(1)
        program.shot("cnl-prompt-localhost.png")
        answered(program, "Allow")
        check("the page's site is localhost", stored(program, [["localhost", True]]), True)
    finally:
        end_process(browser)
        program.kill()
        end_process(server)


def options_box(program, shot=None, boxes=(CNL_BOX,)):
    """Options opened at its Archives page by a second start, the `boxes`
    clicked (kept as `shot` when named) and OK."""
    program.second_start("/show", "options:archives")
    window = program.wait_window(OPTIONS, seconds=60)
    if window is None:
        fail("the Options window opens", "it never showed")
        return False
    # Its first frames, slower in a sanitizer build, before any click.
    time.sleep(3)
    for box in boxes:
        program.click(*box, window=window, settle=1.5)
    if shot:
        program.display.tool("xdotool", "mousemove", "1", "1")
        time.sleep(1)
        program.shot(shot)
    program.click(*OPTIONS_OK, window=window, settle=1)
    return program.wait_gone(OPTIONS)


def port_held_then_options(display, data):
    """The port held at start-up: the notice, once. Freed, the box turned
    off (the port refuses, the sites are forgotten) and on again."""
    holder = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(PORT)],
                              cwd=tempfile.gettempdir(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_for("http.server holds the port", listening, 20):
        end_process(holder)
        return
    program = Session(display, HARVEL, data, place=(10, 10, 1200, 640))
    try:
        if not program.started():
            return
        notice = program.wait_window(PROMPT)
        check("the notice shows", notice is not None, True)
        time.sleep(2)
        program.shot("cnl-port-held.png")
        check("one notice", len(display.windows(PROMPT)), 1)
        check("one warning naming the port", program.log().count("Click'n'Load can't listen on 127.0.0.1:9666"), 1)
        end_process(holder)
        holder = None
        if notice is not None:
            program.activate(notice)
            program.press("alt+F4", settle=1)
            program.wait_gone(PROMPT)
        check("sites remembered before", sites(program), [["links.example", True], ["blocked.example", False]])
        before = program.list_file()["settings"]
        if not options_box(program, boxes=(LOOK_UP_BOX, HIDE_PAGES_BOX, CNL_BOX)):
            return
        check("unticked: the sites are forgotten", stored(program, []), True)
        after = program.list_file()["settings"]
        check("the look-up box", after["grabber_check"], not before["grabber_check"])
        check("the hidden pages' box", after["grabber_hide_pages"], not before["grabber_hide_pages"])
        check("unticked: the port refuses", post(links("links.example", 1)), "curl failed 7")
        if not options_box(program, "cnl-options-en.png"):
            return
        check("ticked again: a post is taken", post(links("links.example", 1)), OK)
        check("and asked about anew", prompt(program) is not None, True)
    finally:
        program.kill()
        end_process(holder)


def ss_lists_port():
    out = subprocess.run(["ss", "-ltn"], capture_output=True, text=True, timeout=30).stdout
    return any(line.split()[3].endswith(f":{PORT}") for line in out.splitlines()[1:] if len(line.split()) > 3)


def headless(data):
    set_settings(data, cnl_on=True)
    process = subprocess.Popen([HARVEL, "--headless", "--data", data], env=environment(data),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        # Its first line comes once start-up is done.
        check("the window-less mode starts", bool(process.stdout.readline()), True)
        seen = False
        for _ in range(10):
            seen = seen or ss_lists_port()
            time.sleep(0.3)
        check("the window-less mode never listens", seen, False)
    finally:
        process.terminate()
        process.communicate(timeout=60)


def main():
    x_display.skip_without("curl", "xdotool", "xprop", "ss")
    # The port is fixed: in a network of its own, no other program on the
    # machine (another run of this test, say) holds it.
    if in_namespace("HARVEL_TEST_CNL_NAMESPACE", or_here=True):
        ip("link", "set", "lo", "up")
    if listening():
        fail("port 9666 is free", "something listens on it already")
        finish()
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        data = quiet_data_folder(os.path.join(folder, "data"))
        set_settings(data, cnl_on=True)
        consent(display, data)
        attention_unlooked(display, data)
        persian(display, data)
        chromium_page(display, folder)
        port_held_then_options(display, data)
        held_return(display, data)
        headless(data)
    finish()


if __name__ == "__main__":
    main()
