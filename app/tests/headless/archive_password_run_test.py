"""Password archives in the real `harvel --headless`, as a user without a
window meets them: a zip made by Debian's `zip -P` and an AES zip made by
7zz, served by python's loopback http.server and added over the channel.
Each row says in `harvel-cli status` that its archive needs a password;
`harvel-cli extract --password` (the password piped in, never an
argument) gives the first one, the MCP tool extract_downloads a wrong and
then the right one for the second; the files come out byte-exact. The
command's refusals: no such download, a file that is no archive, no
password on its input.

Usage: archive_password_run_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM HARVEL_MCP_PROGRAM"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from checks import check, environment, finish, wait_for
from harvel_instance import Instance, cli_rows, prepared_list
from plain_http_server import serve_folder

HARVEL, HARVEL_CLI, HARVEL_MCP = sys.argv[1:4]
ZIP_PASSWORD = "Sesame-zip"
AES_PASSWORD = "Sesame-aes"
ISOLATES = "\u2066\u2067\u2068\u2069"
CONTENTS = {"a.txt": b"alpha\n", "b.bin": os.urandom(300 * 1024), os.path.join("sub", "c.txt"): b"gamma\n"}


def plain(text):
    return "".join(c for c in text if c not in ISOLATES) if text else text


def make_served(root):
    contents = os.path.join(root, "contents")
    for name, data in CONTENTS.items():
        os.makedirs(os.path.dirname(os.path.join(contents, name)), exist_ok=True)
        with open(os.path.join(contents, name), "wb") as file:
            file.write(data)
    served = os.path.join(root, "served")
    os.makedirs(served)
    subprocess.run(["zip", "-q", "-r", "-P", ZIP_PASSWORD, os.path.join(served, "locked.zip"), "a.txt", "b.bin", "sub"],
                   cwd=contents, check=True)
    subprocess.run(["7zz", "a", "-tzip", "-mem=AES256", f"-p{AES_PASSWORD}", os.path.join(served, "aes.zip"),
                    "a.txt", "b.bin", "sub"], cwd=contents, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(served, "notes.txt"), "w") as file:
        file.write("no archive\n")
    return served


def row_named(data, name):
    return next((row for row in cli_rows(HARVEL_CLI, data) if row["file"] == name), None)


def extraction_of(data, name):
    row = row_named(data, name)
    return plain(row.get("extraction")) if row else None


def extract(data, *words, given=None):
    return subprocess.run([HARVEL_CLI, "extract", *words], env=environment(data), input=given, capture_output=True,
                          text=True, timeout=60)


def extracted_whole(folder):
    for name, data in CONTENTS.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            return False
        with open(path, "rb") as file:
            if file.read() != data:
                return False
    return True


def mcp_calls(data, calls):
    """harvel-mcp initialized, the tool calls, then its input closed: each
    call's text and error flag."""
    lines = [{"jsonrpc": "2.0", "id": 0, "method": "initialize",
              "params": {"protocolVersion": "2025-06-18", "capabilities": {},
                         "clientInfo": {"name": "archive-test", "version": "1"}}},
             {"jsonrpc": "2.0", "method": "notifications/initialized"}]
    for serial, (tool, arguments) in enumerate(calls, start=1):
        lines.append({"jsonrpc": "2.0", "id": serial, "method": "tools/call",
                      "params": {"name": tool, "arguments": arguments}})
    done = subprocess.run([HARVEL_MCP], env=environment(data), input="".join(json.dumps(m) + "\n" for m in lines),
                          capture_output=True, text=True, timeout=60)
    answers = {answer["id"]: answer for answer in map(json.loads, done.stdout.splitlines())}
    return [(answers[n]["result"]["content"][0]["text"], answers[n]["result"]["isError"])
            for n in range(1, len(calls) + 1)]


def switched_on(listed):
    listed.setdefault("settings", {}).update(extract_auto=True, extract_delete=False)


