"""A video row of a list file, as the tests that run video rows write it
into their fixture lists, an ffmpeg-made HLS for it to fetch, and the
duration ffprobe reads in the file it ends with."""
import os
import subprocess


def video_row(row_id, page, folder, own_limit=None):
    """A stopped row of the video on `page` (yt-dlp's best format), saved
    as clip.mp4 into `folder`."""
    return {"id": row_id, "url": page, "file_name": "clip.mp4", "dest": os.path.join(folder, "clip.mp4"),
            "size": None, "downloaded": 0, "status": "Stopped", "category": "Video", "description": "",
            "last_try": None, "error": None, "resumable": None, "checksum": None,
            "added": "Dec 31 09:16:01 2026", "own_limit": own_limit, "video": {"selector": "b"},
            "torrent": None, "log": []}


def make_hls(root, seconds):
    """A VOD master.m3u8 of one rendition in 1 s MPEG-TS pieces in `root`:
    noise, so that it does not compress to nothing (about 250 KB a second).
    Gives the pieces' sizes by name."""
    subprocess.run(
        ["ffmpeg", "-nostdin", "-loglevel", "error",
         "-f", "lavfi", "-i", f"testsrc=size=320x180:rate=25:duration={seconds}",
         "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}",
         "-vf", "noise=alls=40:allf=t", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "1800k",
         "-maxrate", "1800k", "-bufsize", "900k", "-g", "25", "-c:a", "aac", "-b:a", "96k",
         "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-master_pl_name", "master.m3u8",
         "-hls_segment_filename", os.path.join(root, "seg%03d.ts"), os.path.join(root, "media.m3u8")],
        check=True)
    return {name: os.path.getsize(os.path.join(root, name)) for name in os.listdir(root) if name.endswith(".ts")}


def duration(path):
    """The file's duration in seconds by ffprobe; 0 when it reads none."""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                         capture_output=True, text=True).stdout.strip()
    return float(out) if out else 0.0
