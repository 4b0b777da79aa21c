"""A burst of adds to `harvel --headless` from nginx on loopback, with
clients asking for the list all the while, killed with SIGKILL a second
after the last add's answer and started again: every question got an
answer line ("busy" ones asked again, within a bound), and once every row
not Complete has been started, no row made a numbered copy of a file it
wrote itself and every file holds its bytes.

Usage: burst_adds_run_test.py HARVEL_PROGRAM [ROWS [MIB]]
(bench/burst_kill_restart runs it with 300 rows of 4 MiB.)"""
import glob
import json
import os
import signal
import sys
import tempfile
import threading
import time

from checks import check, finish, wait_for
from harvel_instance import Instance, log_text
from proxies import Nginx

HARVEL = sys.argv[1]
ROWS = int(sys.argv[2]) if len(sys.argv) > 2 else 120
SIZE = (int(sys.argv[3]) if len(sys.argv) > 3 else 1) * 1024 * 1024
ADDERS = 8
ASKERS = 8
ASK_EVERY = 0.05
# A "busy" answer is asked again after 50 ms, this many times at most.
BUSY_TRIES = 60


def name(n):
    return f"l{n:04d}.bin"


def answered(instance, **members):
    """The answer line to a question asked again while it is "busy" (the
    channel had no room and carried nothing out): the line, "busy" when the
    tries ran out, "no line: ..." when the connection gave none."""
    for _ in range(BUSY_TRIES):
        try:
            line = instance.ask(**members)
        except OSError as error:
            return f"no line: {error}"
        if not line:
            return "no line"
        if line != "busy\n":
            return line
        time.sleep(0.05)
    return "busy"


class Askers:
    """Clients asking for the list every 50 ms until told to stop; the
    answers that were not the list are kept."""

    def __init__(self, instance):
        self.instance = instance
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.answered = 0
        self.wrong = []
        self.threads = [threading.Thread(target=self.run) for _ in range(ASKERS)]
        for thread in self.threads:
            thread.start()

    def run(self):
        while not self.stop.is_set():
            line = answered(self.instance, query="list")
            with self.lock:
                if line.startswith("{"):
                    self.answered += 1
                else:
                    self.wrong.append(line)
            time.sleep(ASK_EVERY)

    def end(self):
        self.stop.set()
        for thread in self.threads:
            thread.join()


def add_all(instance, base, target):
    answers = {}
    lock = threading.Lock()
    counter = iter(range(ROWS))

    def adder():
        for n in counter:
            answer = answered(instance, url=f"{base}/{name(n)}", dir=target, name=name(n))
            with lock:
                answers[n] = answer
    threads = [threading.Thread(target=adder) for _ in range(ADDERS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return answers


def rows(instance):
    return json.loads(instance.ask(query="list"))["downloads"]


def main():
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, "www")
        os.makedirs(root)
        contents = {}
        for n in range(ROWS):
            contents[n] = os.urandom(SIZE)
            with open(os.path.join(root, name(n)), "wb") as file:
                file.write(contents[n])
        server = Nginx(os.path.join(folder, "nginx"), root)
        data = os.path.join(folder, "data")
        target = os.path.join(folder, "dl")
        os.makedirs(target)
        instance = Instance(HARVEL, data)
        try:
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            askers = Askers(instance)
            answers = add_all(instance, server.url, target)
            time.sleep(1)
            askers.end()
            instance.process.kill()
            instance.process.wait()
            if os.environ.get("SHOW_REFUSALS"):
                print([line for line in log_text(data).splitlines() if "refused" in line])
            check("every add is answered ok", {n: answer for n, answer in answers.items() if answer != "ok\n"}, {})
            check("every list question is answered with the list", askers.wrong, [])
            print(f"{askers.answered} list questions answered during the burst")

            instance = Instance(HARVEL, data)
            listed = rows(instance)
            check("every row is kept", len(listed), ROWS)
            unfinished = [row["id"] for row in listed if row["status"] != "Complete"]
            print(f"{ROWS - len(unfinished)} rows Complete after the kill; {len(unfinished)} started again")
            if unfinished:
                json.loads(instance.ask(action="start", ids=unfinished))
            wait_for("every row completes",
                     lambda: all(row["status"] == "Complete" for row in rows(instance)), 180)
            # A kill between the save that calls a row Complete and the
            # removal of its sidecar leaves that sidecar; nothing else stays.
            names = sorted(os.path.basename(path) for path in glob.glob(os.path.join(target, "*"))
                           if not path.endswith(".qrv.json"))
            check("no numbered copy and no part file", names, [name(n) for n in range(ROWS)])
            wrong = []
            for n in range(ROWS):
                path = os.path.join(target, name(n))
                if not os.path.exists(path) or open(path, "rb").read() != contents[n]:
                    wrong.append(name(n))
            check("every file holds its bytes", wrong, [])
            check("the second run ends", instance.end(signal.SIGTERM)[0], 0)
        finally:
            instance.kill_if_running()
            server.stop()
    finish()


main()
