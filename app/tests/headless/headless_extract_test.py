"""Archives extracted after their download by the real `harvel --headless`:
archives made with the real 7zz (a zip, a 7z, a 3-volume 7z, a protected
7z, a tar.gz), a zip holding "../evil" and a link, a file that is no
archive, and a two-volume RAR set, served by nginx. Every line lands on
volume 1's log; a split set runs once its last volume is in, never with a
volume missing from the list; the volumes go to the Trash under a private
XDG_DATA_HOME, with them a volume that landed while its set was being
extracted; the protected one keeps its "needs a password" line; the RAR
set extracts without 7-Zip while a 7z then says 7-Zip is missing.

Usage: headless_extract_test.py HARVEL_PROGRAM"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.parse
import zipfile

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list
from proxies import Nginx

HARVEL = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
RAR_WRITER = os.path.join(HERE, "..", "..", "..", "testing", "python", "rar_writer.py")
FSI, LRI, PDI = "\u2068", "\u2066", "\u2069"


def plain(text):
    return text.replace(FSI, "").replace(LRI, "").replace(PDI, "")


def seven_zip(*args, cwd):
    subprocess.run(["7zz", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def make_archives(root):
    contents = os.path.join(root, "contents")
    os.makedirs(contents)
    for name, text in (("a.txt", "alpha\n"), ("b.txt", "beta\n")):
        with open(os.path.join(contents, name), "w") as file:
            file.write(text)
    seven_zip("a", "-tzip", "../photos.zip", "a.txt", "b.txt", cwd=contents)
    seven_zip("a", "-t7z", "../box.7z", "a.txt", cwd=contents)
    seven_zip("a", "-t7z", "-pSesame-7z", "-mhe=on", "../locked.7z", "a.txt", cwd=contents)
    with open(os.path.join(contents, "big.bin"), "wb") as file:
        file.write(os.urandom(2 * 1024 * 1024 + 300 * 1024))
    seven_zip("a", "-t7z", "-mx0", "-v1m", "../set.7z", "big.bin", cwd=contents)
    subprocess.run(["tar", "czf", "../docs.tar.gz", "a.txt", "b.txt"], cwd=contents, check=True)
    with zipfile.ZipFile(os.path.join(root, "evil.zip"), "w") as archive:
        archive.writestr("ok.txt", "fine\n")
        archive.writestr("../evil", "outside\n")
        link = zipfile.ZipInfo("link")
        link.external_attr = (0o120777 << 16)
        archive.writestr(link, "/etc/passwd")
    with open(os.path.join(root, "fake.zip"), "w") as file:
        file.write("this is no archive\n")
    layout = os.path.join(root, "layout.json")
    with open(layout, "w") as file:
        json.dump({"entries": [{"name": "film.txt", "data": "x" * 4000}], "split": [0, 1500]}, file)
    subprocess.run([sys.executable, RAR_WRITER, layout, os.path.join(root, "movie")], check=True)
    shutil.rmtree(contents)
    os.remove(layout)


def rows_of(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return {row["dest"]: row for row in json.load(file)["items"]}


def log_lines(row):
    return [plain(entry[-1]) for entry in row.get("log", [])]


def saved_last_line(data, dest):
    """The row's last log line in the list file the running instance saves."""
    rows = rows_of(data)
    return log_lines(rows[dest])[-1] if dest in rows and rows[dest].get("log") else None


def switched_on(delete):
    def change(listed):
        listed.setdefault("settings", {}).update(extract_auto=True, extract_delete=delete)
    return change


def add_all(instance, server, folder, names, query=""):
    for name in names:
        check(f"{name} is added", instance.ask(url=f"{server.url}/{name}{query}", dir=folder, name=name), "ok\n")


def held_7zip(folder):
    """7-Zip, held before it reads a set in the folder "late" until the test
    lets it go, so that a volume can land while the set's extraction runs."""
    path = os.path.join(folder, "7zz-held")
    with open(path, "w") as file:
        file.write(f"""#!/bin/sh
case "$*" in *"/late/"*)
  touch '{folder}/late-started'
  i=0; while [ ! -e '{folder}/late-go' ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done;;
esac
exec '{shutil.which("7zz")}' "$@"
""")
    os.chmod(path, 0o755)
    return path


def trashed_paths(xdg):
    """The original paths of everything in the Trash, as its info files keep them."""
    info = os.path.join(xdg, "Trash", "info")
    paths = []
    for name in os.listdir(info) if os.path.isdir(info) else []:
        with open(os.path.join(info, name)) as file:
            paths += [urllib.parse.unquote(text[len("Path="):].strip()) for text in file if text.startswith("Path=")]
    return paths


def late_volume_goes_with_its_set(instance, server, folder, xdg):
    """The set is judged whole at two volumes; the third's download is added
    and lands while those two are being extracted: 7-Zip reads it too, and
    it goes to the Trash with them."""
    late = os.path.join(folder, "late")
    add_all(instance, server, late, ["set.7z.001", "set.7z.002"], query="?late")
    wait_for("the two-volume set's extraction starts", lambda: os.path.exists(os.path.join(folder, "late-started")), 60)
    add_all(instance, server, late, ["set.7z.003"], query="?late")
    served = os.path.getsize(os.path.join(folder, "served", "set.7z.003"))
    third = os.path.join(late, "set.7z.003")
    wait_for("the third volume lands", lambda: os.path.exists(third) and os.path.getsize(third) == served, 60)
    open(os.path.join(folder, "late-go"), "w").close()
    wait_for("the late set is extracted", lambda: os.path.exists(os.path.join(late, "big.bin")), 60)
    wait_for("its three volumes reach the Trash, the late one too",
             lambda: all(os.path.join(late, f"set.7z.00{n}") in trashed_paths(xdg) for n in (1, 2, 3)), 60)


