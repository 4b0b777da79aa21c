"""The browser's video panel against the built `harvel` on an Xvfb of the
test's own with openbox: JSON lines over the automation channel look up
pages of a loopback server, poll them and pick a quality. The yt-dlp named
in the data folder's programs.json is a stand-in that writes down each
start and then runs Debian's yt-dlp, fails at once, or sleeps for two
minutes, as its mode file says.

- a page with an mp4 <video>: "pending", then "ready" with its choices in
  the answer's key order; the same page at once shares the look-up, a
  different user agent, store id or private window does not;
- picks of choice 64, from another store or from a private window answer
  "use-window"; choice 0 adds a row of the page's address and the
  choice's selector in the Video folder ("started"), and its token is
  then "gone"; a Drive file page answers "use-window";
- the 120-item feed is a "list"; an HLS master whose yt-dlp fails is
  "ready" from the program's own read within 5 s;
- two sleeping look-ups make a third page "busy"; at the look-ups' limit
  both fail with the time-out, their yt-dlp is gone, and a new page runs;
- with the test switch that makes the look-up's body throw, the poll
  answers the failure and the page is looked up again;
- in Persian with "only add to queue", a pick answers "queued".
Leaves video-lookup-en.png and video-lookup-fa.png.

The same look-up, poll and pick once through harvel-nmhost, fed the frames
a browser sends.

Usage: video_lookup_window_test.py HARVEL HARVEL_NMHOST (exit 77: no Xvfb, openbox, yt-dlp or ffmpeg)"""
import functools
import select
import struct
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import x_display
from checks import check, end_process, fail, finish, holds_within, wait_for
from data_folder import quiet_data_folder, set_settings
from window_session import Session

HARVEL, NMHOST = sys.argv[1:3]
EXTENSION_CALLER = "chrome-extension://mmbfekheofkoajkfelfhkfiakijcpjlo/"
CHROME_UA = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36"
SHOTS = os.environ.get("SHOTS", ".")
PLACE = (40, 40, 1280, 800)
CLOSED_RELEASES = "http://127.0.0.1:9/"
CHOICE_KEYS = ["label", "ext", "size", "audio", "height", "fps", "kbps", "original", "codec", "range", "approx"]

STAND_IN = """#!/bin/sh
echo "$$ $*" >> '{starts}'
case "$(cat '{mode}')" in
  fail) echo "ERROR: [generic] the stand-in refuses every page" >&2; exit 1 ;;
  sleep) exec sleep 120 ;;
esac
exec /usr/bin/yt-dlp "$@"
"""


def make_media(root):
    """clip.mp4 on page.html, an HLS master and a feed of 120 items."""
    source = "-f lavfi -i testsrc=size=320x240:rate=30:duration=1 -f lavfi -i sine=duration=1"
    subprocess.run(f"cd '{root}' && mkdir hls && ffmpeg -nostdin -loglevel error {source} "
                   "-c:v libx264 -preset ultrafast -c:a aac -shortest clip.mp4 && "
                   f"ffmpeg -nostdin -loglevel error {source} -c:v libx264 -preset ultrafast -c:a aac "
                   "-f hls -hls_time 1 -hls_playlist_type vod -master_pl_name master.m3u8 hls/stream.m3u8",
                   shell=True, check=True)
    page = ("<html><head><title>Clip page</title></head><body>"
            "<video controls><source src=\"clip.mp4\" type=\"video/mp4\"></video></body></html>")
    for name in ("page.html", "browser.html", "slow-a.html", "slow-b.html", "slow-c.html", "after.html"):
        with open(os.path.join(root, name), "w") as file:
            file.write(page)


def write_feed(root, base):
    items = "".join(f"<item><title>Item {i}</title><link>{base}/clip.mp4?item={i}</link>"
                    f"<enclosure url=\"{base}/clip.mp4?item={i}\" type=\"video/mp4\" length=\"1\"/>"
                    f"<guid>item-{i}</guid></item>" for i in range(1, 121))
    with open(os.path.join(root, "feed.xml"), "w") as file:
        file.write(f"<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Course</title>"
                   f"<link>{base}/</link>{items}</channel></rss>")


def serve(root):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


