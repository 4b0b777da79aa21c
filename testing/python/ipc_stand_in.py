"""The endpoint stand-in (testing/ipc_endpoint) serving a data folder and
answering the requests that wait for a reply from a script; what it was
handed comes back as JSON lines, with the members left at their empty
values dropped."""
import json
import os
import subprocess
import time

from checks import environment


def set_members(request):
    return {key: value for key, value in request.items()
            if value is not None and value != [] and (value is not False or key == "api")}


class Endpoint:
    def __init__(self, program, folder, name, answers):
        self.data = os.path.join(folder, name, "data")
        script = os.path.join(folder, name + ".answers")
        with open(script, "w") as file:
            file.write("".join(answer + "\n" for answer in answers))
        self.log = open(os.path.join(folder, name + ".log"), "w+")
        self.process = subprocess.Popen([program, "--answers", script], env=environment(self.data), stdout=self.log,
                                        stderr=subprocess.STDOUT)
        for _ in range(1000):
            path = os.path.join(self.data, "ipc.json")
            if os.path.exists(path) and os.path.getsize(path) > 0:
                return
            time.sleep(0.01)
        raise RuntimeError("the endpoint did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.log.seek(0)
        return [set_members(json.loads(line)) for line in self.log.read().splitlines() if line.startswith("{")]
