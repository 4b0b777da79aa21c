"""The video dialog ("Download video from a page", 500 × 422) in the built
`harvel` on an Xvfb of the test's own with openbox, against loopback pages
looked up by Debian's yt-dlp (the system's, found on the PATH):

- a copied https address with blanks around it fills the empty box
  trimmed: Enter looks it up (a page whose <video> serves a small mp4),
  editing the address then turns "Download Now" off with its tip, putting
  it back and Enter adds one row of the page, into the Video folder, and
  no window is left open; a copied ftp address leaves the box empty,
  Enter does nothing, Escape closes;
- a page yt-dlp answers "Unsupported URL" shows its message; an RSS feed
  of 120 videos shows the playlist page;
- Add URL with a known video page opens this dialog instead of "Download
  File Info";
- the show words: "video-subs" with a quality chosen by its label,
  "video-adaptive:runtime", "video-playlist:12", "video-helpers", and the
  talk again under LANGUAGE=fa;
- in English and Persian, a page asked for from the channel shows its
  look-up line from the first second; a port that refuses the connection,
  a missing page and a page without video each end in a sentence of
  advice, not yt-dlp's error; an ffmpeg-made HLS master offers its
  qualities sized "about" from its bit rates and its media list's length;
- that master, and one of its media playlists, asked for from the channel
  are looked up and downloaded by the program itself, with Debian's
  ffmpeg: a yt-dlp stand-in first on the PATH is never run.

Leaves video-*.png in the shots folder.

Usage: video_windows_test.py HARVEL_PROGRAM (exit 77: no Xvfb, openbox,
xclip, yt-dlp or ffmpeg)"""
import http.server
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

import x_display
from checks import check, fail, finish, wait_for
from data_folder import quiet_data_folder, set_settings
from window_session import Session

HARVEL = os.path.abspath(sys.argv[1])
SHOTS = os.environ.get("SHOTS", ".")
TITLE = "Download video from a page"
TITLE_FA = "دانلود ویدیو از یک صفحه"
FILE_INFO = "Download File Info"
# The page's points in the window's client area (no drawn caption).
DOWNLOAD_NOW = (270, 399)
ADDRESS_BOX = (150, 38)


def small_clip(path):
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                    "testsrc=size=160x120:rate=15:duration=1", "-f", "lavfi", "-i", "sine=duration=1",
                    "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest", path],
                   check=True, timeout=120)


def hls_ladder(folder):
    """ffmpeg's VOD master of two heights sharing one sound rendition, and
    its lists and segments, as {path: bytes} under /hls/."""
    out = os.path.join(folder, "hls")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                    "testsrc=size=640x360:rate=15:duration=6", "-f", "lavfi", "-i", "sine=duration=6",
                    "-filter_complex", "[0:v]split=2[a][b];[a]scale=320:180[v0];[b]null[v1]",
                    "-map", "[v0]", "-map", "[v1]", "-map", "1:a", "-c:v", "libx264", "-preset", "ultrafast",
                    "-g", "15", "-c:a", "aac", "-b:a", "64k", "-b:v:0", "200k", "-b:v:1", "500k", "-f", "hls",
                    "-hls_time", "2", "-hls_playlist_type", "vod", "-master_pl_name", "master.m3u8",
                    "-var_stream_map", "v:0,agroup:aud v:1,agroup:aud a:0,agroup:aud",
                    os.path.join(out, "out_%v.m3u8")], check=True, timeout=120)
    files = {}
    for name in os.listdir(out):
        kind = "application/vnd.apple.mpegurl" if name.endswith(".m3u8") else "video/mp2t"
        files["/hls/" + name] = (open(os.path.join(out, name), "rb").read(), kind)
    return files


