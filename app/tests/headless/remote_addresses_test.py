"""Where the phone remote of `harvel --headless` listens, in a private
network namespace with an adapter holding three private addresses and
a public one: a blank listen setting takes the private ones (shown
192.168.x, then 10.x, then IPv6), an address takes only itself, the
adapter's name in capitals takes all four, 0.0.0.0 none; a port another
program holds on one address leaves the others, on all of them it is in
use.

Usage: remote_addresses_test.py HARVEL_PROGRAM (exits 77 where no network
namespace can be made)"""
import http.server
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading

HARVEL = sys.argv[1]
CHILD = "REMOTE_ADDRESSES_TEST_IN_NAMESPACE"
ADAPTER = "qrv1"
PORT = 8463
from network_namespace import in_namespace, ip  # noqa: E402

in_namespace(CHILD)

from checks import check, finish  # noqa: E402
from harvel_instance import Instance  # noqa: E402


def first_line(data, *more):
    """The remote's line of one window-less start."""
    instance = Instance(HARVEL, data, "--port", str(PORT), *more, QRV_REMOTE="on")
    line = instance.process.stdout.readline()
    instance.end(signal.SIGTERM)
    return line.rstrip("\n")


def holding(address):
    """A plain HTTP server of another program on the remote's port."""
    family = socket.AF_INET6 if ":" in address else socket.AF_INET

    class Server(http.server.HTTPServer):
        address_family = family

    server = Server((address, PORT), http.server.BaseHTTPRequestHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    ip("link", "set", "lo", "up")
    # One end of a veth pair stands in for the network card: the kernel
    # here may have no dummy adapters.
    ip("link", "add", ADAPTER, "type", "veth", "peer", "name", ADAPTER + "-peer")
    ip("link", "set", ADAPTER + "-peer", "up")
    for address in ("10.0.0.5/24", "192.168.1.20/24", "198.51.100.7/24"):
        ip("addr", "add", address, "dev", ADAPTER)
    ip("addr", "add", "fd00::5/64", "dev", ADAPTER, "nodad")
    ip("link", "set", ADAPTER, "up")
    data = tempfile.mkdtemp(prefix="remote-addresses-")
    listening = "The remote control listens at: "
    private = f"https://192.168.1.20:{PORT}/  https://10.0.0.5:{PORT}/  https://[fd00::5]:{PORT}/"
    check("a blank listen setting", first_line(data), listening + private)
    check("one address", first_line(data, "--listen", "127.0.0.1"), listening + f"https://127.0.0.1:{PORT}/")
    check("the adapter's name in capitals", first_line(data, "--listen", ADAPTER.upper()),
          listening + f"https://192.168.1.20:{PORT}/  https://10.0.0.5:{PORT}/  https://198.51.100.7:{PORT}/"
          f"  https://[fd00::5]:{PORT}/")
    check("the unspecified address", first_line(data, "--listen", "0.0.0.0"),
          "The remote control has no local network address to listen on yet; it starts when one comes"
          " (--listen chooses one).")
    held = [holding("10.0.0.5")]
    check("the port held on one address", first_line(data),
          listening + f"https://192.168.1.20:{PORT}/  https://[fd00::5]:{PORT}/")
    held += [holding("192.168.1.20"), holding("fd00::5")]
    check("the port held on all of them", first_line(data),
          f"The port {PORT} is used by another program: choose another with --port.")
    for server in held:
        server.shutdown()
        server.server_close()
    finish()


if __name__ == "__main__":
    main()
