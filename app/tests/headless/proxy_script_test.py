"""The proxy script the settings name, fetched by `harvel --headless` at
start: with the script served, a download added over the channel goes
through the proxy it names when the script's myIpAddress() is the source
address of the system's best route (tinyproxy's log shows the request);
with the
script's address answering 404, the log says so, naming the address, and
the download goes the system's way (direct, no proxy in the environment).

Usage: proxy_script_test.py HARVEL_PROGRAM"""
import http.server
import json
import os
import signal
import socket
import sys
import tempfile
import threading

from checks import check, finish, wait_for
from harvel_instance import Instance, prepared_list, log_text
from proxies import TinyProxy
from range_server import RangeServer

HARVEL = sys.argv[1]
SIZE = 256 * 1024


class ScriptServer:
    """Serves one proxy script at /proxy.pac, or 404 while `missing`."""

    def __init__(self, script):
        owner = self
        self.missing = False

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                if owner.missing or self.path != "/proxy.pac":
                    self.send_error(404)
                    return
                body = script.encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/x-ns-proxy-autoconfig")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/proxy.pac"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def best_route_source():
    """The address the system sends from toward 192.0.2.1 (a documentation
    address the script's myIpAddress asks about), 127.0.0.1 with no route."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        try:
            probe.connect(("192.0.2.1", 9))
            return probe.getsockname()[0]
        except OSError:
            return "127.0.0.1"


def listed_rows(data):
    with open(os.path.join(data, "downloads.json")) as file:
        return json.load(file)["items"]


def proxied_requests(proxy):
    return [line for line in proxy.logged_lines() if "/file.bin" in line and "GET" in line]


def one_download(folder, name, scripts, fetched_line):
    """A fresh instance whose settings name the script; a download through
    it to its end. The instance's log."""
    data = os.path.join(folder, name)
    files = RangeServer(SIZE)
    try:
        code = prepared_list(HARVEL, data, lambda listed: listed["settings"].update(
            proxy_mode=2, proxy_script=scripts.url))
        check(f"{name}: the first run makes the list", code, 0)
        instance = Instance(HARVEL, data)
        wait_for(f"{name}: the script's fetch is logged", lambda: fetched_line in log_text(data))
        target = os.path.join(folder, f"{name}-got")
        check(f"{name}: the add is taken", instance.ask(url=files.url, dir=target, name="f.bin"), "ok\n")
        wait_for(f"{name}: the download completes", lambda: [row["status"] for row in listed_rows(data)] == ["Complete"])
        check(f"{name}: the file has every byte", os.path.getsize(os.path.join(target, "f.bin")), SIZE)
        instance.end(signal.SIGTERM)
        return log_text(data)
    finally:
        files.close()


def main():
    with tempfile.TemporaryDirectory() as folder:
        proxy = TinyProxy(folder)
        scripts = ScriptServer(f'function FindProxyForURL(url, host) {{ if (myIpAddress() == "{best_route_source()}")'
                               f' return "PROXY 127.0.0.1:{proxy.port}"; return "DIRECT"; }}')
        try:
            one_download(folder, "served", scripts, "proxy script: " + scripts.url + " fetched")
            check("the download went through the script's proxy", len(proxied_requests(proxy)) >= 1, True)

            before = len(proxied_requests(proxy))
            scripts.missing = True
            log = one_download(folder, "missing", scripts, "proxy script: " + scripts.url + " couldn't be fetched")
            check("the warning names the status", "couldn't be fetched: the server answered 404" in log, True)
            check("without the script the download goes direct", len(proxied_requests(proxy)), before)
        finally:
            scripts.close()
            proxy.stop()
    finish()


main()