class Pages:
    """The loopback pages: /talk.html with a <video> of /clip.mp4, /plain.html
    without any, /feed.xml listing 120 videos and an HLS master at
    /hls/master.m3u8; any other path is not found."""

    def __init__(self, folder):
        clip = os.path.join(folder, "clip.mp4")
        small_clip(clip)
        self.files = {"/clip.mp4": (open(clip, "rb").read(), "video/mp4")}
        self.files.update(hls_ladder(folder))
        pages = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *_):
                pass

            def do_GET(self):
                body = pages.files.get(self.path.split("?")[0])
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", body[1])
                self.send_header("Content-Length", str(len(body[0])))
                self.end_headers()
                if self.command != "HEAD":
                    try:
                        self.wfile.write(body[0])
                    except ConnectionError:
                        pass

            do_HEAD = do_GET

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        html = "text/html; charset=utf-8"
        self.files["/talk.html"] = (b"<!DOCTYPE html><html><head><title>A loopback talk</title></head><body>"
                                    b"<video src=\"/clip.mp4\" controls></video></body></html>", html)
        self.files["/plain.html"] = (b"<!DOCTYPE html><html><head><title>Words</title></head>"
                                     b"<body><p>Nothing to watch here.</p></body></html>", html)
        items = "".join(f"<item><title>Item {i}</title><link>{self.url}/clip.mp4?item={i}</link>"
                        f"<enclosure url=\"{self.url}/clip.mp4?item={i}\" type=\"video/mp4\" length=\"1\"/>"
                        f"<guid>item-{i}</guid></item>" for i in range(1, 121))
        self.files["/feed.xml"] = (("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Course</title>"
                                    f"<link>{self.url}/</link>{items}</channel></rss>").encode(),
                                   "application/rss+xml")

    def close(self):
        self.server.shutdown()


def copy_to_clipboard(display, text):
    """`text` held in the display's clipboard by xclip, which serves it on."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True, timeout=30,
                   env=dict(os.environ, DISPLAY=display.name))


def new_session(display, folder, name, language="en", **extra):
    """A run of its own, whose home (and so its Video and Music folders)
    is a fresh folder, the clipboard's links left to the dialog."""
    data = quiet_data_folder(os.path.join(folder, name))
    set_settings(data, automation_api=True, show_progress=False, language=language, clipboard_autostart=False)
    home = os.path.join(folder, name + "-home")
    os.makedirs(home, exist_ok=True)
    return data, Session(display, HARVEL, data, shots=SHOTS, LANGUAGE=language, HOME=home, **extra)


def opened(session, title=TITLE, seconds=30):
    return session.wait_window(title, seconds=seconds)


def show(session, word, title=TITLE):
    """A show word sent from a second start; the dialog's window."""
    session.second_start("/show", word)
    return opened(session, title)


def channel_of(session):
    """The started session's channel, or none with the failure told."""
    if not session.started():
        fail("the main window shows", session.errors())
        return None
    client = session.channel()
    if client is None:
        fail("the channel answers", session.errors())
    return client


def close_dialog(session, title=TITLE):
    """Escape in the dialog; whether it went."""
    window = session.display.window(title)
    if window is None:
        return True
    session.activate(window)
    session.keys("Escape", window=window)
    return session.wait_gone(title)


def trimmed_address_downloads(display, folder, pages):
    data, session = new_session(display, folder, "clip")
    try:
        if not session.started():
            fail("the main window shows", session.errors())
            return
        page = pages.url + "/talk.html"
        copy_to_clipboard(display, f"  {page}  \n")
        window = show(session, "video-page")
        if window is None:
            fail("the video dialog opens", session.errors())
            return
        check("the dialog's size", display.geometry(window)[2:], (500, 422))
        time.sleep(1.5)
        session.shot("video-clipboard-en.png")
        session.keys("Return", window=TITLE)
        time.sleep(1.0)
        session.shot("video-looking-up-en.png")
        time.sleep(12)
        session.shot("video-found-en.png")
        # An edited address keeps the result but not the download.
        session.click(*ADDRESS_BOX, window=TITLE)
        session.keys("End", window=TITLE)
        session.type("x", window=TITLE)
        session.point(*DOWNLOAD_NOW, window=TITLE)
        time.sleep(1.5)
        session.shot("video-edited-en.png")
        session.keys("BackSpace", window=TITLE)
        session.click(250, 123, window=TITLE)  # the first quality: the box lets go of the focus
        session.keys("Return", window=TITLE)
        # The Video folder of a fresh home is not there yet: it is the
        # program's own, made without a question.
        if not session.wait_gone(TITLE):
            fail("Download Now closes the dialog", session.errors())
            return
        added = wait_for("one row is added", lambda: len(session.rows()) == 1, seconds=30)
        rows = session.rows()
        if not added:
            fail("the row of the page", repr(rows))
            return
        row = rows[0]
        check("the row's address is the page", row.get("url"), page)
        check("the row goes into the Video folder", os.path.basename(os.path.dirname(row.get("path", ""))), "Video")
        check("the row's category", row.get("category"), "Video")
        check("no window is left open", [display.window(t) for t in (TITLE, "Create folder", FILE_INFO)],
              [None, None, None])
        time.sleep(1)
        session.shot("video-added-en.png")
    finally:
        session.kill()


