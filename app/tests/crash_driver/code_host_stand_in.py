"""A loopback HTTPS stand-in for the code host's issue search, with a
certificate from a throw-away CA made by the openssl program: it answers
every search with the issues it was given and keeps each request's target
and headers, as the host's log would show them. A held stand-in answers
nothing until it stops."""

import http.server
import json
import os
import ssl
import subprocess
import threading


def make_certificates(folder):
    """The CA's PEM file (for SSL_CERT_FILE) and the server's key and
    certificate, naming 127.0.0.1 and localhost."""
    ca_key, ca_pem = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, pem = (os.path.join(folder, name) for name in ("server.key", "server.csr", "server.pem"))
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda *args: subprocess.run(["openssl", *args], check=True, capture_output=True)
    run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca_pem, "-days", "2", "-subj", "/CN=stand-in test CA",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=localhost")
    extensions = os.path.join(folder, "server.ext")
    with open(extensions, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial", "-out", pem,
        "-days", "2", "-extfile", extensions)
    return ca_pem, key, pem


class CodeHostStandIn:
    def __init__(self, folder, items, held=False):
        self.ca_pem, key, pem = make_certificates(folder)
        self.requests = []
        self.released = threading.Event()
        if not held:
            self.released.set()
        stand_in = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                stand_in.requests.append((self.path, dict(self.headers.items())))
                stand_in.released.wait()
                body = json.dumps({"total_count": len(items), "items": items}).encode()
                self.send_response(200 if self.path.startswith("/search/issues?") else 404)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(pem, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.address = f"https://127.0.0.1:{self.server.server_address[1]}"

    def stop(self):
        self.released.set()
        self.server.shutdown()
        self.server.server_close()
