"""The automation endpoint against raw socket peers: one table of lines and
what each is answered, the limits, the token handshake, the live-connection
limit with unproven peers closed to make room, socat as a user would run
it, the end of the window thread, and the refusals' log.

Usage: raw_peers_test.py IPC_ENDPOINT_PROGRAM"""
import hashlib
import hmac
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

LINE_LIMIT = 2_101_248
# Request content that a refusal's log line must never quote.
COOKIE = b"session=cookie-text-for-no-log"
NO_ANSWER = b""  # the server closed without a word

# The window's answers, taken in order by the requests that wait for one:
# the last eight hold every slot with a connection that proved the token.
WINDOW_ANSWERS = ['{"paired":true}', '{"listed":1}', "(never)"] + ["(never)"] * 8
SLOTS = 8


class Endpoint:
    def __init__(self, program, folder):
        self.data = os.path.join(folder, "data")
        answers = os.path.join(folder, "answers")
        with open(answers, "w") as script:
            script.write("".join(line + "\n" for line in WINDOW_ANSWERS))
        self.log_path = os.path.join(folder, "endpoint.log")
        self.log = open(self.log_path, "wb")
        env = dict(os.environ, QRV_DATA_DIR=self.data)
        self.process = subprocess.Popen([program, "--answers", answers], env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 10
        while True:
            try:
                with open(os.path.join(self.data, "ipc.json")) as file:
                    endpoint = json.load(file)
                break
            except (OSError, ValueError):
                if time.monotonic() > deadline:
                    raise RuntimeError("the endpoint wrote no ipc.json")
                time.sleep(0.02)
        self.port = endpoint["port"]
        self.token = endpoint["token"]

    def output(self):
        with open(self.log_path, "rb") as file:
            return file.read().decode(errors="replace")

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.log.close()


def connect(endpoint):
    return socket.create_connection(("127.0.0.1", endpoint.port), timeout=10)


def read_answer(peer):
    """Everything up to the server's close (one line at most)."""
    got = b""
    while True:
        try:
            chunk = peer.recv(65536)
        except ConnectionResetError:
            break
        if not chunk:
            break
        got += chunk
    return got


def exchange(endpoint, data, shutdown=False):
    with connect(endpoint) as peer:
        peer.sendall(data)
        if shutdown:
            peer.shutdown(socket.SHUT_WR)
        return read_answer(peer)


def envelope(endpoint, **members):
    return json.dumps(dict(token=endpoint.token, **members), separators=(",", ":")).encode()


def padded(endpoint, size):
    """An envelope of exactly `size` bytes, padded under an unknown key."""
    head = b'{"token":"' + endpoint.token.encode() + b'","pad":"'
    tail = b'"}'
    return head + b"a" * (size - len(head) - len(tail)) + tail


failures = []


def check(name, got, expected):
    if got != expected:
        failures.append(f"{name}: got {got!r}, expected {expected!r}")


def line_table(endpoint):
    token = endpoint.token
    off_by_one = ("0" if token[5] != "0" else "1").join([token[:5], token[6:]])
    cases = [
        ("line feed", envelope(endpoint, url="a") + b"\n", b"ok\n"),
        ("CR LF", envelope(endpoint, url="a") + b"\r\n", b"ok\n"),
        ("several CRs", envelope(endpoint, url="a") + b"\r\r\r\n", b"ok\n"),
        ("HTTP request line", b"GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", NO_ANSWER),
        ("HTTP in lower case", b"GET /x http/1.1\r\n", b"denied\n"),
        ("JSON name holding HTTP/1", b'{"token":"' + token.encode() + b'","a b HTTP/1.1":1}\n',
         b"ok\n"),
        ("not UTF-8", b'{"token":"' + token.encode() + b'","url":"\xff"}\n', b"denied\n"),
        ("not JSON", b"hello\n", b"denied\n"),
        ("empty line", b"\n", b"denied\n"),
        ("token one byte off", envelope(endpoint).replace(token.encode(), off_by_one.encode())
         + b"\n", b"denied\n"),
        ("token one byte longer", envelope(endpoint).replace(token.encode(), token.encode() + b"0")
         + b"\n", b"denied\n"),
        ("token one byte shorter", envelope(endpoint).replace(token.encode(), token[1:].encode())
         + b"\n", b"denied\n"),
        ("url twice", b'{"token":"' + token.encode() + b'","url":"a","url":"a"}\n', b"denied\n"),
        ("cookie text where a number goes", b'{"token":"' + token.encode() + b'","size":"' + COOKIE + b'"}\n',
         b"denied\n"),
        ("pair false", envelope(endpoint, pair=False) + b"\n", b"ok\n"),
        ("pair true", envelope(endpoint, pair=True) + b"\n", b'{"paired":true}\n'),
        ("line at the limit", padded(endpoint, LINE_LIMIT) + b"\n", b"ok\n"),
    ]
    for name, data, expected in cases:
        check(name, exchange(endpoint, data), expected)
    check("no line feed, then the peer's half-close",
          exchange(endpoint, envelope(endpoint, url="a"), shutdown=True), b"ok\n")


def two_requests_in_one_write(endpoint):
    data = envelope(endpoint, url="first-of-two") + b"\n" + envelope(endpoint, url="second-of-two") + b"\n"
    check("two requests in one write", exchange(endpoint, data), b"ok\n")
    time.sleep(0.3)
    output = endpoint.output()
    check("the first of two is handed on", '"url":"first-of-two"' in output, True)
    check("the second of two is dropped", '"url":"second-of-two"' in output, False)


def over_the_limit_while_sending(endpoint):
    """The answer comes while the peer still sends: the server never holds
    more than the limit and one read."""
    peer = connect(endpoint)
    sent_all = threading.Event()

    def send():
        try:
            peer.sendall(padded(endpoint, LINE_LIMIT + 1) + b"a" * (32 << 20))
            sent_all.set()
        except OSError:
            pass

    sender = threading.Thread(target=send)
    sender.start()
    answer = peer.recv(64)
    still_sending = not sent_all.is_set()
    try:
        peer.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass  # the server has reset the connection after draining
    sender.join()
    peer.close()
    check("one byte over the limit", answer, b"too-large\n")
    check("answered while the send still blocks", still_sending, True)


def silence(endpoint):
    """A peer that has not proved the token 500 ms after its first byte,
    or 1 s after it connected, is closed unanswered."""
    started = time.monotonic()
    answer = exchange(endpoint, b'{"tok')
    took = time.monotonic() - started
    check("a peer that goes silent", answer, NO_ANSWER)
    check("closed about 500 ms after its first byte", 0.45 <= took < 0.95, True)
    started = time.monotonic()
    with connect(endpoint) as peer:
        answer = read_answer(peer)
    took = time.monotonic() - started
    check("a peer that never speaks", answer, NO_ANSWER)
    check("closed about 1 s after it connected", 0.95 <= took < 1.6, True)


def handshake(endpoint):
    nonce = os.urandom(32).hex()
    with connect(endpoint) as peer:
        stream = peer.makefile("rb")
        peer.sendall(json.dumps({"hello": nonce}).encode() + b"\n")
        proof = json.loads(stream.readline())["proof"]
        expected = hmac.new(endpoint.token.encode(), b"harvel-ipc-proof\n" + nonce.encode(),
                            hashlib.sha256).hexdigest()
        check("the listener's proof", proof, expected)
        peer.sendall(envelope(endpoint, query="list") + b"\n")
        check("the request after the hello", stream.readline(), b'{"listed":1}\n')
    with connect(endpoint) as peer:
        hello = json.dumps({"hello": nonce}).encode() + b"\n"
        peer.sendall(hello + hello)
        answer = read_answer(peer)
        check("a second hello", answer.split(b"\n")[1:], [b"denied", b""])
    check("a hello holding more", exchange(endpoint, json.dumps(
        {"hello": nonce, "token": endpoint.token}).encode() + b"\n"), b"denied\n")


def window_never_replies(endpoint):
    started = time.monotonic()
    check("a window that never replies", exchange(endpoint, envelope(endpoint, query="list") + b"\n"),
          b"timeout\n")
    check("timeout after 2 s", time.monotonic() - started >= 1.9, True)


def full_slots(endpoint):
    """Eight idle peers hold every slot: a newcomer is served and the oldest
    idle one is told "busy" and closed for it. Eight that proved the token hold them: a
    newcomer is told "busy"."""
    time.sleep(0.3)  # the earlier connections' threads have ended
    held = [connect(endpoint) for _ in range(SLOTS)]
    time.sleep(0.2)
    check("a ninth connection while eight are idle", exchange(endpoint, envelope(endpoint, url="a") + b"\n"),
          b"ok\n")
    check("the oldest idle one is told busy and closed for it", read_answer(held[0]), b"busy\n")
    for peer in held:
        peer.close()
    time.sleep(1.2)  # the rest have been closed unproven
    waiting = []
    for _ in range(SLOTS):
        peer = connect(endpoint)
        peer.sendall(envelope(endpoint, query="list") + b"\n")
        waiting.append(peer)
    time.sleep(0.3)
    check("a ninth connection while eight wait for the window",
          exchange(endpoint, json.dumps({"hello": os.urandom(32).hex()}).encode() + b"\n"), b"busy\n")
    for peer in waiting:
        check("a connection that waited for the window", read_answer(peer), b"timeout\n")
        peer.close()
    deadline = time.monotonic() + 2
    answer = NO_ANSWER
    while answer != b"ok\n" and time.monotonic() < deadline:
        answer = exchange(endpoint, envelope(endpoint, url="a") + b"\n")
    check("served again once one ends", answer, b"ok\n")


def refusal_log(endpoint, started):
    """Refused peers make at most one log line a second, with a count, and no
    line quotes what a peer sent."""
    for _ in range(50):
        exchange(endpoint, b"not json\n")
    output = endpoint.output()
    lines = [line for line in output.splitlines() if "ipc: refused" in line]
    seconds = time.monotonic() - started
    check("refusal lines at most one a second", len(lines) <= seconds + 1, True)
    check("a line counts the refusals it stands for", any("refused " in l and " connections" in l for l in lines),
          True)
    check("no request content in the log", COOKIE.decode() in output, False)


def socat(endpoint):
    address = f"TCP:127.0.0.1:{endpoint.port}"

    def run(data):
        return subprocess.run(["socat", "-", address], input=data, capture_output=True,
                              timeout=30).stdout

    check("socat with a wrong token", run(b'{"token":"x"}\n'), b"denied\n")
    check("socat with a 3 MB line", run(b'{"token":"x","a":"' + b"a" * 3_000_000 + b'"}\n'),
          b"too-large\n")
    check("socat once more", run(envelope(endpoint, url="a") + b"\n"), b"ok\n")


def window_ended(endpoint):
    check("exit", exchange(endpoint, envelope(endpoint, exit=True) + b"\n"), b"ok\n")
    time.sleep(0.5)
    check("a request after the window ended", exchange(endpoint, envelope(endpoint, url="a") + b"\n"),
          b"gone\n")
    check("a query after the window ended",
          exchange(endpoint, envelope(endpoint, query="list") + b"\n"), b"gone\n")


def main():
    with tempfile.TemporaryDirectory() as folder:
        endpoint = Endpoint(sys.argv[1], folder)
        started = time.monotonic()
        try:
            mode = lambda path: oct(os.stat(path).st_mode & 0o777)
            check("data folder", mode(endpoint.data), "0o700")
            check("ipc.json", mode(os.path.join(endpoint.data, "ipc.json")), "0o600")
            check("instance.lock", mode(os.path.join(endpoint.data, "instance.lock")), "0o600")
            # Ordered: the window's scripted answers go to the reply
            # requests in this order, and the window ends last.
            line_table(endpoint)
            two_requests_in_one_write(endpoint)
            over_the_limit_while_sending(endpoint)
            silence(endpoint)
            handshake(endpoint)
            window_never_replies(endpoint)
            full_slots(endpoint)
            socat(endpoint)
            window_ended(endpoint)
            refusal_log(endpoint, started)
            output = endpoint.output()
            check("no token in the log", endpoint.token in output, False)
        finally:
            endpoint.stop()
    for failure in failures:
        print("FAILED", failure)
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
