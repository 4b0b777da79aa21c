"""A video row of `harvel --headless`'s list, an ffmpeg-made HLS master
served by nginx on loopback (1 MiB/s a connection), fetched by the program's
own stream downloader with Debian's yt-dlp choosing the format and finishing
the file: `harvel-cli status` shows its bytes and speed while it runs, the
row's own limit holds (measured within 15 %), a kill -9 part way and a start
of a new instance resume without asking for any finished piece again, and
the file ends with the duration ffprobe expects. Then, under a global limit
of 1 MiB/s, the video row and a web download take at most 1.1 MiB/s
together. A single-file HLS from a server that ignores Range fails its
row naming the server. Last, an ffmpeg that never ends is stopped after
the mux's bound, the row failing in its words.

Usage: video_rows_run_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, finish, holds_within, wait_for
from harvel_instance import Instance, cli_rows, prepared_list, run_cli
from proxies import Nginx
from range_server import RangeServer
from video_rows import duration, make_hls, video_row

HARVEL, HARVEL_CLI = sys.argv[1:3]
SECONDS = 24
ROW_LIMIT = 384 * 1024
# The span over which the row's rate is measured, after its first bytes.
MEASURE = 6
# The global limit of the second run, and the most it is measured over.
GLOBAL_KB = 1024
GLOBAL_SPAN = 20


def cli(data, *words):
    answer = run_cli(HARVEL_CLI, data, *words)
    check(f"harvel-cli {words[0]} ends with 0", (answer.returncode, answer.stderr), (0, ""))
    return answer.stdout


def row_status(data, row_id=1):
    return {row["id"]: row for row in cli_rows(HARVEL_CLI, data)}[row_id]


def kept_pieces(folder):
    """The pieces the program had saved whole: the six-digit files of the
    stream's pieces folder, as segment names (one TS piece a segment)."""
    kept = set()
    for root, _, names in os.walk(folder):
        if root.endswith(".qrv.pieces"):
            kept.update(f"seg{int(name):03d}.ts" for name in names if len(name) == 6 and name.isdigit())
    return kept


def pieces_asked_after(server, sizes, moment):
    """The segments whose requests nginx began after `moment` (wall time)."""
    names = []
    for line in open(server.access_log).read().splitlines():
        words = line.split()
        name = words[1].rsplit("/", 1)[-1] if len(words) > 1 else ""
        if name in sizes and float(words[-2]) - float(words[-1]) > moment:
            names.append(name)
    return names


def measured_rate(data):
    """Bytes a second over MEASURE seconds of the running row."""
    first = row_status(data)["downloaded"]
    started = time.monotonic()
    time.sleep(MEASURE)
    last = row_status(data)["downloaded"]
    return (last - first) / (time.monotonic() - started)


def all_rows(data):
    return {row["id"]: row for row in cli_rows(HARVEL_CLI, data)}


def under_the_global_limit(folder, master):
    """A web download beside the video row, under a global 1 MiB/s: the two
    draw from one limiter, so together they stay within it."""
    data = os.path.join(folder, "global")
    got = os.path.join(folder, "global-got")
    web = RangeServer(64 * 1024 * 1024)

    def listed(rows):
        row = video_row(1, master, got)
        rows.update(items=[row], next_id=2)
        rows["settings"].update(global_limit_on=True, global_limit_kb=GLOBAL_KB)
    try:
        check("the global run's list is made", prepared_list(HARVEL, data, listed), 0)
        instance = Instance(HARVEL, data)
        try:
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            check("the web download is added", instance.ask(url=web.url, dir=got, name="web.bin"), "ok\n")
            cli(data, "start", "1")
            if not wait_for("both rows fetch", lambda: all(row["downloaded"] > 0 for row in all_rows(data).values())
                            and len(all_rows(data)) == 2, 90):
                return
            first = sum(row["downloaded"] for row in all_rows(data).values())
            started = time.monotonic()
            holds_within(lambda: row_status(data)["status"] != "Downloading", GLOBAL_SPAN)
            rows = all_rows(data)
            took = sum(row["downloaded"] for row in rows.values()) - first
            seconds = time.monotonic() - started
            rate = took / seconds
            print(f"web and video rows together: {rate:.0f} B/s over {seconds:.1f} s "
                  f"(video {rows[1]['status']}, limit {GLOBAL_KB * 1024} B/s)")
            check("both rows ran for the measure", seconds > 5, True)
            check("together they stay within 1.1 of the global limit", rate <= 1.1 * GLOBAL_KB * 1024, True)
        finally:
            code, _, _ = instance.end(signal.SIGTERM)
        check("the global run ends with 0", code, 0)
    finally:
        web.close()


