#!/usr/bin/python3
"""Stand-ins for the desktop's services on one private bus.

Usage: desktop_stand_in.py REPORT [refuse|refuse-inhibit|silent-inhibit]
Owns the portal (its Settings: appearance color-scheme, light at first,
flipped by SIGUSR1 with a SettingChanged signal; the desktop interface's
icon-theme, "breeze"; appearance accent-color and contrast and GNOME's a11y
high-contrast, each absent unless REPORT.look, a JSON object with the keys
"accent" (three numbers), "contrast" (a number) and "high-contrast" (a
boolean), gives it, read at start and again on SIGHUP, which signals each
key that changed), the file manager and the
login manager (PrepareForShutdown true on SIGUSR2, false on SIGWINCH). The
portal's FileChooser writes each OpenFile and SaveFile as "FileChooser " and
a JSON object (method, parent, title, options) and answers from the lines of
REPORT.answers, one per call, in order: "path P", "uri U", "cancel",
"ended", "error" (the call itself fails) or "slow SECONDS " and one of the
others; a cancel when none is left.
Each call and each inhibitor's release is a line in REPORT;
with "refuse" the login manager refuses to turn the computer off, with
"refuse-inhibit" it refuses every inhibitor, with "silent-inhibit" it never
answers an Inhibit call.
REPORT.ready appears once every name is owned.
"""

import json
import os
import signal
import urllib.parse
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

report = sys.argv[1]
mode = sys.argv[2] if len(sys.argv) > 2 else "calls"
refuse = mode == "refuse"
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


def record(line):
    with open(report, "a") as out:
        out.write(line + "\n")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


def plain(value):
    """A D-Bus value as JSON can hold it; byte arrays as text without their NUL."""
    if isinstance(value, dbus.Array) and value.signature == "y":
        return bytes(value).rstrip(b"\0").decode("utf-8", "replace")
    if isinstance(value, (list, tuple)):
        return [plain(item) for item in value]
    if isinstance(value, dict):
        return {str(key): plain(item) for key, item in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (int, dbus.UInt32)):
        return int(value)
    return str(value)


def next_answer():
    path = report + ".answers"
    try:
        with open(path) as source:
            lines = source.read().splitlines()
    except FileNotFoundError:
        return "cancel"
    if not lines:
        return "cancel"
    with open(path, "w") as rest:
        rest.write("".join(line + "\n" for line in lines[1:]))
    return lines[0]


class FileChooser(dbus.service.Object):
    def ask(self, method, parent, title, options, sender):
        record("FileChooser " + json.dumps({"method": method, "parent": str(parent), "title": str(title),
                                            "options": plain(options)}, sort_keys=True))
        answer = next_answer()
        delay = 0
        if answer.startswith("slow "):
            _, seconds, answer = answer.split(" ", 2)
            delay = int(float(seconds) * 1000)
        if answer == "error":
            raise dbus.exceptions.DBusException("the stand-in failed", name="org.freedesktop.portal.Error.Failed")
        path = ("/org/freedesktop/portal/desktop/request/" + sender[1:].replace(".", "_") + "/" +
                str(options["handle_token"]))
        request = Request(bus, path)
        if answer.startswith("path "):
            code, results = 0, {"uris": dbus.Array(["file://" + urllib.parse.quote(answer[5:])], signature="s")}
        elif answer.startswith("uri "):
            code, results = 0, {"uris": dbus.Array([answer[4:]], signature="s")}
        elif answer == "ended":
            code, results = 2, {}
        else:
            code, results = 1, {}

        def respond():
            request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        # The answer comes after the call returns, as the user's choice would.
        GLib.timeout_add(delay, respond)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender):
        return self.ask("OpenFile", parent, title, options, sender)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SaveFile(self, parent, title, options, sender):
        return self.ask("SaveFile", parent, title, options, sender)


# The portal object answers for its Settings and its FileChooser.
LOOK_KEYS = {
    "accent": ("org.freedesktop.appearance", "accent-color"),
    "contrast": ("org.freedesktop.appearance", "contrast"),
    "high-contrast": ("org.gnome.desktop.a11y.interface", "high-contrast"),
}