def with_7zip(folder, server):
    data = os.path.join(folder, "data")
    xdg = os.path.join(folder, "xdg")
    prepared_list(HARVEL, data, switched_on(True))
    instance = Instance(HARVEL, data, XDG_DATA_HOME=xdg, QRV_TEST_7ZIP=held_7zip(folder))
    dl = os.path.join(folder, "dl")
    apart = os.path.join(folder, "apart")
    names = ["photos.zip", "box.7z", "locked.7z", "docs.tar.gz", "evil.zip", "fake.zip",
             "set.7z.001", "set.7z.002", "set.7z.003"]
    add_all(instance, server, dl, names)
    # Volume 2 never joins this folder's list: its set is never extracted.
    # Volume 3 goes in first: a volume 1 that ended alone in the list would
    # be a whole set of one, rightly tried and reported short.
    # Addresses of their own: the same address again is the same download,
    # whose row a finished set already sent to the Trash would give up.
    add_all(instance, server, apart, ["set.7z.003", "set.7z.001"], query="?apart")
    made = [os.path.join(dl, "photos", "a.txt"), os.path.join(dl, "a.txt"), os.path.join(dl, "big.bin"),
            os.path.join(dl, "docs", "b.txt"), os.path.join(dl, "ok.txt")]
    wait_for("every archive is extracted", lambda: all(os.path.exists(path) for path in made), 120)
    wait_for("the protected one and the fake are reported",
             lambda: all(saved_last_line(data, os.path.join(dl, name)) not in (None, "Extracting the archive...")
                         and "Couldn't" in saved_last_line(data, os.path.join(dl, name))
                         for name in ("locked.7z", "fake.zip")), 60)
    trash = os.path.join(xdg, "Trash", "files")
    wait_for("the set's volumes reach the Trash",
             lambda: all(os.path.exists(os.path.join(trash, f"set.7z.00{n}")) for n in (1, 2, 3)), 60)
    late_volume_goes_with_its_set(instance, server, folder, xdg)
    code, _, _ = instance.end(signal.SIGTERM)
    check("the run ends cleanly", code, 0)
    rows = rows_of(data)
    line = lambda name: log_lines(rows[os.path.join(dl, name)])
    check("the zip's lines", line("photos.zip")[-3:],
          ["Extracting the archive...", f"Extracted 2 files to {dl}/photos", "The archive was moved to the Trash"])
    check("the set's lines go to volume 1",
          line("set.7z.001")[-3:],
          ["Extracting the archive...", f"Extracted 1 file to {dl}", "The archive was moved to the Trash"])
    check("volumes 2 and 3 get no line of it", any("Extract" in text for text in line("set.7z.002") + line("set.7z.003")),
          False)
    check("the big file is whole", os.path.getsize(os.path.join(dl, "big.bin")), 2 * 1024 * 1024 + 300 * 1024)
    check("the evil zip's two entries are left out and counted",
          "2 entries were left out (links, or names leading outside the folder)" in line("evil.zip"), True)
    check("nothing was written outside the folder", os.path.exists(os.path.join(folder, "evil")), False)
    check("no link was made", os.path.lexists(os.path.join(dl, "link")), False)
    check("the protected one waits for the Extract command", line("locked.7z")[-1],
          "Couldn't extract locked.7z: it needs a password")
    check("the file that is no archive", line("fake.zip")[-1].startswith("Couldn't extract fake.zip: it is"), True)
    check("a failed archive stays where it was", os.path.exists(os.path.join(dl, "fake.zip")), True)
    apart_rows = [row for dest, row in rows.items() if dest.startswith(apart + os.sep)]
    check("the set without volume 2 is never extracted",
          [text for row in apart_rows for text in log_lines(row) if "xtract" in text], [])


def without_7zip(folder, server):
    data = os.path.join(folder, "data-no7z")
    prepared_list(HARVEL, data, switched_on(False))
    instance = Instance(HARVEL, data, QRV_TEST_7ZIP="None")
    dl = os.path.join(folder, "dl-no7z")
    add_all(instance, server, dl, ["movie.part1.rar", "movie.part2.rar", "box.7z"])
    film = os.path.join(dl, "film.txt")
    wait_for("the RAR set is extracted without 7-Zip", lambda: os.path.exists(film), 120)
    wait_for("the 7z is reported", lambda: (saved_last_line(data, os.path.join(dl, "box.7z")) or "").startswith(
        "Couldn't"), 60)
    code, _, _ = instance.end(signal.SIGTERM)
    check("the run ends cleanly", code, 0)
    rows = rows_of(data)
    check("the film is whole", os.path.getsize(film), 4000)
    check("the RAR set's line", log_lines(rows[os.path.join(dl, "movie.part1.rar")])[-1],
          f"Extracted 1 file to {dl}")
    check("the 7z says 7-Zip is missing", log_lines(rows[os.path.join(dl, "box.7z")])[-1],
          "Couldn't extract box.7z: 7z and RAR archives need 7-Zip, which isn't installed")
    check("nothing went to the Trash", os.path.exists(os.path.join(dl, "movie.part2.rar")), True)


def main():
    if not shutil.which("7zz") or not shutil.which("nginx"):
        print("SKIP: 7zz and nginx are needed (scripts/setup installs them)")
        return 77
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, "served")
        os.makedirs(root)
        make_archives(root)
        server = Nginx(os.path.join(folder, "nginx"), root)
        try:
            with_7zip(folder, server)
            without_7zip(folder, server)
        finally:
            server.stop()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
