"""The test display's clients all reach the test's own Xvfb, and the
display ends with its test.

An Xvfb started in another network namespace on the same display number
takes the display's socket file in /tmp/.X11-unix (those files are shared
by every namespace, the abstract sockets are not): python3-xlib as it
comes would reach that other server, `x_client` reaches ours, as libxcb
does. Then a test killed by SIGKILL (ctest's timeout) leaves neither its
Xvfb nor its openbox running."""
import os
import signal
import socket
import struct
import subprocess
import sys

import x_display
from checks import check, finish, wait_for

PEER = ("import socket, struct, sys, x_client\n"
        "s = x_client.display().display.socket\n"
        "print(struct.unpack('3i', s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0])\n")

HOLDS = """
import sys, tempfile, time, x_display
display = x_display.start(tempfile.mkdtemp())
print(display.server.pid, display.window_manager.pid, flush=True)
time.sleep(600)
"""


def server_behind(address):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        client.connect(address)
        return struct.unpack("3i", client.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0]


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A child not yet reaped by its parent is gone all the same.
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().split(") ", 1)[1][0] != "Z"


def another_namespace_takes_the_file(display):
    number = display.name[1:]
    if subprocess.run(["unshare", "-n", "true"], capture_output=True).returncode != 0:
        print("no network namespace here: the socket file case is not run")
        return
    other = subprocess.Popen(["unshare", "-n", "Xvfb", display.name, "-nolisten", "tcp"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        path = f"/tmp/.X11-unix/X{number}"
        if not wait_for("the other server holds the socket file",
                        lambda: os.path.exists(path) and server_behind(path) == other.pid, seconds=30):
            return
        reached = subprocess.run(["/usr/bin/python3", "-c", PEER], env=display.env, capture_output=True,
                                 text=True, timeout=60)
        check("x_client reaches the test's own Xvfb", reached.stdout.strip(), str(display.server.pid))
    finally:
        other.terminate()
        other.wait(timeout=30)


def a_killed_test_leaves_no_display():
    holder = subprocess.Popen([sys.executable, "-c", HOLDS], stdout=subprocess.PIPE, text=True)
    server, window_manager = (int(pid) for pid in holder.stdout.readline().split())
    holder.send_signal(signal.SIGKILL)
    holder.wait()
    check("Xvfb ends with its test",
          wait_for("Xvfb is gone", lambda: not alive(server), seconds=30), True)
    check("openbox ends with its test",
          wait_for("openbox is gone", lambda: not alive(window_manager), seconds=30), True)


def main():
    with x_display.display_or_skip() as display:
        another_namespace_takes_the_file(display)
    a_killed_test_leaves_no_display()
    finish()


if __name__ == "__main__":
    main()
