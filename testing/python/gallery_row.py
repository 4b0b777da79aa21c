"""A gallery row of a list file, as the tests that run gallery rows write
it into their fixture lists."""


def gallery_row(row_id, url, folder):
    """A stopped row of the gallery at `url`, saved into `folder`."""
    return {"id": row_id, "url": url, "file_name": folder.rstrip("/").rsplit("/", 1)[-1], "dest": folder,
            "size": None, "downloaded": 0, "status": "Stopped", "category": "General", "description": "",
            "last_try": None, "error": None, "resumable": None, "checksum": None, "added": "Dec 15 09:16:01 2026",
            "own_limit": None, "video": None, "gallery": {"limit": None}, "log": []}