def look_value(name, value, level):
    if name == "accent":
        return dbus.Struct([dbus.Double(part) for part in value], signature="ddd", variant_level=level)
    if name == "contrast":
        return dbus.types.UInt32(value, variant_level=level)
    return dbus.Boolean(value, variant_level=level)


def read_look():
    try:
        with open(report + ".look") as source:
            return json.load(source)
    except FileNotFoundError:
        return {}


class Portal(FileChooser):
    scheme = 0
    look = {}

    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        if (namespace, key) == ("org.gnome.desktop.interface", "icon-theme"):
            return dbus.types.String("breeze", variant_level=1)
        # As the portals of this release answer: the value in a second variant.
        if (namespace, key) == ("org.freedesktop.appearance", "color-scheme"):
            return dbus.types.UInt32(self.scheme, variant_level=1)
        for name, place in LOOK_KEYS.items():
            if place == (namespace, key) and name in self.look:
                return look_value(name, self.look[name], 1)
        raise dbus.exceptions.DBusException("no such key", name="org.freedesktop.portal.Error.NotFound")

    def reload(self):
        old, self.look = self.look, read_look()
        for name, (namespace, key) in LOOK_KEYS.items():
            if old.get(name) != self.look.get(name) and name in self.look:
                self.SettingChanged(namespace, key, look_value(name, self.look[name], 0))
        return True

    @dbus.service.signal("org.freedesktop.portal.Settings", signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    def flip(self):
        self.scheme = 0 if self.scheme == 1 else 1
        self.SettingChanged("org.freedesktop.appearance", "color-scheme", dbus.types.UInt32(self.scheme))
        return True


class FileManager(dbus.service.Object):
    @dbus.service.method("org.freedesktop.FileManager1", in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup_id):
        record("ShowItems " + " ".join(uris) + " [" + startup_id + "]")


class Login(dbus.service.Object):
    def turn_off(self, method, interactive):
        record(f"{method} interactive={bool(interactive)}")
        if refuse:
            raise dbus.exceptions.DBusException("Access denied", name="org.freedesktop.DBus.Error.AccessDenied")

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="b", out_signature="")
    def PowerOff(self, interactive):
        self.turn_off("PowerOff", interactive)

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="b", out_signature="")
    def Hibernate(self, interactive):
        self.turn_off("Hibernate", interactive)

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="b", out_signature="")
    def Suspend(self, interactive):
        self.turn_off("Suspend", interactive)

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="ssss", out_signature="h",
                         async_callbacks=("reply", "error"))
    def Inhibit(self, what, who, why, how, reply, error):
        record(f"Inhibit {what} {who} [{why}] {how}")
        if mode == "refuse-inhibit":
            error(dbus.exceptions.DBusException("Access denied", name="org.freedesktop.DBus.Error.AccessDenied"))
            return
        if mode == "silent-inhibit":
            return
        kept, given = os.pipe()

        def released(source, condition):
            record("released " + why)
            os.close(kept)
            return False

        GLib.io_add_watch(kept, GLib.IO_HUP | GLib.IO_ERR, released)
        handle = dbus.types.UnixFd(given)
        os.close(given)
        reply(handle)

    @dbus.service.signal("org.freedesktop.login1.Manager", signature="b")
    def PrepareForShutdown(self, going_down):
        pass

    def announce(self, going_down):
        record(f"PrepareForShutdown {int(going_down)}")
        self.PrepareForShutdown(going_down)
        return True




def own(name):
    # The stand-in of an earlier test may still be leaving the bus.
    while True:
        try:
            return dbus.service.BusName(name, bus, do_not_queue=True)
        except dbus.exceptions.NameExistsException:
            time.sleep(0.02)


names = [own(name) for name in
         ("org.freedesktop.portal.Desktop", "org.freedesktop.FileManager1", "org.freedesktop.login1")]
portal = Portal(bus, "/org/freedesktop/portal/desktop")
portal.look = read_look()
FileManager(bus, "/org/freedesktop/FileManager1")
login = Login(bus, "/org/freedesktop/login1")
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, portal.flip)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGHUP, portal.reload)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, lambda: login.announce(True))
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGWINCH, lambda: login.announce(False))
open(report + ".ready", "w").close()
GLib.MainLoop().run()
