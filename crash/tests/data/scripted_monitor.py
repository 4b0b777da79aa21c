#!/usr/bin/env python3
"""A crash monitor played by a script, started by the crash client's tests
in place of the program. It is given the monitor's command line
(--crash-monitor SOCKET --data FOLDER --parent PID), writes what it got to
FOLDER/args.json, and follows FOLDER/plan, one word per line:

  exit_at_once        end at once, before listening
  never_listen        never listen (the client must kill it)
  listen_after S      wait S seconds before listening
  withhold            answer no Ping or DumpRequest before FOLDER/release exists
  close_at_ping       close the connection when a Ping arrives
  stall_after_header  stop reading after the header of the first frame with a body

Every frame it reads is appended to FOLDER/frames.jsonl as
{"kind": K, "length": N, "body": TEXT}; a stalled frame has no body.
"""

import json
import os
import socket
import struct
import sys
import time


def write_json(path, value):
    temporary = path + ".tmp"
    with open(temporary, "w") as out:
        json.dump(value, out)
    os.rename(temporary, path)


def read_plan(folder):
    plan = {}
    try:
        with open(os.path.join(folder, "plan")) as lines:
            for line in lines:
                words = line.split()
                if words:
                    plan[words[0]] = words[1] if len(words) > 1 else ""
    except FileNotFoundError:
        pass
    return plan


def read_exactly(connection, size):
    data = b""
    while len(data) < size:
        piece = connection.recv(size - len(data))
        if not piece:
            return None
        data += piece
    return data


def wait_for(path):
    while not os.path.exists(path):
        time.sleep(0.01)


def serve(connection, folder, plan):
    with open(os.path.join(folder, "frames.jsonl"), "a") as frames:
        def record(kind, length, body):
            entry = {"kind": kind, "length": length}
            if body is not None:
                entry["body"] = body.decode("utf-8", "replace")
            frames.write(json.dumps(entry) + "\n")
            frames.flush()

        while True:
            header = read_exactly(connection, 8)
            if header is None:
                return
            kind, length = struct.unpack("<II", header)
            if "stall_after_header" in plan and length > 0:
                record(kind, length, None)
                while True:
                    time.sleep(60)
            body = read_exactly(connection, length) if length else b""
            if body is None:
                return
            record(kind, length, body)
            if kind == 2 and "close_at_ping" in plan:
                connection.close()
                return
            if kind in (0, 2):
                if "withhold" in plan:
                    wait_for(os.path.join(folder, "release"))
                answer = 1 if kind == 0 else 3
                connection.sendall(struct.pack("<II", answer, 0))


def main():
    args = sys.argv[1:]
    socket_path = args[args.index("--crash-monitor") + 1]
    folder = args[args.index("--data") + 1]
    write_json(os.path.join(folder, "args.json"), {"argv": sys.argv, "pid": os.getpid()})
    plan = read_plan(folder)
    if "exit_at_once" in plan:
        return 3
    if "never_listen" in plan:
        while True:
            time.sleep(60)
    time.sleep(float(plan.get("listen_after", "0")))
    if os.path.exists(socket_path):
        os.unlink(socket_path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(socket_path)
    server.listen(1)
    connection, _ = server.accept()
    serve(connection, folder, plan)
    return 0


if __name__ == "__main__":
    sys.exit(main())
