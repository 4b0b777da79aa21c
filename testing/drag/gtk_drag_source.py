"""A real GTK 3 drag source for the drop windows' tests: a window titled
"drag source" at (X, Y) whose whole area starts a drag offering the given
types, each served with its bytes when a target asks. Prints "source
ready" once shown, "served TYPE" for each answer, and at the drag's end
"drag end ACTION" (the target's chosen action, 0 when none accepted) and
"drag failed" when the drop was refused or fell on no target.

Usage: gtk_drag_source.py X Y OFFER
OFFER is JSON: a list of {"type": T, "text": S} or {"type": T, "hex": H}
with "utf16": true for UTF-16LE text and "repeat": N to repeat the bytes."""
import json
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def bytes_of(item):
    if "hex" in item:
        data = bytes.fromhex(item["hex"])
    elif item.get("utf16"):
        data = item["text"].encode("utf-16-le")
    else:
        data = item["text"].encode("utf-8")
    return data * item.get("repeat", 1)


def say(line):
    print(line, flush=True)


def main():
    x, y, offer = int(sys.argv[1]), int(sys.argv[2]), json.loads(sys.argv[3])
    served = {item["type"]: bytes_of(item) for item in offer}
    window = Gtk.Window(title="drag source")
    window.set_default_size(200, 100)
    window.move(x, y)
    window.connect("destroy", Gtk.main_quit)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="drag me"))
    window.add(area)
    targets = [Gtk.TargetEntry.new(item["type"], 0, index) for index, item in enumerate(offer)]
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets, Gdk.DragAction.COPY | Gdk.DragAction.MOVE)

    def data_get(_widget, _context, selection, _info, _time):
        name = selection.get_target().name()
        selection.set(selection.get_target(), 8, served.get(name, b""))
        say(f"served {name}")

    def drag_end(_widget, context):
        say(f"drag end {int(context.get_selected_action())}")

    def drag_failed(_widget, _context, _result):
        say("drag failed")
        return True  # no animation of the icon flying back

    area.connect("drag-data-get", data_get)
    area.connect("drag-end", drag_end)
    area.connect("drag-failed", drag_failed)
    window.connect("map-event", lambda *_: say("source ready"))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
