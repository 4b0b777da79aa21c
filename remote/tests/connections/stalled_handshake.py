"""Starts `openssl s_client` against a relay that passes its ClientHello to
127.0.0.1:PORT, then the server's answers back, but nothing more of the
client's. Prints how many seconds after the ClientHello the server closed
the connection, or "still open" after LIMIT seconds.

Usage: stalled_handshake.py PORT LIMIT"""
import socket
import subprocess
import sys
import time

port, limit = int(sys.argv[1]), float(sys.argv[2])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(1)
client = subprocess.Popen(
    ["openssl", "s_client", "-connect", "127.0.0.1:%d" % listener.getsockname()[1], "-servername", "localhost"],
    stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    side, _ = listener.accept()
    server = socket.create_connection(("127.0.0.1", port))
    server.sendall(side.recv(65536))
    start = time.monotonic()
    server.settimeout(limit)
    try:
        while True:
            data = server.recv(65536)
            if not data:
                break
            side.sendall(data)
        print("%.3f" % (time.monotonic() - start))
    except socket.timeout:
        print("still open")
finally:
    client.kill()
    client.wait()
