"""The built `harvel --headless` on a fresh data folder, downloads added
through the channel against real peers: the loopback server of testing/
(404), a closed loopback port, a TLS server with a self-signed certificate,
and a manual proxy (tinyproxy) with a login in front of a closed port.
`harvel-cli status` shows the user's sentences as the rows' errors, the
list file holds the same texts, and no file, log or answer holds the
proxy's password.

Usage: error_sentences_run_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM HTTP_SERVE_PROGRAM"""
import http.server
import json
import os
import signal
import ssl
import subprocess
import sys
import tempfile
import threading

from checks import check, environment, finish, wait_for
from harvel_instance import Instance
from free_port import free_port
from proxies import TinyProxy

HARVEL, HARVEL_CLI, HTTP_SERVE = sys.argv[1:4]
PASSWORD = "secret"
NOT_FOUND = "the server answered 404 Not Found"
REFUSED = "cannot connect to the server (Connection refused)"
UNTRUSTED = ("the site's security certificate isn't trusted (it's self-signed or from an unknown issuer), "
             "so Harvel can't be sure it's the real site (your browser warns about it too)")


def self_signed_server(folder):
    """An HTTPS server on loopback whose certificate nobody issued."""
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), http.server.SimpleHTTPRequestHandler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def status_rows(data):
    answer = subprocess.run([HARVEL_CLI, "status"], env=environment(data), capture_output=True, text=True,
                            timeout=60)
    check("harvel-cli status ends with 0", answer.returncode, 0)
    return answer.stdout, {row["file"]: row for row in json.loads(answer.stdout)["downloads"]}


def main():
    serve = subprocess.Popen([HTTP_SERVE, "/there.bin=100"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             text=True)
    port = int(serve.stdout.readline().split()[1])
    with tempfile.TemporaryDirectory() as folder:
        tls = self_signed_server(folder)
        proxy = TinyProxy(folder)
        try:
            data = os.path.join(folder, "data")
            instance = Instance(HARVEL, data)
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            target = os.path.join(folder, "got")
            closed = free_port()
            adds = {
                "missing.bin": dict(url=f"http://127.0.0.1:{port}/missing.bin"),
                "refused.bin": dict(url=f"http://127.0.0.1:{closed}/refused.bin"),
                "untrusted.bin": dict(url=f"https://127.0.0.1:{tls.server_address[1]}/untrusted.bin"),
                "proxied.bin": dict(url=f"http://127.0.0.1:{closed}/proxied.bin",
                                    proxy=f"http://u:{PASSWORD}@127.0.0.1:{proxy.port}"),
            }
            for name, members in adds.items():
                check(f"{name} is added", instance.ask(dir=target, name=name, **members), "ok\n")
            expected = {"missing.bin": NOT_FOUND, "refused.bin": REFUSED, "untrusted.bin": UNTRUSTED}
            answers = []

            def all_failed():
                text, rows = status_rows(data)
                answers.append(text)
                return all(rows[name]["status"] == "Error" for name in adds)
            wait_for("every download fails", all_failed, seconds=180)
            _, rows = status_rows(data)
            for name, sentence in expected.items():
                check(f"harvel-cli status shows {name}'s sentence", rows[name].get("error"), sentence)
            print("the proxied row's error:", rows["proxied.bin"].get("error"))
            check("the proxied row has an error", bool(rows["proxied.bin"].get("error")), True)
            code, out, err = instance.end(signal.SIGTERM)
            check("the run ends with 0", code, 0)
            with open(os.path.join(data, "downloads.json"), "rb") as file:
                listed = file.read()
            saved = json.loads(listed)["items"]
            for name, sentence in expected.items():
                kept = [row.get("error") for row in saved if name in json.dumps(row)]
                check(f"downloads.json holds {name}'s sentence", kept, [sentence])
            check("downloads.json holds no password", listed.find(PASSWORD.encode()), -1)
            for text in answers:
                if PASSWORD in text:
                    check("no status answer holds the password", text, "(without it)")
                    break
            logged = out + err
            for root, _, names in os.walk(data):
                for name in names:
                    if name.endswith(".log"):
                        with open(os.path.join(root, name), errors="replace") as file:
                            logged += file.read()
            check("no log holds the password", PASSWORD in logged, False)
        finally:
            tls.shutdown()
            proxy.stop()
            serve.stdin.close()
            serve.wait(timeout=30)
    finish()


main()