class Panel:
    """The extension's side of the exchange over one session's channel."""

    def __init__(self, session, work):
        self.client = session.channel()
        self.work = work

    def raw(self, **members):
        return self.client.ask(**members)

    def ask(self, **members):
        return json.loads(self.raw(**members))

    def look_up(self, address, **context):
        lookup = {"address": address, "title": "Clip page"}
        for name in ("store_id",):
            if name in context:
                lookup[name] = context.pop(name)
        return self.ask(video_lookup=lookup, **context)

    def poll(self, token):
        return self.ask(video_poll=token)

    def settled(self, token, seconds=90):
        """The first answer that is no longer "pending"."""
        answer = {"state": "pending"}
        deadline = time.monotonic() + seconds
        while answer.get("state") == "pending" and time.monotonic() < deadline:
            time.sleep(0.2)
            answer = self.poll(token)
        return answer

    def pick(self, token, choice, **more):
        return self.ask(video_pick=dict({"token": token, "choice": choice}, **more.pop("pick", {})), **more)

    def starts(self, page):
        path = os.path.join(self.work, "starts")
        if not os.path.exists(path):
            return []
        with open(path) as file:
            return [line for line in file if page in line]


def stand_in_folder(work, mode):
    starts, mode_file = os.path.join(work, "starts"), os.path.join(work, "mode")
    with open(mode_file, "w") as file:
        file.write(mode)
    program = os.path.join(work, "yt-dlp")
    with open(program, "w") as file:
        file.write(STAND_IN.format(starts=starts, mode=mode_file))
    os.chmod(program, 0o755)
    return program


def prepared_data(work, name, program, **settings):
    """A quiet data folder whose tools name the stand-in, with the Video and
    Music folders inside `work`."""
    data = quiet_data_folder(os.path.join(work, name))
    tools = os.path.join(data, "tools")
    os.makedirs(tools, exist_ok=True)
    with open(os.path.join(tools, "programs.json"), "w") as file:
        json.dump({"yt-dlp": {"version": "2023.03.04", "exe": program}}, file)
    folders = [["Video", os.path.join(work, "Video")], ["Music", os.path.join(work, "Music")]]
    set_settings(data, automation_api=True, category_dirs=folders, show_progress=False, show_complete=False,
                 **settings)
    return data


def set_mode(work, mode):
    with open(os.path.join(work, "mode"), "w") as file:
        file.write(mode)


def keys_in_order(answer_text):
    """The keys of the first choice of an answer line, as written."""
    pairs = json.loads(answer_text, object_pairs_hook=lambda items: items)
    choices = dict(pairs).get("choices") or [[]]
    return [key for key, _ in choices[0]]


def pid_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


