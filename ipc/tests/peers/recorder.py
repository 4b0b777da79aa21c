"""A listener that keeps every byte its peers send and answers nothing:
what a stale ipc.json may name once another program has taken the port.
Prints "port N", then one "got HEX" line per connection once it closes."""
import socket
import sys

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("port", listener.getsockname()[1], flush=True)
while True:
    peer, _ = listener.accept()
    got = b""
    peer.settimeout(10)
    try:
        while True:
            chunk = peer.recv(65536)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    peer.close()
    print("got", got.hex(), flush=True)