def a_server_that_ignores_range(folder):
    """A single-file HLS (pieces as byte ranges of one file) on a server
    that answers every range with the whole file: the row fails naming the
    server, and nothing is saved as the video."""
    www = os.path.join(folder, "single-www")
    os.makedirs(www)
    subprocess.run(
        ["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=4",
         "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-f", "hls", "-hls_time", "1",
         "-hls_playlist_type", "vod", "-hls_flags", "single_file", os.path.join(www, "single.m3u8")],
        check=True)
    with open(os.path.join(www, "single.m3u8")) as playlist:
        check("the playlist's pieces are byte ranges", "#EXT-X-BYTERANGE" in playlist.read(), True)
    server = Nginx(os.path.join(folder, "single-nginx"), www, ranges=False)
    data = os.path.join(folder, "single-data")
    got = os.path.join(folder, "single-got")
    try:
        row = video_row(1, f"{server.url}/single.m3u8", got)
        check("the whole-answer run's list is made",
              prepared_list(HARVEL, data, lambda listed: listed.update(items=[row], next_id=2)), 0)
        instance = Instance(HARVEL, data)
        try:
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            cli(data, "start", "1")
            wait_for("the row ends", lambda: row_status(data)["status"] in ("Complete", "Error"), 120)
            ended = row_status(data)
            check("a whole answer to a range fails the row", ended["status"], "Error")
            error = ended.get("error") or ""
            check("its error names the server", "127.0.0.1 sent the whole file, not the part asked for" in error, True)
            print(f"the row's error: {error}")
        finally:
            code, _, _ = instance.end(signal.SIGTERM)
        check("the whole-answer run ends with 0", code, 0)
        saved = [name for name in os.listdir(got) if not name.startswith(".")] if os.path.isdir(got) else []
        check("nothing is saved as the video", [name for name in saved if name.endswith(".mp4")], [])
    finally:
        server.stop()