def lookups_and_picks(panel, base, work):
    page = base + "/page.html"
    first = panel.look_up(page)
    check("a look-up answers pending with a token", (first.get("state"), len(first.get("token", ""))), ("pending", 64))
    ready = panel.settled(first.get("token", ""))
    check("the page's video is ready", ready.get("state"), "ready")
    if ready.get("state") != "ready":
        fail("the look-up's answer", json.dumps(ready))
        return
    keys = keys_in_order(panel.raw(video_poll=first["token"]))
    check("the choice's keys keep the answer's order", keys, [k for k in CHOICE_KEYS if k in keys])
    check("the first choice is the mp4", ready["choices"][0]["ext"], "mp4")
    started = len(panel.starts("/page.html"))
    check("one yt-dlp start for the page", started, 1)

    again = panel.look_up(page)
    check("the same page at once shares the look-up", (again.get("state"), again.get("token") != first["token"]),
          ("ready", True))
    check("no second yt-dlp start", len(panel.starts("/page.html")), started)
    for name, context in (("user agent", {"user_agent": "Other/1.0"}), ("store id", {"store_id": "other-store"}),
                          ("private window", {"private": True})):
        other = panel.look_up(page, **context)
        check(f"another {name} starts its own look-up", other.get("state"), "pending")
        panel.settled(other.get("token", ""))
    check("each other context ran yt-dlp", len(panel.starts("/page.html")), started + 3)

    token = again["token"]
    for name, more in (("choice 64", {"pick": {}, "choice": 64}),
                       ("another store", {"pick": {"store_id": "other-store"}, "choice": 0}),
                       ("a private window", {"pick": {}, "choice": 0, "private": True})):
        choice = more.pop("choice")
        check(f"a pick of {name} goes to the window", panel.pick(token, choice, **more).get("state"), "use-window")
    check("a pick of choice 0 starts", panel.pick(token, 0).get("state"), "started")
    check("the picked token is gone", panel.poll(token).get("state"), "gone")

    def picked_row():
        items = json.load(open(os.path.join(panel.work, "en", "downloads.json")))["items"]
        return items[0] if items else None
    if not wait_for("the pick is a row in the list file", picked_row, seconds=30):
        return
    row = picked_row()
    check("the row's address is the page", row.get("url"), page)
    check("the row's selector is the choice's", (row.get("video") or {}).get("selector") is not None, True)
    check("the row goes to the Video folder", os.path.dirname(row.get("dest", "")), os.path.join(work, "Video"))
    check("the row's file is the choice's kind", row.get("dest", "").endswith("." + ready["choices"][0]["ext"]), True)

    sound = [i for i, choice in enumerate(ready["choices"]) if choice.get("audio")]
    if not sound:
        fail("a sound choice is offered", json.dumps(ready["choices"]))
    else:
        shared = panel.look_up(page)
        check("a sound pick starts", panel.pick(shared.get("token", ""), sound[0]).get("state"), "started")

        def sound_row():
            items = json.load(open(os.path.join(panel.work, "en", "downloads.json")))["items"]
            return next((item for item in items if item.get("category") == "Music"), None)
        if wait_for("the sound pick is a row", sound_row, seconds=30):
            check("sound alone goes to the Music folder", os.path.dirname(sound_row().get("dest", "")),
                  os.path.join(work, "Music"))

    check("a Drive file page goes to the window",
          panel.look_up("https://drive.google.com/file/d/abc123/view").get("state"), "use-window")
    listed = panel.look_up(base + "/feed.xml")
    check("the 120-item feed is a list", panel.settled(listed.get("token", "")).get("state"), "list")


def manifest_wins_over_a_failure(panel, base, work):
    set_mode(work, "fail")
    asked = time.monotonic()
    hls = panel.look_up(base + "/hls/master.m3u8")
    answer = panel.settled(hls.get("token", ""), seconds=30)
    check("an HLS master is ready though yt-dlp failed", answer.get("state"), "ready")
    check("within 5 s", time.monotonic() - asked < 5.5, True)


def busy_then_timed_out(panel, base, work):
    set_mode(work, "sleep")
    slow = [panel.look_up(base + f"/slow-{n}.html") for n in "ab"]
    check("two sleeping look-ups run", [a.get("state") for a in slow], ["pending", "pending"])
    check("a third page is busy", panel.look_up(base + "/slow-c.html").get("state"), "busy")
    wait_for("both stand-ins started", lambda: len(panel.starts("/slow-")) == 2, seconds=30)
    pids = [int(line.split()[0]) for line in panel.starts("/slow-")]
    check("at most two yt-dlp run", sum(pid_alive(pid) for pid in pids) <= 2, True)
    ended = [panel.settled(a.get("token", ""), seconds=120) for a in slow]
    check("both end failed", [a.get("reason") for a in ended], ["error", "error"])
    check("with yt-dlp's time-out", all("took too long" in a.get("message", "") for a in ended), True)
    check("their yt-dlp is gone", holds_within(lambda: not any(pid_alive(pid) for pid in pids), 10), True)
    set_mode(work, "real")
    check("a new page runs again", panel.look_up(base + "/after.html").get("state"), "pending")


