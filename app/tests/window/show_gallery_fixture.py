"""The show gallery's data folder, over the main window's fixture list (see
main_window_fixture.py): a stopped torrent row first in the stored order
(so the first row's menu has its Torrent submenu), a finished first volume
"movie.part1.rar" after the finished "photos.zip", the drop target open
at (300, 300), and a theme file and a list of addresses to hand to
"theme-add" and "import".

Usage: show_gallery_fixture.py DATA"""
import json
import os
import sys

DATA = sys.argv[1]


def main():
    path = os.path.join(DATA, "downloads.json")
    with open(path) as file:
        stored = json.load(file)
    rows = {row["file_name"]: row for row in stored["items"]}
    torrent = rows["paused-a.bin"]
    torrent["file_name"] = "big_buck_bunny"
    torrent["dest"] = os.path.join(os.path.dirname(torrent["dest"]), "big_buck_bunny")
    torrent["torrent"] = {"hash": "dd8255ecdc7ca55fb0bbf81323d87062db1f6d1c", "files": None,
                          "folder": os.path.dirname(torrent["dest"])}
    stored["items"].remove(torrent)
    stored["items"].insert(0, torrent)
    volume = rows["notes.txt"]
    old = volume["dest"]
    volume["file_name"] = "movie.part1.rar"
    volume["dest"] = os.path.join(os.path.dirname(old), "movie.part1.rar")
    if os.path.exists(old):
        os.rename(old, volume["dest"])
    stored["settings"]["drop_target"] = True
    stored["settings"]["drop_target_pos"] = [300, 300]
    with open(path, "w") as file:
        json.dump(stored, file, indent=2)
    with open(os.path.join(DATA, "addresses.txt"), "w") as file:
        file.write("https://example.org/one.zip\nhttps://example.org/two.zip\n")
    with open(os.path.join(DATA, "dusk.toml"), "w") as file:
        file.write('name = "Dusk"\n')


main()
