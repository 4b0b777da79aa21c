#!/usr/bin/env python3
"""Seed corpora for the fuzz programs, taken from the tests' own fixtures:
whole fixture files, and the string literals of the tests' case tables
(C++ and python3 sources), kept when they look like the reader's input and
put in the form the program takes (a frame, a leading byte, lines).

Usage: seed_corpora.py OUT_FOLDER    writes OUT_FOLDER/<target>/<digest>"""

import ast
import glob
import hashlib
import io
import json
import os
import re
import struct
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# ---- String literals out of sources

SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'",
                  "a": "\a", "b": "\b", "f": "\f", "v": "\v", "?": "?"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        e = body[i + 1] if i + 1 < len(body) else ""
        if e == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(chr(int(m.group(0), 16) & 0xFF) if m else "x")
            i += 2 + (len(m.group(0)) if m else 0)
        elif e in "uU":
            width = 4 if e == "u" else 8
            out.append(chr(int(body[i + 2:i + 2 + width], 16)))
            i += 2 + width
        elif e.isdigit() and e not in "89":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        else:
            out.append(SIMPLE_ESCAPES.get(e, e))
            i += 2
    return "".join(out)


def cpp_literals(text):
    """(literal, group): adjacent literals joined; the group is the
    innermost brace or parenthesis the literal stands in, so a table row's
    texts, or a call's, share one."""
    found, i, braces, next_brace = [], 0, [0], 1
    pending, pending_group = None, None

    def flush():
        nonlocal pending
        if pending is not None:
            found.append((pending, pending_group))
        pending = None

    while i < len(text):
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
            continue
        if text.startswith("/*", i):
            i = text.find("*/", i) + 2 if text.find("*/", i) >= 0 else len(text)
            continue
        if text.startswith("#include", i):
            i = text.find("\n", i)
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:])
        plain = re.match(r'(?:u8|u|U|L)?"', text[i:])
        if raw or plain:
            if raw:
                start = i + raw.end()
                end = text.find(")" + raw.group(1) + '"', start)
                value, i = text[start:end], end + len(raw.group(1)) + 2
            else:
                start = i + plain.end()
                j = start
                while text[j] != '"':
                    j += 2 if text[j] == "\\" else 1
                value, i = unescape(text[start:j]), j + 1
            if pending is None:
                pending, pending_group = value, braces[-1]
            else:
                pending += value
            continue
        c = text[i]
        # A quote after a digit separates digits (1'000) and opens nothing.
        if c == "'" and not (i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < len(text) and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            flush()
            i = j + 1
            continue
        if not c.isspace():
            flush()
            if c in "{(":
                braces.append(next_brace)
                next_brace += 1
            elif c in "})" and len(braces) > 1:
                braces.pop()
        i += 1
    flush()
    return found


def python_literals(text):
    """Every text and byte string, and every literal list or dict as JSON,
    each in a group of its own."""
    found = []
    for node in ast.walk(ast.parse(text)):
        if isinstance(node, ast.Constant) and isinstance(node.value, (str, bytes)):
            value = node.value if isinstance(node.value, str) else node.value.decode("latin-1")
            found.append((value, id(node)))
        elif isinstance(node, (ast.Dict, ast.List)):
            try:
                found.append((json.dumps(ast.literal_eval(node)), id(node)))
            except (ValueError, TypeError, SyntaxError, RecursionError):
                pass
    return found


def literals_of(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as source:
        text = source.read()
    return python_literals(text) if path.endswith(".py") else cpp_literals(text)


# ---- What each program takes

def as_bytes(text):
    return text.encode("utf-8", errors="surrogateescape") if isinstance(text, str) else text


def framed(body):
    body = as_bytes(body)
    return struct.pack("=I", len(body)) + body


def led_by(byte):
    return lambda seed: bytes([byte]) + as_bytes(seed)


def json_like(text):
    return text.lstrip()[:1] in ("{", "[")


def matching(pattern):
    return lambda text: re.search(pattern, text) is not None


class Seeds:
    def __init__(self, files=(), literals=(), keep=lambda text: True, form=as_bytes, groups=None, made=None):
        self.files = files          # globs of fixture files, used whole
        self.made = made            # a function giving fixtures the tests make themselves
        self.literals = literals    # globs of test sources whose literals are taken
        self.keep = keep            # which literals are this reader's input
        self.form = form            # the seed as the program takes it
        self.groups = groups        # joins a table row's literals into one seed


def torrent_fixtures():
    """The hostile torrents that the torrent tests write with their own
    bencode writer (the mktorrent ones need the program: left out)."""
    sys.path.insert(0, os.path.join(ROOT, "torrent", "tests", "data"))
    import torrent_fixtures as made
    return [value if isinstance(value, bytes) else made.bencode(value) for value in made.hostile().values()]


def small_zips():
    """A stored and a deflated zip, one with a folder and a name that
    climbs out, as the extraction's tests make them."""
    made = []
    for method, names in ((zipfile.ZIP_STORED, ["a.txt"]), (zipfile.ZIP_DEFLATED, ["dir/", "dir/b.txt", "../up.txt"])):
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", method) as archive:
            for name in names:
                archive.writestr(name, b"" if name.endswith("/") else b"hello " * 20)
        made.append(buffer.getvalue())
    return made


def joined(separator):
    return lambda texts: separator.join(texts)


JSON_FIXTURES = ["model/tests/data/*.json", "engine/tests/data/*.json"]
SETTINGS_SOURCES = ["model/tests/settings_*_test.cpp", "model/tests/list_settings_test.cpp"]

TARGETS = {
    "sidecar": Seeds(files=["engine/tests/data/*.qrv.json"], literals=["engine/tests/resume_state_test.cpp"],
                     keep=json_like),
    "list_file": Seeds(files=JSON_FIXTURES, literals=["model/tests/list_store_test.cpp", "model/tests/loaded_rows_test.cpp",
                                                      "model/tests/item_record_test.cpp"], keep=json_like),
    "settings": Seeds(files=["model/tests/data/default_settings.json"], literals=SETTINGS_SOURCES, keep=json_like),
    "settings_merge": Seeds(files=["model/tests/data/default_settings.json"], literals=SETTINGS_SOURCES,
                            keep=json_like),
    "channel_line": Seeds(literals=["ipc/tests/*.cpp", "ipc/tests/peers/*.py"], keep=json_like,
                          form=lambda text: as_bytes(text) + b"\n"),
    "channel_request": Seeds(literals=["ipc/tests/request_record_test.cpp", "ipc/tests/client_test.cpp",
                                       "ipc/tests/peers/*.py"], keep=json_like),
    "request_args": Seeds(literals=["ipc/tests/from_args_test.cpp"], groups=joined("\0")),
    "nm_frames": Seeds(literals=["nmhost/tests/*.cpp", "nmhost/tests/program/*.py"], keep=json_like, form=framed),
    "nm_message": Seeds(literals=["nmhost/tests/*.cpp", "nmhost/tests/program/*.py"], keep=json_like),
    "mcp_line": Seeds(literals=["mcp/tests/*.cpp", "mcp/tests/stdio/*.py"], keep=matching(r'jsonrpc|\{'),
                      form=lambda text: b"\x0f" + as_bytes(text) + b"\n"),
    "mcp_arguments": Seeds(literals=["mcp/tests/stdio/*.py"], keep=json_like),
    "catalogue": Seeds(files=["i18n/tests/data/*.tsv", "i18n/catalogs/*.tsv"], literals=["i18n/tests/*.cpp"],
                       keep=matching(r"\t"), form=led_by(1)),
    "json_reader": Seeds(files=JSON_FIXTURES, literals=["json/tests/*.cpp"], keep=json_like),
    "torrent_trackers": Seeds(literals=["torrent/tests/tracker_lists_test.cpp", "torrent/tests/magnet_trackers_test.cpp"],
                              made=torrent_fixtures),
    "torrent_metainfo": Seeds(literals=["torrent/tests/metainfo_test.cpp"], keep=matching(r"^d"), made=torrent_fixtures),
    "peer_blocklist": Seeds(literals=["torrent/tests/blocklist_convert_test.cpp"], keep=matching(r"[-:,]")),
    # A header's name and value, as the tests and the test server give them.
    "answer_head": Seeds(literals=["engine/tests/*_test.cpp", "testing/response_plan.cpp"],
                         groups=joined(": "), keep=matching(r"^[A-Z][A-Za-z-]+: [^\n]+$"),
                         form=lambda text: b"HTTP/1.1 206 Partial Content\r\n" + as_bytes(text) + b"\r\n\r\n"),
    "content_disposition": Seeds(literals=["engine/tests/naming_test.cpp", "engine/tests/response_readers_test.cpp"],
                                 keep=matching(r"(?i)filename|attachment|inline")),
    "content_range": Seeds(literals=["engine/tests/response_readers_test.cpp"], keep=matching(r"^bytes")),
    "ftp_replies": Seeds(literals=["engine/tests/*ftp*_test.cpp", "engine/tests/download_error_test.cpp",
                                   "testing/ftp_servers.cpp"],
                         keep=matching(r"^[1-5][0-9][0-9][ -]")),
    "pac_result": Seeds(literals=["engine/tests/pac_*_test.cpp"], keep=matching(r"PROXY|DIRECT|SOCKS|HTTPS")),
    "drive_page": Seeds(files=["engine/tests/data/*.html"], literals=["engine/tests/gdrive_page_test.cpp"],
                        keep=matching(r"<")),
    # Theme files and the schemes read as themes, with the built-in themes' own texts.
    "theme_file": Seeds(files=["ui/theme/files/tests/data/themes/*.toml"],
                        literals=["ui/theme/files/builtin_texts.cpp", "ui/theme/files/tests/*.cpp",
                                  "ui/theme/tests/*.cpp"], keep=matching(r"=")),
    "pywal_scheme": Seeds(files=["ui/theme/files/tests/data/themes/*.json"],
                          literals=["ui/theme/files/tests/*.cpp"], keep=json_like),
    "base16_scheme": Seeds(files=["ui/theme/files/tests/data/themes/*.y*ml"],
                           literals=["ui/theme/files/tests/*.cpp"], keep=matching(r"base0[0-9A-Fa-f]")),
    # A drag's texts, offered as each type the reader takes.
    "drop_offer": Seeds(literals=["ui/droptarget/tests/drop_reader_test.cpp"],
                        form=lambda text: b"text/x-moz-url\nUTF8_STRING\ntext/uri-list\n-----\n" +
                        as_bytes(text).decode("latin-1").encode("utf-16-le") + b"\n-----\n" + as_bytes(text) +
                        b"\n-----\n" + as_bytes(text)),
    "import_text": Seeds(files=["engine/tests/data/*.html"],
                         literals=["model/tests/transfer_test.cpp", "app/tests/imports_test.cpp"]),
    "page_links": Seeds(files=["engine/tests/data/*.html"], literals=["model/tests/transfer_test.cpp"],
                        keep=matching(r"<")),
    "feed_document": Seeds(files=["app/tests/data/feeds/*.xml"], literals=["app/tests/feeds_reading_test.cpp"],
                           keep=matching(r"<")),
    "video_info": Seeds(files=["tools/tests/data/ytdlp/*.json"],
                        literals=["tools/tests/video_*_test.cpp", "tools/tests/info_extensions_test.cpp"],
                        keep=json_like),
    # Whole masters as ffmpeg and hand-made tables write them, and the tag
    # lines of the tests' tables, each made a master of one variant.
    "hls_master": Seeds(files=["tools/tests/data/hls/*.m3u8"], literals=["tools/tests/hls_master_test.cpp"],
                        keep=matching(r"^#EXT|=|m3u8"),
                        form=lambda text: as_bytes(text) if as_bytes(text).startswith(b"#EXTM3U") else
                        b"#EXTM3U\n#EXT-X-STREAM-INF:" + as_bytes(text) + b"\n720.m3u8\n"),
    "vimeo_playlist": Seeds(files=["tools/tests/data/vimeo/*.json"]),
    # Entry names as archives give them, and whole small zips.
    "entry_names": Seeds(literals=["extract/tests/safe/entry_names_test.cpp"]),
    "zip_archive": Seeds(made=small_zips),
    # The media lists and fragment lists of the pieces' own tables.
    "stream_pieces": Seeds(literals=["tools/tests/hls_media_pieces_test.cpp",
                                     "tools/pieces/tests/fragments_test.cpp"],
                           keep=matching(r"#EXT|fragments")),
}


def seeds_of(target):
    seeds = list(target.made()) if target.made else []
    for pattern in target.files:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, "rb") as fixture:
                seeds.append(target.form(fixture.read()))
    for pattern in target.literals:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            found = literals_of(path)
            if target.groups:
                rows = {}
                for text, group in found:
                    rows.setdefault(group, []).append(text)
                found = [(target.groups(texts), group) for group, texts in rows.items()]
            seeds += [target.form(text) for text, _ in found if target.keep(text)]
    return seeds


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    for name, target in TARGETS.items():
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        seeds = seeds_of(target)
        for seed in seeds:
            with open(os.path.join(folder, hashlib.sha1(seed).hexdigest()), "wb") as file:
                file.write(seed)
        print(f"{name}: {len(set(seeds))} seeds")


if __name__ == "__main__":
    main()
