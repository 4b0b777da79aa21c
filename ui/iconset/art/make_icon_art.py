#!/usr/bin/env python3
"""Writes the built-in pictures as C++ sources: the six icon sets (by name,
slot, format and one-colour mark) and the Tango file-type icons. Pictures
come from the installed Debian icon themes through name_map.py, or are
drawn by us (shapes.py); every PNG of a slot is rendered square at that
slot by rsvg-convert.

Usage: make_icon_art.py --sets OUT.cpp --tango OUT.cpp
"""

import argparse
import concurrent.futures
import glob
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import name_map  # noqa: E402
import shapes  # noqa: E402

NAMES = list(shapes.SHAPES)
SLOTS = [16, 24, 32, 48]
TB = [n for n in NAMES if n.startswith("tb-")]
CAT = [n for n in NAMES if n.startswith("cat-")]
MISC = [n for n in NAMES if n.startswith("misc-")]
FT = [n for n in NAMES if n.startswith("ft-")]
ST = [n for n in NAMES if n.startswith("st-")]
UI_BUTTONS = ["ui-minimize", "ui-maximize", "ui-restore", "ui-close"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def png_side(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    width, height = struct.unpack(">II", data[16:24])
    return width if width == height else None


def render(svg_bytes, size):
    out = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png"], input=svg_bytes,
                         stdout=subprocess.PIPE, check=True).stdout
    if png_side(out) != size:
        raise SystemExit(f"rsvg-convert gave no {size} px square")
    return out


class Pictures:
    """The pictures of one build, PNG renders run together at the end."""

    def __init__(self):
        self.pending = []  # (list, index, svg bytes, size)

    def png_of_svg(self, files, slot, file_name, svg_bytes):
        files.append([slot, file_name, None])
        self.pending.append((files[-1], svg_bytes, slot))

    def finish(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            for entry, png in zip([p[0] for p in self.pending],
                                  pool.map(lambda p: render(p[1], p[2]), self.pending)):
                entry[2] = png


def first(pattern):
    found = sorted(glob.glob(pattern))
    return os.path.realpath(found[0]) if found else None


def adwaita_symbolic_svg(name, slot):
    mapped = name_map.ADWAITA_SYMBOLIC.get(name)
    path = mapped and first(f"{name_map.ADWAITA}/scalable/*/{mapped}-symbolic.svg")
    return read(path) if path else shapes.mono_svg(name, slot).encode()


def adwaita_png(pictures, files, name, slot, file_name, table, pattern):
    mapped = table.get(name)
    path = mapped and first(pattern.format(root=name_map.ADWAITA, s=slot, n=mapped))
    data = read(path) if path else None
    if data is not None and png_side(data) == slot:
        files.append([slot, file_name, data])
    else:
        own = shapes.mono_svg(name, slot) if "symbolic" in file_name else shapes.plain_colour_svg(name, slot)
        pictures.png_of_svg(files, slot, file_name, own.encode())


def breeze_svg(name, slot, mono):
    mapped = name_map.BREEZE_NAMES.get(name)
    folder = "16" if slot == 16 else "22"
    path = mapped and first(f"{name_map.BREEZE}/*/{folder}/{mapped}.svg")
    if path:
        return read(path)
    return (shapes.mono_svg(name, slot) if mono else shapes.plain_colour_svg(name, slot)).encode()


def metro(pictures):
    files = []
    for slot in SLOTS:
        for name in NAMES:
            if slot in (32, 48) and name != "ui-to-tray":
                continue
            if slot == 24 and name in ("ft-disk-image", "tb-start-queue"):
                continue
            if name == "ui-to-tray":
                pictures.png_of_svg(files, slot, "ui-to-tray-symbolic.png", shapes.mono_svg(name, slot).encode())
            else:
                files.append([slot, name + ".svg", shapes.mono_svg(name, slot).encode()])
    return files


ADWAITA_MONO = TB + ["cat-queues", "cat-folder-open"] + MISC + ST + UI_BUTTONS
ADWAITA_PNG16_SVG24 = [n for n in CAT if n not in ("cat-queues", "cat-folder-open")] + \
    [n for n in FT if n not in ("ft-disk-image", "ft-pdf", "ft-torrent")]


def adwaita(pictures):
    files = []
    colour_png = "{root}/{s}x{s}/*/{n}.png"
    symbolic_png = "{root}/{s}x{s}/*/{n}-symbolic.symbolic.png"
    for slot in SLOTS:
        for name in NAMES:
            if name in ADWAITA_MONO and slot in (16, 24):
                files.append([slot, name + "-symbolic.svg", adwaita_symbolic_svg(name, slot)])
            elif name == "ft-disk-image" and slot == 16:
                files.append([slot, name + "-symbolic.svg", adwaita_symbolic_svg(name, slot)])
            elif name == "ft-disk-image" and slot == 24:
                files.append([slot, name + ".svg", shapes.plain_colour_svg(name, slot).encode()])
            elif name in ADWAITA_PNG16_SVG24 and slot == 16:
                adwaita_png(pictures, files, name, slot, name + ".png", name_map.ADWAITA_COLOUR, colour_png)
            elif name in ADWAITA_PNG16_SVG24 and slot == 24:
                files.append([slot, name + ".svg", shapes.plain_colour_svg(name, slot).encode()])
            elif name in ("ft-pdf", "ft-torrent"):
                adwaita_png(pictures, files, name, slot, name + ".png", name_map.ADWAITA_COLOUR, colour_png)
            elif name == "ui-to-tray":
                adwaita_png(pictures, files, name, slot, name + "-symbolic.png", name_map.ADWAITA_SYMBOLIC_PNG,
                            symbolic_png)
    return files


BREEZE_NOT_16 = ["tb-add-torrent", "tb-stop-all", "tb-start-queue", "tb-stop-queue"]
BREEZE_MONO_16_COLOUR_24 = ["cat-programs", "ft-executable", "ft-disk-image"]
BREEZE_COLOUR = ["tb-delete", "cat-compressed", "cat-documents", "cat-music", "cat-video", "cat-torrents",
                 "misc-remove"] + [n for n in FT if n not in ("ft-executable", "ft-disk-image", "ft-pdf")]


def breeze(pictures):
    files = []
    for slot in SLOTS:
        for name in NAMES:
            if name == "ft-pdf":
                pictures.png_of_svg(files, slot, name + ".png", breeze_svg(name, 24, False))
            elif name == "ui-to-tray":
                pictures.png_of_svg(files, slot, name + "-symbolic.png", breeze_svg(name, 24, True))
            elif slot in (32, 48) or (slot == 16 and name in BREEZE_NOT_16):
                continue
            elif name in BREEZE_COLOUR or (slot == 24 and name in BREEZE_MONO_16_COLOUR_24):
                files.append([slot, name + ".svg", breeze_svg(name, slot, False)])
            else:
                files.append([slot, name + "-symbolic.svg", breeze_svg(name, slot, True)])
    return files


def drawn_by_us(look):
    def build(pictures):
        files = []
        for slot in SLOTS:
            for name in NAMES:
                if name in UI_BUTTONS:
                    continue
                pictures.png_of_svg(files, slot, name + ".png", shapes.colour_svg(look, name, slot).encode())
        return files
    return build


SETS = [("metro", True, metro), ("adwaita", False, adwaita), ("breeze", False, breeze),
        ("luna", False, drawn_by_us("luna")), ("aero", False, drawn_by_us("aero")),
        ("aqua", False, drawn_by_us("aqua"))]


def c_bytes(data):
    rows = []
    for i in range(0, len(data), 24):
        rows.append("".join(f"{b}," for b in data[i:i + 24]))
    return "\n".join(rows)


def write_sets(out_path):
    pictures = Pictures()
    built = [(name, mono, build(pictures)) for name, mono, build in SETS]
    pictures.finish()
    arrays, tables, entries = [], [], []
    count = 0
    for set_name, mono, files in built:
        files.sort(key=lambda f: (SLOTS.index(f[0]), f[1].encode()))
        rows = []
        for slot, file_name, data in files:
            arrays.append(f"constexpr std::uint8_t p{count}[] = {{\n{c_bytes(data)}}};")
            rows.append(f'    {{{slot}, "{file_name}", p{count}}},')
            count += 1
        tables.append(f"const ArtFile {set_name}_files[] = {{\n" + "\n".join(rows) + "\n};")
        entries.append(f'    {{"{set_name}", {"true" if mono else "false"}, {set_name}_files}},')
    with open(out_path, "w") as out:
        out.write("// Made by the build (ui/iconset/art/make_icon_art.py): the built-in icon sets.\n")
        out.write('#include "ui/iconset/builtin/builtin_art.h"\n\n')
        out.write("namespace harvel::ui::icons {\nnamespace {\n")
        out.write("\n".join(arrays) + "\n" + "\n".join(tables) + "\n")
        out.write("const ArtSet sets[] = {\n" + "\n".join(entries) + "\n};\n")
        out.write("}  // namespace\n\nstd::span<const ArtSet> builtin_art_sets() { return sets; }\n\n")
        out.write("}  // namespace harvel::ui::icons\n")


def write_tango(out_path):
    arrays, rows = [], []
    count = 0
    for name in name_map.TANGO_NAMES:
        for folder, pattern in (("16", "16x16/*/{n}.png"), ("32", "32x32/*/{n}.png"),
                                ("scalable", "scalable/*/{n}.svg")):
            path = first(f"{name_map.TANGO}/" + pattern.format(n=name))
            if path is None:
                raise SystemExit(f"tango-icon-theme lacks {name} ({folder}): scripts/setup installs it")
            extension = "svg" if folder == "scalable" else "png"
            arrays.append(f"constexpr std::uint8_t t{count}[] = {{\n{c_bytes(read(path))}}};")
            rows.append(f'    {{"bytes://qrv/file-icon/tango/{folder}/{name}.{extension}", t{count}}},')
            count += 1
    with open(out_path, "w") as out:
        out.write("// Made by the build (ui/iconset/art/make_icon_art.py): the Tango file-type icons\n")
        out.write("// (tango-icon-theme, public domain).\n")
        out.write('#include "ui/fileicons/tango_art.h"\n\n')
        out.write("namespace harvel::ui::fileicons {\nnamespace {\n")
        out.write("\n".join(arrays) + "\n")
        out.write("const TangoPicture pictures[] = {\n" + "\n".join(rows) + "\n};\n")
        out.write("}  // namespace\n\nstd::span<const TangoPicture> tango_pictures() { return pictures; }\n\n")
        out.write("}  // namespace harvel::ui::fileicons\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sets")
    parser.add_argument("--tango")
    args = parser.parse_args()
    if args.sets:
        write_sets(args.sets)
    if args.tango:
        write_tango(args.tango)


if __name__ == "__main__":
    main()
