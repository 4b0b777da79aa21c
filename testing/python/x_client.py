"""python3-xlib connected the way libxcb connects, so a test's python
client talks to the same X server as the program and the X tools.

libxcb tries the display's abstract socket first, which each network
namespace has its own of, and python3-xlib takes the socket file in
/tmp/.X11-unix whenever it exists. Files there are shared by every
namespace, and an Xvfb started in another one (a namespaced test beside
this one) can hold the file of this display's number: python3-xlib then
reaches that server, and a key it grabs there is no grab for the program."""
import socket

from Xlib import display as xlib_display
from Xlib.support import unix_connect

_file_first = unix_connect.get_socket


def _abstract_first(dname, protocol, host, dno):
    if not host or host == "unix":
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            client.connect("\0/tmp/.X11-unix/X%d" % dno)
            return client
        except OSError:
            client.close()
    return _file_first(dname, protocol, host, dno)


unix_connect.get_socket = _abstract_first


def display():
    """A python3-xlib Display of $DISPLAY, reached as libxcb reaches it."""
    return xlib_display.Display()