def running(pid):
    """Whether the process runs: neither gone nor a zombie waiting for
    whoever inherited it."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            return file.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def a_mux_that_never_ends(folder, master):
    """An ffmpeg that takes nothing and never exits (a stand-in first on
    PATH): the mux is stopped once it made no progress for the bound
    (3 s here), the row fails in its words, and the stand-in is gone."""
    tools = os.path.join(folder, "hanging-tools")
    os.makedirs(tools)
    runs = os.path.join(folder, "hanging-runs")
    stand_in = os.path.join(tools, "ffmpeg")
    with open(stand_in, "w") as file:
        file.write(f"#!/bin/sh\necho \"$$\" >> '{runs}'\nexec sleep 3600\n")
    os.chmod(stand_in, 0o755)
    data = os.path.join(folder, "hanging-data")
    got = os.path.join(folder, "hanging-got")
    row = video_row(1, master, got)
    check("the hanging mux's list is made",
          prepared_list(HARVEL, data, lambda listed: listed.update(items=[row], next_id=2)), 0)
    instance = Instance(HARVEL, data, PATH=tools + os.pathsep + os.environ["PATH"], QRV_TEST_MUX_STALL_SECONDS="3")
    try:
        check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
        cli(data, "start", "1")
        wait_for("the row ends", lambda: row_status(data)["status"] in ("Complete", "Error"), 120)
        ended = row_status(data)
        print(f"the row's end: {ended['status']}, {ended.get('error')}")
        check("the row fails in the mux's own words", (ended["status"], ended.get("error")),
              ("Error", "ffmpeg made no progress for 3 seconds and was stopped"))
        with open(runs) as file:
            pids = [int(line) for line in file.read().split()]
        check("the stand-in ffmpeg ran once", len(pids), 1)
        check("and it was stopped", wait_for("the stand-in's end", lambda: not any(map(running, pids)), 30), True)
    finally:
        code, _, _ = instance.end(signal.SIGTERM)
    check("the hanging mux's run ends with 0", code, 0)


def main():
    for tool in ("yt-dlp", "ffmpeg", "ffprobe", "nginx"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed")
            sys.exit(77)
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        www = os.path.join(folder, "www")
        os.makedirs(www)
        sizes = make_hls(www, SECONDS)
        server = Nginx(os.path.join(folder, "nginx"), www, limit_rate="1m")
        data = os.path.join(folder, "data")
        got = os.path.join(folder, "got")
        master = f"{server.url}/master.m3u8"
        try:
            first = video_row(1, master, got, ROW_LIMIT)
            check("the first run ends with 0",
                  prepared_list(HARVEL, data, lambda listed: listed.update(items=[first], next_id=2)), 0)
            instance = Instance(HARVEL, data)
            try:
                check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
                cli(data, "start", "1")
                if wait_for("the row shows bytes and speed",
                            lambda: row_status(data)["downloaded"] > 0 and row_status(data)["speed"] > 0, 90):
                    rate = measured_rate(data)
                    print(f"the row's rate under its limit of {ROW_LIMIT} B/s: {rate:.0f} B/s")
                    check("the row's own limit holds within 15 %", abs(rate - ROW_LIMIT) <= 0.15 * ROW_LIMIT, True)
                    check("the row still runs", row_status(data)["status"], "Downloading")
            finally:
                instance.process.kill()
                instance.process.wait()
            killed_at = time.time()
            before = kept_pieces(got)
            print(f"{len(before)} of {len(sizes)} pieces were kept at the kill")
            check("part of the pieces were kept before the kill", 0 < len(before) < len(sizes), True)

            instance = Instance(HARVEL, data)
            try:
                if row_status(data)["status"] != "Downloading":
                    cli(data, "start", "1")
                speeds = []

                def ended():
                    row = row_status(data)
                    speeds.append(row["speed"])
                    return row["status"] in ("Complete", "Error")
                wait_for("the resumed row ends", ended, 180)
                row = row_status(data)
                check("it ends Complete", (row["status"], row.get("error")), ("Complete", None))
                # The pieces found on disk are counted again from 0 by the
                # new job: they are no bytes of this run's speed.
                print(f"the resumed row's highest speed: {max(speeds)} B/s")
                check("the speed after the restart counts from it (at most 1.5 times the row's limit)",
                      max(speeds) <= 1.5 * ROW_LIMIT, True)
            finally:
                code, _, _ = instance.end(signal.SIGTERM)
            check("the second run ends with 0", code, 0)
            with open(os.path.join(data, "downloads.json")) as file:
                stored = json.load(file)["items"][0]
            check("the row's address is the master the user gave, with no media playlist as a second one",
                  (stored["url"], stored.get("file_url")), (master, None))
            again = [name for name in pieces_asked_after(server, sizes, killed_at) if name in before]
            check("no piece finished before the kill is asked for again", again, [])
            saved = [name for name in os.listdir(got) if not name.startswith(".")]
            check("one file is saved", len(saved), 1)
            if saved:
                length = duration(os.path.join(got, saved[0]))
                print(f"ffprobe: {saved[0]} lasts {length:.2f} s")
                check("the file lasts the source's length", abs(length - SECONDS) < 0.5, True)
            under_the_global_limit(folder, master)
            a_server_that_ignores_range(folder)
            a_mux_that_never_ends(folder, master)
        finally:
            server.stop()
    finish()


if __name__ == "__main__":
    main()
