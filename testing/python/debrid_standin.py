"""The services' stand-in program (testing/debrid_standin) over a script of
answers, for tests in Python: it writes the switch file that QRV_TEST_DEBRID
names and tells the requests it was sent on demand; `tb` wraps an answer
of TorBox's in its envelope."""
import json
import os
import subprocess


def tb(data):
    return {"success": True, "error": None, "detail": "ok", "data": data}


class Standin:
    def __init__(self, program, folder, script):
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "script.json")
        with open(path, "w") as file:
            json.dump(script, file)
        self.process = subprocess.Popen([program, folder, path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)
        self.process.stdout.readline()  # port N
        self.switch = self.process.stdout.readline().split(" ", 1)[1].strip()

    def requests(self):
        """Every request so far, as the program records it."""
        self.process.stdin.write("requests\n")
        self.process.stdin.flush()
        seen = []
        for line in self.process.stdout:
            if line.strip() == "end":
                break
            seen.append(json.loads(line))
        return seen

    def routes(self):
        return [request["route"] for request in self.requests()]

    def count(self, route):
        return self.routes().count(route)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)
