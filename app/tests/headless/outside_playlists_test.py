"""What a public HLS playlist names reaches nothing on this computer, on the
user's two roads: `harvel-cli video-get` and a video row of
`harvel --headless`, outside both loopback test modes, in a network
namespace of its own whose /etc/hosts names pub.test as 203.0.113.5 (a
public address on the namespace's loopback device) and files.here.test as
127.0.0.1. A loopback server keeps every request it gets. The public
playlists name, on 127.0.0.1 and on files.here.test: pieces, an AES key,
and (a master) a media playlist. Each ends refused with the rule's words,
nothing saved, and the loopback server gets no request. Then the same
loopback playlist given by the user (its master, its media playlist and
pieces all on this computer) is saved on both roads: what a playlist on
this computer names stays allowed.

Usage: outside_playlists_test.py HARVEL HARVEL_CLI (exit 77: no namespace with an /etc/hosts of its own)"""
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

from outside_names import own_network

own_network("HARVEL_OUTSIDE_PLAYLISTS_NAMESPACE")

from checks import check, environment, finish, wait_for  # noqa: E402
from harvel_instance import Instance, prepared_list  # noqa: E402
from outside_names import GUARDED_NAME, OUTSIDE, PUBLIC, PUBLIC_NAME, REFUSAL, listed_rows  # noqa: E402
from video_rows import make_hls, video_row  # noqa: E402

HARVEL, HARVEL_CLI = sys.argv[1], sys.argv[2]


class Served:
    """A threaded HTTP server on `host` answering `files` (path: bytes),
    keeping the path of every request it gets."""

    def __init__(self, host, files):
        self.files = files
        self.paths = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                owner.paths.append(self.path)
                body = owner.files.get(self.path.split("?")[0])
                self.send_response(200 if body is not None else 404)
                self.send_header("Content-Length", str(len(body or b"")))
                self.end_headers()
                self.wfile.write(body or b"")

        self.server = http.server.ThreadingHTTPServer((host, 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def media(pieces, key=None):
    """A VOD media playlist of `pieces` (addresses), encrypted by `key`."""
    lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:1", "#EXT-X-PLAYLIST-TYPE:VOD"]
    if key:
        lines.append(f'#EXT-X-KEY:METHOD=AES-128,URI="{key}",IV=0x00000000000000000000000000000001')
    for piece in pieces:
        lines += ["#EXTINF:1.0,", piece]
    return ("\n".join(lines + ["#EXT-X-ENDLIST"]) + "\n").encode()


def master(variant):
    return f"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=2000000,RESOLUTION=320x180\n{variant}\n".encode()


def cases(local, public):
    """The public playlists (path on pub.test: what it names here)."""
    by_literal, by_name = f"http://127.0.0.1:{local}", f"http://{GUARDED_NAME}:{local}"
    seg = f"http://{PUBLIC_NAME}:{public}/seg000.ts"
    return {
        "/pub_local.m3u8": media([f"{by_literal}/seg000.ts", f"{by_name}/seg001.ts"]),
        "/pub_key_name.m3u8": media([seg], key=f"{by_name}/key.bin"),
        "/pub_key_literal.m3u8": media([seg], key=f"{by_literal}/key.bin"),
        "/pub_master_name.m3u8": master(f"{by_name}/media.m3u8"),
        "/pub_master_literal.m3u8": master(f"{by_literal}/media.m3u8"),
    }


def video_get(data, address, folder):
    return subprocess.run([HARVEL_CLI, "video-get", address, "-o", folder], env=environment(data, **OUTSIDE),
                          capture_output=True, text=True, timeout=300)


def saved_videos(folder):
    return [name for name in os.listdir(folder) if name.endswith((".mp4", ".ts"))] if os.path.isdir(folder) else []


def stored_row(data, row_id):
    """The row as the list file keeps it."""
    return next((row for row in listed_rows(data) if row["id"] == row_id), {})


def ends_refused(data, row_id):
    """The row is in Error with the rule's words in what the list file keeps."""
    row = stored_row(data, row_id)
    return row.get("status") == "Error" and REFUSAL in json.dumps(row)


def main():
    folder = tempfile.mkdtemp(prefix="qrv-outside-playlists-")
    root = os.path.join(folder, "hls")
    os.makedirs(root)
    make_hls(root, 3)
    files = {"/" + name: open(os.path.join(root, name), "rb").read() for name in os.listdir(root)}
    files["/key.bin"] = bytes(16)
    local = Served("127.0.0.1", files)
    public = Served(PUBLIC, {})
    public.files.update(files)
    public.files.update(cases(local.port, public.port))
    refused = [f"http://{PUBLIC_NAME}:{public.port}{path}" for path in cases(local.port, public.port)]
    allowed = f"http://{GUARDED_NAME}:{local.port}/master.m3u8"
    data = os.path.join(folder, "data")
    try:
        for address in refused:
            got = os.path.join(folder, "cli-" + address.rsplit("/", 1)[-1])
            ran = video_get(data, address, got)
            print(f"video-get {address}: exit {ran.returncode}: {ran.stderr.strip()}")
            check(f"video-get {address}: fails", ran.returncode != 0 and "saved" not in ran.stdout, True)
            check(f"video-get {address}: with the rule's words", REFUSAL in ran.stdout + ran.stderr, True)
            check(f"video-get {address}: nothing saved", saved_videos(got), [])
        check("video-get: the loopback server saw no request", local.paths, [])

        rows = [video_row(n + 1, address, os.path.join(folder, f"row-{n + 1}")) for n, address in enumerate(refused)]
        rows.append(video_row(len(rows) + 1, allowed, os.path.join(folder, "row-allowed")))
        check("the list is made",
              prepared_list(HARVEL, data, lambda listed: listed.update(items=rows, next_id=len(rows) + 1)), 0)
        instance = Instance(HARVEL, data, **OUTSIDE)
        try:
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            ids = [row["id"] for row in rows[:-1]]
            check("the rows start", json.loads(instance.ask(action="start", ids=ids))["done"], ids)
            for row in rows[:-1]:
                check(f"row {row['url']}: ends refused",
                      wait_for("the row ends refused", lambda: ends_refused(data, row["id"]), 240), True)
                print(f"row {row['url']}: {stored_row(data, row['id']).get('error')}")
            check("rows: nothing saved", [saved_videos(row["dest"].rsplit("/", 1)[0]) for row in rows[:-1]],
                  [[] for _ in rows[:-1]])
            check("rows: the loopback server saw no request", local.paths, [])

            # The user's own playlist on this computer names this computer.
            last = rows[-1]["id"]
            check("the local playlist's row starts", json.loads(instance.ask(action="start", ids=[last]))["done"],
                  [last])
            check("the local playlist's row completes", wait_for(
                "the row completes", lambda: stored_row(data, last).get("status") == "Complete", 240), True)
        finally:
            code, _, _ = instance.end(signal.SIGTERM)
        check("the run ends with 0", code, 0)
        got = os.path.join(folder, "cli-allowed")
        ran = video_get(data, allowed, got)
        check("video-get of the local playlist saves it", (ran.returncode, ran.stdout.startswith("saved ")), (0, True))
        check("the local playlist's pieces came from the loopback server", "/seg002.ts" in local.paths, True)
    finally:
        local.close()
        public.close()
        shutil.rmtree(folder, ignore_errors=True)
    finish()


main()
