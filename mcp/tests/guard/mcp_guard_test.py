"""harvel-mcp against a real `harvel --headless`, as a prompt-injected
assistant would drive it: with the automation API off every tool answers
that it is off and nothing is added; with it on, adds into a hidden folder
or outside the download folders are refused, and a file the server names
("../../.ssh/authorized_keys") lands inside the download folder, never in
~/.ssh or ~/.config/autostart.

Usage: mcp_guard_test.py HARVEL_MCP HARVEL HARVEL_CLI HTTP_SERVE"""
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse

from checks import check, environment, finish, wait_for
from harvel_instance import Instance

MCP, HARVEL, CLI, HTTP_SERVE = sys.argv[1:5]
API_OFF = ("Harvel's automation API is off. Ask the user to turn it on once with `harvel-cli api on` (it stays on), "
           "then try again.")
TOOLS = [("list_downloads", {}), ("add_download", {"url": "http://127.0.0.1:9/x.bin"}),
         ("pause_downloads", {"ids": [1]}), ("resume_downloads", {"ids": [1]}), ("remove_downloads", {"ids": [1]}),
         ("extract_downloads", {"ids": [1], "password": "x"}), ("start_queue", {})]


class Assistant:
    """harvel-mcp on a pipe, initialized; one tool call at a time."""

    def __init__(self, env):
        self.process = subprocess.Popen([MCP], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.serial = 0
        self.ask("initialize", {"protocolVersion": "2025-06-18", "capabilities": {},
                                "clientInfo": {"name": "guard-test", "version": "1"}})
        self.send({"jsonrpc": "2.0", "method": "notifications/initialized"})

    def send(self, message):
        self.process.stdin.write(json.dumps(message) + "\n")
        self.process.stdin.flush()

    def ask(self, method, params):
        self.serial += 1
        self.send({"jsonrpc": "2.0", "id": self.serial, "method": method, "params": params})
        return json.loads(self.process.stdout.readline())["result"]

    def call(self, tool, arguments):
        result = self.ask("tools/call", {"name": tool, "arguments": arguments})
        return result["content"][0]["text"], result["isError"]

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def listed(data):
    done = subprocess.run([CLI, "status"], env=environment(data), capture_output=True, text=True, timeout=60)
    return json.loads(done.stdout)["downloads"]


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def main():
    with tempfile.TemporaryDirectory() as folder:
        home = os.path.join(folder, "home")
        data = os.path.join(folder, "data")
        downloads = os.path.join(data, "dl")
        for made in (os.path.join(home, ".ssh"), os.path.join(home, ".config", "autostart"), downloads):
            os.makedirs(made)
        os.symlink(os.path.join(home, ".ssh"), os.path.join(downloads, "keys"))
        server = subprocess.Popen([HTTP_SERVE, "/file.bin=1000"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)
        port = server.stdout.readline().split()[1]
        instance = Instance(HARVEL, data, HOME=home)
        env = environment(data, HOME=home)
        assistant = Assistant(env)
        try:
            for tool, arguments in TOOLS:
                check(f"{tool} while the API is off", assistant.call(tool, arguments), (API_OFF, True))
            done = subprocess.run([CLI, "api", "on"], env=env, capture_output=True, text=True, timeout=60)
            check("the user turns the API on", done.returncode, 0)
            check("nothing was added while it was off", listed(data), [])

            named = urllib.parse.quote('attachment; filename="../../.ssh/authorized_keys"', safe="")
            address = f"http://127.0.0.1:{port}/file.bin?content_disposition={named}"
            refused = [os.path.join(home, ".ssh"), os.path.join(home, ".config", "autostart"),
                       os.path.join(downloads, ".hidden"), os.path.join(downloads, "..", "..", "home", ".ssh"),
                       os.path.join(downloads, "keys"), folder, "/tmp", "dl"]
            for given in refused:
                check(f"an add into {given}", assistant.call("add_download", {"url": address, "folder": given}),
                      (f"Harvel: Harvel saves only into its download folders: {given}", True))
            check("no refused add made a row", listed(data), [])

            inside = os.path.join(downloads, "from-assistant")
            said, is_error = assistant.call("add_download", {"url": address, "folder": inside})
            check("an add into a folder inside the download folder", is_error, False)
            wait_for("the add inside the download folder finishes",
                     lambda: [row["status"] for row in listed(data)] == ["Complete"])
            rows = listed(data)
            check("it landed inside that folder", rows and os.path.dirname(rows[0]["path"]) == inside, True)
            check("nothing reached ~/.ssh or ~/.config", files_under(home), [])
            check("the downloads folder holds only that file",
                  [name for name in files_under(downloads) if not name.endswith(".json")],
                  [os.path.relpath(rows[0]["path"], downloads)] if rows else [])

            secret = f"http://anna:hunter2@127.0.0.1:{port}/file.bin"
            said, _ = assistant.call("add_download", {"url": secret, "later": True})
            check("the add's answer hides the password", "hunter2" in said or ":***@" not in said, False)
            wait_for("the row with a password is listed", lambda: len(listed(data)) == 2)
            check("the list hides the password", [row["url"] for row in listed(data) if "anna" in row["url"]],
                  [f"http://anna:***@127.0.0.1:{port}/file.bin"])
        finally:
            assistant.close()
            instance.end(15)
            server.stdin.close()
            server.wait(timeout=30)
    finish()


main()
