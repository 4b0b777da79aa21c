#!/usr/bin/python3
"""A GTK 3 window that takes a dragged file as a drop TARGET and moves it
into FOLDER, as a program that files what it is given would: it accepts
text/uri-list with the Move action only, moves each file: address it gets,
and prints "ready" once shown, then "dropped PATH" per file. It ends after
one drop, or after 120 s.

Usage: gtk_drop_target.py FOLDER [TITLE]"""
import os
import shutil
import sys
from urllib.parse import unquote, urlparse

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

FOLDER = sys.argv[1]
TITLE = sys.argv[2] if len(sys.argv) > 2 else "drop target"


def received(widget, context, x, y, data, info, time):
    for line in data.get_data().decode("utf-8", "surrogateescape").splitlines():
        uri = urlparse(line.strip())
        if uri.scheme != "file":
            continue
        path = unquote(uri.path, errors="surrogateescape")
        moved = shutil.move(path, os.path.join(FOLDER, os.path.basename(path)))
        print("dropped", moved, flush=True)
    GLib.timeout_add(500, Gtk.main_quit)


window = Gtk.Window(title=TITLE)
window.set_default_size(400, 300)
window.move(900, 100)
area = Gtk.Label(label="drop here")
window.add(area)
area.drag_dest_set(Gtk.DestDefaults.ALL, [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.MOVE)
area.connect("drag-data-received", received)
window.connect("destroy", Gtk.main_quit)
window.show_all()
GLib.idle_add(lambda: print("ready", flush=True) and False)
GLib.timeout_add_seconds(120, Gtk.main_quit)
Gtk.main()
