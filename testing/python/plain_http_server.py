"""Python's own http.server over a folder on loopback: a server that sends
every answer whole, with its length, and never a part (no ranges), as many
small servers do; and a file's SHA-256 to compare what landed with it."""
import hashlib
import os
import socket
import subprocess
import sys

from checks import wait_for
from free_port import free_port


def serve_folder(folder):
    """python3 -m http.server on 127.0.0.1, once it answers: the process and
    the address of the folder's root, ending with "/"."""
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def answers():
        with socket.create_connection(("127.0.0.1", port), timeout=2):
            return True
    wait_for("http.server answers", answers)
    return server, f"http://127.0.0.1:{port}/"


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def serve_random_file(folder, size):
    """A file of `size` random bytes, served alone from FOLDER/served: the
    process, the file's address and its SHA-256."""
    served = os.path.join(folder, "served")
    os.makedirs(served)
    with open(os.path.join(served, "file.bin"), "wb") as file:
        file.write(os.urandom(size))
    server, root = serve_folder(served)
    return server, root + "file.bin", sha256(os.path.join(served, "file.bin"))
