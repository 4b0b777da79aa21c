#!/usr/bin/env python3
"""The tray icon read over a private session bus as a panel reads it: its
item's properties, the dbusmenu layout with its labels, check marks and
enabled flags, the commands its clicks send, a long download name cut to
48 characters, a tooltip that changes every frame told at most once a
second, and the registration with a real StatusNotifierWatcher, made again
when the watcher comes back."""

import os
import shutil
import subprocess
import sys
import time
import unittest

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

PEER = sys.argv.pop(1)
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
BUS = dbus.SessionBus()
WATCHER = "org.kde.StatusNotifierWatcher"


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def eventually(check, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        pump(0.05)
    return check()


class Peer:
    def __init__(self):
        self.process = subprocess.Popen([PEER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        assert self.process.stdout.readline().strip() == "ready"
        self.name = "org.kde.StatusNotifierItem-%d-1" % self.process.pid
        assert eventually(lambda: BUS.name_has_owner(self.name))
        self.item = BUS.get_object(self.name, "/StatusNotifierItem")
        self.menu = dbus.Interface(BUS.get_object(self.name, "/MenuBar"), "com.canonical.dbusmenu")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def line(self):
        return self.process.stdout.readline().strip()

    def prop(self, name):
        return self.item.Get("org.kde.StatusNotifierItem", name, dbus_interface="org.freedesktop.DBus.Properties")

    def layout(self):
        _, root = self.menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        return root

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def entries(node):
    """(id, properties, children) of every entry below `node`, in order."""
    _, _, children = node
    return [(int(c[0]), dict(c[1]), c[2]) for c in children]


def find(node, label):
    for entry in entries(node):
        if entry[1].get("label") == label:
            return entry
        found = find((entry[0], entry[1], entry[2]), label)
        if found:
            return found
    return None


class TrayOnTheBus(unittest.TestCase):
    def setUp(self):
        self.peer = Peer()

    def tearDown(self):
        self.peer.close()

    def test_the_item_describes_itself_with_its_pictures_and_tooltip(self):
        peer = self.peer
        self.assertEqual(peer.prop("Category"), "ApplicationStatus")
        self.assertEqual(peer.prop("Id"), "harvel")
        self.assertEqual(peer.prop("Status"), "Active")
        self.assertEqual(str(peer.prop("Menu")), "/MenuBar")
        sizes = [(int(w), int(h), len(data)) for w, h, data in peer.prop("IconPixmap")]
        self.assertEqual(sizes, [(22, 22, 22 * 22 * 4), (32, 32, 32 * 32 * 4), (48, 48, 48 * 48 * 4)])
        tip = peer.prop("ToolTip")
        self.assertEqual((str(tip[2]), str(tip[3])), ("Harvel 0.5.3", ""))

    def test_the_menu_holds_its_entries_with_checks_and_enabled_flags(self):
        peer = self.peer
        top = [e[1].get("label", "-") for e in entries(peer.layout())]
        self.assertEqual(top, ["Open Harvel", "-", "Add new download", "Add batch download",
                               "Add batch download from clipboard", "Downloads in progress", "-", "Speed Limiter",
                               "Scheduler", "Start main download queue", "Stop main download queue", "Options", "-",
                               "Exit"])
        self.assertFalse(find(peer.layout(), "Downloads in progress")[1]["enabled"])
        turn_on = find(peer.layout(), "Turn on")
        self.assertEqual((turn_on[1]["toggle-type"], int(turn_on[1]["toggle-state"])), ("checkmark", 0))
        self.assertEqual(int(find(peer.layout(), "Turn off")[1]["toggle-state"]), 1)

        updated = []
        peer.menu.connect_to_signal("ItemsPropertiesUpdated", lambda changed, removed: updated.append(changed))
        peer.send("limiter on")
        self.assertTrue(eventually(lambda: int(find(peer.layout(), "Turn on")[1]["toggle-state"]) == 1))
        self.assertEqual(int(find(peer.layout(), "Turn off")[1]["toggle-state"]), 0)
        self.assertTrue(eventually(lambda: updated))

        peer.send("queue on")
        self.assertTrue(eventually(lambda: not find(peer.layout(), "Start main download queue")[1]["enabled"]))
        self.assertTrue(find(peer.layout(), "Stop main download queue")[1]["enabled"])
        peer.send("queue off")
        self.assertTrue(eventually(lambda: not find(peer.layout(), "Stop main download queue")[1]["enabled"]))
        self.assertTrue(find(peer.layout(), "Start main download queue")[1]["enabled"])

    def test_clicks_send_their_commands(self):
        peer = self.peer
        self.peer.item.Activate(0, 0, dbus_interface="org.kde.StatusNotifierItem")
        self.assertEqual(peer.line(), "command Toggle 0")
        for label, command in [("Start main download queue", "StartQueue"), ("Exit", "Exit"),
                               ("Turn on", "LimiterOn"), ("Open Harvel", "Show")]:
            entry = find(peer.layout(), label)
            peer.menu.Event(entry[0], "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
            self.assertEqual(peer.line(), "command %s 0" % command)
        # Only a click sends anything.
        peer.menu.Event(find(peer.layout(), "Exit")[0], "hovered", dbus.String("", variant_level=1), dbus.UInt32(0))
        peer.menu.Event(find(peer.layout(), "Options")[0], "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
        self.assertEqual(peer.line(), "command Options 0")

    def test_a_language_change_relabels_the_fixed_entries(self):
        peer = self.peer
        peer.send("language fa")
        self.assertTrue(eventually(lambda: find(peer.layout(), "\u06af\u0632\u06cc\u0646\u0647\u200c\u0647\u0627")))
        self.assertIsNone(find(peer.layout(), "Options"))
        peer.send("language en")
        self.assertTrue(eventually(lambda: find(peer.layout(), "Options")))
        # The entry's command does not follow its text.
        peer.menu.Event(find(peer.layout(), "Options")[0], "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
        self.assertEqual(peer.line(), "command Options 0")

    def test_a_translation_reaches_the_menu_as_written(self):
        peer = self.peer
        # dbusmenu reads "_" as the mark of an access key and "__" as one
        # "_"; "&" means nothing to it, so it goes as it is.
        for translation, label in [("Opt_ions", "Opt__ions"), ("Options & more", "Options & more"),
                                   ("_A&B_", "__A&B__")]:
            peer.send("translate Options=" + translation)
            self.assertTrue(eventually(lambda: find(peer.layout(), label)), translation)
        peer.menu.Event(find(peer.layout(), "__A&B__")[0], "clicked", dbus.String("", variant_level=1),
                        dbus.UInt32(0))
        self.assertEqual(peer.line(), "command Options 0")

    def test_an_activate_with_the_applications_end_gone_is_lost_quietly(self):
        peer = self.peer
        pump(1.0)  # past the first look for a tray, whose finding wakes the window once
        peer.send("wakes")
        before = int(peer.line().split()[1])
        peer.send("detach")
        pump(0.2)
        # The call is answered, not refused, and the icon goes on serving.
        peer.item.Activate(0, 0, dbus_interface="org.kde.StatusNotifierItem")
        peer.send("wakes")
        self.assertEqual(int(peer.line().split()[1]), before + 1)
        self.assertTrue(find(peer.layout(), "Options"))
        peer.item.Activate(0, 0, dbus_interface="org.kde.StatusNotifierItem")
        self.assertEqual(peer.prop("Status"), "Active")
        peer.send("wakes")
        self.assertEqual(int(peer.line().split()[1]), before + 2)
        peer.process.stdin.close()
        self.assertEqual(peer.process.wait(timeout=10), 0)
        self.assertEqual(peer.process.stdout.read(), "")

    def test_a_long_download_name_is_cut_and_its_entry_shows_it(self):
        peer = self.peer
        name = "Tom & Jerry " + "x" * 48
        self.assertEqual(len(name), 60)
        peer.send("downloads 7=%s|9=short_name.iso" % name)
        running = eventually(lambda: find(peer.layout(), "Downloads in progress")[1]["enabled"]
                             and find(peer.layout(), "Downloads in progress"))
        labels = [e[1]["label"] for e in entries((running[0], running[1], running[2]))]
        self.assertEqual(labels[0], name[:48] + "\u2026")
        self.assertEqual(labels[0].count("&"), 1)
        self.assertEqual(labels[1], "short__name.iso")
        first = entries((running[0], running[1], running[2]))[0][0]
        peer.menu.Event(first, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
        self.assertEqual(peer.line(), "command ShowDownload 7")
        peer.send("downloads")
        self.assertTrue(eventually(lambda: not find(peer.layout(), "Downloads in progress")[1]["enabled"]))

    def test_a_tooltip_changed_every_frame_is_told_at_most_once_a_second(self):
        peer = self.peer
        told = []
        BUS.add_signal_receiver(lambda: told.append(time.monotonic()), "NewToolTip", "org.kde.StatusNotifierItem",
                                peer.name)
        pump(0.2)
        started = time.monotonic()
        frame = 0
        while time.monotonic() - started < 3.0:
            peer.send("tooltip Harvel 0.5.3|1 downloading, %d KB/s" % frame)
            frame += 1
            pump(0.02)
        pump(0.3)
        self.assertGreaterEqual(len(told), 2)
        self.assertLessEqual(len(told), 4)
        tip = peer.prop("ToolTip")
        self.assertEqual(str(tip[2]), "Harvel 0.5.3")
        self.assertTrue(str(tip[3]).startswith("1 downloading, "))


@unittest.skipUnless(shutil.which("status-notifier-watcher"), "status-notifier-watcher is not installed")
class TrayWithAWatcher(unittest.TestCase):
    def start_watcher(self):
        self.watcher = subprocess.Popen(["status-notifier-watcher"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.assertTrue(eventually(lambda: BUS.name_has_owner(WATCHER)))

    def registered(self, peer):
        try:
            watcher = BUS.get_object(WATCHER, "/StatusNotifierWatcher")
            items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                dbus_interface="org.freedesktop.DBus.Properties")
        except dbus.DBusException:
            return False
        return any(str(i).startswith(peer.name) or str(i).startswith(BUS.get_name_owner(peer.name)) for i in items)

    def test_no_watcher_means_no_tray_and_a_watcher_gets_the_item_again_after_a_restart(self):
        peer = Peer()
        try:
            def state():
                peer.send("state")
                return peer.line()
            self.assertTrue(eventually(lambda: state() == "state shown=0 gone=1 visibility=2", 6))
            self.start_watcher()
            self.assertTrue(eventually(lambda: self.registered(peer), 5))
            self.watcher.kill()
            self.watcher.wait()
            self.start_watcher()
            self.assertTrue(eventually(lambda: self.registered(peer), 2))
        finally:
            self.watcher.kill()
            self.watcher.wait()
            peer.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
