"""Opens a TLS connection to 127.0.0.1:PORT with the HTTP/2 connection
preface and a SETTINGS frame (python3-h2), then prints everything the
server sends until it closes the connection, or "still open" after 20 s.

Usage: h2_preface.py PORT"""
import socket
import ssl
import sys

import h2.connection

context = ssl.create_default_context()
context.check_hostname = False
context.verify_mode = ssl.CERT_NONE
with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as raw:
    with context.wrap_socket(raw, server_hostname="localhost") as tls:
        connection = h2.connection.H2Connection()
        connection.initiate_connection()
        tls.sendall(connection.data_to_send())
        tls.settimeout(20)
        received = b""
        try:
            while True:
                chunk = tls.recv(4096)
                if not chunk:
                    break
                received += chunk
        except socket.timeout:
            received += b"still open"
        except (ssl.SSLError, ConnectionError):
            pass
        sys.stdout.write(received.decode("latin-1"))
