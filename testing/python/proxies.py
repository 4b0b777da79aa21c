"""Peers the python tests share: a free loopback port, and tinyproxy (an
HTTP proxy with CONNECT) started on one, logging each request it takes."""
import os
import socket
import subprocess

from checks import wait_for


def free_port():
    """A loopback port nothing listens on (at the moment of asking)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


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
