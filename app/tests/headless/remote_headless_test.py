"""The phone remote of `harvel --headless`, driven as a phone drives it:
the start's printout (addresses, the certificate's fingerprint as openssl
prints it, a pairing code), then curl pinned to the certificate pairs with
that code, lists, adds an address the loopback server serves, pauses and
starts it, starts a queue and forgets itself; the names --hosts gives
are answered, others refused. Neither the token nor the code may show in
the log.

Usage: remote_headless_test.py HARVEL_PROGRAM"""
import json
import os
import queue
import signal
import sys
import tempfile
import threading

from checks import check, finish, wait_for
from free_port import free_port
from harvel_instance import Instance, log_text
from phone_remote import Phone, pairing_code, pem_and_pin, shell
from range_server import RangeServer

HARVEL = sys.argv[1]


def lines_of(stream):
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line) for line in stream], daemon=True).start()
    return lines


def main():
    folder = tempfile.mkdtemp(prefix="remote-headless-")
    data = os.path.join(folder, "data")
    port = free_port()
    served = RangeServer(256 * 1024)
    served.bytes_per_second = 64 * 1024
    instance = Instance(HARVEL, data, "--port", str(port), "--listen", "127.0.0.1", "--hosts", " phone.lan ,tablet.lan",
                        QRV_REMOTE="on", COMPUTERNAME="testpc")
    printed = lines_of(instance.process.stdout)
    said = [printed.get(timeout=60) for _ in range(3)]
    check("the listening line", said[0], f"The remote control listens at: https://127.0.0.1:{port}/\n")
    cert = os.path.join(data, "remote", "cert.der")
    openssl_print = shell(f"openssl x509 -inform der -in {cert} -noout -fingerprint -sha256")
    check("the fingerprint line", said[1],
          f"Its certificate's SHA-256 fingerprint: {openssl_print.split('=', 1)[1]}\n")
    code = pairing_code(said[2])
    check("the pairing text", code is not None, True)
    code = code or ""

    pem, pin = pem_and_pin(data, folder)
    phone = Phone(folder, port, pem, pin)
    check("a wrong pin is refused", phone.ask("GET", "/", pin="sha256//" + "A" * 43 + "=")[0] < 0, True)

    status, answer = phone.pair(code)
    check("pairing answers 200", status, 200)
    paired = json.loads(answer) if status == 200 else {}
    check("the paired answer's order", list(paired), ["id", "name", "token"])
    check("a replayed code", phone.ask("POST", "/api/pair", {"code": code}, source="127.0.0.2"),
          (410, '{"error":"no code","code":"no-code"}'))

    status, listed = phone.ask("GET", "/api/list")
    check("the list", (status, "downloads" in json.loads(listed)), (200, True))
    for name in ("phone.lan", "tablet.lan"):
        check(f"the list under --hosts' {name}", phone.ask("GET", "/api/list", name=name)[0], 200)
    check("a name --hosts leaves out", phone.ask("GET", "/api/list", name="other.lan")[0], 421)
    status, added = phone.ask("POST", "/api/add", {"url": served.url, "start": True})
    check("the add", status, 200)
    wait_for("the loopback server to see the download", lambda: served.sent > 0)
    row = json.loads(added).get("id")
    check("paused", json.loads(phone.ask("POST", "/api/act", {"action": "pause", "ids": [row]})[1])["done"], [row])
    status, started = phone.ask("POST", "/api/act", {"action": "start", "ids": [row]})
    started = json.loads(started) if status == 200 else {}
    check("started or still stopping", row in started.get("done", []) + [s.get("id") for s in started.get("skipped", [])],
          True)
    check("a queue started", phone.ask("POST", "/api/queue", {"name": "Main download queue", "start": True})[0], 200)

    paired_again = json.loads(instance.ask(pair=True))
    check("a pairing over the channel", (len(paired_again.get("code", "")), paired_again.get("urls")),
          (8, [f"https://127.0.0.1:{port}/"]))
    check("its QR text", bool(paired_again.get("qr")), True)

    check("forgetting", phone.ask("POST", "/api/forget")[0], 204)
    check("a forgotten token", phone.ask("GET", "/api/list")[0], 401)

    code_exit, _, _ = instance.end(signal.SIGTERM)
    check("the exit", code_exit, 0)
    served.close()
    logged = log_text(data)
    for secret, name in ((phone.token or "-", "token"), (code or "-", "code"), (paired_again.get("code", "-"), "code")):
        check(f"the log holds no {name}", secret in logged, False)
    with open(os.path.join(data, "remote", "devices.json")) as file:
        check("devices.json after forgetting", file.read(), "[]")
    finish()


if __name__ == "__main__":
    main()