def ftp_address_stays_out(display, folder):
    _, session = new_session(display, folder, "ftp")
    try:
        if not session.started():
            return
        copy_to_clipboard(display, "ftp://example.com/talk")
        if show(session, "video-page") is None:
            fail("the video dialog opens", session.errors())
            return
        time.sleep(1.5)
        session.shot("video-ftp-en.png")
        session.keys("Return", window=TITLE)
        time.sleep(1)
        check("Enter on an empty box leaves the dialog open", display.window(TITLE) is not None, True)
        check("Escape closes the dialog", close_dialog(session), True)
    finally:
        session.kill()


def failures_and_playlists(display, folder, pages):
    _, session = new_session(display, folder, "pages")
    try:
        if not session.started():
            return
        client = session.channel()
        if client is None:
            fail("the channel answers", session.errors())
            return
        client.ask(url=pages.url + "/plain.html", video_page=pages.url + "/plain.html")
        if opened(session) is None:
            fail("a video_page request opens the dialog", session.errors())
            return
        time.sleep(12)
        session.shot("video-unsupported-en.png")
        client.ask(url=pages.url + "/feed.xml", video_page=pages.url + "/feed.xml")
        time.sleep(20)
        session.shot("video-feed-en.png")
        close_dialog(session)

        # Add URL with a known video page: no network here, so its look-up fails.
        session.second_start("/show", "addurl")
        if session.wait_window("Enter new address to download") is None:
            fail("Add URL opens", session.errors())
            return
        time.sleep(1)
        session.press("ctrl+a", text="https://www.youtube.com/watch?v=abc")
        session.press("Return")
        check("a video page opens the video dialog", opened(session) is not None, True)
        check("and not Download File Info", display.window(FILE_INFO), None)
        time.sleep(12)
        session.shot("video-addurl-en.png")
    finally:
        session.kill()


def refused_address():
    """An address on a loopback port nothing listens on any more."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    return f"http://127.0.0.1:{port}/page.html"


def status_line_drawn(session, title):
    """Whether the status line (the spinner and its words) holds ink: its
    darkest pixel well below the dialog's background."""
    return session.darkest((10, 62, 478, 14), title) < 140


def line_within_a_second(session, title):
    """Whether the status line holds ink at some moment of the dialog's
    first second (a refusal may end the look-up within it)."""
    ends = time.monotonic() + 1.0
    while time.monotonic() < ends:
        if status_line_drawn(session, title):
            return True
        time.sleep(0.05)
    return False


def advice_and_sizes(display, folder, pages, language):
    """Each failed look-up ends in advice and the master in sized choices;
    the look-up line shows within the first second of each."""
    suffix = "fa" if language == "fa" else "en"
    title = TITLE_FA if language == "fa" else TITLE
    _, session = new_session(display, folder, "advice-" + suffix, language)
    try:
        client = channel_of(session)
        if client is None:
            return
        pages_asked = [("refused", refused_address()), ("missing", pages.url + "/missing.html"),
                       ("novideo", pages.url + "/plain.html"), ("hls", pages.url + "/hls/master.m3u8")]
        for name, page in pages_asked:
            client.ask(url=page, video_page=page)
            if opened(session, title) is None:
                fail(f"the {name} page opens the dialog", session.errors())
                continue
            check(f"the {name} page's look-up line shows within its first second",
                  line_within_a_second(session, title), True)
            session.shot(f"video-{name}-lookup-{suffix}.png")
            time.sleep(14)
            session.shot(f"video-{name}-{suffix}.png")
            close_dialog(session, title)
    finally:
        session.kill()


