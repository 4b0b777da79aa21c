"""A loopback HTTP server of one generated file that answers byte ranges
and can be slowed down, counting the bytes it sends and the ranges asked,
so that a test can stop a download halfway and see it resume, or make
every answer wait before its head; every path serves the same file, and
the paths asked are kept in order. With a
`login` (user, password) every request without that basic login is
answered 401. `port` 0 takes a free one."""
import base64
import hashlib
import http.server
import random
import re
import sys
import threading
import time


class RangeServer:
    def __init__(self, size, seed=7, host="127.0.0.1", port=0):
        self.body = random.Random(seed).randbytes(size)
        self.sha256 = hashlib.sha256(self.body).hexdigest()
        self.bytes_per_second = None  # per connection; None for full speed
        self.login = None  # (user, password) that every request must carry
        self.answer_delay = None  # seconds each answer waits before its head; None for none
        self.refused = 0  # requests answered 401
        self.forbidden = set()  # paths answered 403
        self.sent = 0
        self.ranges = []  # the Range header of each request, None without one
        self.paths = []  # the path of each request, in arrival order
        self.lock = threading.Lock()
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_HEAD(self):
                self.answer(send_body=False)

            def do_GET(self):
                self.answer(send_body=True)

            def answer(self, send_body):
                if owner.answer_delay:
                    time.sleep(owner.answer_delay)
                if owner.login and not self.signed_in():
                    with owner.lock:
                        owner.refused += 1
                    self.send_response(401)
                    self.send_header("WWW-Authenticate", 'Basic realm="test"')
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                asked = self.headers.get("Range")
                with owner.lock:
                    owner.ranges.append(asked)
                    owner.paths.append(self.path)
                if self.path in owner.forbidden:
                    self.send_response(403)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return

                first, last = 0, len(owner.body) - 1
                found = re.fullmatch(r"bytes=(\d+)-(\d*)", asked or "")
                if found:
                    first = int(found.group(1))
                    if found.group(2):
                        last = min(last, int(found.group(2)))
                    self.send_response(206)
                    self.send_header("Content-Range", f"bytes {first}-{last}/{len(owner.body)}")
                else:
                    self.send_response(200)
                self.send_header("Accept-Ranges", "bytes")
                self.send_header("Content-Length", str(last - first + 1))
                self.send_header("Content-Type", "application/octet-stream")
                self.end_headers()
                if send_body:
                    owner.send(self.wfile, first, last + 1)

            def signed_in(self):
                expected = base64.b64encode(":".join(owner.login).encode()).decode()
                return self.headers.get("Authorization") == f"Basic {expected}"

        class Server(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                # A client that drops its connection (a stopped download) is no error here.
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)

        self.server = Server((host, port), Handler)
        self.server.daemon_threads = True
        self.url = f"http://{host}:{self.server.server_address[1]}/file.bin"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def send(self, out, start, stop):
        chunk = 16 * 1024
        try:
            while start < stop:
                piece = self.body[start:min(stop, start + chunk)]
                out.write(piece)
                start += len(piece)
                with self.lock:
                    self.sent += len(piece)
                rate = self.bytes_per_second
                if rate:
                    time.sleep(len(piece) / rate)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def close(self):
        self.server.shutdown()
        self.server.server_close()
