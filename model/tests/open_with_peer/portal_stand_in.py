#!/usr/bin/python3
"""A stand-in for the desktop portal's OpenURI on a private session bus.

Usage: portal_stand_in.py RESPONSE REPORT
Answers every OpenFile with the Response RESPONSE (0, 1, 2), or fails the
call itself when RESPONSE is "error". Writes to REPORT the path behind the
descriptor it received and the "ask" option, and REPORT.ready once it owns
the portal's name.
"""

import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

response, report = sys.argv[1], sys.argv[2]
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.OpenURI", in_signature="sha{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent, fd, options, sender):
        number = fd.take()
        target = os.readlink(f"/proc/self/fd/{number}")
        os.close(number)
        with open(report, "w") as out:
            out.write(f"{target}\n{bool(options.get('ask', False))}\n")
        if response == "error":
            raise dbus.exceptions.DBusException("the stand-in refused the file",
                                                name="org.freedesktop.portal.Error.Failed")
        path = ("/org/freedesktop/portal/desktop/request/" + sender[1:].replace(".", "_") + "/" +
                str(options["handle_token"]))
        request = Request(bus, path)
        # The answer comes after the call returns, as the user's choice would.
        GLib.idle_add(lambda: request.Response(dbus.UInt32(int(response)), {}) and False)
        return dbus.ObjectPath(path)


name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
Portal(bus, "/org/freedesktop/portal/desktop")
open(report + ".ready", "w").close()
GLib.MainLoop().run()
