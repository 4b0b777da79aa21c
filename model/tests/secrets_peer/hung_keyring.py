#!/usr/bin/env python3
"""A Secret Service that never answers: it owns org.freedesktop.secrets on
the bus named by its argument and never reads a message, so every call to it
waits until its caller gives up. Prints "ready" once it owns the name."""

import sys
import time

import dbus


def main():
    bus = dbus.bus.BusConnection(sys.argv[1])
    granted = bus.request_name("org.freedesktop.secrets", dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
    if granted != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        sys.exit("the name is taken")
    print("ready", flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
