"""Peers the python tests share: a free loopback port, tinyproxy (an
HTTP proxy with CONNECT) and microsocks (a SOCKS5 proxy) started on one,
each logging the host of every request it takes, and nginx serving a
folder's files over plain HTTP or TLS on one; the loopback test server
`http_serve` with generated files."""
import os
import socket
import subprocess

from checks import holds_within, wait_for
from free_port import free_port


class TinyProxy:
    """tinyproxy on a free loopback port, its log in `folder`; `stop` ends it."""

    def __init__(self, folder):
        self.port = free_port()
        self.log = os.path.join(folder, "tinyproxy.log")
        config = os.path.join(folder, "tinyproxy.conf")
        with open(config, "w") as file:
            file.write(f"Port {self.port}\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 600\nLogLevel Info\n"
                       f"LogFile \"{self.log}\"\nPidFile \"{os.path.join(folder, 'tinyproxy.pid')}\"\n")
        self.process = subprocess.Popen(["tinyproxy", "-d", "-c", config], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

        def listening():
            with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                return True
        wait_for("tinyproxy listens", listening)

    def logged_lines(self):
        try:
            with open(self.log) as file:
                return file.readlines()
        except FileNotFoundError:
            return []

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class MicroSocks(TinyProxy):
    """microsocks on a free loopback port, its log in `folder`: the line it
    logs for each connection it makes names the host the client asked for
    ("connected to HOST:PORT"), as the client sent it (a name under
    socks5h://); `stop` ends it."""

    def __init__(self, folder):
        self.port = free_port()
        self.log = os.path.join(folder, "microsocks.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(["microsocks", "-i", "127.0.0.1", "-p", str(self.port)], stdout=log,
                                            stderr=subprocess.STDOUT)
        wait_for("microsocks listens", lambda: socket.create_connection(("127.0.0.1", self.port), 1).close() is None)


class Nginx:
    """nginx on a free loopback port (or `port`, on `host`) serving the files of
    `root` (each answer at most `limit_rate` bytes a second, 0 for no
    limit), over TLS when `tls` names a (certificate, key) pair of PEM
    files; its prefix, configuration and logs in `folder` (`requested`
    reads the access log, which a later nginx in the same folder goes on
    writing); `stop` ends it. With `ranges` false it ignores Range and
    every answer is the whole file, as some servers do. `connections` is
    the most it serves at once."""

    def __init__(self, folder, root, limit_rate=0, tls=None, port=None, ranges=True, connections=1024,
                 host="127.0.0.1"):
        self.port = port or free_port()
        self.url = f"{'https' if tls else 'http'}://{host}:{self.port}"
        listen = f"{host}:{self.port}" + (f" ssl;\n    ssl_certificate {tls[0]};\n"
                                             f"    ssl_certificate_key {tls[1]}" if tls else "")
        temp = os.path.join(folder, "temp")
        os.makedirs(temp, exist_ok=True)
        log = os.path.join(folder, "error.log")
        self.access_log = os.path.join(folder, "access.log")
        config = os.path.join(folder, "nginx.conf")
        with open(config, "w") as file:
            file.write(f"daemon off;\nmaster_process off;\npid {folder}/nginx.pid;\nerror_log {log} warn;\n"
                       f"events {{ worker_connections {connections}; }}\nhttp {{\n"
                       f"  log_format plain '$request $status \"$http_range\" $body_bytes_sent $msec $request_time';\n"
                       f"  access_log {self.access_log} plain;\n"
                       f"  default_type application/octet-stream;\n  limit_rate {limit_rate};\n"
                       + ("" if ranges else "  max_ranges 0;\n")
                       + "".join(f"  {kind}_temp_path {temp}/{kind};\n"
                                 for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
                       + f"  server {{\n    listen {listen};\n    root {root};\n  }}\n}}\n")
        self.process = subprocess.Popen(["nginx", "-p", folder, "-e", log, "-c", config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def listening():
            with socket.create_connection((host, self.port), timeout=1):
                return True
        wait_for("nginx listens", listening)

    def requests(self, path):
        """The requests for `path` the access log holds so far, each with
        its Range header ("-" for none), the body bytes sent and the time
        it started, in the order they ended."""
        try:
            with open(self.access_log) as file:
                lines = file.read().splitlines()
        except FileNotFoundError:
            return []
        found = []
        for line in lines:
            _, target, _, _, quoted, sent, ended, took = line.split(" ")
            if target == path:
                found.append({"range": quoted.strip('"'), "sent": int(sent), "started": float(ended) - float(took)})
        return found

    def requested(self, path):
        """How many requests for `path` the access log holds so far."""
        return len(self.requests(path))

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class HttpServe:
    """The `http_serve` program on a free loopback port with generated
    files at `routes` ("/NAME=SIZE"), its output in FOLDER/serve.out;
    `port` is None when it never said where it listens. It ends when its
    standard input closes (`stop`)."""

    def __init__(self, program, folder, *routes):
        self.log = open(os.path.join(folder, "serve.out"), "w")
        self.process = subprocess.Popen([program, *routes], stdin=subprocess.PIPE, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.port = None

        def listening():
            with open(self.log.name) as out:
                for line in out:
                    if line.startswith("port "):
                        self.port = int(line.split()[1])
                        return True
            return False
        holds_within(listening, 30)

    def stop(self):
        if self.process.stdin and not self.process.stdin.closed:
            self.process.stdin.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