class BrowserHost:
    """harvel-nmhost as a browser runs it: 4-byte native-order lengths and
    JSON bodies on its standard input and output."""

    def __init__(self, data):
        env = {k: v for k, v in os.environ.items() if not k.startswith("QRV_")}
        env["QRV_DATA_DIR"] = data
        self.process = subprocess.Popen([NMHOST, EXTENSION_CALLER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=env)

    def ask(self, message, seconds=30):
        body = json.dumps(message).encode()
        self.process.stdin.write(struct.pack("=I", len(body)) + body)
        self.process.stdin.flush()
        if not select.select([self.process.stdout], [], [], seconds)[0]:
            return None
        (length,) = struct.unpack("=I", self.process.stdout.read(4))
        return json.loads(self.process.stdout.read(length))

    def close(self):
        """The host's exit code once its input ends, as when the browser
        lets it go; None when it had to be ended."""
        self.process.stdin.close()
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            end_process(self.process)
            return None


def through_the_browsers_host(session, base, work):
    host = BrowserHost(session.data)
    try:
        page = base + "/browser.html"
        asked = host.ask({"videoLookup": {"page": page, "title": "Clip page"}, "userAgent": CHROME_UA}) or {}
        lookup = asked.get("lookup", {})
        check("the host's look-up is pending", (asked.get("ok"), lookup.get("state")), (True, "pending"))
        token = lookup.get("token", "")
        deadline = time.monotonic() + 90
        while lookup.get("state") == "pending" and time.monotonic() < deadline:
            lookup = (host.ask({"videoPoll": {"token": token}}) or {}).get("lookup", {})
        check("the host's poll is ready", (lookup.get("state"), bool(lookup.get("choices"))), ("ready", True))
        picked = (host.ask({"videoPick": {"token": token, "choice": 0}}) or {}).get("lookup", {})
        check("the host's pick starts the row", picked.get("state"), "started")
        rows = [row.get("url") for row in session.rows()]
        check("the host's pick is listed", page in rows, True)
    finally:
        check("the host ends with its input", host.close(), 0)


def in_session(display, work, name, steps, switches=None, **settings):
    """`steps(session, panel)` against a program started on data folder
    `name` (its list file given `settings`), with the test `switches`."""
    data = prepared_data(work, name, os.path.join(work, "yt-dlp"), **settings)
    # The look-up's once-a-run yt-dlp update asks a closed loopback port.
    session = Session(display, HARVEL, data, place=PLACE, shots=SHOTS, QRV_OFFSCREEN="1", LIBGL_ALWAYS_SOFTWARE="1",
                      QRV_TEST_RELEASES=CLOSED_RELEASES, **(switches or {}))
    try:
        if not session.started():
            fail(f"the {name} window shows", session.errors())
            return
        panel = Panel(session, work)
        if panel.client is None:
            fail(f"the {name} channel answers", session.errors())
            return
        steps(session, panel)
    finally:
        session.kill()


def english_steps(base, work):
    def steps(session, panel):
        lookups_and_picks(panel, base, work)
        through_the_browsers_host(session, base, work)
        time.sleep(1)
        session.shot("video-lookup-en.png")
        manifest_wins_over_a_failure(panel, base, work)
        busy_then_timed_out(panel, base, work)
    return steps


def thrown_steps(base):
    def steps(session, panel):
        first = panel.look_up(base + "/page.html")
        answer = panel.settled(first.get("token", ""), seconds=30)
        check("a look-up whose body threw answers its failure",
              (answer.get("state"), answer.get("message")), ("failed", "yt-dlp failed: it stopped without saying why"))
        check("the page is looked up again", panel.look_up(base + "/page.html").get("state"), "pending")
    return steps


def persian_steps(base):
    def steps(session, panel):
        first = panel.look_up(base + "/page.html")
        ready = panel.settled(first.get("token", ""))
        check("the Persian look-up is ready", ready.get("state"), "ready")
        print("Persian labels:", [c.get("label") for c in ready.get("choices", [])])
        check("with only add to queue a pick is queued", panel.pick(first.get("token", ""), 0).get("state"), "queued")
        time.sleep(2)
        session.shot("video-lookup-fa.png")
    return steps


def main():
    if not shutil.which("yt-dlp") or not shutil.which("ffmpeg"):
        print("no yt-dlp or ffmpeg: skipped")
        sys.exit(77)
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as work:
        media = os.path.join(work, "site")
        os.makedirs(media)
        make_media(media)
        server, base = serve(media)
        write_feed(media, base)
        stand_in_folder(work, "real")
        try:
            in_session(display, work, "en", english_steps(base, work))
            in_session(display, work, "thrown", thrown_steps(base), switches={"QRV_TEST_VIDEO_LOOKUP_THROW": "1"})
            in_session(display, work, "fa", persian_steps(base), language="fa", only_add_to_queue=True)
        finally:
            server.shutdown()
    finish()


main()