def direct_playlists_read_themselves(display, folder, pages):
    """The HLS master, and one of its media playlists, asked for from the
    channel are looked up and downloaded by the program's own reader, with
    Debian's ffmpeg: a yt-dlp stand-in first on the PATH records every run,
    and none comes."""
    tools = os.path.join(folder, "ytdlp-stand-in")
    os.makedirs(tools, exist_ok=True)
    runs = os.path.join(folder, "ytdlp-runs")
    stand_in = os.path.join(tools, "yt-dlp")
    with open(stand_in, "w") as file:
        file.write(f"#!/bin/sh\necho \"$*\" >> '{runs}'\nexit 1\n")
    os.chmod(stand_in, 0o755)
    _, session = new_session(display, folder, "direct-hls", PATH=tools + os.pathsep + os.environ["PATH"])
    try:
        client = channel_of(session)
        if client is None:
            return
        # The master, then one of its media playlists given on its own.
        for number, (name, stem) in enumerate((("master", "master"), ("media", "out_1")), 1):
            playlist = f"{pages.url}/hls/{stem}.m3u8"
            client.ask(url=playlist, video_page=playlist)
            if opened(session) is None:
                fail(f"the {name} playlist opens the dialog", session.errors())
                return
            time.sleep(8)
            session.shot(f"video-direct-{name}-en.png")
            session.click(*DOWNLOAD_NOW, window=TITLE)
            if not session.wait_gone(TITLE):
                fail(f"Download Now closes the {name} playlist's dialog", session.errors())
                return
            wait_for(f"the {name} playlist's row ends", lambda: len(session.rows()) == number and all(
                row.get("status") in ("Complete", "Error") for row in session.rows()), seconds=120)
        rows = session.rows()
        check("both rows complete", [(row.get("status"), row.get("error")) for row in rows],
              [("Complete", None), ("Complete", None)])
        check("their files are the playlists' MP4s", sorted(os.path.basename(row.get("path", "")) for row in rows),
              ["master.mp4", "out_1.mp4"])
        ran = open(runs).read().splitlines() if os.path.exists(runs) else []
        check("no yt-dlp was run, neither to look up nor to download", ran, [])
    finally:
        session.kill()


def show_words(display, folder, language):
    suffix = "fa" if language == "fa" else "en"
    title = TITLE_FA if language == "fa" else TITLE
    _, session = new_session(display, folder, "show-" + suffix, language)
    try:
        if not session.started():
            return
        words = [("video-subs:1080p · H.264 · 60 fps", "subs"), ("video-adaptive:runtime", "adaptive"),
                 ("video-playlist:12", "playlist"), ("video-helpers", "helpers")]
        if language == "fa":
            words = words[:1] + words[2:3]
        for word, name in words:
            if show(session, word, title) is None:
                fail(f"{word} opens the dialog", session.errors())
                continue
            time.sleep(1.5)
            session.shot(f"video-{name}-{suffix}.png")
            if name == "helpers":
                check("the Helpers window opens over it",
                      session.wait_window("برنامه‌های کمکی" if language == "fa" else "Helpers") is not None, True)
                helpers = session.display.window("برنامه‌های کمکی" if language == "fa" else "Helpers")
                session.display.tool("wmctrl", "-i", "-c", helpers)
                time.sleep(1.5)
                check("the dialog stays once the Helpers window closes", display.window(title) is not None, True)
            close_dialog(session, title)
    finally:
        session.kill()


def main():
    x_display.skip_without("xclip", "yt-dlp", "ffmpeg", "xdotool", "wmctrl")
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        pages = Pages(folder)
        try:
            direct_playlists_read_themselves(display, folder, pages)
            advice_and_sizes(display, folder, pages, "en")
            advice_and_sizes(display, folder, pages, "fa")
            show_words(display, folder, "en")
            show_words(display, folder, "fa")
            trimmed_address_downloads(display, folder, pages)
            ftp_address_stays_out(display, folder)
            failures_and_playlists(display, folder, pages)
        finally:
            pages.close()
    finish()


main()
