#!/usr/bin/env python3
"""Writes a catalogue file (context, English, translation; tab-separated) as
a gettext PO file of the same rows, so the text lookup can be measured
beside glibc's dgettext on the same texts. Usage: catalog_to_po.py IN OUT"""
import sys


def unescape(column):
    out, i = [], 0
    while i < len(column):
        if column[i] == "\\" and i + 1 < len(column):
            out.append({"\\": "\\", "n": "\n", "t": "\t"}[column[i + 1]])
            i += 2
        else:
            out.append(column[i])
            i += 1
    return "".join(out)


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


def main(source, target):
    header = ["Project-Id-Version: harvel-bench", "PO-Revision-Date: 2000-01-01 00:00+0000",
              "Last-Translator: none", "Language-Team: none", "Language: fa", "MIME-Version: 1.0",
              "Content-Type: text/plain; charset=UTF-8", "Content-Transfer-Encoding: 8bit",
              "Plural-Forms: nplurals=2; plural=(n > 1);"]
    entries = ['msgid ""\nmsgstr ""\n' + "".join(quoted(h + "\n") + "\n" for h in header)]
    with open(source, encoding="utf-8") as rows:
        for line in rows:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            context, english, translation = (unescape(c) for c in line.split("\t"))
            if context == "@id":
                continue
            if context == "@plural":
                one, other = english.split("|")
                forms = translation.split("|")
                entries.append(f"msgid {quoted(one)}\nmsgid_plural {quoted(other)}\n" +
                               "".join(f"msgstr[{i}] {quoted(f)}\n" for i, f in enumerate(forms)))
                continue
            head = f"msgctxt {quoted(context)}\n" if context else ""
            entries.append(f"{head}msgid {quoted(english)}\nmsgstr {quoted(translation)}\n")
    with open(target, "w", encoding="utf-8") as po:
        po.write("\n".join(entries))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
