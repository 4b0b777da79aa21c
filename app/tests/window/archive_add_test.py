"""The real windowed `harvel`, with its defaults of starting at once and
extracting after the download: an archive added with Add URL downloads
while "Download File Info" is open, and nothing of it is extracted until
that dialog closes (no notice or password question comes over it). Cancel
there leaves no file of the archive on disk, extracted or not; OK on a
second one lets its extraction run once the dialog is gone. Leaves
archive-add-*.png in the working folder.

Usage: archive_add_test.py HARVEL_PROGRAM (exit 77: no Xvfb or openbox)"""
import functools
import http.server
import os
import sys
import tempfile
import threading
import zipfile

import x_display
from checks import check, finish, holds_within, wait_for
from data_folder import quiet_data_folder, set_settings
from window_session import Session

HARVEL = sys.argv[1]
SHOTS = os.environ.get("SHOTS", os.getcwd())


def serve(root):
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
    handler.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def make_archive(root, name):
    with zipfile.ZipFile(os.path.join(root, name), "w") as archive:
        for n in range(6):
            archive.writestr(f"part-{n}.txt", f"entry {n}\n" * 200)


def files_under(folder):
    found = []
    for at, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(at, name), folder) for name in names]
    return sorted(found)


def row_of(session, name):
    return next((row for row in session.rows() if row["file"] == name), None)


def add_and_wait_for_its_end(session, url, name):
    """Add URL, the address typed: "Download File Info" (its window id)
    once the row made for it is Complete behind it; None when not."""
    info = session.open_file_info(url)
    if info is None:
        return None
    if not wait_for(f"{name} downloads while the dialog is open",
                    lambda: (row_of(session, name) or {}).get("status") == "Complete"):
        return None
    return info


def archive_add(display, folder):
    served = os.path.join(folder, "served")
    os.makedirs(served)
    for name in ("cancelled.zip", "kept.zip"):
        make_archive(served, name)
    server = serve(served)
    home = os.path.join(folder, "home")
    # The category's folder is there, as the early start wants.
    os.makedirs(os.path.join(home, "Downloads", "Compressed"))
    data = quiet_data_folder(os.path.join(folder, "data"))
    set_settings(data, automation_api=True, extract_auto=True, start_immediately=True)
    session = Session(display, HARVEL, data, shots=SHOTS, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    try:
        if not session.started():
            check("the window shows", False, True)
            return
        base = f"http://127.0.0.1:{server.server_address[1]}"

        info = add_and_wait_for_its_end(session, f"{base}/cancelled.zip", "cancelled.zip")
        check("the first archive finished under its dialog", info is not None, True)
        if info is None:
            return
        place = os.path.dirname(row_of(session, "cancelled.zip")["path"])
        # Long enough for an extraction started at the end to have made its files.
        extracted = holds_within(lambda: any(os.path.basename(name).startswith("part-")
                                             for name in files_under(place)), 5)
        session.shot("archive-add-finished-under-dialog.png")
        check("nothing is extracted while Download File Info is open", extracted, False)
        check("the dialog is still the one shown", session.display.window("Download File Info"), info)
        session.keys("Escape", window=info)
        session.wait_gone("Download File Info")
        wait_for("Cancel takes the archive off the disk", lambda: "cancelled.zip" not in files_under(place))
        check("Cancel removes its row", row_of(session, "cancelled.zip"), None)
        check("no file of it is left on disk", [name for name in files_under(place) if "cancelled" in name
                                                or os.path.basename(name).startswith("part-")], [])

        info = add_and_wait_for_its_end(session, f"{base}/kept.zip", "kept.zip")
        check("the second archive finished under its dialog", info is not None, True)
        if info is None:
            return
        place = os.path.dirname(row_of(session, "kept.zip")["path"])
        session.keys("Return", window=info)
        session.wait_gone("Download File Info")
        wait_for("once OK closed the dialog the archive is extracted",
                 lambda: len([n for n in files_under(place) if os.path.basename(n).startswith("part-")]) == 6)
        session.shot("archive-add-extracted-after-ok.png")
        code = session.exit()
        check("the program ends with 0", code, 0)
    finally:
        session.kill()
        server.shutdown()


def main():
    with x_display.display_or_skip() as display, tempfile.TemporaryDirectory() as folder:
        archive_add(display, folder)
    finish()


main()
