"""The bound network adapter as `harvel --headless` watches it, in a private
network namespace with one end of a veth pair that carries the server's
address: its peer taken down (the cable pulled: the adapter stays up and
keeps its addresses, its carrier goes), the running download stops once
with the reason in its log; the peer up again, exactly that download goes
on; given a new address, and then a default route through a gateway, it
stops and starts again each time; and it ends with the source's bytes.
With no adapter chosen, a change of the machine's adapters stops nothing. Each change of the
adapter logs one "network adapter: ..." line, and a quiet time none.

Usage: adapter_watch_test.py HARVEL_PROGRAM (exits 77 where no network
namespace can be made)"""
import hashlib
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

HARVEL = sys.argv[1]
CHILD = "ADAPTER_WATCH_TEST_IN_NAMESPACE"
ADAPTER = "qrv0"
PEER = ADAPTER + "-peer"
ADDRESS = "10.213.0.1"
SIZE = 4 * 1024 * 1024
GONE = f"Stopped: {ADAPTER} is not connected; it goes on when it is back"
CHANGED = "Stopped: the network adapter changed; starting again"

from network_namespace import in_namespace, ip  # noqa: E402

in_namespace(CHILD)

from checks import check, fail, finish, wait_for  # noqa: E402
from harvel_instance import Instance, prepared_list, log_text  # noqa: E402
from range_server import RangeServer  # noqa: E402


def the_row(data):
    with open(os.path.join(data, "downloads.json")) as file:
        rows = json.load(file)["items"]
    return rows[0] if rows else None


def log_lines(row):
    return [entry["text"] if isinstance(entry, dict) else entry[-1] for entry in row.get("log", [])] if row else []


def adapter_lines(err, data):
    """The program's "network adapter: ..." lines, from its log files or
    else its standard error."""
    text = log_text(data) or err
    return [line[line.index("network adapter: "):] for line in text.splitlines() if "network adapter: " in line]


def unbound_download_ignores_adapter_changes(folder, server):
    data = os.path.join(folder, "unbound")
    instance = Instance(HARVEL, data)
    target = os.path.join(folder, "unbound-got")
    check("the unbound add is taken", instance.ask(url=server.url, dir=target, name="u.bin"), "ok\n")
    if wait_for("unbound bytes arrive", lambda: server.sent > SIZE // 8):
        ip("addr", "add", "10.213.0.3/24", "dev", ADAPTER)
        wait_for("the unbound download finishes", lambda: the_row(data)["status"] == "Complete", seconds=120)
    instance.end(signal.SIGTERM)
    check("nothing stopped it", [line for line in log_lines(the_row(data)) if line.startswith("Stopped")], [])


def main():
    ip("link", "set", "lo", "up")
    ip("link", "add", ADAPTER, "type", "veth", "peer", "name", PEER)
    ip("link", "set", PEER, "up")
    # No IPv6 link-local address turns up late and makes a change of its own.
    subprocess.run(["sysctl", "-q", "-w", f"net.ipv6.conf.{ADAPTER}.disable_ipv6=1"], capture_output=True)
    ip("addr", "add", f"{ADDRESS}/24", "dev", ADAPTER)
    ip("link", "set", ADAPTER, "up")
    server = RangeServer(SIZE, host=ADDRESS)
    server.bytes_per_second = 256 * 1024
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        code = prepared_list(HARVEL, data, lambda listed: listed["settings"].update(net_adapter=ADAPTER))
        check("the first run makes the list", code, 0)

        instance = Instance(HARVEL, data)
        target = os.path.join(folder, "got")
        check("the add is taken", instance.ask(url=server.url, dir=target, name="n.bin"), "ok\n")
        if wait_for("bytes arrive", lambda: server.sent > SIZE // 8):
            ip("link", "set", PEER, "down")
            if wait_for("the stop is in the row's log", lambda: GONE in log_lines(the_row(data))):
                sent_while_down = server.sent
                time.sleep(1)
                check("nothing is fetched while the carrier is gone", server.sent - sent_while_down < 64 * 1024, True)
            ip("link", "set", PEER, "up")
            wait_for("it goes on", lambda: server.sent > SIZE * 3 // 8)
            ip("addr", "add", "10.213.0.2/24", "dev", ADAPTER)
            wait_for("the change is in the row's log", lambda: CHANGED in log_lines(the_row(data)))
            wait_for("it goes on after the change", lambda: server.sent > SIZE * 5 // 8)
            ip("route", "add", "default", "via", "10.213.0.254", "dev", ADAPTER)
            wait_for("the new gateway is in the row's log", lambda: log_lines(the_row(data)).count(CHANGED) == 2)
            wait_for("the download finishes", lambda: the_row(data)["status"] == "Complete", seconds=120)
            # A quiet while: nothing changes, nothing is logged.
            time.sleep(3)
        code, _, err = instance.end(signal.SIGTERM)
        check("the run ends with 0", code, 0)
        bound = f"network adapter: {ADAPTER} some({ADDRESS}) none"
        check("one line per change of the adapter",
              adapter_lines(err, data), [f"network adapter: {ADAPTER} down", bound, bound, bound])
        lines = log_lines(the_row(data))
        check("one stop for the adapter that went", lines.count(GONE), 1)
        check("one stop for the new address and one for the new gateway", lines.count(CHANGED), 2)
        final = os.path.join(target, "n.bin")
        if os.path.exists(final):
            with open(final, "rb") as file:
                check("the file equals the source", hashlib.sha256(file.read()).hexdigest(), server.sha256)
        else:
            fail("the file is there", "missing")
        server.sent = 0
        unbound_download_ignores_adapter_changes(folder, server)
    server.close()
    finish()


main()
