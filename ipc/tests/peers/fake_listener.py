"""A listener that knows the token: it answers the client's hello with the
HMAC proof, prints the request line it then gets, and answers with the
next of its scripted answers ("(close)": closes without a word,
"(silent)": stays silent for 3 s, past the client's answer wait).
Usage: fake_listener.py TOKEN ANSWER...  Prints "port N" first."""
import hashlib
import hmac
import json
import socket
import sys
import time

token = sys.argv[1].encode()
answers = sys.argv[2:]
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("port", listener.getsockname()[1], flush=True)


def read_line(stream):
    line = stream.readline()
    return line.rstrip(b"\n")


for answer in answers:
    peer, _ = listener.accept()
    stream = peer.makefile("rb")
    hello = json.loads(read_line(stream))
    proof = hmac.new(token, b"harvel-ipc-proof\n" + hello["hello"].encode(), hashlib.sha256)
    peer.sendall(json.dumps({"proof": proof.hexdigest()}).encode() + b"\n")
    print("request", read_line(stream).decode(), flush=True)
    if answer == "(silent)":
        time.sleep(3)
    elif answer != "(close)":
        peer.sendall(answer.encode() + b"\n")
    stream.close()
    peer.close()