def main():
    if not shutil.which("7zz") or not shutil.which("zip"):
        print("SKIP: zip and 7zz are needed (scripts/setup installs them)")
        return 77
    with tempfile.TemporaryDirectory() as folder:
        served = make_served(folder)
        server, address = serve_folder(served)
        data = os.path.join(folder, "data")
        prepared_list(HARVEL, data, switched_on)
        instance = Instance(HARVEL, data)
        dl = os.path.join(folder, "dl")
        try:
            check("the API is turned on", json.loads(instance.ask(api=True)), {"api": True})
            for name in ("locked.zip", "aes.zip", "notes.txt"):
                check(f"{name} is added", instance.ask(url=address + name, dir=dl, name=name), "ok\n")
            needs = {name: f"Couldn't extract {name}: it needs a password" for name in ("locked.zip", "aes.zip")}
            wait_for("both rows say their archive needs a password",
                     lambda: all(extraction_of(data, name) == text for name, text in needs.items()), 60)
            locked = row_named(data, "locked.zip")
            check("the row is a finished download", locked["status"], "Complete")
            check("nothing was extracted without the password", os.path.exists(os.path.join(dl, "locked")), False)
            notes = row_named(data, "notes.txt")
            wait_for("the text file is finished", lambda: row_named(data, "notes.txt")["status"] == "Complete")
            check("a file that is no archive has no extraction", "extraction" in row_named(data, "notes.txt"), False)

            # The command's refusals, each with its words and status.
            refused = [
                ("no such download", ["999"], None, "download 999 skipped: no such download"),
                ("a file that is no archive", [str(notes["id"])], None,
                 f"download {notes['id']} skipped: not a finished archive"),
                ("no password on the input", ["--password", str(locked["id"])], "", "no password was given"),
            ]
            for what, words, given, said in refused:
                done = extract(data, *words, given=given)
                check(f"{what}: a failure", done.returncode, 1)
                check(f"{what}: its words", said in done.stderr, True)

            done = extract(data, "--password", str(locked["id"]), given=ZIP_PASSWORD + "\n")
            check("harvel-cli gives the zip's password", (done.returncode, json.loads(done.stdout)),
                  (0, {"done": [locked["id"]], "skipped": []}))
            wait_for("the zip's files come out byte-exact", lambda: extracted_whole(os.path.join(dl, "locked")), 60)
            wait_for("the row no longer says it needs a password",
                     lambda: extraction_of(data, "locked.zip") is None, 30)
            check("no command line held the password", ZIP_PASSWORD in " ".join(done.args), False)

            aes = row_named(data, "aes.zip")
            [(text, error)] = mcp_calls(data, [("extract_downloads", {"ids": [aes["id"]], "password": "typo"})])
            check("MCP gives a wrong password", (json.loads(text), error), ({"done": [aes["id"]], "skipped": []}, False))
            wait_for("the row says the password is wrong",
                     lambda: extraction_of(data, "aes.zip") == "Couldn't extract aes.zip: the password is wrong", 60)
            [(text, error)] = mcp_calls(data, [("extract_downloads", {"ids": [aes["id"]], "password": AES_PASSWORD})])
            check("MCP gives the right one", error, False)
            wait_for("the AES zip's files come out byte-exact", lambda: extracted_whole(os.path.join(dl, "aes")), 60)
            [(text, error)] = mcp_calls(data, [("list_downloads", {"search": "aes.zip"})])
            check("list_downloads shows no extraction left", "extraction" in json.loads(text)["downloads"][0], False)

            code, _, _ = instance.end(signal.SIGTERM)
            check("the run ends cleanly", code, 0)
            with open(os.path.join(data, "downloads.json")) as file:
                saved = file.read()
            check("the list file holds neither password",
                  ZIP_PASSWORD in saved or AES_PASSWORD in saved, False)
        finally:
            instance.kill_if_running()
            server.terminate()
            server.wait()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
