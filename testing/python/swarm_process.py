"""testing/torrent_swarm.py run in a process of its own (Debian's python3,
which has libtorrent) until it writes ready.json, with what it said."""
import json
import os
import subprocess
import tempfile
import time


class Swarm:
    def __init__(self, script, plan, parent):
        self.folder = tempfile.mkdtemp(dir=parent)
        with open(os.path.join(self.folder, "swarm.json"), "w") as out:
            json.dump(plan, out)
        self.log = open(os.path.join(self.folder, "log"), "w")
        self.process = subprocess.Popen(["/usr/bin/python3", script, "run", self.folder],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        ready = os.path.join(self.folder, "ready.json")
        deadline = time.monotonic() + 60
        while not os.path.exists(ready):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the swarm did not start: " + open(self.log.name).read())
            time.sleep(0.05)
        with open(ready) as source:
            self.ready = json.load(source)

    def stop(self):
        self.process.terminate()
        self.process.wait(30)
        self.log.close()
