"""DNS on 127.0.0.1:53, for a test in a network namespace of its own whose
/etc/resolv.conf names it (network_namespace.in_namespace's `resolver`),
so that every resolver of the program (the system's, c-ares, the torrent
engine's) asks it: unbound answering from its records alone (`answer`
restarts it with others), or a server that takes every question and never
answers, so that look-ups run out of time."""
import os
import socket
import subprocess
import threading
import time

RESOLVER = "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n"


def _accepts():
    try:
        with socket.create_connection(("127.0.0.1", 53), timeout=0.5):
            return True
    except OSError:
        return False


class Unbound:
    """unbound -d on 127.0.0.1:53, UDP and TCP, from `records` (unbound
    local-data lines, "a.test. 0 IN A 203.0.113.5") and `refused` zones;
    every other name does not exist. The names asked are in its log."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.log = os.path.join(folder, "unbound.log")
        self.process = None

    def answer(self, records, refused=()):
        self.stop()
        config = os.path.join(self.folder, "unbound.conf")
        with open(config, "w") as file:
            file.write("server:\n  interface: 127.0.0.1@53\n  do-udp: yes\n  do-tcp: yes\n  do-ip6: no\n"
                       "  num-threads: 1\n  username: \"\"\n  chroot: \"\"\n"
                       f"  directory: \"{self.folder}\"\n  pidfile: \"{self.folder}/unbound.pid\"\n"
                       "  use-syslog: no\n  logfile: \"\"\n  verbosity: 1\n  log-queries: yes\n"
                       "  module-config: \"iterator\"\n  access-control: 127.0.0.0/8 allow\n"
                       "  local-zone: \".\" static\n")
            for zone in refused:
                file.write(f"  local-zone: \"{zone}\" always_refuse\n")
            for record in records:
                file.write(f"  local-data: \"{record}\"\n")
        self.process = subprocess.Popen(["unbound", "-d", "-c", config], stdout=open(self.log, "a"),
                                        stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while not _accepts():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("unbound did not start: " + open(self.log).read()[-2000:])
            time.sleep(0.05)

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait(timeout=20)
            self.process = None


class Silent:
    """Takes every question on 127.0.0.1:53, UDP and TCP, and answers
    none; `asked` counts the UDP questions."""

    def __init__(self):
        self.asked = 0
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.bind(("127.0.0.1", 53))
        self.tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.tcp.bind(("127.0.0.1", 53))
        self.tcp.listen(64)
        self.held = []
        threading.Thread(target=self._take_udp, daemon=True).start()
        threading.Thread(target=self._take_tcp, daemon=True).start()

    def _take_udp(self):
        while True:
            try:
                self.udp.recvfrom(4096)
            except OSError:
                return
            self.asked += 1

    def _take_tcp(self):
        while True:
            try:
                self.held.append(self.tcp.accept()[0])
            except OSError:
                return

    def close(self):
        for one in [self.udp, self.tcp, *self.held]:
            one.close()
